/*
 * Checks the pause menus against the shell's one game: how opening the menu stops the clock, how
 * closing it gives time back, and where its buttons lead. Menus are opened by running their
 * scripts, and their buttons are found by name in the top modal window and clicked, with messages
 * and pending destruction carried out before results are read. The shell and its campaign outlive
 * a test, so what a test changes in them has to be reset. A last test feeds the alien debug panel
 * known numbers and reads its texts after each draw.
 */
#include "game/geoscape/PauseMenu.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TText.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/AIDebug.h"
#include "game/model/Base.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ServeNotifications.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Skarvelans
{
namespace PauseMenuTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The bundled pause menu over the shell's campaign on a visible navigation bar, with a main menu of the
// test's own that says it opened.
class PauseMenuTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        // A campaign that goes on, whatever an earlier test ended.
        GetGameShell().game.endReason = Game::kCampaignGoesOn;
        // Takes the place of the bundled main menu script, so that quitting can be recognised by
        // the modal's name alone.
        AddFile("scripts/mainmenu.lua", "MakeDialog { name = 'mainmenu' }\n");
        m_bar->SetFlags(m_bar->GetFlags() | TWindow::kFlagShownBits);
        MoveClockOn();
        Speed(2)->SetToggleState(true);
    }
    void TearDown() override
    {
        // Pops whatever is open, whatever its name, until the screen itself is on top.
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        m_manager->Update();
        m_manager->DestroyPending();
        Game& game = GetGameShell().game;
        // The list holds raw pointers, so the bases are deleted before it is cleared.
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.ironman = false;
        game.campaignId = str();
        game.endReason = Game::kCampaignGoesOn;
        ShellScriptTest::TearDown();
    }

    // Null when the script's window is missing or of another type. The expectation on the script
    // does not stop the test, so callers assert the result before using it.
    PauseMenu* Open()
    {
        EXPECT_TRUE(DoModalScript(str("scripts/pausemenu.lua")));
        TWindow* menu = FindInTopModal("pausemenuwindow");
        return menu && menu->IsKindOf(PauseMenu::GetCreateFn()) ? static_cast<PauseMenu*>(menu) : nullptr;
    }
    void Close()
    {
        m_manager->DoPopModal(str(PauseMenu::kModalName));
        m_manager->DestroyPending();
    }
    void Press(const char* button)
    {
        // The button must exist in the top modal, as the lookup is used unchecked. Messages then
        // run and closed windows are destroyed, so TopModal afterwards tells what the click led
        // to.
        static_cast<KW50::TButton*>(FindInTopModal(button))->Click();
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
    }
};

TEST_F(PauseMenuTest, TimeStandsWhileTheMenuIsOpenAndALockFoundBeforeIsLeftInPlace)
{
    Game& game = GetGameShell().game;
    for (const bool lockedBefore : {false, true})
    {
        SCOPED_TRACE(lockedBefore);
        game.timeLocked = false;
        game.UnlockTime();
        if (lockedBefore)
            game.LockTime();
        ASSERT_NE(Open(), nullptr);
        EXPECT_TRUE(game.timeLocked);
        EXPECT_EQ(game.speedFactor, 0.0f);
        Close();
        EXPECT_EQ(game.timeLocked, lockedBefore);
    }
}

// A notice that the campaign queued just before the menu opened waits for the menu to close: shown above
// the save window, its closing would have started time again behind the save. Nor does anything else that
// lets go of the clock start it while the menu is open.
TEST_F(PauseMenuTest, TimeStaysStoppedWhileTheSaveWindowIsOpenAndTheNoticesWaitForTheMenu)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    game.ready = true;
    game.UnlockTime();
    ASSERT_NE(Open(), nullptr);
    Press("save");
    ASSERT_EQ(TopModal(), "saveload");
    // Queued while the save window stands above the menu; it must stay in the queue through the
    // three frames below.
    QueueMessageBox(true, str("Ask"), str("go on"));
    const int32_t hour = game.clock.hour;
    const int32_t day = game.clock.day;
    // Plays three frames. The branch for an open dialog acts the player's part should a notice get
    // through. The loop then calls UnlockTime itself, so the clock stands still only if the open
    // menu outweighs an unlock.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        ServeNotifications(shell);
        if (shell.dialogOpen)
        {
            // The player reads the notice and closes it.
            m_manager->PopModal();
            MessageBoxClosed(shell);
            m_manager->DestroyPending();
        }
        game.UnlockTime();
        game.Update(600.0f);
    }
    EXPECT_EQ(TopModal(), "saveload");
    EXPECT_TRUE(game.timeLocked);
    EXPECT_EQ(game.clock.hour, hour);
    EXPECT_EQ(game.clock.day, day);
    EXPECT_EQ(shell.messageBoxQueue.size(), 1u);

    // The windows go from the top down. With no lock from before, closing the menu frees the
    // clock, and the next serving takes the notice out of the queue.
    m_manager->DoPopModal(str("saveload"));
    Close();
    EXPECT_FALSE(game.timeLocked);
    ServeNotifications(shell);
    EXPECT_TRUE(shell.dialogOpen) << "the notice shows once the menu has gone";
    EXPECT_TRUE(shell.messageBoxQueue.empty());
}

