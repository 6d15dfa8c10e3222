/*
 * Checks how the file layer turns a virtual name into a disk path, a memory buffer or a refusal.
 * Most tests write real files first and then call InitFileTable, because the scan takes in what
 * exists at that moment; a root name made later is found by looking on disk. The outcome is read
 * back through ResolvePath, FileExists, ReadVirtual, WriteVirtual and ListFolder, and often
 * straight from the disk as well. The table, exclusions, roots and memory files are shared state
 * behind free functions, so the order of the setup calls matters.
 */
#include "engine/foundation/FileTable.h"

#include "tests/engine/foundation/FileLayerFixture.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

namespace KW50
{
namespace FileTableTestFile
{
namespace
{

TEST_F(FileLayerTest, LookupIgnoresCaseWhileLocationsKeepTheRealSpelling)
{
    m_world.Write("assets/Scripts/MainMenu.LUA", "menu");
    InitFileTable();

    // The result carries the "assets/" folder and the capitals found by the scan, since on a
    // case-sensitive disk the lower-case spelling would open nothing.
    EXPECT_EQ(ResolvePath("scripts/mainmenu.lua", true), str("assets/Scripts/MainMenu.LUA"));
    struct TCase
    {
        const char* name;
        bool found;
    };
    const TCase cases[] = {
        {"scripts/mainmenu.lua", true},
        {"Scripts/MainMenu.LUA", true},
        {"SCRIPTS/MAINMENU.LUA", true},
        {"assets/scripts/mainmenu.lua", true},
        {"Assets\\Scripts/MainMenu.lua", true}, // a leading "assets\" is dropped and the rest tried
        {"scripts\\mainmenu.lua", false},       // the table's keys use "/"
        {"mainmenu.lua", false},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(FileExists(c.name), c.found) << c.name;
        EXPECT_EQ(ReadVirtual(c.name), c.found ? std::optional<std::string>("menu") : std::nullopt) << c.name;
    }
}

TEST_F(FileLayerTest, ScanSkipsVersionControlFoldersButNotSuchFiles)
{
    m_world.Write("assets/.svn/entries", "x");
    m_world.Write("assets/maps/.CVS/Root", "x");
    // A plain file with the same name as a skipped folder is kept, so the scan has to look at the
    // kind of entry and not only at its name.
    m_world.Write("assets/maps/.svn", "a file");
    m_world.Write("assets/maps/level1.xml", "<map/>");
    InitFileTable();

    EXPECT_EQ(ListFolder("", true), (std::vector<std::string>{"maps/.svn", "maps/level1.xml"}));
}

TEST_F(FileLayerTest, ExclusionListHidesNamesFromTheScanAndFromReading)
{
    m_world.Write("assets/a.txt", "a");
    m_world.Write("assets/b.txt", "b");
    m_world.Write("assets/maps/secret.xml", "s");

    struct TCase
    {
        const char* what;
        const char* listFile;
        std::string list;
        bool scoutlineSwitch;
        std::vector<std::string> visible;
    };
    // Names in a list may be separated by spaces, tabs or line ends and match in any case. In
    // "a.txt\t-* b.txt" the first name is excluded, "-*" empties the exclusions and b.txt is then
    // added, so only b.txt is hidden. The two padded lists sit on the size limit: 5 + 99995 =
    // 100000 bytes is ignored whole, while 5 + 99994 = 99999 bytes still hides a.txt.
    const TCase cases[] = {
        {"no list", "final.txt", "", false, {"a.txt", "b.txt", "maps/secret.xml"}},
        {"listed names", "final.txt", "MAPS/Secret.xml\r\nb.txt", false, {"a.txt"}},
        {"-* drops what came before it", "final.txt", "a.txt\t-* b.txt", false, {"a.txt", "maps/secret.xml"}},
        {"the switch reads the other list",
         "final.txt",
         "a.txt",
         true,
         {"a.txt", "b.txt", "maps/secret.xml"}},
        {"the other list", "scoutline.txt", "a.txt", true, {"b.txt", "maps/secret.xml"}},
        {"a list of 100000 bytes is ignored",
         "final.txt",
         "a.txt" + std::string(100000 - 5, ' '),
         false,
         {"a.txt", "b.txt", "maps/secret.xml"}},
        {"one byte less is read",
         "final.txt",
         "a.txt" + std::string(100000 - 6, ' '),
         false,
         {"b.txt", "maps/secret.xml"}},
    };
    for (const TCase& c : cases)
    {
        // Without the reset, the exclusions of one case would carry over into the next; b.txt,
        // hidden in the third case, has to be visible in the fourth.
        ResetFileLayer();
        // Both lists are taken away first, as a case with an empty list writes no file and would
        // otherwise pick up an earlier one. Removing a file that is not there is no error.
        std::filesystem::remove("final.txt");
        std::filesystem::remove("scoutline.txt");
        if (!c.list.empty())
            m_world.Write(c.listFile, c.list);
        SetListFileSwitch(c.scoutlineSwitch);
        InitFileTable();
        EXPECT_EQ(ListFolder("", true), c.visible) << c.what;
        for (const char* name : {"a.txt", "b.txt", "maps/secret.xml"})
        {
            bool visible = std::find(c.visible.begin(), c.visible.end(), name) != c.visible.end();
            EXPECT_EQ(FileExists(name), visible) << c.what << ": " << name;
        }
    }
}

TEST_F(FileLayerTest, ApplyExclusionListAddsRemovesAndClears)
{
    // The second argument chooses between adding the names and taking them out again. Of the three
    // calls here, the return value is true just for the list that holds "-*".
    EXPECT_FALSE(ApplyExclusionList("A.txt b.txt c.txt", true));
    EXPECT_FALSE(IsNotExcluded("a.txt"));
    EXPECT_FALSE(ApplyExclusionList("B.TXT", false));
    EXPECT_TRUE(IsNotExcluded("b.txt"));
    EXPECT_FALSE(IsNotExcluded("c.txt"));
    // The list is worked through from left to right: d.txt is added, "-*" drops it together with
    // the earlier a.txt and c.txt, and e.txt is added to the empty set.
    EXPECT_TRUE(ApplyExclusionList("d.txt -* e.txt", true));
    EXPECT_TRUE(IsNotExcluded("a.txt"));
    EXPECT_TRUE(IsNotExcluded("d.txt"));
    EXPECT_FALSE(IsNotExcluded("e.txt"));
}

TEST_F(FileLayerTest, ListedUserNameCanStillBeWritten)
{
    // The exclusion covers lookups but not opening for writing, so the file comes into being on
    // disk although FileExists denies the name just before.
    ApplyExclusionList("user:saves/a.sav", true);
    EXPECT_FALSE(FileExists("user:saves/a.sav"));
    EXPECT_TRUE(WriteVirtual("user:saves/a.sav", "save"));
    EXPECT_EQ(ReadWholeFile(m_userFolder + "/saves/a.sav"), "save");
}

TEST_F(FileLayerTest, WritingUnderUserCreatesTheMissingFolders)
{
    InitFileTable();
    ASSERT_TRUE(WriteVirtual("user:saves/campaign/a.sav", "turn 1"));
    EXPECT_TRUE(WriteVirtual("USER:Saves/Campaign/A.SAV", ", turn 2", kFileModeAppend));

    EXPECT_TRUE(std::filesystem::is_directory(m_userFolder + "/saves/campaign"));
    EXPECT_EQ(ReadWholeFile(m_userFolder + "/saves/campaign/a.sav"), "turn 1, turn 2");
    EXPECT_EQ(ReadVirtual("user:saves/campaign/a.sav"), "turn 1, turn 2");

    // The desktop root creates folders too, along its own path.
    EXPECT_TRUE(WriteVirtual("desktop:shots/one.png", "png"));
    EXPECT_EQ(ReadWholeFile(m_desktopFolder + "/shots/one.png"), "png");
}

TEST_F(FileLayerTest, RootNamesFindTheSpellingOnDisk)
{
    m_world.Write("userdata/Skarvelans/Saves/Game.SAV", "old");
    InitFileTable();
    EXPECT_EQ(ResolvePath("user:saves/game.sav", true), str((m_userFolder + "/Saves/Game.SAV").c_str()));

    // Made after the scan, so only the folder on disk knows its spelling.
    m_world.Write("userdata/Skarvelans/Saves/Later.Sav", "later");
    EXPECT_EQ(ReadVirtual("user:SAVES/later.sav"), "later");

    // New files go into the existing folder rather than a second one spelled differently.
    EXPECT_TRUE(WriteVirtual("user:saves/new.sav", "new"));
    EXPECT_EQ(ReadWholeFile(m_userFolder + "/Saves/new.sav"), "new");
    EXPECT_FALSE(std::filesystem::exists(m_userFolder + "/saves"));
}

TEST_F(FileLayerTest, NamesThatLeaveTheirRootAreRefused)
{
    InitFileTable();
    struct TCase
    {
        const char* name;
        bool logged;
    };
    // The climbs differ in depth: from saves, two steps up end in userdata, and three end in the
    // test's top folder. A backslash separates segments like "/", and an absolute path after the
    // root name is refused as well.
    const TCase cases[] = {
        {"user:../outside.txt", true},
        {"user:saves/../../outside.txt", true},
        {"USER:Saves/../../../outside.txt", true},
        {"user:..\\outside.txt", true},
        {"user:/tmp/outside.txt", true},
        {"desktop:../outside.txt", true},
        {"common:outside.txt", false}, // no common data folder: its root resolves nothing
    };
    for (const TCase& c : cases)
    {
        int before = CountLogLines("refused");
        EXPECT_EQ(ResolvePath(c.name, false), str()) << c.name;
        EXPECT_FALSE(WriteVirtual(c.name, "escaped")) << c.name;
        EXPECT_FALSE(FileExists(c.name)) << c.name;
        EXPECT_EQ(CountLogLines("refused") > before, c.logged) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_world / "outside.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_world / "userdata/outside.txt"));
    EXPECT_FALSE(std::filesystem::exists("/outside.txt"));

    // Dots that are not a ".." segment are ordinary names.
    EXPECT_TRUE(WriteVirtual("user:..hidden/./x..y", "fine"));
    EXPECT_EQ(ReadWholeFile(m_userFolder + "/..hidden/x..y"), "fine");
}

TEST(AssetNameTest, OnlyRelativeNamesWithoutRootsOrParentSegmentsAreAssetNames)
{
    // No files are set up, as the answer depends on the text alone. ".." counts just as a whole
    // segment between slashes of either kind, and a root name is recognised in capitals too. The
    // empty name passes, so a caller that needs a real name has to test for that itself.
    const std::pair<const char*, bool> cases[] = {
        {"particles/explosion/explosion", true},
        {"grounditemimages/rifle.png", true},
        {"Rifle Shot", true},
        {"units/..hidden/x..y", true},
        {"", true},
        {"../outside.png", false},
        {"units/../../outside.png", false},
        {"units\\..\\outside.png", false},
        {"/etc/passwd", false},
        {"\\share\\x.png", false},
        {"::/etc/passwd", false},
        {"USER:saves/x.sav", false},
        {"common:x", false},
        {"desktop:x", false},
        {"buffer:", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IsAssetName(name), expected) << name;
}

// Links inside the user folder count where they lead: one that leads out of it opens nothing, for
// reading or writing, whether the scan found it or it was made afterwards; one that stays inside works.
TEST_F(FileLayerTest, LinksThatLeadOutOfTheirRootAreRefused)
{
    TempFolder outside;
    outside.Write("secret.txt", "outside");
    std::filesystem::create_directory_symlink(outside.Path(), m_userFolder + "/linked");
    std::filesystem::create_symlink(outside / "secret.txt", m_userFolder + "/file.txt");
    m_world.Write("userdata/Skarvelans/saves/own.sav", "own");
    std::filesystem::create_directory_symlink(m_userFolder + "/saves", m_userFolder + "/inside");
    InitFileTable();
    // This link is made after InitFileTable, so the scan knows nothing of it and the refusal has
    // to come from looking at the disk.
    std::filesystem::create_directory_symlink(outside.Path(), m_userFolder + "/later");

    // The names cover an existing file behind a linked folder, a link that is itself the file, a
    // link made after the scan, and two files that do not exist yet, where just the folder part
    // leads outside.
    const char* const refused[] = {"user:linked/secret.txt", "user:file.txt", "user:later/secret.txt",
                                   "user:linked/new.txt", "user:Later/new.txt"};
    for (const char* name : refused)
    {
        const int before = CountLogLines("refused");
        EXPECT_FALSE(FileExists(name)) << name;
        EXPECT_EQ(ReadVirtual(name), std::nullopt) << name;
        EXPECT_FALSE(WriteVirtual(name, "escaped")) << name;
        EXPECT_FALSE(WriteVirtual(name, "escaped", kFileModeAppend)) << name;
        EXPECT_GT(CountLogLines("refused"), before) << name;
    }
    EXPECT_EQ(ReadWholeFile(outside / "secret.txt"), "outside");
    EXPECT_FALSE(std::filesystem::exists(outside / "new.txt"));

    EXPECT_EQ(ReadVirtual("user:inside/own.sav"), "own");
    EXPECT_TRUE(WriteVirtual("user:inside/other.sav", "other"));
    EXPECT_EQ(ReadWholeFile(m_userFolder + "/saves/other.sav"), "other");

    // The root itself may be reached through a link: what counts is where it really lies.
    const std::string linkedRoot = m_world / "rootlink";
    std::filesystem::create_directory_symlink(m_userFolder, linkedRoot);
    SetFileRoots(linkedRoot.c_str(), str(), m_desktopFolder.c_str());
    // The table still holds paths found under the earlier root, so it is emptied to make the names
    // resolve through the link.
    ClearFileTable();
    EXPECT_EQ(ReadVirtual("user:saves/own.sav"), "own");
    EXPECT_EQ(ReadVirtual("user:linked/secret.txt"), std::nullopt);
}

TEST_F(FileLayerTest, OnlyRootsCreateFiles)
{
    InitFileTable();
    EXPECT_FALSE(WriteVirtual("newfile.txt", "x"));
    EXPECT_FALSE(WriteVirtual("buffer:x", "x")) << "only \"buffer:\" itself is the in-memory stream";
    EXPECT_TRUE(WriteVirtual("buffer:", "x"));
    EXPECT_FALSE(std::filesystem::exists("newfile.txt"));
    EXPECT_FALSE(std::filesystem::exists("assets/newfile.txt"));
}

TEST_F(FileLayerTest, ProgramPathsResolveOnlyWhileTheFileExists)
{
    // InitFileTable is not called here: a "::" name is looked up on disk at each use, and gives an
    // empty path while the file is missing.
    EXPECT_EQ(ResolvePath("::Tool.cfg", false), str());
    EXPECT_FALSE(WriteVirtual("::Tool.cfg", "x")) << "a program path is never created";

    m_world.Write("Tool.cfg", "config");
    EXPECT_EQ(ResolvePath("::Tool.cfg", true), str("Tool.cfg")) << "the spelling is kept";
    EXPECT_EQ(ReadVirtual("::Tool.cfg"), "config");
    EXPECT_TRUE(WriteVirtual("::Tool.cfg", "changed"));
    EXPECT_EQ(ReadWholeFile(m_world / "Tool.cfg"), "changed");

    std::filesystem::remove(m_world / "Tool.cfg");
    EXPECT_FALSE(FileExists("::Tool.cfg")) << "program paths are never cached";
}

TEST_F(FileLayerTest, ProgramPathsAreAlwaysDiskFiles)
{
    static const char secret[] = "in memory";
    // The name spells the address and the length of secret, less its terminator. The bytes are
    // really there, so a reader that took "&" as a memory reference would return "in memory"
    // instead of nullopt.
    std::string memoryName =
        str::Format("::&%llu,%d", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(secret)),
                    static_cast<int>(sizeof(secret) - 1))
            .CStr();
    EXPECT_EQ(ReadVirtual(memoryName.c_str()), std::nullopt);

    m_world.Write("@0:0,4", "disk");
    EXPECT_EQ(ReadVirtual("::@0:0,4"), "disk");
}

TEST_F(FileLayerTest, FindNextFileNameMatchesTheFolderAsAPlainPrefix)
{
    for (const char* name :
         {"scripts/a.lua", "scripts/sub/b.lua", "scriptsold/c.lua", "scriptsx.lua", "top.txt"})
        m_world.Write(std::string("assets/") + name, "x");
    m_world.Write("userdata/Skarvelans/Opts.xml", "x");
    m_world.Write("userdata/Skarvelans/saves/1.sav", "x");
    static const char cursor[] = "png";
    AddMemoryFile("Cursor.PNG", cursor, 3);
    InitFileTable();

    struct TCase
    {
        const char* folder;
        bool recursive;
        std::vector<std::string> keys;
    };
    // The folder is compared as the start of the key, not as a whole segment, so "scripts" also
    // takes in scriptsx.lua. Without recursion, a key is left out when a "/" comes later in the
    // rest: "old/c.lua" and "/sub/b.lua" drop out, while "/a.lua" stays because its slash comes
    // first. Keys are in lower case, and the empty folder also reaches memory files and names
    // under "user:".
    const TCase cases[] = {
        {"scripts", false, {"scripts/a.lua", "scriptsx.lua"}},
        {"Scripts", false, {"scripts/a.lua", "scriptsx.lua"}},
        {"scripts", true, {"scripts/a.lua", "scripts/sub/b.lua", "scriptsold/c.lua", "scriptsx.lua"}},
        {"", false, {"cursor.png", "scriptsx.lua", "top.txt", "user:opts.xml"}},
        {"user:", false, {"user:opts.xml"}},
        {"user:", true, {"user:opts.xml", "user:saves/1.sav"}},
        {"nothing", true, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ListFolder(c.folder, c.recursive), c.keys) << c.folder << (c.recursive ? " recursive" : "");
}

TEST_F(FileLayerTest, HostedRunsScanOnlyTheAssets)
{
    m_world.Write("assets/a.txt", "a");
    m_world.Write("userdata/Skarvelans/u.txt", "u");
    // The setting has to be in place before the scan. Without it, u.txt would be listed as well,
    // as "user:u.txt".
    TSettings::Set("activex", "1");
    InitFileTable();
    EXPECT_EQ(ListFolder("", true), std::vector<std::string>{"a.txt"});
}

TEST_F(FileLayerTest, StartHookRunsBeforeTheScan)
{
    static const char builtIn[] = "built in";
    // The hook calls back into the file layer while InitFileTable is still running, so it must be
    // able to look up and add names at that point. The lambda captures nothing and can still use
    // builtIn because that array is static.
    SetFileTableStartHook(
        []
        {
            if (!FileExists("__builtin__.png"))
                AddMemoryFile("__builtin__.png", builtIn, sizeof(builtIn) - 1);
        });
    InitFileTable();
    EXPECT_EQ(ReadVirtual("__builtin__.png"), "built in");
}

TEST_F(FileLayerTest, MemoryFilesAreReadOnlyAndFoundInAnyCase)
{
    static const char image[] = "\x89PNG";
    AddMemoryFile("Cursor.PNG", image, 4);
    EXPECT_EQ(ReadVirtual("cursor.png"), "\x89PNG");
    EXPECT_EQ(ReadVirtual("CURSOR.png"), "\x89PNG");
    TFile file;
    EXPECT_FALSE(file.Open("cursor.png", kFileModeWrite));
    EXPECT_FALSE(file.Open("cursor.png", kFileModeReadWrite));

    // Stepping back before the start leaves the position at the end.
    ASSERT_TRUE(file.Open("cursor.png", kFileModeRead));
    file.Unget();
    EXPECT_EQ(file.Tell(), 4);
    EXPECT_TRUE(file.Eof());
    // Two back from the end of four bytes is position 2, the 'N'. Unget undoes one read, so the
    // same byte comes again.
    file.Seek(-2, kSeekEnd);
    EXPECT_EQ(FileGetc(&file), 'N');
    file.Unget();
    EXPECT_EQ(FileGetc(&file), 'N');
    file.Close();

    AddMemoryFile("CURSOR.PNG", nullptr, 0);
    EXPECT_FALSE(FileExists("cursor.png"));
}

TEST_F(FileLayerTest, ClosedStreamsAndStreamEnds)
{
    TFile closed;
    EXPECT_EQ(closed.Tell(), -1);
    EXPECT_EQ(closed.GetSize(), 0);
    EXPECT_TRUE(closed.Eof());
    char byte = 0;
    EXPECT_EQ(closed.Read(&byte, 1), 0);
    EXPECT_EQ(closed.Write(&byte, 1), 0);
    EXPECT_EQ(closed.GetBuffer(), nullptr);
    EXPECT_EQ(FileGetc(nullptr), -1);
    EXPECT_TRUE(FileIsClosed(nullptr));
    FileClose(nullptr);

    // Every byte value comes back as 0..255; only the end gives -1.
    m_world.Write("assets/bytes.bin", std::string("\xff\0", 2));
    static const char memory[] = "\xff";
    AddMemoryFile("memory.bin", memory, 1);
    InitFileTable();
    for (const char* name : {"bytes.bin", "memory.bin"})
    {
        TFile* file = FileOpen(name, kFileModeRead);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_FALSE(FileIsClosed(file));
        // Taken as a signed char, 0xff would turn into -1 and look like the end of the file.
        EXPECT_EQ(FileGetc(file), 0xff) << name;
        if (std::string(name) == "bytes.bin")
        {
            EXPECT_EQ(FileGetc(file), 0) << name;
        }
        EXPECT_EQ(FileGetc(file), -1) << name;
        EXPECT_EQ(FileGetc(file), -1) << name;
        FileClose(file);
    }
    EXPECT_EQ(FileOpen("missing.bin", kFileModeRead), nullptr);
}

TEST_F(FileLayerTest, DiskStreamsWriteAppendAndUpdate)
{
    InitFileTable();
    TFile* file = FileOpen("user:log.txt", kFileModeWrite);
    ASSERT_NE(file, nullptr);
    FilePuts(file, "hello");
    FilePutc(file, ' ');
    FileClose(file);
    ASSERT_TRUE(WriteVirtual("user:log.txt", "world", kFileModeAppend));
    // This mode opens the file without emptying it and writes from the start, so "hello world" has
    // just its first letter replaced.
    ASSERT_TRUE(WriteVirtual("user:log.txt", "J", kFileModeReadWrite));
    EXPECT_EQ(ReadVirtual("user:log.txt"), "Jello world");
    EXPECT_FALSE(WriteVirtual("user:missing.txt", "x", kFileModeReadWrite)) << "mode 3 needs the file";

    TFile reader;
    ASSERT_TRUE(reader.Open("user:log.txt", kFileModeRead));
    EXPECT_EQ(reader.GetSize(), 11);
    // The text has 11 bytes, so five back from the end is position 6, where "world" begins. After
    // reading it the position is 11, and Unget goes back to 10, the 'd'.
    reader.Seek(-5, kSeekEnd);
    char word[5];
    EXPECT_EQ(reader.Read(word, 5), 5);
    EXPECT_EQ(std::string(word, 5), "world");
    reader.Unget();
    EXPECT_EQ(FileGetc(&reader), 'd');
    reader.Seek(1, kSeekStart);
    reader.Seek(2, kSeekCurrent);
    EXPECT_EQ(reader.Tell(), 3);
    EXPECT_EQ(reader.Read(word, -1), 0);
}

TEST_F(FileLayerTest, FoldersAreNotOpenedAsFiles)
{
    m_world.MakeFolder("userdata/Skarvelans/saves");
    InitFileTable();
    EXPECT_FALSE(ReadVirtual("user:saves").has_value());
    EXPECT_FALSE(WriteVirtual("user:saves", "x"));
}

TEST_F(FileLayerTest, ThreadsShareTheTable)
{
    m_world.Write("assets/shared.txt", "shared");
    InitFileTable();
    constexpr int kThreads = 4;
    constexpr int kRounds = 100;
    static const char block[] = "m";
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &failures]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    // Root names are cached into the table while others read and walk it.
                    if (ResolvePath(str::Format("user:t%d/f%d.txt", t, i), false).IsEmpty())
                        ++failures;
                    if (ReadVirtual("shared.txt") != "shared")
                        ++failures;
                    // Each walk keeps its place in its own cursor and has to reach the end
                    // although other threads are adding user names meanwhile.
                    str cursor;
                    while (FindNextFileName("user:", cursor, false))
                    {
                    }
                    // Even rounds pass null and take the entry out, odd rounds put it back, so
                    // this name comes and goes while the other threads walk the table.
                    AddMemoryFile(str::Format("m%d.bin", t), i % 2 ? block : nullptr, 1);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Each thread asked for 100 names of its own, so 400 keys are expected. No file was written
    // under these names; resolving them was enough to enter them into the table.
    EXPECT_EQ(ListFolder("user:").size(), static_cast<size_t>(kThreads * kRounds));
}

} // namespace
} // namespace FileTableTestFile
} // namespace KW50
