/*
 * Packs small zip archives, installs them as mods into a temporary world and checks the result
 * code, the files on disk and their permissions. Archives that are damaged, or whose entries point
 * outside the mod's folder, must be refused without leaving files behind. The last tests cover
 * which mod names are accepted and how a mod folder is removed when it contains links. Comparing
 * the complete file list of the world is what reveals stray files.
 */
#include "game/launcher/ModInstaller.h"

#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/launcher/TestZip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace Skarvelans
{
namespace ModInstallerTestFile
{
namespace
{

namespace fs = std::filesystem;
using KW50::str;

class ModInstallerTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        m_world.MakeFolder("assets");
    }

    // Every path below the world folder, relative to it, sorted.
    std::vector<std::string> WorldFiles() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(m_world.Path()))
        {
            const std::string path = fs::relative(entry.path(), m_world.Path()).string();
            // A result of 0 from rfind with position 0 means the path starts with that word. Such
            // paths are left out, so a test file whose name begins with "log" would go unseen here
            // too.
            if (path.rfind("log", 0) != 0 && path.rfind("userdata", 0) != 0 && path.rfind("Desktop", 0) != 0)
                paths.push_back(path);
        }
        // Directory iteration has no defined order, so the list is sorted to compare with a fixed
        // one.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    static uint32_t Permissions(const std::string& path)
    {
        struct stat status{};
        stat(path.c_str(), &status);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so 0104755
        // would show as 04755 and not pass for 0755. If stat fails, the zeroed struct gives 0.
        return status.st_mode & 07777;
    }
};

TEST_F(ModInstallerTest, AModZipIsInstalledWithFixedPermissionsAndNothingLeftBeside)
{
    // The archive asks for wide modes, 0777 and a setuid 04755, so that the 0644 and 0755 found
    // later cannot have come from it.
    WriteTestZip(m_world / "my.mod.zip", {{"modinfo.xml", "<mod/>", 0100777},
                                          {"textures/", "", kTestZipFolder | 0777},
                                          {"textures/a.png", "png", 0104755}});
    // Only the last extension is cut, so a dot inside the name survives.
    const str name = ModNameFromZipFile("my.mod.zip");
    EXPECT_EQ(name, str("my.mod"));
    // New files and folders depend on the process's umask. It is set to a known value for the
    // install and put back straight after, as it would otherwise carry over into other tests.
    const mode_t mask = umask(022);
    EXPECT_EQ(InstallModFromZip((m_world / "my.mod.zip").c_str(), name), kModInstalled);
    umask(mask);
    EXPECT_EQ(ReadWholeFile(m_world / "assets/mods/my.mod/textures/a.png").value_or(""), "png");
    EXPECT_EQ(Permissions(m_world / "assets/mods/my.mod/modinfo.xml"), 0644u);
    EXPECT_EQ(Permissions(m_world / "assets/mods/my.mod/textures/a.png"), 0644u);
    EXPECT_EQ(Permissions(m_world / "assets/mods/my.mod/textures"), 0755u);
    EXPECT_EQ(Permissions(m_world / "assets/mods/my.mod"), 0755u);
    const std::vector<std::string> expected = {"assets",
                                               "assets/mods",
                                               "assets/mods/my.mod",
                                               "assets/mods/my.mod/modinfo.xml",
                                               "assets/mods/my.mod/textures",
                                               "assets/mods/my.mod/textures/a.png",
                                               "my.mod.zip"};
    EXPECT_EQ(WorldFiles(), expected);

    // A second install of the same name finds the folder there.
    EXPECT_EQ(InstallModFromZip((m_world / "my.mod.zip").c_str(), name), kModFolderUnwritable);
}

