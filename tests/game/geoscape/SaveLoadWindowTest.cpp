/*
 * Runs the bundled save and load windows against real files in a temporary save folder and
 * compares both the widgets and the folder's contents. The window comes in two forms: a modal
 * dialog in save or load mode, and the main menu's form inside a host window. Tests act through
 * the list, the name edit, the buttons and the Lua functions that the window binds. A load is
 * recognised by the funds it brings into the campaign. Funds, message queue and open windows would
 * reach into the next test, so the teardown clears them.
 */
#include "game/geoscape/SaveLoadWindow.h"

#include "engine/foundation/TClock.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TText.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/SaveLoadItem.h"
#include "game/shell/DialogScripts.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace SaveLoadWindowTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;
namespace fs = std::filesystem;

constexpr char kWindowScript[] = "scripts/saveloadwindow.lua";
constexpr char kMainMenuScript[] = "scripts/saveloadwindowmm.lua";
// Differs from the 0 and 77 that the tests put into the campaign before loading, so these funds
// can come only from the save.
constexpr int32_t kMarkerFunds = 4321;

// The bundled save and load windows over the shell's campaign, with a save folder of the test's own in a
// temporary data folder; the saves are written by the campaign itself.
class SaveLoadWindowTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        // The save folder lies in the test's temporary data folder; it starts empty.
        const std::string folder = GetSaveFolder().CStr();
        // Has to stand before remove_all: if the save folder were not the temporary one, the
        // assertion leaves SetUp before anything is deleted.
        ASSERT_NE(folder.find("skarvelans-test-"), std::string::npos) << folder;
        fs::remove_all(folder);
        fs::create_directories(folder);
        GetGameShell().game.corporation.funds = 0;
    }
    void TearDown() override
    {
        CloseAllWindows();
        GetGameShell().game.corporation.funds = 0;
        GetGameShell().messageBoxQueue.clear();
        ShellScriptTest::TearDown();
    }

    // A save written by the campaign with the funds as a mark, made older by the seconds.
    void WriteSave(const std::string& file, const std::string& name, int32_t funds, int secondsOld)
    {
        // The campaign keeps these funds after saving, so a test that wants to notice a load sets
        // other funds first.
        GetGameShell().game.corporation.funds = funds;
        ASSERT_TRUE(GetGameShell().game.Save(file.c_str(), name.c_str())) << file;
        // The time is set by hand because files written in quick succession can end up with nearly
        // the same one, and the order of the list depends on it.
        fs::last_write_time(Path(file), fs::file_time_type::clock::now() - std::chrono::seconds(secondsOld));
    }
    // Plain joining is enough, since the save folder's name ends with a slash.
    static std::string Path(const std::string& file) { return std::string(GetSaveFolder().CStr()) + file; }
    // Every file of the save folder with its bytes.
    static std::map<std::string, std::string> Folder()
    {
        // The map sorts by file name, so comparisons do not depend on the order in which the
        // directory is read. A subfolder appears as "<folder>" and its contents are not looked at.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(GetSaveFolder().CStr()))
            files[entry.path().filename().string()] =
                fs::is_directory(entry) ? "<folder>" : ReadWholeFile(entry.path().string()).value_or("");
        return files;
    }
    static std::vector<std::string> FileNames()
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : Folder())
            names.push_back(name);
        return names;
    }
    static std::string HeaderName(const std::string& file)
    {
        // Reads the name stored inside the file, which may differ from the file's own name; a file
        // that cannot be opened gives a text that matches no name.
        SaveFile header;
        return header.OpenForReading(Path(file).c_str()) ? header.saveName.CStr() : "<unreadable>";
    }

    static std::string RealTime(const std::string& file)
    {
        SaveFile header;
        return header.OpenForReading(Path(file).c_str()) ? header.realTime.CStr() : "<unreadable>";
    }

    SaveLoadWindow* Open(bool saveMode)
    {
        EXPECT_TRUE(DisplayDialogScript(str(kWindowScript), {BooleanField("saveMode", saveMode)}));
        // The cast keeps a null result null, so the tests can assert that the window really
        // opened.
        return static_cast<SaveLoadWindow*>(FindInTopModal("saveloadwindow"));
    }
    // The main menu's form, built into a host window as the menu builds it.
    SaveLoadWindow* OpenInMainMenu()
    {
        m_host = Add(m_screen, new TWindow);
        m_host->SetName("dialoghost");
        EXPECT_TRUE(m_manager->RunScriptFile(m_host, str(kMainMenuScript)));
        return static_cast<SaveLoadWindow*>(m_host->FindChild("saveloadwindowmm", 1));
    }
    void CloseAllWindows()
    {
        // Modals above the test's screen go first. The host is then taken out of the screen before
        // it is deleted, so that the screen keeps no pointer to it, and clearing m_host lets a
        // test and the teardown both call this.
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        if (m_host)
            m_screen->RemoveChild(m_host);
        delete m_host;
        m_host = nullptr;
        m_manager->Update();
        m_manager->Update();
        m_manager->DestroyPending();
    }
    // As a frame does after a click: the messages are delivered and closed windows destroyed.
    void Press(TWindow* button)
    {
        ASSERT_NE(button, nullptr);
        static_cast<KW50::TButton*>(button)->Click();
        // Messages go first, because a handler may still need the windows that the next call
        // destroys.
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
    }
    void Answer(bool yes)
    {
        // Asserting the question first means that each call also proves that the window asked
        // before acting.
        ASSERT_EQ(TopModal(), "confirmbox");
        Press(FindInTopModal(yes ? "confirmok" : "confirmcancel"));
    }

    static ListControl* List(SaveLoadWindow* window)
    {
        return CastToListControl(window->FindChild("savelist", 1));
    }
    static std::vector<std::string> RowNames(SaveLoadWindow* window)
    {
        std::vector<std::string> names;
        for (TWindow* row : List(window)->GetRows())
            names.emplace_back(row->GetName().CStr());
        return names;
    }
    static std::vector<std::string> Cells(SaveLoadWindow* window, const std::string& row)
    {
        std::vector<std::string> texts;
        // A row that is not listed gives no cells, so checks of the cell count fail before a cell
        // is read.
        TWindow* item = List(window)->FindChild(row.c_str(), 1);
        if (!item)
            return texts;
        // The child list keeps its newest child first.
        for (auto it = item->GetChildren().rbegin(); it != item->GetChildren().rend(); ++it)
            texts.emplace_back(static_cast<KW50::TText*>(*it)->GetText().CStr());
        return texts;
    }
    // Enabled and Visible read two different flags: a button can be in view and still take no
    // input.
    static bool Enabled(SaveLoadWindow* window, const char* child)
    {
        return (window->FindChild(child, TWindow::kUnlimitedDepth)->GetFlags() & TWindow::kFlagShown) != 0;
    }
    static bool Visible(SaveLoadWindow* window, const char* child)
    {
        return (window->FindChild(child, TWindow::kUnlimitedDepth)->GetFlags() & TWindow::kFlagVisible) != 0;
    }
    static ClearingTextEdit* NameEdit(SaveLoadWindow* window)
    {
        return static_cast<ClearingTextEdit*>(window->FindChild("savename", 2));
    }
    // Types the name as the edit reports it with every key.
    static void Type(SaveLoadWindow* window, const std::string& name)
    {
        NameEdit(window)->SetText(name.c_str());
        window->OnTextChanged(name.c_str());
    }
    // A left click through the window manager in the middle of the row.
    void ClickRow(SaveLoadWindow* window, const std::string& row)
    {
        // A copy of the row's rectangle, so both events use the same point even if the first one
        // changes the list. Going through the manager also tests that the click finds the row.
        const KW50::TRect rect = List(window)->FindChild(row.c_str(), 1)->GetScreenRectCopy();
        Dispatch(KW50::kEventLeftDown, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        Dispatch(KW50::kEventLeftUp, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
    }

    TWindow* m_host = nullptr;
};

TEST_F(SaveLoadWindowTest, AnEmptyFolderKeepsTheNoticeAndRowsListReadableSavesNewestFirst)
{
    SaveLoadWindow* empty = OpenInMainMenu();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(RowNames(empty).empty());
    EXPECT_TRUE(Visible(empty, "NoSave"));
    CloseAllWindows();

    // The ages of 200, 100 and 300 seconds match neither the order of writing nor the alphabet, so
    // the expected order can come only from the time.
    WriteSave("Middle.sav", "Middle", 2000, 200);
    WriteSave("Newest.sav", "Newest", 1234567, 100);
    WriteSave("Oldest.sav", "Oldest", -50, 300);
    // Saves of formats before and after the ones this game reads, and a file that is no save.
    for (const int32_t version : {kOldestReadableSaveVersion - 1, SAVE_FILE_VERSION + 1})
    {
        // Starts from a good save and overwrites the second 32-bit number, bytes 4 to 7, which
        // holds the version. Nothing else is wrong with the file, so the version alone keeps it
        // off the list.
        std::string bytes = ReadWholeFile(Path("Middle.sav")).value();
        std::memcpy(bytes.data() + sizeof(int32_t), &version, sizeof version);
        std::ofstream(Path("v" + std::to_string(version) + ".sav"), std::ios::binary) << bytes;
    }
    std::ofstream(Path("notes.sav")) << "not a save";

    SaveLoadWindow* inGame = Open(false);
    ASSERT_NE(inGame, nullptr);
    EXPECT_EQ(RowNames(inGame), (std::vector<std::string>{"Newest.sav", "Middle.sav", "Oldest.sav"}));
    const std::vector<std::string> newest = Cells(inGame, "Newest.sav");
    ASSERT_EQ(newest.size(), 4u);
    EXPECT_EQ(newest[0], "Newest");
    EXPECT_EQ(newest[1], GetGameShell().game.clock.FormatDate(false).CStr());
    // Funds are grouped in thousands; a negative amount has its sign before the currency, so -50
    // appears as "-$50" further down.
    EXPECT_EQ(newest[2], "$1,234,567");
    EXPECT_EQ(newest[3], RealTime("Newest.sav"));
    // Listing again shows every save once.
    Lua("PopulateSaveList()");
    EXPECT_EQ(RowNames(inGame), (std::vector<std::string>{"Newest.sav", "Middle.sav", "Oldest.sav"}));
    CloseAllWindows();

    SaveLoadWindow* mainMenu = OpenInMainMenu();
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_FALSE(Visible(mainMenu, "NoSave"));
    EXPECT_EQ(RowNames(mainMenu), (std::vector<std::string>{"Newest.sav", "Middle.sav", "Oldest.sav"}));
    const char* numbered[] = {"  <b>1. Newest</b>", "  <b>2. Middle</b>", "  <b>3. Oldest</b>"};
    // The main menu's form has two cells per row and counts from 1, so the row at k = 0 starts
    // with "1. Newest".
    for (size_t k = 0; k < RowNames(mainMenu).size(); ++k)
    {
        const std::vector<std::string> cells = Cells(mainMenu, RowNames(mainMenu)[k]);
        ASSERT_EQ(cells.size(), 2u);
        // A search backwards from position 0 is a test for the beginning: the rest of the cell,
        // with further details, is left open.
        EXPECT_EQ(cells[0].rfind(numbered[k], 0), 0u) << cells[0];
    }
    EXPECT_NE(Cells(mainMenu, "Oldest.sav")[0].find("-$50"), std::string::npos);
}

TEST_F(SaveLoadWindowTest, SelectingARowEnablesTheButtonsAndCopiesItsSaveNameNotItsFileName)
{
    // File name and save name differ on purpose, so that the edit shows which of the two was
    // copied.
    WriteSave("renamed by hand.sav", "Second Winter", 10, 10);
    SaveLoadWindow* window = Open(true);
    ASSERT_NE(window, nullptr);
    for (const char* button : {"save", "deleteGame"})
        EXPECT_FALSE(Enabled(window, button)) << button;
    EXPECT_TRUE(Visible(window, "save"));
    EXPECT_FALSE(Visible(window, "load"));

    List(window)->SelectItem("renamed by hand.sav");
    EXPECT_EQ(NameEdit(window)->GetText(), str("Second Winter"));
    for (const char* button : {"save", "deleteGame"})
        EXPECT_TRUE(Enabled(window, button)) << button;
    // A name of blanks turns "save" off again.
    Type(window, "   ");
    EXPECT_FALSE(Enabled(window, "save"));
}

TEST_F(SaveLoadWindowTest, ASecondClickWithinTheDoubleClickRateLoadsTheSaveALaterOneOnlySelects)
{
    // The two times lie on either side of the double click rate, so a change of the rate past 150
    // or 250 milliseconds fails here.
    const struct
    {
        int32_t afterMs;
        bool loads;
    } cases[] = {{150, true}, {250, false}};
    WriteSave("Marked.sav", "Marked", kMarkerFunds, 10);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.afterMs);
        // Writing the save left the marker funds in the campaign; without this reset a load could
        // not be told from no load.
        GetGameShell().game.corporation.funds = 0;
        SaveLoadWindow* window = Open(false);
        ASSERT_NE(window, nullptr);
        ClickRow(window, "Marked.sav");
        EXPECT_EQ(window->GetSelectedFile(), str("Marked.sav"));
        auto* row = static_cast<SaveLoadItem*>(List(window)->FindChild("Marked.sav", 1));
        // Sets the time since the first click directly, so that the test does not have to wait.
        row->GetClickClock().Reset(c.afterMs);
        ClickRow(window, "Marked.sav");
        EXPECT_EQ(GetGameShell().game.corporation.funds, c.loads ? kMarkerFunds : 0);
        CloseAllWindows();
    }
}

