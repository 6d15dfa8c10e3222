/*
 * Sends keys, mouse positions and wheel events straight to a combat window and checks the camera,
 * the viewed level, the roof cut and the selected soldier that follow. The key tests go through
 * the binding table of the game's configuration, while the scrolling tests fill in the held keys
 * and the mouse position and then step ScrollCamera() themselves. The camera position is the map's
 * offset on the screen, so scrolling to the right lowers cameraX and scrolling down lowers
 * cameraY. The window and the map each have a viewed level: the keys change the window's, and the
 * map's decides where it is cut.
 */
#include "engine/render/TAnimatedSprite.h"
#include "engine/ui/TButton.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace Skarvelans
{
namespace CombatWindowInputTestFile
{
namespace
{

using KW50::TPoint;

// The combat window 640 x 480 on the screen of the null renderer, over a map of the size asked for, with
// tiles of 72 x 36 pixels and levels 100 pixels apart. The key bindings and the wheel option are put back
// afterwards.
class CombatWindowInputTest : public KW50::WindowSystemTest
{
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_bindings = GetGameConfig().keyBindings;
        m_reverseWheel = GetGameConfig().reverseMouseWheelNextSoldier;
        window.SetSize(kWidth, kHeight);
        MakeMap(10, 8, 3);
    }
    void TearDown() override
    {
        GetGameConfig().keyBindings = m_bindings;
        GetGameConfig().reverseMouseWheelNextSoldier = m_reverseWheel;
        window.battleMap.reset();
        WindowSystemTest::TearDown();
    }
    // Replaces the map made in SetUp(), so a test can choose its own size. A new map has no
    // levels, and each has to be added.
    void MakeMap(int32_t width, int32_t height, int32_t levels)
    {
        window.battleMap = std::make_unique<CBattleMap>(width, height, &window);
        // Half sizes: 36 and 18 stand for the tiles of 72 x 36 pixels.
        window.battleMap->halfTileWidth = 36.0f;
        window.battleMap->halfTileHeight = 18.0f;
        window.battleMap->levelOffsetY = 100.0f;
        for (int32_t added = 0; added < levels; ++added)
            window.battleMap->AddLevel();
    }
    static HotkeyBinding Binding(const char* action)
    {
        // Looks in the current table, so a binding that a test has just changed is the one that
        // gets pressed.
        return GetHotkeyBinding(GetGameConfig().keyBindings, FindHotkeyFunction(KW50::str(action)));
    }
    // The action's key pressed with its modifiers.
    void Press(const char* action)
    {
        const HotkeyBinding binding = Binding(action);
        // The modifiers are bits, 1 for Shift, 2 for Ctrl and 4 for Alt, so Ctrl and Alt together
        // give 6.
        const int32_t flags = (binding.shift ? 1 : 0) | (binding.ctrl ? 2 : 0) | (binding.alt ? 4 : 0);
        window.OnKeyDown(static_cast<int8_t>(binding.key), flags);
    }
    // The level buttons of the HUD on the screen, check buttons as the layout has them.
    void AddLevelButtons()
    {
        for (int32_t index = 0; index < 6; ++index)
        {
            auto* button = Add(m_screen, new KW50::TButton);
            // The window finds the buttons by these names, camerazoomlevel_0 to camerazoomlevel_5,
            // so the numbering has to match the levels from 0.
            button->SetName(KW50::str::Format("camerazoomlevel_%d", index));
            button->SetType(KW50::TButton::kToggle);
            levelButtons[static_cast<size_t>(index)] = button;
        }
    }

    RecordingGroundCombatWindow window;
    // Null until AddLevelButtons() is called; the other tests run without level buttons.
    std::array<KW50::TButton*, 6> levelButtons{};
    KeyBindingTable m_bindings;
    bool m_reverseWheel = false;
};

TEST_F(CombatWindowInputTest, TheLevelKeysWrapAroundTheMapsLevels)
{
    const struct
    {
        const char* action;
        int32_t from;
        int32_t expected;
    } cases[] = {
        {"GCCameraUp", 0, 1},
        {"GCCameraUp", 2, 0},
        {"GCCameraDown", 2, 1},
        {"GCCameraDown", 0, 2},
    };
    KeyBindingTable& table = GetGameConfig().keyBindings;
    // Bound here, so the test does not depend on the default keys.
    table[FindHotkeyFunction(KW50::str("GCCameraUp"))] = HotkeyBinding{KW50::kKeyPageUp, false, false, false};
    table[FindHotkeyFunction(KW50::str("GCCameraDown"))] = HotkeyBinding{KW50::kKeyPageDown, false, false, false};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.action << " from " << c.from);
        // The map has levels 0 to 2, so going up from 2 leads to 0 and going down from 0 leads to
        // 2.
        window.viewedLevel = c.from;
        Press(c.action);
        EXPECT_EQ(window.viewedLevel, c.expected);
    }
}

