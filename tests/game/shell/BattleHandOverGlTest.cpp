/*
 * Runs the whole hand-over to a ground battle in the real main loop, on an OpenGL window. The
 * engine calls UpdateAndWatch and DrawAndWatch, which pass the work on to the game's own update
 * and frame functions and note in g_handOver the frame at which each stage was first seen. The
 * confirmation is answered by a click pushed into SDL, the loading picture is read back from the
 * frame, and the loop ends when the autosave appears or the deadline passes. The test body then
 * checks the recorded frame numbers against one another.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TButton.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SaveFolder.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/shell/GeoscapeGlSetup.h"
#include "tests/game/shell/StandInBattle.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace BattleHandOverGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kHandOverWidth = 640;
constexpr int32_t kHandOverHeight = 480;
// Ends the loop if a stage never comes, so that the run fails on its checks instead of hanging.
constexpr std::chrono::seconds kHandOverPatience{20};
// How far a pixel of the frame may lie from the loading picture's pixel under it: the picture's two tile
// colours lie 10 apart, and filtering blends them only along the edges.
constexpr int32_t kChannelTolerance = 8;

// What the frames saw: the confirmation opens and is clicked, the battle is requested, the loading
// picture is drawn, the battle starts and returns, and the autosave is written.
struct HandOverRun
{
    // Set just before the loop starts, so the time spent on setup does not count against it.
    std::chrono::steady_clock::time_point deadline;
    SDL_Window* window = nullptr;
    StandInBattle* battle = nullptr;
    std::string autosavePath;
    // Counted by updates, not by draws: a draw that follows update n also records n. The first
    // update is 1, and -1 in the fields below means not seen yet.
    int32_t frame = 0;
    bool clicked = false;
    int32_t requestedAt = -1;
    int32_t pictureDrawnAt = -1;
    std::vector<uint32_t> pictureFrame;
    int32_t startedAt = -1;
    int32_t returnedAt = -1;
};

// Global because the engine's callbacks are plain function pointers and carry no object with them.
HandOverRun g_handOver;

std::string TopModalOf(TWindowManager* manager)
{
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    return top ? top->GetName().CStr() : "";
}

void DrawAndWatch()
{
    // Read before the frame is drawn, so the note rests on the state the frame started from,
    // whatever the call does to it.
    const bool pictureDue = GetGameShell().battleStartState == GameShell::kBattleStartRequested;
    OnEngineFrame();
    if (!pictureDue || g_handOver.pictureDrawnAt >= 0)
        return;
    // Only the first such frame is kept, and it is read back after OnEngineFrame has drawn it.
    g_handOver.pictureDrawnAt = g_handOver.frame;
    EXPECT_TRUE(TRenderer::GetDevice()->ReadPixels(TRect(0, 0, kHandOverWidth, kHandOverHeight),
                                                   g_handOver.pictureFrame));
}

void UpdateAndWatch(float seconds)
{
    GameShell& shell = GetGameShell();
    // The game's update goes first, so what is noted below is the state it left behind in this
    // frame.
    UpdateGeoscape(seconds);
    ++g_handOver.frame;
    TWindowManager* manager = GetWindowManager();
    if (!g_handOver.clicked && TopModalOf(manager) == "begingcconfirm")
    {
        if (TWindow* yes =
                manager->GetTopModal()->FindChild(str("begingcconfirmbutton1"), TWindow::kUnlimitedDepth))
        {
            // The click goes to the middle of the button through SDL's event queue, the way a
            // player's would. clicked is set only once the button was found, so a dialog without
            // it yet is tried again in the next update.
            const TRect rect = yes->GetScreenRectCopy();
            PushSdlClick(g_handOver.window,
                         TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
            g_handOver.clicked = true;
        }
    }
    if (g_handOver.requestedAt < 0 && shell.battleStartState == GameShell::kBattleStartRequested)
        g_handOver.requestedAt = g_handOver.frame;
    if (g_handOver.startedAt < 0 && !g_handOver.battle->calls.empty())
        g_handOver.startedAt = g_handOver.frame;
    // Three calls are start, finish and end, so the battle has been handed back by then.
    if (g_handOver.returnedAt < 0 && g_handOver.battle->calls.size() >= 3)
        g_handOver.returnedAt = g_handOver.frame;
    // The autosave is the last stage, so its file ends the run. At the deadline the loop ends in
    // the same way, and the test's own checks show which stage was missed.
    if (std::filesystem::exists(g_handOver.autosavePath) ||
        std::chrono::steady_clock::now() > g_handOver.deadline)
        TPlatform::Get()->Exit(0);
}

// The share of the frame's pixels that show the loading picture stretched over the whole frame.
double ShareShowingPicture(const std::vector<uint32_t>& frame)
{
    uint8_t* source = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    // A picture that cannot be loaded or a frame of the wrong size gives 0, which fails the
    // caller's check for more than 0.9.
    if (!LoadPngImage(str("backgrounds/base.png"), source, width, height, hasAlpha) || !source ||
        frame.size() != static_cast<size_t>(kHandOverWidth * kHandOverHeight))
        return 0.0;
    // Decoded as blue, green, red, alpha.
    constexpr int kBytesPerPixel = 4;
    int matching = 0;
    for (int32_t y = 0; y < kHandOverHeight; ++y)
    {
        for (int32_t x = 0; x < kHandOverWidth; ++x)
        {
            // Finds the picture's pixel under the frame's pixel. Multiplying before dividing keeps
            // the integer result exact enough: in a picture 320 wide, x = 400 gives 400 * 320 /
            // 640 = 200, while 400 / 640 would already be 0.
            const uint8_t* expected =
                source +
                ((y * height / kHandOverHeight) * width + x * width / kHandOverWidth) * kBytesPerPixel;
            const uint32_t seen = frame[static_cast<size_t>(y * kHandOverWidth + x)];
            // Taken from the low byte upwards to match the picture's order of blue, green, red.
            // Alpha is not compared.
            const int seenChannels[3] = {static_cast<int>(seen & 0xFF), static_cast<int>((seen >> 8) & 0xFF),
                                         static_cast<int>((seen >> 16) & 0xFF)};
            bool close = true;
            for (int channel = 0; channel < 3; ++channel)
                close = close && std::abs(seenChannels[channel] - expected[channel]) <= kChannelTolerance;
            matching += close ? 1 : 0;
        }
    }
    // The loader's buffer is released here; the early return above does not reach this.
    FreePixels(source, str("backgrounds/base.png"));
    return static_cast<double>(matching) / (kHandOverWidth * kHandOverHeight);
}

// The geoscape on an offscreen OpenGL window with the bundled confirmation dialog and loading picture, run
// by the game's own engine callbacks over a campaign with one base, a landed craft and a dropship; the
// stand-in battle takes the record and finishes with a victory.
class BattleHandOverGlTest : public WidgetTest
{
protected:
    // The engine and its window come first, because the callbacks, the widgets and the window
    // handle depend on them. The campaign is then given what the run needs: a base and the ready
    // mark, without which no autosave would be written, and a request for the battle.
    void SetUp() override
    {
        StartEngine(kHandOverWidth, kHandOverHeight, false);
        StartGeoscapeScripts(*m_manager);
        ScanFolder(RepositoryPath("assets/backgrounds").c_str(), "backgrounds/");
        AddNavigationBar(*m_screen);
        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &DrawAndWatch;
        callbacks.update = &UpdateAndWatch;
        // Sends the autosave to the test's temporary folder, the place where UpdateAndWatch looks
        // for it.
        TSettings::Set(kSavePathSetting, m_saves.Path().c_str());
        // Clears what an earlier run may have left in the global record.
        g_handOver = HandOverRun{};
        g_handOver.window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(g_handOver.window, nullptr);
        g_handOver.battle = &m_standIn.battle;
        g_handOver.autosavePath = m_saves / "Autosave1.sav";

        GameShell& shell = GetGameShell();
        shell.dialogOpen = false;
        shell.game.endReason = Game::kCampaignGoesOn;
        shell.game.timeLocked = false;
        shell.game.corporation.bases.push_back(new Base(TPoint(10, 10), "North", "Europe"));
        shell.game.ready = true;
        shell.game.clock.hour = 5;
        // Time stands still at first, so the speed found after the battle must have been set by
        // the return.
        shell.game.speedFactor = 0.0f;
        m_type.name = "ufo.small";
        m_target = new Airplane(m_type, nullptr, 0.0f, 1.0f);
        m_dropship = new Airplane(m_type, nullptr, 0.0f, 1.0f);
        m_targetId = m_target->id;
        // The request names both craft by id. It is what makes the confirmation dialog open once
        // the loop runs.
        shell.groundCombatRequests.push_back({m_dropship->id, m_targetId, "Research", ""});
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        // If the run stopped before the battle returned, the bar is still held by the shell and
        // goes back under the screen. This needs the screen, so WidgetTest::TearDown comes last.
        if (TWindow* bar = shell.rememberedNavigationBar)
            m_screen->AddChild(bar, true);
        shell.rememberedNavigationBar = nullptr;
        // The target is looked up by id because a finished battle has already deleted it; the
        // dropship survives and is deleted directly.
        delete AirplaneRegistry().Find(m_targetId);
        delete m_dropship;
        Corporation& corporation = shell.game.corporation;
        // Relies on DestroyBase taking the base off the list; otherwise the loop would not end.
        while (!corporation.bases.empty())
            corporation.DestroyBase(corporation.bases.back());
        shell.messageBoxQueue.clear();
        shell.game.ready = false;
        shell.game.timeLocked = false;
        shell.game.speedFactor = 0.0f;
        shell.game.rememberedSpeed = 0;
        shell.game.clock.Reset();
        TSettings::Set(kSavePathSetting, "");
        WidgetTest::TearDown();
    }

    TempFolder m_saves;
    ScopedStandInBattle m_standIn;
    AircraftType m_type;
    Airplane* m_target = nullptr;
    Airplane* m_dropship = nullptr;
    int32_t m_targetId = 0;
};

TEST_F(BattleHandOverGlTest, AConfirmedBattleShowsTheLoadingPictureThenReturnsToTheGeoscapeWithAnAutosave)
{
    g_handOver.deadline = std::chrono::steady_clock::now() + kHandOverPatience;
    // Returns once UpdateAndWatch has called Exit.
    ASSERT_TRUE(RunMainLoop());
    GameShell& shell = GetGameShell();

    ASSERT_TRUE(g_handOver.clicked) << "the confirmation opened";
    ASSERT_GT(g_handOver.requestedAt, 0) << "its yes requested the battle";
    // Both numbers are equal because the draw comes after the update that saw the request and does
    // not raise the count.
    EXPECT_EQ(g_handOver.pictureDrawnAt, g_handOver.requestedAt)
        << "the next frame draws the loading picture";
    EXPECT_GT(ShareShowingPicture(g_handOver.pictureFrame), 0.9) << "the picture fills the frame";
    EXPECT_EQ(g_handOver.startedAt, g_handOver.requestedAt + 1) << "the next update starts the battle";
    EXPECT_EQ(m_standIn.battle.calls, (std::vector<std::string>{"start", "finish", "end"}));
    EXPECT_EQ(m_standIn.battle.mission, &shell.pendingMission);
    // The notes are taken after UpdateGeoscape, so a battle that starts, finishes and ends within
    // one update shows its three calls at once.
    EXPECT_EQ(g_handOver.returnedAt, g_handOver.startedAt) << "it finishes and returns in that update";

    TWindow* bar = m_screen->FindChild(str("navigationBar"), TWindow::kUnlimitedDepth);
    ASSERT_NE(bar, nullptr) << "the bar is back";
    EXPECT_TRUE(bar->IsShown());
    TWindow* speed1 = bar->FindChild(str("speed1"), 1);
    ASSERT_NE(speed1, nullptr);
    // The first speed button and the clock's factor have to agree after the return.
    EXPECT_TRUE(static_cast<TButton*>(speed1)->IsToggled());
    EXPECT_FLOAT_EQ(shell.game.speedFactor, shell.config.gameSpeed1);
    EXPECT_TRUE(shell.groundCombatRequests.empty());
    EXPECT_EQ(AirplaneRegistry().Find(m_targetId), nullptr) << "the target left the map";
    // Opening the file proves more than its presence, which was enough to end the loop: the header
    // has to be readable and carry the autosave's name.
    SaveFile autosave;
    ASSERT_TRUE(autosave.OpenForReading(str(g_handOver.autosavePath.c_str()))) << "an autosave was written";
    EXPECT_EQ(autosave.saveName, str("Autosave"));
}

} // namespace
} // namespace BattleHandOverGlTestFile
} // namespace Skarvelans