TEST_F(PauseMenuTest, AnIronmanCampaignCannotBeSavedByHandAndQuittingAutosavesBeforeTheMainMenu)
{
    GameShell& shell = GetGameShell();
    Game& game = shell.game;
    game.ready = true;
    game.ironman = true;
    game.campaignId = "2026-12-14_23.30.00";
    game.corporation.bases.push_back(new Base(KW50::TPoint(5, 5), "North", "Europe"));
    shell.autosaveRequested = true;
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(FindInTopModal("save")->GetFlags() & TWindow::kFlagShown);
    EXPECT_TRUE(FindInTopModal("load")->GetFlags() & TWindow::kFlagShown);

    Press("quit");
    EXPECT_TRUE(std::filesystem::exists(std::string(GetSaveFolder().CStr()) + "AutosaveIM" +
                                        game.campaignId.CStr() + ".sav"));
    EXPECT_FALSE(shell.autosaveRequested);
    EXPECT_EQ(game.endReason, Game::kEndQuit);
    EXPECT_EQ(TopModal(), "mainmenu");
    EXPECT_EQ(m_manager->GetTopModal()->FindModalAncestor(), m_screen) << "the pause menu is closed";
    // The ended campaign's lock stays after the menu has gone.
    EXPECT_TRUE(game.timeLocked);
}

TEST_F(PauseMenuTest, EscapeClosesTheMenuAndOtherKeysPassThrough)
{
    PauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(m_manager->GetFocus(), menu);
    EXPECT_FALSE(menu->OnKeyDown('a', 0));
    EXPECT_EQ(TopModal(), "pausemenu");
    // Sent as an event through the window system, so it also proves that keys reach the focused
    // menu; the call above went straight to the menu.
    Dispatch(KW50::kEventKeyDown, 0, 0, KW50::kKeyEscape);
    m_manager->DestroyPending();
    EXPECT_NE(TopModal(), "pausemenu");
}

TEST_F(PauseMenuTest, TheBattleMenusObjectivesButtonExplainsTheMissionWhenABattleIsOn)
{
    ASSERT_TRUE(DoModalScript(str("scripts/pausemenu_gc.lua")));
    // Without a battle the button has nothing to show.
    Press("objectives");
    EXPECT_EQ(TopModal(), "pausemenu");

    // Constructing this window is what puts a battle on: the same button did nothing before it
    // existed.
    RecordingGroundCombatWindow window;
    window.missionTooltipTitle = "Yes";
    window.missionTooltipText = "No";
    Press("objectives");
    ASSERT_EQ(TopModal(), "explanatoryTooltipDlg");
    // The title set above is Yes and the dialog must read Sure, so the title is not shown
    // verbatim.
    EXPECT_STREQ(static_cast<KW50::TText*>(FindInTopModal("explanatorytitle"))->GetText().CStr(), "Sure");
}

TEST_F(PauseMenuTest, TheBattleMenusAbortButtonAsksWhoWouldBeLeftBehind)
{
    ASSERT_TRUE(DoModalScript(str("scripts/pausemenu_gc.lua")));
    Press("abort");
    ASSERT_EQ(TopModal(), "soldierLeavingDialog");
    // No battle, so nobody stands outside the landing zone.
    EXPECT_TRUE(FindInTopModal("NoUnitsOutside")->GetFlags() & TWindow::kFlagShown);
}

// The shell's window system with the test's strings.
class AIDebugTest : public ShellScriptTest
{
protected:
    // The name doubles as the string key: the panel is given no pointer to the text, and the
    // test's string table uses the same names.
    static KW50::TText* MakeText(const char* name)
    {
        auto* text = new KW50::TText;
        text->SetName(name);
        text->Setup(str(), 200, 20, 0, str(), 12, KW50::TColor());
        return text;
    }
};

TEST_F(AIDebugTest, TheAlienDebugPanelShowsTheTickerAndTheNextWaveEveryDraw)
{
    AddFile("test/aidebug-strings.xml", "<Workbook>\n" + StringRow("AIDEBUG.ResearchPoints", "ticker %1%") +
                                            StringRow("AIDEBUG.NextWave", "wave %1%") + "</Workbook>\n");
    ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/aidebug-strings.xml"));
    auto* panel = Add(m_screen, new AIDebug);
    auto* ticker = Add(panel, MakeText("AIDEBUG.ResearchPoints"));
    AlienDirector& aliens = GetGameShell().game.alienDirector;
    // The director belongs to the shared game, so both numbers are kept and put back at the end.
    // Use expectations rather than assertions from here on, because a failed assertion returns
    // before the restore.
    const float keptTicker = aliens.alienTicker;
    const float keptWave = aliens.waveTimer;
    aliens.alienTicker = 2.5f;
    aliens.waveTimer = 30.0f;
    // Without its second text the panel still fills the first.
    panel->Draw();
    EXPECT_EQ(ticker->GetText(), str("ticker 2.500000"));

    auto* wave = Add(panel, MakeText("AIDEBUG.NextWave"));
    aliens.alienTicker = 3.0f;
    // The second draw must renew the first text too, from 2.5 to 3, which shows that the values
    // are read again at a draw.
    panel->Draw();
    EXPECT_EQ(ticker->GetText(), str("ticker 3.000000"));
    EXPECT_EQ(wave->GetText(), str("wave 30.000000"));
    aliens.alienTicker = keptTicker;
    aliens.waveTimer = keptWave;
}

} // namespace
} // namespace PauseMenuTestFile
} // namespace Skarvelans
