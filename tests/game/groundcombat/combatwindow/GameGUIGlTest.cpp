/*
 * Checks the battle display as a player meets it: laid out by the bundled script, drawn through
 * OpenGL and clicked through SDL events. The fixture starts the engine, registers the window
 * types, runs the layout script and picks up the display and the battlefield it made; three
 * soldiers then fill the player's side. One test looks windows up by name and type, one reads
 * pixels back from a drawn frame, and one runs the main loop to see which window gets a right
 * click. Soldiers and map hold pointers to the battlefield, so teardown removes them before it.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace GameGUIGlTestFile
{
namespace
{

using namespace KW50;

// SetUp hands the same width and height to the Lua script as plain numbers, so a change here needs
// one there too.
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
// The bundled display at this size: 160 high, its background (1024 x 124) from 36 below its top.
constexpr int32_t kBackgroundTop = kScreenHeight - 160 + 36;
// Frames the main loop runs for the pushed clicks to arrive.
constexpr int32_t kClickFrames = 6;

// The battlefield under the display: it notes the right-button events that reach it.
class ClickedBattlefield : public RecordingGroundCombatWindow
{
public:
    // SetUp registers this for the name GameWindow, so the layout script builds the test's
    // battlefield.
    static TWindow* Create() { return new ClickedBattlefield; }
    bool OnMouseEvent(const TPoint& point, int32_t kind) override
    {
        heard.push_back(std::to_string(kind) + "@" + std::to_string(point.x) + "," + std::to_string(point.y));
        return true;
    }
    std::vector<std::string> heard;
};

// Set it before each RunMainLoop: a finished run leaves it at 0, and a run started from there
// would end on its first update.
int32_t g_framesLeft = 0;

void UpdateForAFewFrames(float seconds)
{
    UpdateGeoscape(seconds);
    // The count drops before the test, so a start of 6 lets five updates pass and the sixth asks
    // the platform to exit, which ends RunMainLoop.
    if (--g_framesLeft <= 0)
        TPlatform::Get()->Exit(0);
}

// A right button goes down and up at the point of the window.
void PushSdlRightClick(SDL_Window* window, const TPoint& at)
{
    PushSdlMotion(window, at, false);
    for (const bool down : {true, false})
    {
        SDL_Event button{};
        button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        button.button.windowID = SDL_GetWindowID(window);
        button.button.button = SDL_BUTTON_RIGHT;
        button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = at.x;
        button.button.y = at.y;
        PushSdlEvent(button);
    }
}

// The bundled battle screen on an offscreen OpenGL window with the bundled pictures and fonts: the
// battlefield is the tests' own, the display the real one, over a squad of three soldiers.
class GameGUIGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        // Each folder is scanned with its own name as prefix, which is how the script is asked for
        // below: scripts/combatguiexport.lua.
        for (const char* folder : {"scripts", "uitextures", "fonts", "gui"})
            ScanFolder(RepositoryPath(std::string("assets/") + folder).c_str(), (std::string(folder) + "/").c_str());
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        // This has to be in place before the script runs: the cast further down gives null unless
        // the window the script makes is of this class.
        m_manager->AddWindowType(str("GameWindow"), &ClickedBattlefield::Create);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        Lua("screenResolutionW = 1024; screenResolutionH = 768; gc_tileset = 'farm'; gc_time = 'day'");
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        auto* layer = new TModalWindow;
        layer->SetName(str("combatWindow"));
        m_manager->PushModal(layer);
        // A failed assertion leaves SetUp at once and the test body is skipped, but TearDown still
        // runs. That is why TearDown checks the battlefield pointer before it uses it.
        ASSERT_TRUE(m_manager->RunScriptFile(layer, str("scripts/combatguiexport.lua"))) << LogText();
        hud = CGameGUI::GetInstance();
        battlefield = dynamic_cast<ClickedBattlefield*>(CCombatWindow::GetInstance());
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(battlefield, nullptr);
        battlefield->battleMap = std::make_unique<CBattleMap>(8, 8, battlefield);
        battlefield->battleMap->AddLevel();
        for (auto& soldier : soldiers)
        {
            // The soldiers take a pointer to the battlefield, so they can be made only once the
            // script has built it.
            soldier = std::make_unique<SideSoldier>(battlefield, 1, 1);
            soldier->stats.hitPoints = 50;
            side.characters.push_back(soldier.get());
            side.units.push_back(soldier.get());
        }
        side.combatWindow = battlefield;
        side.selectedUnit = soldiers[0].get();
    }
    // Undoes SetUp from the inside out: first the side's bare pointers, then the soldiers, then
    // the map, and last the windows they refer to. The pending windows are destroyed through the
    // manager, so that comes before the base class teardown.
    void TearDown() override
    {
        side.units.clear();
        side.characters.clear();
        side.selectedUnit = nullptr;
        soldiers = {};
        if (battlefield)
            battlefield->battleMap.reset();
        m_manager->DoPopModal(str("combatWindow"));
        m_manager->DestroyPending();
        WidgetTest::TearDown();
    }
    // Takes eight bits out of a pixel: for 0x3D434F, shift 16 gives 0x3D, shift 8 gives 0x43 and
    // shift 0 gives 0x4F.
    static uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

    RecordingPlayerControl side;
    std::array<std::unique_ptr<SideSoldier>, 3> soldiers;
    CGameGUI* hud = nullptr;
    ClickedBattlefield* battlefield = nullptr;
};

TEST_F(GameGUIGlTest, TheBundledLayoutHoldsEveryWindowOfTheKindTheDisplayNeeds)
{
    for (const str& name : CGameGUI::CachedWindowNames())
        EXPECT_NE(hud->GetCachedWindow(name), nullptr) << name.CStr();
    EXPECT_NE(hud->GetCachedWindowAs<TImage>(str("gui_background")), nullptr);
    EXPECT_NE(hud->GetCachedWindowAs<TButton>(str("camerazoomlevel_5")), nullptr);
    EXPECT_NE(hud->GetCachedWindowAs<TButton>(str("soldier16")), nullptr);
    EXPECT_NE(hud->GetCachedWindowAs<ProgressBar>(str("vehicle3_apbar")), nullptr);
    EXPECT_NE(hud->GetCachedWindowAs<NonUniformScaledImage>(str("grenade6_image")), nullptr);
    EXPECT_NE(hud->GetCachedWindowAs<ScalingText>(str("grenade_counter")), nullptr);
    EXPECT_NE(hud->GetCachedWindowAs<TText>(str("burst_reserve_aps")), nullptr);
    EXPECT_EQ(hud->GetBackgroundHeight(), 124);
    EXPECT_TRUE(hud->IsSmallLayout());
}

TEST_F(GameGUIGlTest, TheDisplayDrawsItsBarsAndPicturesWhereTheLayoutPutsThem)
{
    hud->Update();
    hud->UpdateSoldierPanel(soldiers[0].get());
    const std::vector<uint32_t> frame = DrawAndReadScreen(kScreenWidth, kScreenHeight);
    // The frame holds one row after another from the top, so the cut corner at (2, 646) is element
    // 646 * 1024 + 2 = 661506.
    const auto at = [&frame](int32_t x, int32_t y) { return frame[static_cast<size_t>(y) * kScreenWidth + x]; };

    // The first soldier's hit-point bar, full and green, stands just above the background.
    const TRect bar = hud->GetCachedWindow(str("soldier1_hpbar"))->GetScreenRectCopy();
    const uint32_t fill = at(bar.left + 4, (bar.top + bar.bottom) / 2);
    EXPECT_GT(Channel(fill, 8), 150u) << std::hex << fill;
    EXPECT_LT(Channel(fill, 16), 100u) << std::hex << fill;
    // Nothing of the fourth slot: the squad has three soldiers.
    const TRect fourth = hud->GetCachedWindow(str("soldier4_hpbar"))->GetScreenRectCopy();
    EXPECT_EQ(at(fourth.left + 4, (fourth.top + fourth.bottom) / 2), 0u);

    // The standing figure of the crouch toggle: a light leg pixel where the kneeling one has none.
    const TRect crouch = hud->GetCachedWindow(str("crouchtoggle_off"))->GetScreenRectCopy();
    EXPECT_GT(Channel(at(crouch.left + 13, crouch.top + 20), 0), 180u);
    // The background's plate between two sections, and its transparent cut corner.
    EXPECT_EQ(at(45, kBackgroundTop + 60), 0x3D434Fu);
    EXPECT_EQ(at(2, kBackgroundTop + 2), 0u);
}

TEST_F(GameGUIGlTest, ARightClickIsTheDisplaysOnlyOnAnOpaquePixelOfTheBackground)
{
    // The main loop works through these callbacks; the update one is the test's own, which counts
    // frames and so lets RunMainLoop return.
    TGameCallbacks& callbacks = m_data->GetCallbacks();
    callbacks.message = &OnEngineMessage;
    callbacks.frame = &OnEngineFrame;
    callbacks.update = &UpdateForAFewFrames;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);

    PushSdlRightClick(window, TPoint(2, kBackgroundTop + 2));
    g_framesLeft = kClickFrames;
    ASSERT_TRUE(RunMainLoop());
    EXPECT_FALSE(battlefield->heard.empty()) << "a click on the cut corner reaches the battlefield";

    battlefield->heard.clear();
    PushSdlRightClick(window, TPoint(45, kBackgroundTop + 60));
    g_framesLeft = kClickFrames;
    ASSERT_TRUE(RunMainLoop());
    EXPECT_TRUE(battlefield->heard.empty()) << "the display keeps a click on its plate";
}

} // namespace
} // namespace GameGUIGlTestFile
} // namespace Skarvelans
