/*
 * Pins down where the data and desktop folders lie and what the calls return: 0 on success, the
 * needed buffer size with its terminator when the buffer is too small, and -1 when there is no
 * answer. The places come from the environment and, for the data folder, from the "publisher"
 * setting, so the fixture clears the settings and points the variables into a temporary home.
 * GetFullPath is checked apart from this, as it works from the current folder.
 */
#include "engine/foundation/FolderPaths.h"

#include "engine/foundation/TSettings.h"
#include "engine/foundation/str.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace KW50
{
namespace FolderPathsTestFile
{
namespace
{

// The buffer size the callers pass.
constexpr int kPathBufferSize = 260;

class FolderPathsTest : public testing::Test
{
protected:
    void SetUp() override { TSettings::Clear(); }
    void TearDown() override { TSettings::Clear(); }

    // Members are initialised in the order they are declared, so m_home has to come before the
    // variables whose values are built from it.
    TempFolder m_home;
    ScopedEnvironment m_homeVariable{"HOME", m_home.Path()};
    ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_home / "data"};
    // No desktop helper: the desktop is the home's Desktop folder.
    ScopedEnvironment m_path{"PATH", m_home / "no-bin"};
};

TEST_F(FolderPathsTest, DataFolderComposesBasePublisherAndTitle)
{
    struct TCase
    {
        std::optional<std::string> publisher;
        std::string expected;
    };
    // With no setting a built-in publisher folder is used, an empty setting leaves that level out,
    // and other text becomes a folder name as it stands.
    const TCase cases[] = {
        {std::nullopt, m_home / "data/Marrowlight/Skarvelans/"},
        {std::string(), m_home / "data/Skarvelans/"},
        {std::string("Kiln Works"), m_home / "data/Kiln Works/Skarvelans/"},
    };
    for (const TCase& c : cases)
    {
        TSettings::Clear();
        if (c.publisher)
            TSettings::Set("publisher", c.publisher->c_str());
        char out[kPathBufferSize] = {};
        EXPECT_EQ(GetDataFolder(false, "Skarvelans", out, kPathBufferSize), 0);
        EXPECT_EQ(std::string(out), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
}

TEST_F(FolderPathsTest, DataFolderWithoutXdgDataHomeLiesInLocalShare)
{
    ScopedEnvironment unset("XDG_DATA_HOME", std::nullopt);
    TSettings::Set("publisher", "");
    char out[kPathBufferSize] = {};
    ASSERT_EQ(GetDataFolder(false, "Skarvelans", out, kPathBufferSize), 0);
    EXPECT_EQ(std::string(out), m_home / ".local/share/Skarvelans/");
}

TEST_F(FolderPathsTest, TooSmallBufferGivesTheNeededSizeAndCreatesNothing)
{
    TSettings::Set("publisher", "");
    const std::string base = m_home / "data/";
    // Long enough to pass the buffer with the base, short enough to be one folder name.
    const std::string title(kPathBufferSize - 30, 't');
    // With a title of 260 - 30 = 230 characters, the base needs at least 29 to overrun the 259
    // usable bytes; a shorter temporary path would make the rest of the test meaningless.
    ASSERT_GT(base.size() + title.size() + 1, static_cast<size_t>(kPathBufferSize - 1));
    char out[kPathBufferSize] = {};

    int needed = GetDataFolder(false, title.c_str(), out, kPathBufferSize);
    // The base, the title, the title folder's "/" and the terminator.
    EXPECT_EQ(needed, static_cast<int>(base.size() + title.size() + 2));
    // The buffer holds the base even though the call did not succeed, so a caller has to go by the
    // return value to know whether the path is complete.
    EXPECT_EQ(std::string(out), base);
    EXPECT_FALSE(std::filesystem::exists(base + title));

    // Exactly the needed size is enough, and one byte less is not.
    const std::string shortTitle = "Skarvelans";
    int exact = static_cast<int>(base.size() + shortTitle.size() + 2);
    // The filler makes a missing terminator visible: the text read back would then run on into it.
    std::string buffer(static_cast<size_t>(exact), '\x7f');
    EXPECT_EQ(GetDataFolder(false, shortTitle.c_str(), buffer.data(), exact - 1), exact);
    EXPECT_EQ(GetDataFolder(false, shortTitle.c_str(), buffer.data(), exact), 0);
    EXPECT_EQ(std::string(buffer.c_str()), base + shortTitle + "/");
}

TEST_F(FolderPathsTest, DataFolderFailures)
{
    char out[kPathBufferSize] = {};
    EXPECT_EQ(GetDataFolder(false, nullptr, out, kPathBufferSize), -1);
    EXPECT_EQ(GetDataFolder(false, "Skarvelans", nullptr, kPathBufferSize), -1);
    // No machine-wide data folder exists that a game may write to.
    EXPECT_EQ(GetDataFolder(true, "Skarvelans", out, kPathBufferSize), -1);
}

TEST_F(FolderPathsTest, DesktopPathIsAnsweredWithoutCreatingTheFolder)
{
    char out[kPathBufferSize] = {};
    ASSERT_EQ(GetDesktopPath(out, kPathBufferSize), 0);
    const std::string expected = m_home / "Desktop/";
    EXPECT_EQ(std::string(out), expected);
    EXPECT_FALSE(std::filesystem::exists(m_home / "Desktop")) << "a missing desktop stays missing";

    const int needed = static_cast<int>(expected.size() + 1);
    EXPECT_EQ(GetDesktopPath(out, needed - 1), needed);
    EXPECT_EQ(GetDesktopPath(nullptr, kPathBufferSize), -1);
}

TEST_F(FolderPathsTest, FullPathResolvesDotSegmentsWithoutNeedingTheFile)
{
    ScopedCurrentFolder current(m_home.Path());
    // The current folder is read back instead of using m_home, because the system may report it
    // with links resolved.
    const std::string home = std::filesystem::current_path().string();
    EXPECT_EQ(GetFullPath("assets/./maps/../x.xml"), str((home + "/assets/x.xml").c_str()));
    EXPECT_EQ(GetFullPath(str("/a/b/../c/")), str("/a/c/"));
    EXPECT_EQ(GetFullPath(""), str());
    EXPECT_EQ(GetFullPath(static_cast<const char*>(nullptr)), str());
}

} // namespace
} // namespace FolderPathsTestFile
} // namespace KW50
