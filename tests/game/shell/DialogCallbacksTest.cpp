/*
 * Checks how the shell's dialog callbacks change its state when a dialog opens, waits in a queue
 * or is answered. A test prepares the shared GameShell and the window stack, calls a callback
 * through Lua or sends a key, then reads back the dialog flag, the time lock, the pressed speed
 * buttons and the modal windows. The same GameShell serves test after test, so state left by one
 * can reach the next unless it is set first. Helpers turn windows and buttons into plain strings,
 * so one expectation can compare a whole stack or button row.
 */
#include "engine/ui/TText.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/ShowConfirmBox.h"
#include "game/shell/ShowExplanatoryTooltip.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <string>
#include <vector>

namespace Skarvelans
{
namespace DialogCallbacksTestFile
{
namespace
{

using namespace KW50;

// Hears each answer as "id|ok|cookie".
class RecordingConfirmListener : public ConfirmDialogListener
{
public:
    void OnConfirm(const str& id, bool ok, int32_t cookie) override
    {
        heard.push_back(std::string(id.CStr()) + "|" + (ok ? "1" : "0") + "|" + std::to_string(cookie));
    }
    // Keeps the answers in order of arrival, so a question answered twice shows up as a second
    // entry.
    std::vector<std::string> heard;
};

class DialogCallbacksTest : public ShellScriptTest
{
protected:
    // The names of the modal windows from the top down to the screen.
    std::vector<std::string> ModalStack() const
    {
        std::vector<std::string> names;
        // FindModalAncestor leads from a modal window to the one beneath it. The screen is modal
        // too and ends the list, as in initialbase, explanatoryTooltipDlg, _screen_.
        for (TModalWindow* modal = m_manager->GetTopModal(); modal; modal = modal->FindModalAncestor())
            names.emplace_back(modal->GetName().CStr());
        return names;
    }
    std::string TextOf(const char* name) const
    {
        TWindow* window = FindInTopModal(name);
        // A missing window gives a readable text in the failed expectation instead of a null
        // access. The cast is unchecked, so the name must belong to a TText.
        return window ? static_cast<TText*>(window)->GetText().CStr() : "<none>";
    }
    // Pops the modal windows down to the screen and lets their screen scripts end.
    void CloseAllDialogs()
    {
        // The screen is the bottom of the modal stack and has to stay, so popping stops there.
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        m_manager->Update();
        m_manager->Update();
    }
    std::string Pressed() const
    {
        std::string pressed;
        // Speeds count from 1. With speed 3 down the result is "3", with none down it is empty,
        // and two buttons down at once would show as a text like "13".
        for (int32_t index = 1; index <= Game::kSpeedCount; ++index)
            pressed += Speed(index)->IsToggled() ? std::to_string(index) : "";
        return pressed;
    }
};

TEST_F(DialogCallbacksTest, ClosingAMessageBoxRestartsTimeAsTheBoxAsked)
{
    GameShell& shell = GetGameShell();
    const GameConfig& config = shell.config;
    struct Case
    {
        const char* what;
        bool clockMoved;
        bool barShown;
        bool resumeAtSpeed1;
        bool locked;
        const char* pressed;
        float speedFactor;
    };
    // Time runs again only in the rows where the clock has left the start date and the bar is
    // shown. In the others it stays locked, with no button pressed and a factor of 0. Where it
    // runs, dialogAux picks between speed 1 and the speed in use before the lock.
    const Case cases[] = {
        {"at the start date", false, true, false, true, "", 0.0f},
        {"at the start date, asking for speed 1", false, true, true, true, "", 0.0f},
        {"the earlier speed", true, true, false, false, "3", config.gameSpeed3},
        {"speed 1", true, true, true, false, "1", config.gameSpeed1},
        {"a base screen covering the geoscape", true, false, true, true, "", 0.0f},
    };
    // Earlier tests may have left the shell's campaign locked.
    shell.game.timeLocked = false;
    for (const Case& c : cases)
    {
        // An earlier row may have moved the clock on, so each row goes back to the start date
        // first.
        shell.game.clock.Reset();
        if (c.clockMoved)
            MoveClockOn();
        m_bar->SetVisible(c.barShown);
        // Speed 3 is set up before LockTime so that there is an earlier speed to return to, and
        // one that differs from speed 1: the third row ends at "3", the fourth at "1".
        Speed(3)->SetToggleState(true);
        shell.game.speedFactor = config.gameSpeed3;
        shell.game.LockTime();
        shell.dialogOpen = true;
        shell.dialogAux = c.resumeAtSpeed1;

        Lua("MessageBoxClosed()");
        EXPECT_FALSE(shell.dialogOpen) << c.what;
        EXPECT_EQ(shell.game.timeLocked, c.locked) << c.what;
        EXPECT_EQ(Pressed(), c.pressed) << c.what;
        EXPECT_FLOAT_EQ(shell.game.speedFactor, c.speedFactor) << c.what;
        shell.game.timeLocked = false;
    }
}

TEST_F(DialogCallbacksTest, AnExplanatoryTooltipShownAtOnceLocksTimeAndEscapeClosesItAsAMessageBox)
{
    GameShell& shell = GetGameShell();
    // The clock must be past the start date and a speed pressed, or closing the tooltip would
    // leave time locked and the last two expectations would fail.
    MoveClockOn();
    Speed(2)->SetToggleState(true);
    ShowExplanatoryTooltip("Yes", "No", "explanatorytooltip.lua", true);
    ASSERT_EQ(TopModal(), "explanatoryTooltipDlg");
    // The arguments are text keys, not the shown words: "Yes" is looked up as "Sure" and "No" as
    // "Never".
    EXPECT_EQ(TextOf("explanatorytitle"), "Sure");
    EXPECT_EQ(TextOf("explanatorytext"), "Never");
    EXPECT_TRUE(shell.dialogOpen);
    EXPECT_TRUE(shell.game.timeLocked);
    EXPECT_EQ(Pressed(), "");

    PressKey(kKeyEscape);
    EXPECT_NE(TopModal(), "explanatoryTooltipDlg");
    EXPECT_FALSE(shell.dialogOpen);
    EXPECT_FALSE(shell.game.timeLocked);
    EXPECT_EQ(Pressed(), "2");
}

TEST_F(DialogCallbacksTest, AQueuedExplanatoryTooltipWaitsAndIsShownDuringABattleWhenNoDialogIsOpen)
{
    GameShell& shell = GetGameShell();
    // The last argument false queues the tip instead of showing it. The two tips have their keys
    // swapped, so the title tells which one came out first.
    ShowExplanatoryTooltip("Yes", "No", "explanatorytooltip.lua", false);
    ShowExplanatoryTooltip("No", "Yes", "explanatorytooltip.lua", false);
    EXPECT_EQ(shell.explanatoryTooltips.size(), 2u);
    EXPECT_FALSE(shell.dialogOpen);
    EXPECT_EQ(TopModal(), "_screen_");

    battle.state = GroundCombatInterface::kStateRunning;
    UpdateGeoscape(0.1f);
    ASSERT_EQ(TopModal(), "explanatoryTooltipDlg");
    EXPECT_EQ(TextOf("explanatorytitle"), "Sure");
    EXPECT_TRUE(shell.dialogOpen);
    ASSERT_EQ(shell.explanatoryTooltips.size(), 1u);

    UpdateGeoscape(0.1f);
    EXPECT_EQ(shell.explanatoryTooltips.size(), 1u) << "the next one waits while a dialog is open";
    // Two entries are the tip and the screen below it; a second tip would make three.
    EXPECT_EQ(ModalStack().size(), 2u);
}

// In a battle the key goes to the windows as it comes, a key press and then its character: the tip on top
// closes on Escape as on its OK, and the next tip may follow.
TEST_F(DialogCallbacksTest, EscapeClosesAnExplanatoryTooltipOfABattleAsItsOKDoes)
{
    GameShell& shell = GetGameShell();
    ShowExplanatoryTooltip("Yes", "No", "explanatorytooltip.lua", false);
    battle.state = GroundCombatInterface::kStateRunning;
    UpdateGeoscape(0.1f);
    ASSERT_EQ(TopModal(), "explanatoryTooltipDlg");
    ASSERT_TRUE(shell.dialogOpen);

    PressKey(kKeyEscape);
    Send(kEventChar, 0, 0, kKeyEscape);
    m_manager->Update();
    EXPECT_NE(TopModal(), "explanatoryTooltipDlg");
    EXPECT_FALSE(shell.dialogOpen);
}

TEST_F(DialogCallbacksTest, AnInterceptorDialogWithAnUnknownChoiceOnlyCloses)
{
    GameShell& shell = GetGameShell();
    shell.dialogOpen = true;
    shell.iceptorAircraft = 7;
    // The flag and the stored aircraft are cleared even for a choice without an action of its own.
    // The aircraft starts at 7 so that the reset to 0 can be seen.
    Lua("IceptorDialogClosed(5)");
    EXPECT_FALSE(shell.dialogOpen);
    EXPECT_EQ(shell.iceptorAircraft, 0);
}

TEST_F(DialogCallbacksTest, TheFirstBaseDialogShowsTheGeoscapeTipOncePerCampaign)
{
    GameShell& shell = GetGameShell();
    ShowFirstBaseDialog(shell);
    EXPECT_EQ(ModalStack(), (std::vector<std::string>{"initialbase", "explanatoryTooltipDlg", "_screen_"}));
    // Bit 0 records that this tip was shown. The next call finds it set and opens the base dialog
    // alone.
    EXPECT_EQ(shell.game.shownHints & 1, 1);
    EXPECT_TRUE(shell.dialogOpen);
    EXPECT_TRUE(shell.game.timeLocked);

    CloseAllDialogs();
    shell.dialogOpen = false;
    ShowFirstBaseDialog(shell);
    EXPECT_EQ(ModalStack(), (std::vector<std::string>{"initialbase", "_screen_"})) << "the tip was shown already";

    CloseAllDialogs();
    // The hint bits belong to the campaign, so clearing them puts the shell in the state of a new
    // one.
    shell.game.shownHints = 0;
    ShowFirstBaseDialog(shell);
    EXPECT_EQ(ModalStack(), (std::vector<std::string>{"initialbase", "explanatoryTooltipDlg", "_screen_"}))
        << "a new campaign shows it again";
}

TEST_F(DialogCallbacksTest, AnswersWithoutAWaitingEntryDoNothing)
{
    GameShell& shell = GetGameShell();
    // The flag starts set, because a callback that went on without an entry would give itself away
    // by clearing it.
    shell.dialogOpen = true;
    Lua("OnBeginGCConfirm(false)");
    Lua("OnBeginBaseAttack()");
    Lua("OnConfirmButton(true)");
    EXPECT_TRUE(shell.dialogOpen);

    // One request answered twice: the second answer finds nothing.
    shell.groundCombatRequests.push_back(GameShell::GroundCombatRequest{});
    Lua("OnBeginGCConfirm(true)");
    EXPECT_FALSE(shell.dialogOpen);
    // Accepting closes the dialog but keeps the request, so the count stays 1. The refusal that
    // follows takes it out and leaves 0.
    EXPECT_EQ(shell.groundCombatRequests.size(), 1u) << "the battle's return removes it";
    shell.dialogOpen = true;
    Lua("OnBeginGCConfirm(false)");
    EXPECT_TRUE(shell.groundCombatRequests.empty());
    EXPECT_FALSE(shell.dialogOpen);
    shell.dialogOpen = true;
    Lua("OnBeginGCConfirm(false)");
    EXPECT_TRUE(shell.dialogOpen);

    shell.baseAttacks.push_back(GameShell::BaseAttack{});
    Lua("OnBeginBaseAttack()");
    EXPECT_TRUE(shell.baseAttacks.empty());
    EXPECT_FALSE(shell.dialogOpen);
}

TEST_F(DialogCallbacksTest, ASecondQuestionReplacesThePendingOneWhichIsAnsweredOnce)
{
    RecordingConfirmListener first;
    RecordingConfirmListener second;
    // The shell has one place for a pending question, so the second call takes over the listener,
    // the cookie and the text, and the first listener hears nothing. Both listeners live on the
    // test's stack and must not be called after it ends.
    ShowConfirmBox("Ask", &first, 1, "this", "Yes", "No");
    ShowConfirmBox("Ask", &second, 2, "that", "Yes", "No");
    ASSERT_EQ(TopModal(), "confirmbox");
    EXPECT_EQ(TextOf("confirmmessage"), "Really that?");
    Lua("OnConfirmButton(false)");
    // The refusal before this used up the question. If it were still pending, the second listener
    // would also hold "Ask|1|2".
    Lua("OnConfirmButton(true)");
    EXPECT_TRUE(first.heard.empty());
    EXPECT_EQ(second.heard, std::vector<std::string>{"Ask|0|2"});
}

TEST_F(DialogCallbacksTest, LaunchingTheFinalMissionLocksTimeUntilTheQuestionIsAnswered)
{
    GameShell& shell = GetGameShell();
    MoveClockOn();
    Speed(2)->SetToggleState(true);
    shell.game.OnLaunchFinalMission();
    EXPECT_TRUE(shell.game.timeLocked);
    ASSERT_EQ(TopModal(), "confirmbox");
    EXPECT_EQ(shell.confirmId, str("FinalMission.Confirm"));
    // The campaign listens to its own question, which is how the answer gets back to it and time
    // can be unlocked.
    EXPECT_EQ(shell.confirmListener, &shell.game);

    Lua("OnConfirmButton(false)");
    EXPECT_FALSE(shell.game.timeLocked);
    EXPECT_EQ(Pressed(), "2");
    EXPECT_EQ(shell.confirmListener, nullptr);
}

} // namespace
} // namespace DialogCallbacksTestFile
} // namespace Skarvelans