TEST_F(CombatWindowInputTest, ALevelOutsideTheMapOrALockedViewChangesNothing)
{
    MakeMap(10, 8, 2);
    window.viewedLevel = 1;
    // With two levels the valid ones are 0 and 1, which makes 2 the first one past the top.
    window.SetViewLevel(2);
    EXPECT_EQ(window.viewedLevel, 1);
    // ViewLevelUp() stops at the top; wrapping around belongs to the level keys alone.
    window.ViewLevelUp();
    EXPECT_EQ(window.viewedLevel, 1) << "no level above the top one";
    window.SetViewLevel(-1);
    EXPECT_EQ(window.viewedLevel, 1);
    window.viewEnabled = false;
    window.SetViewLevel(0);
    EXPECT_EQ(window.viewedLevel, 1) << "the aliens' hidden move keeps the level";
    window.viewEnabled = true;
    // Set directly, so the step up that follows proves that the view moves again once it is
    // unlocked.
    window.viewedLevel = 0;
    window.ViewLevelUp();
    EXPECT_EQ(window.viewedLevel, 1);
}

TEST_F(CombatWindowInputTest, TheLevelButtonsUpToTheViewedLevelArePressed)
{
    MakeMap(10, 8, 6);
    AddLevelButtons();
    // Level 3 presses the buttons 0 to 3 and leaves 4 and 5 up.
    window.SetViewLevel(3);
    for (int32_t index = 0; index < 6; ++index)
        EXPECT_EQ(levelButtons[static_cast<size_t>(index)]->IsToggled(), index <= 3) << index;
    // Going down has to release buttons as well: 1 to 3 come up again and only 0 stays pressed.
    window.SetViewLevel(0);
    for (int32_t index = 0; index < 6; ++index)
        EXPECT_EQ(levelButtons[static_cast<size_t>(index)]->IsToggled(), index == 0) << index;
}

TEST_F(CombatWindowInputTest, TheMapIsCutAtTheViewedLevelOnlyWithTheRoofsOff)
{
    auto* roofsOn = Add(m_screen, new KW50::TWindow);
    roofsOn->SetName("rooftoggle_on");
    auto* roofsOff = Add(m_screen, new KW50::TWindow);
    roofsOff->SetName("rooftoggle_off");

    window.roofsShown = true;
    window.ApplyRoofToggle();
    window.SetViewLevel(1);
    // With the roofs on, the map keeps -1, which stands for no cut, although the window itself is
    // at level 1.
    EXPECT_EQ(window.battleMap->viewedLevel, -1);
    EXPECT_TRUE(roofsOn->GetFlags() & KW50::TWindow::kFlagVisible);
    EXPECT_FALSE(roofsOff->GetFlags() & KW50::TWindow::kFlagVisible);

    window.roofsShown = false;
    // The flag alone changes nothing on the map. This call hands over the level the window is
    // already viewing, so no new level change is needed.
    window.ApplyRoofToggle();
    EXPECT_EQ(window.battleMap->viewedLevel, 1);
    EXPECT_FALSE(roofsOn->GetFlags() & KW50::TWindow::kFlagVisible);
    EXPECT_TRUE(roofsOff->GetFlags() & KW50::TWindow::kFlagVisible);
    window.SetViewLevel(2);
    EXPECT_EQ(window.battleMap->viewedLevel, 2) << "the cut follows the viewed level";
}

TEST_F(CombatWindowInputTest, AMapSmallerThanTheViewKeepsToTheLeftAndTheBottom)
{
    // 4 x 4 tiles: 288 pixels wide and 144 high on a 640 x 480 window.
    MakeMap(4, 4, 3);
    // One point at the origin and two far off in opposite directions: on a map this small the
    // requested point must make no difference.
    for (const KW50::TVec2 point : {KW50::TVec2(0.0f, 0.0f), KW50::TVec2(-900.0f, 700.0f),
                                    KW50::TVec2(5000.0f, -3000.0f)})
    {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        window.UpdateCamera(point);
        // The limits leave a single position: half a tile's width from the left, and 480 - 4 * 18
        // = 408 from the top.
        EXPECT_EQ(window.cameraX, 36);
        EXPECT_EQ(window.cameraY, kHeight - 4 * 18);
    }
}