TEST_F(SaveLoadWindowTest, ATypedNameIsKeptInTheHeaderAndMadeIntoAPlainFileNameInTheFolder)
{
    const std::string longName(300, 'n');
    // A slash or a character such as "?" or "*" becomes "_", and leading dots go, so "../x" ends
    // as "_x". If nothing remains, as with "..", the file is called "Save"; blanks alone save
    // nothing. Long names are cut to the limit in bytes before ".sav" is added, and letters beyond
    // ASCII stay.
    const struct
    {
        std::string typed;
        std::string file;
    } cases[] = {
        {"First Landing", "First Landing.sav"},
        {"../x", "_x.sav"},
        {"/x", "_x.sav"},
        {"a/b", "a_b.sav"},
        {"..", "Save.sav"},
        {".", "Save.sav"},
        {"  ", ""},
        {longName, std::string(kMaxSaveFileStemBytes, 'n') + ".sav"},
        {"Überfall 東京", "Überfall 東京.sav"},
        {"what? *now*", "what_ _now_.sav"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Emptied for each case because some share a file name: "../x" and "/x" both give
        // "_x.sav", and the second would otherwise meet the first one's file.
        fs::remove_all(GetSaveFolder().CStr());
        fs::create_directories(GetSaveFolder().CStr());
        SaveLoadWindow* window = Open(true);
        ASSERT_NE(window, nullptr);
        Type(window, c.typed);
        Lua("SaveGame()");
        m_manager->DestroyPending();
        if (c.file.empty())
        {
            EXPECT_TRUE(FileNames().empty());
            EXPECT_EQ(TopModal(), "saveload");
        }
        else
        {
            EXPECT_EQ(FileNames(), std::vector<std::string>{c.file});
            // The header keeps the name as typed, even where the file name was cut or changed: all
            // 300 letters of the long one are there.
            EXPECT_EQ(HeaderName(c.file), c.typed);
            EXPECT_NE(TopModal(), "saveload");
        }
        // No save went anywhere beside the save folder.
        const fs::path dataFolder = fs::path(GetSaveFolder().CStr()).parent_path().parent_path();
        for (const auto& entry : fs::recursive_directory_iterator(dataFolder))
        {
            if (entry.path().extension() == ".sav")
            {
                EXPECT_EQ(entry.path().parent_path().string() + "/", GetSaveFolder().CStr());
            }
        }
        CloseAllWindows();
    }
}

TEST_F(SaveLoadWindowTest, TheOldestSaveOfTheTypedNameIsReplacedOnlyAfterYesAndOnlyOnceTheNewOneIsWritten)
{
    // Both saves carry the name "Dup", and "first.sav" is older by 100 seconds, so it is the one
    // to be replaced.
    WriteSave("first.sav", "Dup", 1, 300);
    WriteSave("second.sav", "Dup", 2, 200);
    const auto before = Folder();
    SaveLoadWindow* window = Open(true);
    ASSERT_NE(window, nullptr);
    Type(window, "Dup");
    Lua("SaveGame()");
    Answer(false);
    // The bytes are compared and not just the names, so a "no" must not have rewritten a file
    // either.
    EXPECT_EQ(Folder(), before);
    EXPECT_EQ(TopModal(), "saveload");

    Lua("SaveGame()");
    Answer(true);
    // The new save gets its file name from the typed name, "first.sav" is gone, and the younger
    // save of the same name is left as it was.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Dup.sav", "second.sav"}));
    EXPECT_EQ(HeaderName("Dup.sav"), "Dup");
    EXPECT_EQ(Folder()["second.sav"], before.at("second.sav"));
    EXPECT_NE(TopModal(), "saveload");
}

TEST_F(SaveLoadWindowTest, AFileOfTheTargetNameThatCarriesAnotherSaveNameIsReplacedOnlyAfterAsking)
{
    // No save is called "Plan B" in its header, so the question can arise only from the file name
    // that the new save would take.
    WriteSave("Plan B.sav", "Another plan", 1, 100);
    SaveLoadWindow* window = Open(true);
    ASSERT_NE(window, nullptr);
    Type(window, "Plan B");
    Lua("SaveGame()");
    Answer(true);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"Plan B.sav"});
    EXPECT_EQ(HeaderName("Plan B.sav"), "Plan B");
}

