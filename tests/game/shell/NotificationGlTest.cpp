/*
 * Runs the real main loop and follows a UFO sighting from its notice to the dialog, through a
 * click that closes it, to a second message box. The update callback is UpdateAndStep, which
 * advances the geoscape and then records in g_run the step it finds; the test body only starts the
 * loop and reads g_run afterwards. SetUp must reset g_run before storing the window in it, and the
 * test sets the deadline before the loop starts. The loop is told to end when the second box is
 * seen or the deadline has passed.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/NotifyFlightEvents.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ShellFlags.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace NotificationGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kGlScreenWidth = 640;
constexpr int32_t kGlScreenHeight = 480;
// How long the main loop may run before it is ended even though the steps have not all happened.
constexpr std::chrono::seconds kGlPatience{20};
constexpr int32_t kGlTestCraftId = 91000;

// What the frames saw, step by step: the sighting's dialog opens, is clicked shut, and a second notice
// opens on a later frame.
struct NoticeRun
{
    std::chrono::steady_clock::time_point deadline;
    SDL_Window* window = nullptr;
    int32_t frame = 0;
    // Here and below, -1 means the step has not happened; frames count from 1, so a recorded frame
    // is never mistaken for it.
    int32_t sightingOpenedAt = -1;
    bool lockedWhenOpened = false;
    bool clicked = false;
    int32_t closedAt = -1;
    bool runningAfterClose = false;
    int32_t secondOpenedAt = -1;
    std::vector<std::string> cues;
};

// Global because the callbacks are plain functions that receive no test object.
NoticeRun g_run;

std::string TopModalName()
{
    TWindowManager* manager = GetWindowManager();
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    // The name is empty when there is no manager or no modal window, which equals none of the
    // dialog names compared below.
    return top ? top->GetName().CStr() : "";
}

void HearGlCue(const str& name, float)
{
    g_run.cues.push_back(name.CStr());
}

void UpdateAndStep(float seconds)
{
    UpdateGeoscape(seconds);
    GameShell& shell = GetGameShell();
    ++g_run.frame;
    const std::string top = TopModalName();
    // The branches exclude each other, so a frame takes at most one step, and a dialog seen
    // opening in one frame is clicked in the next one at the earliest.
    if (g_run.sightingOpenedAt < 0 && top == "ufodetecteddialog")
    {
        g_run.sightingOpenedAt = g_run.frame;
        g_run.lockedWhenOpened = shell.game.timeLocked && shell.dialogOpen;
    }
    else if (g_run.sightingOpenedAt >= 0 && !g_run.clicked && top == "ufodetecteddialog")
    {
        TWindow* button = GetWindowManager()->GetTopModal()->FindChild(str("ufodetecteddialogbutton3"), TWindow::kUnlimitedDepth);
        // A missing button is not an error here: clicked stays false and the search repeats on the
        // next frame until the deadline.
        if (button)
        {
            const TRect rect = button->GetScreenRectCopy();
            PushSdlClick(g_run.window, TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
            g_run.clicked = true;
        }
    }
    else if (g_run.clicked && g_run.closedAt < 0 && top != "ufodetecteddialog")
    {
        g_run.closedAt = g_run.frame;
        g_run.runningAfterClose = !shell.dialogOpen && !shell.game.timeLocked;
        // Queued only once the first dialog is gone, so the next box is known to follow the
        // closing and its frame number is higher.
        QueueMessageBoxText("second");
    }
    else if (g_run.closedAt >= 0 && top == "messagebox")
    {
        g_run.secondOpenedAt = g_run.frame;
        TPlatform::Get()->Exit(0);
    }
    // Running out of time exits with the same code 0, so a timeout shows in the steps that were
    // left at -1.
    if (std::chrono::steady_clock::now() > g_run.deadline)
        TPlatform::Get()->Exit(0);
}

// The bundled sighting dialog on an offscreen OpenGL window, run by the game's own engine callbacks over
// a campaign with one base and its navigation bar; the close button is clicked through SDL events.
class NotificationGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kGlScreenWidth, kGlScreenHeight, false);
        StartGeoscapeScripts(*m_manager);
        AddNavigationBar(*m_screen);
        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateAndStep;
        g_run = NoticeRun{};
        // SDL returns the window of the current OpenGL context, so the engine has to be started
        // first.
        g_run.window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(g_run.window, nullptr);
        m_previousPlayer = SetShellCuePlayer(&HearGlCue);
        GameShell& shell = GetGameShell();
        // Whatever earlier tests left: no battle, no open dialog, no waiting notice, a campaign going on.
        m_programBattle = shell.groundCombat;
        shell.groundCombat = nullptr;
        shell.dialogOpen = false;
        shell.fundingQueue.clear();
        shell.messageBoxQueue.clear();
        shell.explanatoryTooltips.clear();
        shell.detectedUfos.clear();
        shell.game.endReason = Game::kCampaignGoesOn;
        shell.game.corporation.bankrupt = false;
        shell.game.continentsLost = 0;
        shell.game.timeLocked = false;
        g_airCombatTest = false;
        shell.game.corporation.bases.push_back(new Base(TPoint(10, 10), "North", "Europe"));
        shell.game.ready = true;
        shell.game.clock.hour = 5;
        shell.game.speedFactor = 1.0f;
        m_type.name = "ufo.small";
        m_ufo = new Airplane(m_type, nullptr, 0.0f, 1.0f);
        m_ufo->altitude = 0.0f;
        // An id of the test's own: without a current campaign a new craft gets none.
        AirplaneRegistry().Unregister(m_ufo->id, m_ufo);
        // The registry files craft under their id, so the old entry goes before the id changes and
        // the new one is made after; otherwise the old id would still lead to this craft.
        m_ufo->id = kGlTestCraftId;
        AirplaneRegistry().Register(m_ufo->id, m_ufo);
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        SetShellCuePlayer(m_previousPlayer);
        shell.groundCombat = m_programBattle;
        delete m_ufo;
        Corporation& corporation = shell.game.corporation;
        // The loop relies on DestroyBase taking the base out of the list, which is what ends it.
        while (!corporation.bases.empty())
            corporation.DestroyBase(corporation.bases.back());
        shell.messageBoxQueue.clear();
        shell.detectedUfos.clear();
        shell.dialogOpen = false;
        shell.dialogAux = false;
        shell.game.ready = false;
        shell.game.timeLocked = false;
        shell.game.speedFactor = 0.0f;
        shell.game.rememberedSpeed = 0;
        shell.game.clock.Reset();
        WidgetTest::TearDown();
    }

    AircraftType m_type;
    Airplane* m_ufo = nullptr;
    ShellCuePlayer m_previousPlayer = nullptr;
    GroundCombatInterface* m_programBattle = nullptr;
};

TEST_F(NotificationGlTest, ASightingOpensWithTimeLockedItsCloseButtonRunsTimeAgainAndTheNextNoticeFollows)
{
    NotifyUfoDetected(*m_ufo);
    g_run.deadline = std::chrono::steady_clock::now() + kGlPatience;
    ASSERT_TRUE(RunMainLoop());

    EXPECT_EQ(g_run.sightingOpenedAt, 1) << "the next frame shows it";
    EXPECT_TRUE(g_run.lockedWhenOpened);
    EXPECT_EQ(std::count(g_run.cues.begin(), g_run.cues.end(), "Message"), 2) << "once per dialog";
    ASSERT_GT(g_run.closedAt, g_run.sightingOpenedAt) << "the click closed the dialog";
    EXPECT_TRUE(g_run.runningAfterClose);
    // Total minutes of the day: the clock started at 5:00, which is 300, so 5:02 gives 302 and
    // passes, while a clock that never moved fails.
    EXPECT_GT(GetGameShell().game.clock.minutes + 60.0f * GetGameShell().game.clock.hour, 5.0f * 60.0f);
    EXPECT_GT(g_run.secondOpenedAt, g_run.closedAt);
}

} // namespace
} // namespace NotificationGlTestFile
} // namespace Skarvelans