TEST_F(CombatWindowInputTest, TheEdgesAndTheHeldKeysScrollByTheFramesStep)
{
    // Large enough that no limit is reached.
    MakeMap(60, 60, 1);
    // ScrollCamera() takes the mouse position from this object, although the window is never
    // handed it.
    CGame game;
    window.edgeScrollEnabled = 1;
    // 650 pixels a second for a tenth of a second.
    constexpr int32_t kStep = 65;
    const struct
    {
        const char* name;
        // The bands reach 14 pixels inwards: on the left 14 scrolls and 15 does not, on the right
        // 626 scrolls and 625 does not.
        TPoint mouse;
        // Index 0 is the right key, 1 the left and 2 the up key. A key and an edge that pull in
        // opposite directions cancel out, as two opposite keys do.
        std::array<uint8_t, 4> keys;
        int32_t dx;
        int32_t dy;
    } cases[] = {
        {"the middle", {320, 240}, {}, 0, 0},
        {"15 pixels from the right edge", {kWidth - 15, 240}, {}, 0, 0},
        {"14 pixels from the right edge", {kWidth - 14, 240}, {}, -kStep, 0},
        {"14 pixels from the left edge", {14, 240}, {}, kStep, 0},
        {"15 pixels from the left edge", {15, 240}, {}, 0, 0},
        {"the top band", {320, 14}, {}, 0, kStep},
        {"the bottom band, over the HUD", {320, kHeight - 14}, {}, 0, -kStep},
        {"the up key", {320, 240}, {0, 0, 1, 0}, 0, kStep},
        {"both horizontal keys", {320, 240}, {1, 1, 0, 0}, 0, 0},
        {"the left key at the right edge", {kWidth - 1, 240}, {0, 1, 0, 0}, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set back for each case, so the expected values do not add up: a step to the right gives
        // -1000 - 65 = -1065.
        window.cameraX = -1000;
        window.cameraY = 300;
        game.mouseX = c.mouse.x;
        game.mouseY = c.mouse.y;
        window.scrollKeys = c.keys;
        window.ScrollCamera(0.1f);
        EXPECT_EQ(window.cameraX, -1000 + c.dx);
        EXPECT_EQ(window.cameraY, 300 + c.dy);
    }
    window.scrollKeys = {1, 0, 0, 0};
    // Each round leaves one obstacle only: first the edge scrolling is off while the window is not
    // frozen, then the other way round. Either of them stops a held key as well.
    for (const bool frozen : {false, true})
    {
        window.cameraX = -1000;
        window.frozen = frozen ? 1 : 0;
        window.edgeScrollEnabled = frozen ? 1 : 0;
        window.ScrollCamera(0.1f);
        EXPECT_EQ(window.cameraX, -1000) << (frozen ? "frozen" : "the mouse is not over the window");
    }
}

TEST_F(CombatWindowInputTest, AScrollKeyStopsOnItsReleaseWhateverModifierItIsBoundWith)
{
    GetGameConfig().keyBindings[kHotkeyMapScrollRight] = HotkeyBinding{'d', true, false, false};
    window.OnKeyDown('d', 0);
    EXPECT_EQ(window.scrollKeys[CCombatWindow::kScrollRight], 0) << "the binding wants Shift";
    window.OnKeyDown('d', 1);
    EXPECT_EQ(window.scrollKeys[CCombatWindow::kScrollRight], 1);
    // The release carries no modifiers, so it has to be matched by the key alone. Otherwise
    // letting go of Shift first would leave the map scrolling.
    window.OnKeyUp('d');
    EXPECT_EQ(window.scrollKeys[CCombatWindow::kScrollRight], 0);

    // The arrow keys scroll whatever the binding; their release stops the scrolling too.
    window.OnKeyDown(static_cast<int8_t>(KW50::kKeyRight), 0);
    EXPECT_EQ(window.scrollKeys[CCombatWindow::kScrollRight], 1);
    window.OnKeyUp(static_cast<int8_t>(KW50::kKeyRight));
    EXPECT_EQ(window.scrollKeys[CCombatWindow::kScrollRight], 0);
}

TEST_F(CombatWindowInputTest, EscapeClosesOnlyATooltipOnTopAndOtherwiseReachesThePlayersSide)
{
    RecordingPlayerControl side(&window);
    PushModal("explanatoryTooltipDlg");
    // Aim mode serves as the probe: an Escape that reaches the side turns it into move mode.
    side.mode = CPlayerControl::kModeAim;
    window.OnKeyDown(static_cast<int8_t>(KW50::kKeyEscape), 0);
    // A closed window is destroyed later, so the pending ones are cleared before the top one is
    // asked for.
    m_manager->DestroyPending();
    ASSERT_NE(m_manager->GetTopModal(), nullptr);
    EXPECT_NE(m_manager->GetTopModal()->GetName(), KW50::str("explanatoryTooltipDlg"));
    EXPECT_EQ(side.mode, CPlayerControl::kModeAim) << "the side never saw the key";

    // Here the tooltip lies under another window. Escape must not reach past that one to close it
    // and goes to the player's side instead.
    PushModal("explanatoryTooltipDlg");
    PushModal("pause");
    window.OnKeyDown(static_cast<int8_t>(KW50::kKeyEscape), 0);
    EXPECT_EQ(m_manager->GetTopModal()->GetName(), KW50::str("pause"));
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove) << "the side left aim mode";
}