TEST_F(SaveLoadWindowTest, AFailedSaveKeepsEveryFileAndTheWindowAndTellsThePlayer)
{
    // This save has the typed name, so the player is asked and agrees to replace it. Since the new
    // file cannot be put in place, the old one has to survive that "yes".
    WriteSave("older.sav", "Blocked", 1, 100);
    // A folder where the save's file would go: the finished file cannot take its place.
    fs::create_directories(Path("Blocked.sav"));
    std::ofstream(Path("Blocked.sav/inside")) << "x";
    const auto before = Folder();
    SaveLoadWindow* window = Open(true);
    ASSERT_NE(window, nullptr);
    Type(window, "Blocked");
    Lua("SaveGame()");
    Answer(true);
    // Equal folders also mean that no half-finished file was left lying about.
    EXPECT_EQ(Folder(), before);
    // Checked separately, because Folder does not look into subfolders.
    EXPECT_EQ(ReadWholeFile(Path("Blocked.sav/inside")), "x");
    EXPECT_EQ(TopModal(), "saveload");
    ASSERT_EQ(GetGameShell().messageBoxQueue.size(), 1u);
    EXPECT_EQ(CountInLog("The save \"Blocked\" could not be written"), 1);
}

TEST_F(SaveLoadWindowTest, ASaveThatCannotBeLoadedLeavesTheCampaignAndTellsThePlayerInEitherForm)
{
    // A known text with a place for the save's name, so the message can be compared in full: "%1%"
    // becomes "Broken".
    AddFile("test/load-strings.xml", "<Workbook>\n" + StringRow("Load.Failed", "Not loaded: %1%") + "</Workbook>\n");
    ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/load-strings.xml"));
    WriteSave("Broken.sav", "Broken", kMarkerFunds, 10);
    // The header stays readable, so that the save is listed; the body ends early.
    fs::resize_file(Path("Broken.sav"), fs::file_size(Path("Broken.sav")) / 2);
    for (const bool mainMenu : {false, true})
    {
        SCOPED_TRACE(mainMenu ? "main menu" : "pause menu");
        // Neither the save's funds nor zero, so both a partial load and a reset of the campaign
        // would show.
        GetGameShell().game.corporation.funds = 77;
        SaveLoadWindow* window = mainMenu ? OpenInMainMenu() : Open(false);
        ASSERT_NE(window, nullptr);
        window->OnSelectionChanged("Broken.sav", List(window));
        ASSERT_EQ(window->GetSelectedFile(), str("Broken.sav"));
        Lua("LoadGame()");
        m_manager->ProcessMessages();
        EXPECT_EQ(GetGameShell().game.corporation.funds, 77);
        ASSERT_EQ(TopModal(), "loadfailed");
        const auto* text = static_cast<KW50::TText*>(FindInTopModal("loadfailedtext1"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->GetText().CStr()), "Not loaded: Broken");
        Press(FindInTopModal("loadfailedbutton1"));
        // Once the message is closed, the dialog is on top again; the main menu's form is no
        // modal, so there the test's screen is on top.
        EXPECT_EQ(TopModal(), mainMenu ? m_screen->GetName().CStr() : "saveload");
        CloseAllWindows();
    }
}

