/*
 * Exercises the choice of save folder, the vetting and making of file names, deleting, listing,
 * the clean-up of interrupted saves and the autosave rotation. The tests work on real files below
 * a temporary folder: the inherited fixture points the "userdata" setting at its data folder,
 * which makes data/saves the default place for saves. Files whose age matters go through
 * WriteSaveAt, which stamps them relative to one moment a day before the fixture was made. Results
 * are read back from return values, from the folder itself and from the log.
 */
#include "game/campaign/SaveFolder.h"

#include "tests/game/campaign/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace Skarvelans
{
namespace SaveFolderTestFile
{
namespace
{

using KW50::str;
namespace fs = std::filesystem;

class SaveFolderTest : public SaveWorldTest
{
protected:
    // Writes a file into the default save folder with the given last-write time (seconds after a fixed
    // moment).
    std::string WriteSaveAt(const std::string& name, const std::string& bytes, int seconds)
    {
        // The write comes first because writing sets the file's time to the present, which would
        // undo an earlier stamp.
        std::string path = m_world.Write("data/saves/" + name, bytes);
        fs::last_write_time(path, kEpoch + std::chrono::seconds(seconds));
        return path;
    }

    // Converts to std::string so that a list of saves compares directly with names written in the
    // test or read from the file system.
    static std::vector<std::string> Texts(const std::vector<str>& names)
    {
        std::vector<std::string> texts;
        for (const str& name : names)
            texts.emplace_back(name.CStr());
        return texts;
    }

    // Lying a day back, it lets offsets reach both ways: 0 is a day old, 24 * 60 * 60 is about
    // now, and -24 * 60 * 60 is two days old. Offsets count from a new moment in each test, as
    // each gets its own fixture.
    const fs::file_time_type kEpoch = fs::file_time_type::clock::now() - std::chrono::hours(24);
};

// --- Folders ---

TEST_F(SaveFolderTest, TheDefaultFolderIsSavesInTheDataFolderAndIsMade)
{
    EXPECT_EQ(GetDefaultSaveFolder(), str((SaveFolder() + "/").c_str()));
    // SetUp makes data but not data/saves, so the folder is there because the call above made it.
    EXPECT_TRUE(fs::is_directory(SaveFolder()));
}

TEST_F(SaveFolderTest, BeforeStartUpTheDataFolderComesFromTheUsersDataHome)
{
    // Drops the "userdata" setting from SetUp, so that the folder has to come from the
    // environment.
    KW50::TSettings::Clear();
    KW50::TSettings::Set("publisher", "");
    ScopedEnvironment dataHome("XDG_DATA_HOME", m_world / "xdg");
    EXPECT_EQ(GetDefaultSaveFolder(), str((m_world / "xdg/Skarvelans/saves/").c_str()));
    EXPECT_TRUE(fs::is_directory(m_world / "xdg/Skarvelans/saves"));
}

TEST_F(SaveFolderTest, TheChosenFolderIsUsedOnlyWhenItExists)
{
    const std::string chosen = m_world.MakeFolder("chosen");
    // A trailing slash is added when the setting lacks one and not doubled when it has one. A
    // missing folder or an empty setting falls back to the default.
    const struct
    {
        std::string setting;
        std::string folder;
    } cases[] = {
        {chosen + "/", chosen + "/"},
        {chosen, chosen + "/"},
        {m_world / "missing/", SaveFolder() + "/"},
        {"", SaveFolder() + "/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        // The setting changes between calls, so an answer remembered from the first case would
        // fail the third.
        KW50::TSettings::Set(kSavePathSetting, c.setting.c_str());
        EXPECT_EQ(GetSaveFolder(), str(c.folder.c_str()));
    }
}

// --- Names ---

TEST_F(SaveFolderTest, OnlyPlainFileNamesMakePaths)
{
    // Dots are fine inside a name but not in front, which rules out ".", ".." and hidden files
    // together. Either kind of slash and control characters, 0x7f included, also disqualify a
    // name.
    const struct
    {
        const char* name;
        bool plain;
    } cases[] = {
        {"Quicksave.sav", true},
        {"My campaign...sav", true},
        {"AutosaveIM2024-12-13_18.30.00.sav", true},
        {"", false},
        {"../outside.sav", false},
        {"..", false},
        {".", false},
        {".hidden.sav", false},
        {"saves/inner.sav", false},
        {"/etc/passwd", false},
        {"back\\slash.sav", false},
        {"tab\tname.sav", false},
        {"line\nname.sav", false},
        {"delete\x7f.sav", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPlainSaveFileName(c.name), c.plain);
        // A refused name yields an empty path, which callers can test for.
        EXPECT_EQ(MakeSaveFilePath(c.name), c.plain ? str((SaveFolder() + "/" + c.name).c_str()) : str());
    }
    EXPECT_NE(LogText().find("is not a plain file name"), std::string::npos);
}

TEST_F(SaveFolderTest, ATypedSaveNameBecomesAPlainFileNameCutOnACharacterBoundary)
{
    // 21 three-byte characters fill 63 bytes; the 22nd would pass the limit.
    std::string threeByteRun;
    for (int k = 0; k < 22; ++k)
        threeByteRun += "\xe6\x9d\xb1";
    // Leading dots and spaces and trailing spaces are dropped. Each control character or byte of
    // invalid UTF-8 turns into one underscore, so the two bytes of "\xc0\xaf" give "__". The
    // 63-byte limit applies before ".sav" is added, and an empty name becomes "Save".
    const struct
    {
        std::string typed;
        std::string file;
    } cases[] = {
        {". . .hidden ", "hidden.sav"},
        {"tab\tand\nline", "tab_and_line.sav"},
        {"bad \xff\xc3 bytes", "bad __ bytes.sav"},
        {"overlong \xc0\xaf", "overlong __.sav"},
        {threeByteRun, threeByteRun.substr(0, 63) + ".sav"},
        {std::string(63, 'a') + " b", std::string(63, 'a') + ".sav"},
        {"", "Save.sav"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const str file = MakeSaveFileName(c.typed.c_str());
        EXPECT_EQ(std::string(file.CStr()), c.file);
        // Ties the two functions together: whatever the player types, the name made from it has to
        // pass the check that paths are built on.
        EXPECT_TRUE(IsPlainSaveFileName(file));
    }
}

TEST_F(SaveFolderTest, DeletingTakesOnlyAPlainName)
{
    const std::string inside = WriteSaveAt("Old.sav", "x", 0);
    // This is the very file "../outside.sav" leads to from data/saves, so the refusal below cannot
    // be put down to a missing file.
    const std::string outside = m_world.Write("data/outside.sav", "keep");
    EXPECT_FALSE(DeleteSaveFile("../outside.sav"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(DeleteSaveFile("Old.sav"));
    EXPECT_FALSE(fs::exists(inside));
    EXPECT_FALSE(DeleteSaveFile("Old.sav"));
}

// --- Listing ---

TEST_F(SaveFolderTest, TheListIsNewestFirstWithTiesInListingOrder)
{
    // The entries that must be left out are dated 40 and 50, later than the newest save, so one
    // that slipped through would head the list. The ending counts in upper case too.
    WriteSaveAt("Oldest.sav", "a", 10);
    WriteSaveAt("Newest.SAV", "b", 30);
    WriteSaveAt("TieOne.sav", "c", 20);
    WriteSaveAt("TieTwo.sav", "d", 20);
    WriteSaveAt("__newGameSave__", "e", 40);
    WriteSaveAt("notes.txt", "f", 50);
    WriteSaveAt(".Quicksave.sav.1-2.tmp", "g", 50);
    m_world.MakeFolder("data/saves/Folder.sav");

    // The two saves of equal time come in the order the folder listing gives them.
    std::vector<std::string> ties;
    for (const auto& entry : fs::directory_iterator(SaveFolder()))
    {
        std::string name = entry.path().filename().string();
        if (name.rfind("Tie", 0) == 0)
            ties.push_back(name);
    }
    // Stops the test here on a wrong count, since ties[0] and ties[1] are read next.
    ASSERT_EQ(ties.size(), 2u);
    EXPECT_EQ(Texts(ListSaveFiles()),
              (std::vector<std::string>{"Newest.SAV", ties[0], ties[1], "Oldest.sav"}));
}

TEST_F(SaveFolderTest, TheListFollowsTheChosenFolder)
{
    WriteSaveAt("Default.sav", "a", 0);
    m_world.Write("chosen/Chosen.sav", "b");
    KW50::TSettings::Set(kSavePathSetting, (m_world / "chosen/").c_str());
    EXPECT_EQ(Texts(ListSaveFiles()), std::vector<std::string>{"Chosen.sav"});
}

// --- Unfinished saves ---

// A process id that no process has: a child that has ended and been waited for.
long EndedProcessId()
{
    const pid_t child = fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program.
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, an ended child keeps its process id and would still look present.
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

// Temporary files of saves cut off while being written go at start-up when their game has ended or they
// are older than a day, each with a log line; a running game's fresh one and every other entry stay.
TEST_F(SaveFolderTest, UnfinishedSavesOfEndedGamesAndOldOnesAreRemovedAndNothingElse)
{
    const std::string ended = std::to_string(EndedProcessId());
    const std::string running = std::to_string(static_cast<long>(getpid()));
    const int now = 24 * 60 * 60;
    const int twoDaysAgo = -24 * 60 * 60;
    const std::string endedGames = ".Quicksave.sav." + ended + "-0.tmp";
    const std::string endedDots = ".My.camp.sav." + ended + "-12.tmp";
    const std::string oldOfRunning = ".Autosave1.sav." + running + "-3.tmp";
    WriteSaveAt(endedGames, "cut", now);
    WriteSaveAt(endedDots, "cut", now);
    WriteSaveAt(oldOfRunning, "cut", twoDaysAgo);
    // Apart from the first, these are old and mostly carry the ended process's id, so it is the
    // shape of the name that has to save them: no leading dot, text after ".tmp", or a missing or
    // malformed number or save name.
    const std::vector<std::string> kept = {
        ".Autosave2.sav." + running + "-4.tmp", // a save being written right now
        "Quicksave.sav." + ended + "-1.tmp",    // not hidden
        ".Quicksave.sav." + ended + "-1.tmp.bak",
        ".Quicksave.sav." + ended + ".tmp",
        ".Quicksave.sav.x" + ended + "-1.tmp",
        ".Quicksave.sav." + ended + "-.tmp",
        "." + ended + "-1.tmp",
        ".hidden.tmp",
        "Quicksave.sav",
        "notes.txt",
    };
    for (const std::string& name : kept)
        WriteSaveAt(name, "keep", name == kept[0] ? now : twoDaysAgo);
    // A folder and a link of the name are not ours to remove.
    m_world.MakeFolder("data/saves/.Folder.sav." + ended + "-5.tmp");
    // Both names fit the pattern with an ended process, so what keeps them is that they are not
    // regular files.
    fs::create_symlink(SaveFolder() + "/notes.txt", SaveFolder() + "/.Link.sav." + ended + "-6.tmp");

    RemoveUnfinishedSaves();

    std::vector<std::string> expected = kept;
    expected.push_back(".Folder.sav." + ended + "-5.tmp");
    expected.push_back(".Link.sav." + ended + "-6.tmp");
    std::sort(expected.begin(), expected.end());
    // Comparing the whole folder shows at once that the three files went and that nothing else
    // did.
    EXPECT_EQ(FolderNames(SaveFolder()), expected);
    const std::string log = LogText();
    for (const std::string& removed : {endedGames, endedDots, oldOfRunning})
        EXPECT_NE(log.find("Removed the unfinished save " + SaveFolder() + "/" + removed + ": "),
                  std::string::npos)
            << removed << "\n"
            << log;
    EXPECT_NE(log.find(endedGames + ": its game, process " + ended + ", has ended"), std::string::npos)
        << log;
    // The process named here is this test, still running, so age is the one reason left.
    EXPECT_NE(log.find(oldOfRunning + ": it is older than a day"), std::string::npos) << log;
}

// --- Autosave rotation ---

TEST_F(SaveFolderTest, RotationCopiesTwoOverOneAndThreeOverTwo)
{
    WriteSaveAt("Autosave1.sav", "first", 0);
    WriteSaveAt("Autosave2.sav", "second", 1);
    WriteSaveAt("Autosave3.sav", "third", 2);
    // Two must be copied over one before three goes over two; the other way round, "third" would
    // end up in Autosave1 as well.
    EXPECT_TRUE(RotateAutosaves());
    EXPECT_EQ(ReadWholeFile(SaveFolder() + "/Autosave1.sav"), "second");
    EXPECT_EQ(ReadWholeFile(SaveFolder() + "/Autosave2.sav"), "third");
    // The third stays for the autosave that follows to overwrite.
    EXPECT_EQ(ReadWholeFile(SaveFolder() + "/Autosave3.sav"), "third");
    EXPECT_EQ(FolderNames(SaveFolder()),
              (std::vector<std::string>{"Autosave1.sav", "Autosave2.sav", "Autosave3.sav"}));
}

TEST_F(SaveFolderTest, RotationSkipsAMissingAutosave)
{
    WriteSaveAt("Autosave1.sav", "first", 0);
    WriteSaveAt("Autosave3.sav", "third", 2);
    EXPECT_TRUE(RotateAutosaves());
    // With no second autosave there is nothing to copy over the first, which keeps its content,
    // and the rotation still counts as a success.
    EXPECT_EQ(ReadWholeFile(SaveFolder() + "/Autosave1.sav"), "first");
    EXPECT_EQ(ReadWholeFile(SaveFolder() + "/Autosave2.sav"), "third");
}

TEST_F(SaveFolderTest, ACopyThatCannotBeMadeLeavesItsTargetAlone)
{
    // A folder where the target should be cannot be replaced by a file.
    m_world.MakeFolder("data/saves/Autosave1.sav");
    WriteSaveAt("Autosave2.sav", "second", 1);
    WriteSaveAt("Autosave3.sav", "third", 2);
    EXPECT_FALSE(RotateAutosaves());
    EXPECT_TRUE(fs::is_directory(SaveFolder() + "/Autosave1.sav"));
    // The failed first copy does not stop the second, though the result is false.
    EXPECT_EQ(ReadWholeFile(SaveFolder() + "/Autosave2.sav"), "third");
    // Also shows that the failed copy left no temporary file behind.
    EXPECT_EQ(FolderNames(SaveFolder()),
              (std::vector<std::string>{"Autosave1.sav", "Autosave2.sav", "Autosave3.sav"}));
}

} // namespace
} // namespace SaveFolderTestFile
} // namespace Skarvelans