TEST_F(CombatWindowInputTest, TheWheelOverTheEquipmentViewWalksTheSoldiersStillInTheBattle)
{
    RecordingPlayerControl side(&window);
    TestCharacter ana(ICombatObject::kSidePlayer, 1, 1);
    TestCharacter ben(ICombatObject::kSidePlayer, 2, 1);
    TestCharacter cid(ICombatObject::kSidePlayer, 3, 1);
    side.units = {&ana, &ben, &cid};
    side.characters = {&ana, &ben, &cid};
    // The equipment view is open while the battle is frozen; in that state the wheel still works,
    // but clicks on the map do not.
    window.frozen = 1;
    const struct
    {
        const char* name;
        bool reversed;
        // Kind 6 steps forward and 7 back; the reversed option swaps the two.
        int32_t kind;
        bool benOut;
        bool cidGone;
        ICharacter* expected;
    } cases[] = {
        {"forward", false, 6, false, false, &ben},
        {"back wraps to the last", false, 7, false, false, &cid},
        {"reversed, kind 7 is forward", true, 7, false, false, &ben},
        {"past a soldier out of action", false, 6, true, false, &cid},
        {"every other soldier out keeps the selection", false, 6, true, true, &ana},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGameConfig().reverseMouseWheelNextSoldier = c.reversed;
        // Both states are written in every round, so nothing carries over from the case before.
        // With Ben and Cid both out, the walk comes round to Ana again.
        ben.outOfAction = c.benOut;
        cid.leftBattlefield = c.cidGone ? 1 : 0;
        side.selectedUnit = &ana;
        EXPECT_TRUE(window.OnMouseEvent(TPoint(100, 100), c.kind));
        EXPECT_EQ(side.selectedUnit, c.expected);
    }
    side.selectedUnit = &ana;
    EXPECT_FALSE(window.OnMouseEvent(TPoint(100, 100), 1)) << "the right button is not forwarded while frozen";
    EXPECT_FALSE(window.OnMouseDown(TPoint(100, 100)));
    EXPECT_EQ(side.selectedUnit, &ana);
}

TEST_F(CombatWindowInputTest, ATimedEffectThatNeverPlaysGoesAfterASecondAndTheCameraReturns)
{
    MakeMap(60, 60, 1);
    const auto effect = std::make_shared<KW50::TAnimatedSprite>();
    window.AddTimedEffect(TPoint(30, 30), 0, effect);
    window.AddTimedEffectAt(KW50::TVec2(5000.0f, 0.0f), std::make_shared<KW50::TAnimatedSprite>());
    // Effects are removed by their sprite. The second one is taken out at once, so only the effect
    // on the tile is left to run its time.
    window.RemoveTimedEffect(window.timedEffects.back().sprite.get());
    // Moved away after the effect was added, so the camera's later jump to it can be seen.
    window.cameraX = -300;
    window.cameraY = 100;
    // Three steps make 0.9 seconds, just short of the limit; the fourth makes 1.2 and removes the
    // effect.
    for (int32_t frame = 0; frame < 3; ++frame)
        window.UpdateTimedEffects(0.3f);
    EXPECT_EQ(window.timedEffects.size(), 1u);
    EXPECT_EQ(window.cameraX, -300) << "the camera stays while the effect lasts";
    window.UpdateTimedEffects(0.3f);
    EXPECT_TRUE(window.timedEffects.empty());
    // When the effect goes, the camera centres on its tile, so the middle of the window now shows
    // (30, 30).
    EXPECT_EQ(window.battleMap->ScreenToTile(0, window.ScreenCentre()), TPoint(30, 30));

    window.cameraFollowsShots = 0;
    window.AddTimedEffect(TPoint(30, 30), 0, effect);
    EXPECT_TRUE(window.timedEffects.empty()) << "nothing is added while the camera is held";
}

} // namespace
} // namespace CombatWindowInputTestFile
} // namespace Skarvelans