TEST_F(SaveLoadWindowTest, EscapeWhileTypingTurnsSaveOffAndLeavesTheWindowOpen)
{
    SaveLoadWindow* window = Open(true);
    ASSERT_NE(window, nullptr);
    // The edit needs the focus, so that the key reaches it while it is being typed in.
    m_manager->SetFocus(NameEdit(window));
    Type(window, "Half typed");
    // Makes sure that "save" was on before, so that finding it off later is the work of the key.
    ASSERT_TRUE(Enabled(window, "save"));
    PressKey(KW50::kKeyEscape);
    m_manager->ProcessMessages();
    EXPECT_FALSE(Enabled(window, "save"));
    EXPECT_EQ(TopModal(), "saveload");
}

TEST_F(SaveLoadWindowTest, DeletingAfterYesTakesTheSaveOutOfFolderAndListAndTheGlobalsOutliveTheWindow)
{
    WriteSave("Keep.sav", "Keep", 1, 200);
    WriteSave("Drop.sav", "Drop", 2, 100);
    SaveLoadWindow* window = Open(false);
    ASSERT_NE(window, nullptr);
    List(window)->SelectItem("Drop.sav");
    Press(window->FindChild("deleteGame", TWindow::kUnlimitedDepth));
    // Accepts the question that the delete button has to raise; Answer fails if none is on top.
    Answer(true);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"Keep.sav"});
    EXPECT_EQ(RowNames(window), std::vector<std::string>{"Keep.sav"});
    // The selection went with the deleted row and does not pass to "Keep.sav", so a second press
    // cannot hit another save.
    for (const char* button : {"load", "deleteGame"})
        EXPECT_FALSE(Enabled(window, button)) << button;

    CloseAllWindows();
    // The window that bound them is gone: the globals do nothing.
    Lua("PopulateSaveList() SaveGame() LoadGame() DeleteGame()");
    // No question and an unchanged folder show that none of the four calls still worked on the
    // closed window.
    EXPECT_NE(TopModal(), "confirmbox");
    EXPECT_EQ(FileNames(), std::vector<std::string>{"Keep.sav"});
}

} // namespace
} // namespace SaveLoadWindowTestFile
} // namespace Skarvelans
