/*
 * Checks how the user's data, config and desktop folders are derived from the environment. The
 * tests point HOME at a temporary folder, so each fallback path is known in advance. The desktop
 * tests also replace PATH and put a small shell script there in place of the real helper program.
 */
#include "platform/PlatformFolders.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace KW50
{
namespace PlatformFoldersTestFile
{
namespace
{

TEST(PlatformFoldersTest, UserDataAndConfigBasesFollowTheirXdgVariablesWhenAbsolute)
{
    TempFolder home;
    ScopedEnvironment homeVariable("HOME", home.Path());

    struct TBase
    {
        const char* variable;
        std::string (*lookup)();
        std::string belowHome;
    };
    // Both lookups follow the same rules, so one table of cases runs against each variable and its
    // own fallback below HOME.
    const TBase bases[] = {{"XDG_DATA_HOME", &GetUserDataBaseFolder, "/.local/share"},
                           {"XDG_CONFIG_HOME", &GetUserConfigBaseFolder, "/.config"}};
    for (const TBase& base : bases)
    {
        struct TCase
        {
            std::optional<std::string> value;
            std::string expected;
        };
        const TCase cases[] = {
            {home / "data", home / "data"},
            {std::nullopt, home.Path() + base.belowHome},
            {std::string(), home.Path() + base.belowHome},
            // The XDG rules make a relative value invalid.
            {std::string("relative/data"), home.Path() + base.belowHome},
        };
        for (const TCase& c : cases)
        {
            // No value means the variable is unset, while an empty string sets it to nothing; both
            // must lead to the fallback.
            ScopedEnvironment variable(base.variable, c.value);
            EXPECT_EQ(base.lookup(), c.expected) << base.variable << "=" << c.value.value_or("<unset>");
        }
    }
}

// Puts an executable "xdg-user-dir" script with the body into a folder that alone makes up PATH.
void InstallDesktopHelper(const TempFolder& bin, const std::string& body)
{
    std::string path = bin.Write("xdg-user-dir", "#!/bin/sh\n" + body + "\n");
    // A script without the execute permission could not be started, and the lookup would fall
    // back.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(PlatformFoldersTest, DesktopComesFromXdgUserDir)
{
    TempFolder home;
    TempFolder bin;
    ScopedEnvironment homeVariable("HOME", home.Path());
    // With only this folder on PATH, a helper installed on the machine cannot answer instead.
    ScopedEnvironment path("PATH", bin.Path());

    // The script answers only when asked for DESKTOP. It needs nothing else from PATH, since the
    // shell has [ and echo built in. The path has a space and an umlaut to show that neither is
    // mangled.
    InstallDesktopHelper(bin, "[ \"$1\" = DESKTOP ] && echo '/srv/Schreibtisch Ü'");
    EXPECT_EQ(GetUserDesktopFolder(), "/srv/Schreibtisch Ü");
}

TEST(PlatformFoldersTest, DesktopFallsBackToHomeDesktop)
{
    TempFolder home;
    TempFolder bin;
    ScopedEnvironment homeVariable("HOME", home.Path());
    ScopedEnvironment path("PATH", bin.Path());
    const std::string fallback = home.Path() + "/Desktop";

    // No helper on PATH.
    EXPECT_EQ(GetUserDesktopFolder(), fallback);

    struct TCase
    {
        const char* what;
        const char* body;
    };
    // The failing helper prints an absolute path before it exits with 3, so only its exit status
    // can rule the answer out.
    const TCase cases[] = {
        {"failing helper", "echo /somewhere; exit 3"},
        {"empty answer", "exit 0"},
        {"relative answer", "echo Desktop"},
    };
    for (const TCase& c : cases)
    {
        // Overwrites the script of the case before, since the file name stays the same.
        InstallDesktopHelper(bin, c.body);
        EXPECT_EQ(GetUserDesktopFolder(), fallback) << c.what;
    }
}

} // namespace
} // namespace PlatformFoldersTestFile
} // namespace KW50