// Each archive fails with its code and leaves nothing but itself and the mods folder behind.
TEST_F(ModInstallerTest, FailedInstallsAnswerTheirCodeAndLeaveNothingBehind)
{
    struct Case
    {
        const char* what;
        std::vector<TestZipEntry> entries;
        ModInstallResult result;
    };
    // Nearly every refused archive starts with a valid modinfo.xml, so the code it gets comes from
    // the bad entry and not from a missing modinfo. The NUL case passes its length of 10, since a
    // plain C string would end after "a". The link case first makes "escape" point to the outside
    // folder and then tries to write through it.
    const std::vector<Case> cases = {
        {"a top folder", {{"mod/", "", kTestZipFolder}, {"mod/modinfo.xml", "<mod/>"}}, kModNotAMod},
        {"no modinfo", {{"strings.xml", "<strings/>"}}, kModNotAMod},
        {"an empty zip", {}, kModZipUnreadable},
        {"an entry that unpacks to more than it declares",
         {{"modinfo.xml", "<mod/>"}, {"big.dds", std::string(300000, 'x'), 0100644, true, 1000}},
         kModZipUnreadable},
        {"a stored entry that declares less than it holds",
         {{"modinfo.xml", "<mod/>"}, {"big.dds", std::string(5000, 'y'), 0100644, false, 10}},
         kModZipUnreadable},
        {"a parent step", {{"modinfo.xml", "<mod/>"}, {"../x", "outside"}}, kModZipUnreadable},
        {"a nested parent step", {{"modinfo.xml", "<mod/>"}, {"a/../../x", "outside"}}, kModZipUnreadable},
        {"an absolute name", {{"modinfo.xml", "<mod/>"}, {"/abs/x", "outside"}}, kModZipUnreadable},
        {"a backslash", {{"modinfo.xml", "<mod/>"}, {"..\\x", "outside"}}, kModZipUnreadable},
        {"a drive letter", {{"modinfo.xml", "<mod/>"}, {"c:x", "outside"}}, kModZipUnreadable},
        {"a NUL", {{"modinfo.xml", "<mod/>"}, {std::string("a\0/../../x", 10), "outside"}}, kModZipUnreadable},
        {"a link", {{"modinfo.xml", "<mod/>"}, {"escape", m_world / "outside", kTestZipLink}, {"escape/x", "in"}},
         kModZipUnreadable},
    };
    // The folder has to exist, so that a write through the link would succeed and appear in the
    // file list as "outside/x".
    m_world.MakeFolder("outside");
    for (const Case& c : cases)
    {
        // Every turn reuses the same archive path and mod name, so a folder left over from one
        // case would also disturb the next.
        WriteTestZip(m_world / "test.zip", c.entries);
        EXPECT_EQ(InstallModFromZip((m_world / "test.zip").c_str(), "test"), c.result) << c.what;
        const std::vector<std::string> expected = {"assets", "assets/mods", "outside", "test.zip"};
        EXPECT_EQ(WorldFiles(), expected) << c.what;
    }
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // install reads it.
    std::ofstream(m_world / "test.zip") << "not a zip at all";
    EXPECT_EQ(InstallModFromZip((m_world / "test.zip").c_str(), "test"), kModZipUnreadable);
    EXPECT_EQ(InstallModFromZip((m_world / "missing.zip").c_str(), "test"), kModZipUnreadable);
}

// Most zip tools write no entries for folders: the files' folders are made as they come.
TEST_F(ModInstallerTest, AZipWithoutFolderEntriesIsInstalled)
{
    // The archive never mentions "textures" or "textures/units" as entries, and the first file
    // needs two levels made at once.
    WriteTestZip(m_world / "flat.zip", {{"modinfo.xml", "<mod/>"},
                                        {"textures/units/a.png", "png", 0100644, true},
                                        {"textures/b.png", "b"}});
    const mode_t mask = umask(022);
    EXPECT_EQ(InstallModFromZip((m_world / "flat.zip").c_str(), "flat"), kModInstalled);
    umask(mask);
    EXPECT_EQ(ReadWholeFile(m_world / "assets/mods/flat/textures/units/a.png").value_or(""), "png");
    EXPECT_EQ(ReadWholeFile(m_world / "assets/mods/flat/textures/b.png").value_or(""), "b");
    EXPECT_EQ(Permissions(m_world / "assets/mods/flat/textures/units"), 0755u);
}

