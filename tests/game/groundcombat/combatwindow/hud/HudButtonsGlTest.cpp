/*
 * Checks on real rendered frames that hovering a unit button of the battle display shows the
 * unit's pop-up and tints the unit, and that moving away undoes both. The fixture builds the
 * display from its bundled script, gives it a side with three soldiers and then sets up their
 * portraits. A pointer move is queued as an SDL event, and the main loop runs for a few frames to
 * deliver it. A frame counter shared with the update callback ends that loop, after which the test
 * compares screen pixels and sprite colours.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/combatwindow/hud/CUnitToggleButton.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestBattleScreen.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/support/RepositoryPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Skarvelans
{
namespace HudButtonsGlTestFile
{
namespace
{

using namespace KW50;

// SetUp repeats both sizes as text in its Lua line, so they have to be changed together.
constexpr int32_t kHudScreenWidth = 1024;
constexpr int32_t kHudScreenHeight = 768;
constexpr TColor kHoverGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr TColor kPlainWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Frames the main loop runs for the pushed pointer moves to arrive.
constexpr int32_t kMoveFrames = 4;

// Set before each run of the main loop and counted down by the update callback; the two share it
// as a global because the callback receives nothing but the elapsed seconds.
int32_t g_hoverFramesLeft = 0;
// Does the game's normal update, then asks the platform to exit when the count runs out. Starting
// from 4 the counter goes 3, 2, 1, 0, so the exit comes in the fourth update.
void UpdateForHoverFrames(float seconds)
{
    UpdateGeoscape(seconds);
    if (--g_hoverFramesLeft <= 0)
        TPlatform::Get()->Exit(0);
}

// The bundled battle screen on an offscreen OpenGL window of 1024 x 768, over a recording battle window,
// with a squad of three soldiers whose mini portraits are set up. Pointer moves are pushed as platform
// events and reach the windows through the game's main loop.
class HudButtonsGlTest : public WidgetTest
{
protected:
    // Order matters: window types, Lua functions and Lua globals have to be in place before the
    // script builds the display, and the display and battle window can be fetched only afterwards.
    // A failed ASSERT here makes gtest skip the test body but still run TearDown.
    void SetUp() override
    {
        StartEngine(kHudScreenWidth, kHudScreenHeight, false);
        // Each folder is registered under its bare name, so assets/scripts/ is reached as
        // scripts/, the form used for the script below.
        for (const char* folder : {"scripts", "fonts", "gui", "combathud", "uitextures"})
            ScanFolder(RepositoryPath(std::string("assets/") + folder).c_str(), (std::string(folder) + "/").c_str());
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        // Makes the script's GameWindow a recording battle window, which
        // CCombatWindow::GetInstance() then returns.
        m_manager->AddWindowType("GameWindow", &CreateRecordingCombatWindow);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        Lua("screenResolutionW = 1024; screenResolutionH = 768; gc_tileset = 'farm'; gc_time = 'day'");
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        auto* layer = new TModalWindow;
        layer->SetName("combatWindow");
        m_manager->PushModal(layer);
        ASSERT_TRUE(m_manager->RunScriptFile(layer, "scripts/combatguiexport.lua")) << LogText();
        hud = CGameGUI::GetInstance();
        ASSERT_NE(hud, nullptr);
        window = CCombatWindow::GetInstance();
        ASSERT_NE(window, nullptr);
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        side = std::make_unique<RecordingPlayerControl>(window);
        for (const char* name : {"Ana", "Ben", "Cid"})
        {
            // The squad owns the characters; the side's two lists hold plain pointers to the same
            // objects. Each gets a sprite of its own, whose colour the test reads.
            squad.push_back(std::make_unique<CHumanCharacter>(window, ICombatObject::kSidePlayer));
            squad.back()->name = name;
            squad.back()->sprite = std::make_shared<CTileSprite>(0, 0);
            side->characters.push_back(squad.back().get());
            side->units.push_back(squad.back().get());
        }
        // Comes after the squad is filled, since the portraits are made for the side's soldiers.
        hud->SetupMiniPortraits(hud);
    }
    void TearDown() override
    {
        // Released in reverse order of dependence: the side points at the characters, and both
        // were built on the battle window, which goes with its layer. Resetting a pointer that
        // SetUp never filled does nothing.
        side.reset();
        squad.clear();
        config.reset();
        m_manager->DoPopModal("combatWindow");
        m_manager->DestroyPending();
        WidgetTest::TearDown();
    }
    // The pointer moves to the point, through the platform's event queue and a few frames of the game.
    void MovePointer(const TPoint& at)
    {
        TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateForHoverFrames;
        // This local hides the fixture's member of the same name: here it is the SDL window, not
        // the battle window.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        PushSdlMotion(window, at, false);
        // The previous run left the counter at zero. Without a fresh value the next loop would
        // exit after its first update, perhaps before the move had its effect.
        g_hoverFramesLeft = kMoveFrames;
        ASSERT_TRUE(RunMainLoop());
    }
    std::vector<uint32_t> Frame() { return DrawAndReadScreen(kHudScreenWidth, kHudScreenHeight); }
    // How many pixels of the rectangle differ between the two frames.
    static int32_t Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const TRect& rect)
    {
        // The right and bottom edges are excluded. Nothing is clipped, so the rectangle must lie
        // within the screen and both frames must have its full size.
        int32_t changed = 0;
        for (int32_t y = rect.top; y < rect.bottom; ++y)
        {
            for (int32_t x = rect.left; x < rect.right; ++x)
            {
                // Frames are stored row by row: the pixel at x 10, y 2 has the index 2 * 1024 + 10
                // = 2058.
                const size_t at = static_cast<size_t>(y * kHudScreenWidth + x);
                changed += a[at] != b[at] ? 1 : 0;
            }
        }
        return changed;
    }
    static TPoint Middle(const TWindow& window)
    {
        const TRect rect = window.GetScreenRectCopy();
        return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    CGameGUI* hud = nullptr;
    CCombatWindow* window = nullptr;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<RecordingPlayerControl> side;
    std::vector<std::unique_ptr<CHumanCharacter>> squad;
};

TEST_F(HudButtonsGlTest, HoveringAUnitButtonShowsItsPopupOverThePanelAndTintsTheUnitGreen)
{
    // Button names count from 1 and the squad from 0, so soldier2 belongs to squad[1], Ben.
    auto* button = hud->GetCachedWindowAs<CUnitToggleButton>("soldier2");
    ASSERT_NE(button, nullptr);
    TWindow* popup = hud->FindChild("soldier2_miniPortraitPopup", TWindow::kUnlimitedDepth);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(button->GetPopup(), popup);
    // The display's panel keeps its own role picture, the pop-up only its copy of the name.
    EXPECT_NE(hud->GetCachedWindow("soldierRoleImage")->GetParent(), popup);
    const TRect area = popup->GetScreenRectCopy();
    // Taken before any pointer move, this frame is the baseline for both the shown and the hidden
    // pop-up.
    const std::vector<uint32_t> before = Frame();
    const int32_t pixels = (area.right - area.left) * (area.bottom - area.top);

    const TPoint over = Middle(*button);
    MovePointer(over);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(squad[1]->sprite->spec.colour, kHoverGreen);
    // The neighbour must stay white, which shows that the tint goes to the hovered unit and not to
    // the whole squad.
    EXPECT_EQ(squad[0]->sprite->spec.colour, kPlainWhite);
    const std::vector<uint32_t> hovered = Frame();
    // IsShown() tells only the window's state; the pixels show that it was drawn. For a pop-up of
    // 200 by 100, more than 10000 of its 20000 pixels would have to differ, so a small change such
    // as a button highlight is not enough.
    EXPECT_GT(Changed(before, hovered, area), pixels / 2) << "the frame shows the pop-up";

    // Away from the strip the pop-up goes and the unit is drawn as before.
    MovePointer(TPoint(kHudScreenWidth / 2, 100));
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(squad[1]->sprite->spec.colour, kPlainWhite);
    // The area must match the baseline pixel for pixel, so anything in it that changed between
    // frames by itself would fail here.
    EXPECT_EQ(Changed(before, Frame(), area), 0);
}

} // namespace
} // namespace HudButtonsGlTestFile
} // namespace Skarvelans