// An entry that gives more than its directory declares is cut off there: nothing past the declared size
// is written, the archive is refused with a line saying why, and the player is told.
TEST_F(ModInstallerTest, ARefusalIsLoggedAndSaysWhy)
{
    // The entry holds 300000 bytes but declares 1000, and both the message and the log line are
    // expected to name it.
    WriteTestZip(m_world / "liar.zip",
                 {{"modinfo.xml", "<mod/>"}, {"big.dds", std::string(300000, 'x'), 0100644, true, 1000}});
    str why;
    EXPECT_EQ(InstallModFromZip((m_world / "liar.zip").c_str(), "liar", &why), kModZipUnreadable);
    EXPECT_EQ(why, str("the entry \"big.dds\" unpacks to more than the 1000 bytes its directory gives"));
    EXPECT_NE(LogText().find("Mod installer: " + (m_world / "liar.zip") + " is refused: the entry \"big.dds\""),
              std::string::npos);
    WriteTestZip(m_world / "plain.zip", {{"strings.xml", "<strings/>"}});
    // The same string is passed again and must hold the new reason alone, with nothing left of the
    // first.
    EXPECT_EQ(InstallModFromZip((m_world / "plain.zip").c_str(), "plain", &why), kModNotAMod);
    EXPECT_EQ(why, str("it has no modinfo.xml at its top"));
}

// Separators, control characters, the empty name and the two dot names are refused, while spaces,
// inner dots and letters beyond ASCII are allowed.
TEST_F(ModInstallerTest, ModNamesThatCouldLeaveTheModsFolderAreRefused)
{
    struct Case
    {
        const char* name;
        bool plain;
    };
    const Case cases[] = {{"my.mod", true}, {"Grüne Welle", true}, {"", false},      {".", false},
                          {"..", false},    {"a/b", false},        {"a\\b", false}, {"tab\there", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainModName(c.name), c.plain) << c.name;
    // The file "..zip" names the mod ".".
    EXPECT_EQ(ModNameFromZipFile("..zip"), str("."));
    EXPECT_EQ(ModNameFromZipFile("noextension"), str("noextension"));
    // The archive itself is valid, so the refusal below can only come from the name.
    WriteTestZip(m_world / "..zip", {{"modinfo.xml", "<mod/>"}});
    EXPECT_EQ(InstallModFromZip((m_world / "..zip").c_str(), ModNameFromZipFile("..zip")), kModFolderUnwritable);
    // The name is turned down before anything is created: not even the mods folder appears.
    EXPECT_FALSE(fs::exists(m_world / "assets/mods"));
    EXPECT_FALSE(fs::exists(m_world / "assets/modinfo.xml"));
}

TEST_F(ModInstallerTest, RemovingAModNeverFollowsLinksOrLeavesTheModsFolder)
{
    // The file outside is the witness: links inside the doomed mod lead to it and to its folder,
    // and its content is read again after the removals.
    const std::string outside = m_world.Write("outside/keep.txt", "keep");
    m_world.Write("assets/mods/doomed/modinfo.xml", "<mod/>");
    m_world.Write("assets/mods/doomed/sub/.hidden", "x");
    fs::create_directory_symlink(m_world / "outside", m_world / "assets/mods/doomed/sub/link");
    fs::create_symlink(outside, m_world / "assets/mods/doomed/filelink");
    fs::create_directory_symlink(m_world / "outside", m_world / "assets/mods/linked");

    // Removal deletes the links themselves along with hidden files and subfolders. A trailing
    // slash on the path is accepted.
    EXPECT_TRUE(RemoveFolderTree("assets/mods/doomed/"));
    EXPECT_FALSE(fs::exists(m_world / "assets/mods/doomed"));
    EXPECT_EQ(ReadWholeFile(outside).value_or(""), "keep");

    // A mod folder that is a link is not followed; folders outside the mods folder are never removed.
    EXPECT_FALSE(RemoveFolderTree("assets/mods/linked"));
    // The slash needs its own check, because a path ending in one makes the system resolve the
    // link to its target folder.
    EXPECT_FALSE(RemoveFolderTree("assets/mods/linked/"));
    EXPECT_FALSE(RemoveFolderTree("outside"));
    // This path begins with the mods folder but climbs out again, so comparing the prefix alone
    // would not be enough.
    EXPECT_FALSE(RemoveFolderTree("assets/mods/../../outside"));
    // The mods folder itself is refused too, and a mod that does not exist counts as a failure,
    // not as already removed.
    EXPECT_FALSE(RemoveFolderTree("assets/mods"));
    EXPECT_FALSE(RemoveFolderTree("assets/mods/missing"));
    EXPECT_EQ(ReadWholeFile(outside).value_or(""), "keep");
}

} // namespace
} // namespace ModInstallerTestFile
} // namespace Skarvelans
