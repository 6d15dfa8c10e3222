/*
 * Drives the player's side through its mouse handlers and checks what the pointer does to
 * selection, walk orders, aim mode, facing, camera level, cover indicators and the path cost
 * label. Tiles are turned into window points, so each click or hover also passes through the
 * side's own lookup of the tile under the pointer. The soldier and the vehicle write down orders
 * instead of carrying them out, which keeps them in place between the cases of a test. Cases share
 * one side, so each resets the selection, mode or flags it depends on.
 */
#include "engine/foundation/TColor.h"
#include "engine/render/TTextGraphic.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace PlayerMouseTestFile
{
namespace
{

using KW50::TPoint;
using Calls = std::vector<std::string>;

// The level comes first, then x and y; the orders and the cover indicator texts both use this
// form.
std::string TileText(int32_t level, const TPoint& tile)
{
    return std::to_string(level) + ", " + std::to_string(tile.x) + ", " + std::to_string(tile.y);
}

// A soldier whose walk orders are recorded as "Name(level, x, y)".
class ClickSoldier : public SideSoldier
{
public:
    using SideSoldier::SideSoldier;
    // The base class is not called: no path is planned, and Cal stays on his tile however often he
    // is clicked about.
    void PreviewPathTo(int32_t onLevel, const TPoint& to) override
    {
        orders.push_back("PreviewPathTo(" + TileText(onLevel, to) + ")");
    }
    // The unnamed flag is not recorded; only whether the action point reserve is kept or spent
    // shows in the text.
    void SetMoveTarget(int32_t onLevel, const TPoint& to, bool, bool keepReserve) override
    {
        orders.push_back("SetMoveTarget(" + TileText(onLevel, to) + (keepReserve ? ", keep" : ", spend") + ")");
    }
    void ClearPathPreview() override { orders.push_back("ClearPathPreview()"); }
    // Reports success but leaves the facing as it was, so directions worked out before a loop
    // still hold in its later cases.
    bool TurnTo(int32_t toFacing) override
    {
        orders.push_back("TurnTo(" + std::to_string(toFacing) + ")");
        return true;
    }
    bool SetFacing(int32_t toFacing) override
    {
        orders.push_back("SetFacing(" + std::to_string(toFacing) + ")");
        return true;
    }
    std::vector<std::string> orders;
};

// A vehicle whose path preview is recorded the same way.
class ClickVehicle : public SideVehicle
{
public:
    using SideVehicle::SideVehicle;
    void PreviewPathTo(int32_t onLevel, const TPoint& to) override
    {
        orders.push_back("PreviewPathTo(" + TileText(onLevel, to) + ")");
    }
    void ClearPathPreview() override { orders.push_back("ClearPathPreview()"); }
    // Only previews are recorded for the vehicle. Its turning is left to the real code, so a test
    // can read targetFacing.
    std::vector<std::string> orders;
};

// The squad of the mouse tests: Cal on (6, 6) and Ben on (4, 1), a van on (8, 6); an alien that shows on
// (9, 8) of the movement grid.
class PlayerMouseTest : public PlayerSideTest
{
protected:
    void SetUp() override
    {
        PlayerSideTest::SetUp();
        // A copy of the shared configuration, taken before a test changes it. TearDown puts the
        // two wheel settings back, or they would carry over into later tests.
        keptWheel = GetGameConfig();
        cal.Hold(1, "weapon.rifle");
        van.Mount(0, "weapon.cannon");
        // The order matters to the wheel: from Cal, the next unit is Ben and the previous one
        // wraps round to the van.
        side.units = {&cal, &ben, &van};
        side.characters = {&cal, &ben};
        side.vehicles = {&van};
        window.units = {&cal, &ben, &van, &alien};
        // The mouse tests' ground has no floor marks.
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        window.movementGrid->AddLevel(12, 10);
        alien.human = false;
        alien.combatWindow = &window;
        // Aiming by hovering needs a visible sprite on the target; one test hides this sprite to
        // show it.
        alien.sprite = std::make_shared<CTileSprite>(3, 2);
        window.OccupyUnitTiles();
    }
    void TearDown() override
    {
        GetGameConfig().mouseWheelChangesCameraLevel = keptWheel.mouseWheelChangesCameraLevel;
        GetGameConfig().reverseMouseWheelNextSoldier = keptWheel.reverseMouseWheelNextSoldier;
        PlayerSideTest::TearDown();
    }
    // The window point over the middle of the tile.
    TPoint Over(const TPoint& tile) const
    {
        // TileToScreen leaves the camera out, while the mouse handlers take window points, so the
        // camera position is added. The fractions are cut off.
        const KW50::TVec2 middle = window.battleMap->TileToScreen(0, tile.x, tile.y);
        return TPoint(static_cast<int32_t>(middle.x) + window.cameraX, static_cast<int32_t>(middle.y) + window.cameraY);
    }
    void Click(const TPoint& tile) { side.OnMouseDown(Over(tile)); }
    void Hover(const TPoint& tile) { side.OnMouseMove(Over(tile)); }

    // A cover object of the orientation standing on the tile.
    void PlaceCover(const TPoint& tile, int32_t orientation)
    {
        auto definition = std::make_unique<CSpectre>("wall", "wall.png", 1, 1);
        tSpectreState state;
        state.isCover = true;
        state.orientation = orientation;
        definition->AddState("default", state);
        CreateTileSprite(window.battleMap.get(), nullptr, definition.get(), CTileSprite::kKindMapTile, 1, 0, tile,
                         false);
        // The sprite was made from the raw pointer. Moving the unique_ptr hands over ownership
        // without moving the object, so that pointer stays valid.
        definitions.push_back(std::move(definition));
    }

    GameConfig keptWheel;
    // Outlive the map's sprites.
    std::vector<std::unique_ptr<CSpectre>> definitions;
    ClickSoldier cal{&window, 6, 6};
    ClickVehicle van{&window, 8, 6};
    TestCharacter alien{ICombatObject::kSideAI, 9, 8};
};

TEST_F(PlayerMouseTest, TheSecondClickOnTheSameTileWalksAndAnotherTileInBetweenPreviewsAgain)
{
    const TPoint a(2, 8);
    const TPoint b(3, 8);
    // The side remembers only the last clicked tile. In a, b, a the click on b replaces a, so the
    // third click previews again. After a walk order the next click on the same tile counts as a
    // first one, and a second click on the soldier's own tile gives no order.
    const struct
    {
        const char* name;
        std::vector<TPoint> clicks;
        bool shift;
        Calls orders;
    } cases[] = {
        {"twice on one tile", {a, a}, false, {"PreviewPathTo(0, 2, 8)", "SetMoveTarget(0, 2, 8, keep)"}},
        {"with Shift the reserve is spent", {a, a}, true, {"PreviewPathTo(0, 2, 8)", "SetMoveTarget(0, 2, 8, spend)"}},
        {"another tile in between",
         {a, b, a},
         false,
         {"PreviewPathTo(0, 2, 8)", "PreviewPathTo(0, 3, 8)", "PreviewPathTo(0, 2, 8)"}},
        {"a third click plans again", {a, a, a}, false,
         {"PreviewPathTo(0, 2, 8)", "SetMoveTarget(0, 2, 8, keep)", "PreviewPathTo(0, 2, 8)"}},
        {"twice on the soldier's own tile", {cal.tile, cal.tile}, false, {"PreviewPathTo(0, 6, 6)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        side.SelectUnit(&cal);
        // A tile off the map matches no click, so the first click of each case is a preview
        // whatever the case before left behind.
        side.lastClickTile = TPoint(-1, -1);
        side.shiftHeld = c.shift ? 1 : 0;
        // Cleared after the selection, which may itself record a dropped preview.
        cal.orders.clear();
        for (const TPoint& tile : c.clicks)
            Click(tile);
        EXPECT_EQ(cal.orders, c.orders);
    }
}

TEST_F(PlayerMouseTest, AClickOnASquadmateSelectsItAndAVehicleOnItsOwnTileDropsItsPreview)
{
    side.SelectUnit(&cal);
    Click(ben.tile);
    EXPECT_EQ(side.selectedUnit, &ben);
    // Leaving Cal drops his preview; no walk is planned.
    EXPECT_TRUE(std::none_of(cal.orders.begin(), cal.orders.end(),
                             [](const std::string& order) { return order.rfind("PreviewPathTo", 0) == 0; }));

    side.SelectUnit(&van);
    Click(van.tile);
    // No preview was requested before, so the single entry comes from the click on the van's own
    // tile. The list is not cleared, which is why the next check repeats it.
    EXPECT_EQ(van.orders, Calls{"ClearPathPreview()"});
    Click(TPoint(10, 2));
    EXPECT_EQ(van.orders, (Calls{"ClearPathPreview()", "PreviewPathTo(0, 10, 2)"}));
}

TEST_F(PlayerMouseTest, HoveringAVisibleAlienAimsAndLeavingItReturnsUnlessArmedOrHeld)
{
    // The mode and the kCursorAimingAtHover flag are checked apart: with Ctrl held the mode stays
    // at aim after leaving, yet the flag is dropped in both cases.
    const struct
    {
        const char* name;
        int32_t flags;
        int32_t modeAfterLeaving;
    } cases[] = {
        {"automatic aiming", CPlayerControl::kCursorAutoAim, CPlayerControl::kModeMove},
        {"Ctrl holds aim mode", CPlayerControl::kCursorAutoAim | CPlayerControl::kCursorCtrlHeld,
         CPlayerControl::kModeAim},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        side.SelectUnit(&cal);
        // The Ctrl case ends in aim mode, so each round starts by leaving it.
        side.LeaveAimMode(false);
        side.cursorFlags = c.flags;
        Hover(alien.tile);
        EXPECT_EQ(side.mode, CPlayerControl::kModeAim);
        EXPECT_TRUE(side.cursorFlags & CPlayerControl::kCursorAimingAtHover);
        Hover(TPoint(2, 2));
        EXPECT_EQ(side.mode, c.modeAfterLeaving);
        EXPECT_FALSE(side.cursorFlags & CPlayerControl::kCursorAimingAtHover);
    }
    // A weapon the player chose stops the switching: nothing changes over the alien.
    side.SelectUnit(&cal);
    side.LeaveAimMode(false);
    side.cursorFlags = 0;
    Hover(alien.tile);
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
    // An alien whose sprite is hidden is no target.
    side.cursorFlags = CPlayerControl::kCursorAutoAim;
    // The qualified name calls the base class's version directly, passing by any version in
    // CTileSprite.
    alien.sprite->KW50::TSprite::SetVisible(false);
    // The pointer was last over the alien. Moving away first makes the next hover a fresh arrival
    // on its tile.
    Hover(TPoint(2, 2));
    Hover(alien.tile);
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
}

TEST_F(PlayerMouseTest, AnEmptyActiveHandAimsWithTheOtherHandAndTwoEmptyHandsDoNothing)
{
    // The order of the rounds counts, since Cal's hands are not refilled: the first empties slot 0
    // and leaves the rifle in slot 1, the second takes the rifle as well.
    for (const bool otherHandHolds : {true, false})
    {
        SCOPED_TRACE(otherHandHolds);
        side.SelectUnit(&cal);
        side.LeaveAimMode(false);
        Hover(TPoint(2, 2));
        cal.activeHandSlot = 0;
        // In the second round this slot is already null, and deleting null does nothing. Setting
        // it to null afterwards keeps Cal from holding a dangling pointer.
        delete cal.handItems[0];
        cal.handItems[0] = nullptr;
        if (!otherHandHolds)
        {
            delete cal.handItems[1];
            cal.handItems[1] = nullptr;
        }
        Hover(alien.tile);
        EXPECT_EQ(side.mode, otherHandHolds ? CPlayerControl::kModeAim : CPlayerControl::kModeMove);
        EXPECT_EQ(cal.activeHandSlot, otherHandHolds ? 1 : 0);
    }
}

TEST_F(PlayerMouseTest, AGrenadeClickedBeyondThrowingRangeIsRefusedWithoutLeavingAimMode)
{
    // Cal throws three tiles far.
    cal.stats.strength = 0.3f;
    config->baseThrowingRangeLimit = 0.0f;
    cal.Hold(1, "weapon.grenade.frag");
    side.SelectUnit(&cal);
    side.ArmHand(1, false);
    // Drops what selecting and arming told the HUD, so the check below sees only what the click
    // caused.
    TakeHudCalls();
    // From (6, 6) this is five columns and three rows away, well past three tiles.
    Click(TPoint(11, 9));
    EXPECT_EQ(side.mode, CPlayerControl::kModeAim);
    EXPECT_TRUE(TakeHudCalls().empty());
    EXPECT_EQ(cal.state, ICombatObject::kStateIdle);
}

TEST_F(PlayerMouseTest, TheWheelCyclesUnitsOrChangesTheCameraLevelByTheConfiguration)
{
    const struct
    {
        const char* name;
        bool cameraLevel;
        bool reverse;
        int32_t kind;
        ICombatObject* selected;
        int32_t viewedLevel;
    } cases[] = {
        // A unit selected is shown on its level.
        {"forward selects the next unit", false, false, CPlayerControl::kMouseWheelForward, &ben, 0},
        {"back selects the previous unit", false, false, CPlayerControl::kMouseWheelBack, &van, 0},
        {"reversed, forward selects the previous", false, true, CPlayerControl::kMouseWheelForward, &van, 0},
        {"the camera level goes up", true, false, CPlayerControl::kMouseWheelForward, &cal, 2},
        {"the camera level goes down", true, false, CPlayerControl::kMouseWheelBack, &cal, 0},
    };
    // Two more levels give level 1 a neighbour above, so the wheel can move the view to 2 as well
    // as to 0.
    window.battleMap->AddLevel();
    window.battleMap->AddLevel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGameConfig().mouseWheelChangesCameraLevel = c.cameraLevel;
        GetGameConfig().reverseMouseWheelNextSoldier = c.reverse;
        side.SelectUnit(&cal);
        // Set after SelectUnit, which brings the view to the unit's level. Starting from 1, a
        // result of 0 in the selection cases shows that the newly selected unit moved the view.
        window.viewedLevel = 1;
        side.OnMouseEvent(Over(TPoint(2, 2)), c.kind);
        EXPECT_EQ(side.selectedUnit, c.selected);
        EXPECT_EQ(window.viewedLevel, c.viewedLevel);
    }
}

TEST_F(PlayerMouseTest, DeployingPlacesTheSelectedUnitInsideTheZoneOnlyAndAClickOnASquadmateSelectsIt)
{
    window.deploymentPhase = 1;
    window.deployZone = {2, 2, 4, 3};
    side.SelectUnit(&cal);
    // The zone {2, 2, 4, 3} follows the rule of the deploy marks: x from 2 to 4 and y from 3 to 4.
    // So (4, 4) is the last tile allowed, (5, 3) is in the dropped column and (2, 2) in the
    // dropped row.
    const struct
    {
        TPoint tile;
        bool placed;
    } cases[] = {{{2, 3}, true}, {{4, 4}, true}, {{5, 3}, false}, {{2, 2}, false}, {{3, 5}, false}, {{1, 3}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(TileText(0, c.tile));
        // Copied before the click. Cal is not put back between cases, so a refused click must
        // leave him where the last accepted one placed him, on (4, 4).
        const TPoint before = cal.tile;
        Click(c.tile);
        EXPECT_EQ(cal.tile, c.placed ? c.tile : before);
    }
    // Ben stands on (4, 1), outside the zone: selecting a squadmate does not depend on it.
    Click(ben.tile);
    EXPECT_EQ(side.selectedUnit, &ben);
}

TEST_F(PlayerMouseTest, ATileWithWallsOnTwoSidesShowsExactlyThoseIndicatorsAtTheirHeights)
{
    // Every slot needs a sprite, because the helper below reads each one without a null check.
    for (auto& heights : side.coverIndicators)
    {
        for (auto& indicator : heights)
            indicator = CreateBareTileSprite(window.battleMap.get(), 1, 200, 0, TPoint(0, 0), false, nullptr);
    }
    const TPoint walled(5, 5);
    PlaceCover(walled, 1);
    PlaceCover(walled, 2);
    window.battleMap->GetCell(0, walled.y, walled.x).flags[0] = 1;
    window.movementGrid->GetLevel(0)->Cell(walled.x, walled.y).sideValue[1] = tMoveCell::kWall;
    side.SelectUnit(&cal);
    // Lists each visible indicator as direction:height@level, x, y. The height is the index plus
    // one, so "3:2" is coverIndicators[3][1].
    const auto shown = [this]
    {
        std::vector<std::string> out;
        for (size_t d = 0; d < side.coverIndicators.size(); ++d)
        {
            for (size_t k = 0; k < side.coverIndicators[d].size(); ++k)
            {
                const auto& indicator = side.coverIndicators[d][k];
                if (indicator->IsVisible())
                    out.push_back(std::to_string(d) + ":" + std::to_string(k + 1) + "@" +
                                  TileText(indicator->level, indicator->tile));
            }
        }
        return out;
    };

    Hover(walled);
    // The two walls light five neighbouring directions: 4, 5 and 6 at height 3, and the ends 3 and
    // 7 at height 2.
    EXPECT_EQ(shown(), (std::vector<std::string>{"3:2@0, 5, 5", "4:3@0, 5, 5", "5:3@0, 5, 5", "6:3@0, 5, 5",
                                                 "7:2@0, 5, 5"}));
    // A tile open on all four sides, and aim mode, hide them.
    Hover(TPoint(2, 2));
    EXPECT_TRUE(shown().empty());
    // Hovering the walled tile again brings the indicators back, so that aim mode has something to
    // hide.
    Hover(walled);
    side.ArmHand(1, false);
    Hover(TPoint(5, 6));
    EXPECT_TRUE(shown().empty());
}

TEST_F(PlayerMouseTest, TheRightButtonFacesWhileDeployingAndTurnsOutsideUnlessTheEquipmentViewIsOpen)
{
    const TPoint target(9, 2);
    // Worked out once before the loop; this holds because the recorded turns never change Cal's
    // tile or facing. A click on his own tile has no direction of its own and gives his present
    // facing.
    const std::string towards = std::to_string(cal.DirectionTo(cal.tile, target));
    const struct
    {
        const char* name;
        bool deploying;
        bool equipmentOpen;
        TPoint tile;
        Calls orders;
    } cases[] = {
        {"deploying", true, false, target, {"SetFacing(" + towards + ")"}},
        {"in move mode", false, false, target, {"TurnTo(" + towards + ")"}},
        {"on the soldier's own tile", false, false, cal.tile, {"TurnTo(" + std::to_string(cal.facing) + ")"}},
        {"with the equipment view open", false, true, target, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        window.deploymentPhase = c.deploying ? 1 : 0;
        // The window keeps the view it is given (the last case).
        if (c.equipmentOpen)
        {
            auto* view = new KW50::TWindow();
            // The view is a plain window, so its name is all that marks it as the equipment view.
            view->SetName("gcsequipview");
            window.AddChild(view, false);
        }
        side.SelectUnit(&cal);
        cal.orders.clear();
        side.OnMouseEvent(Over(c.tile), CPlayerControl::kMouseRightButton);
        EXPECT_EQ(cal.orders, c.orders);
    }
}

TEST_F(PlayerMouseTest, TheRightButtonTurnsAVehicleTowardTheClickedTile)
{
    // Doors under the pointer are found by their pictures: the battle-map test with the bundled barn door
    // covers a soldier's click on one.
    const TPoint clicked(10, 6);
    side.SelectUnit(&van);
    side.OnMouseEvent(Over(clicked), CPlayerControl::kMouseRightButton);
    // The expected facing comes from the vehicle's own DirectionTo, so the test depends on no
    // direction numbers.
    EXPECT_EQ(van.targetFacing, van.DirectionTo(van.tile, clicked));
}

TEST_F(PlayerMouseTest, ThePathCostLabelShowsItsTextOutlinedInItsColourOnTheAnchorMovedByTheOffset)
{
    // A second side built on the window, whose constructor makes the label's sprite; the assertion
    // guards the dereferences below.
    RecordingPlayerControl labelled(&window);
    ASSERT_NE(labelled.pathCostSprite, nullptr);
    const std::shared_ptr<CTileSprite> marker = CreateBareTileSprite(
        window.battleMap.get(), CTileSprite::kKindCursor, 8, 0, TPoint(3, 2), false, nullptr);
    const KW50::TColor red(1.0f, 0.0f, 0.0f, 1.0f);
    labelled.ShowPathCost("-7", red, marker, TPoint(-4, 0));

    CTileSprite& label = *labelled.pathCostSprite;
    EXPECT_TRUE(label.IsVisible());
    EXPECT_EQ(label.level, 0);
    EXPECT_EQ(label.tile, TPoint(3, 2));
    EXPECT_STREQ(labelled.pathCostText->GetText().CStr(), "<outline color='000000' size='1'>-7</outline>");
    // Green is 0 in the red passed in but 1 in white, so this tells the given colour from plain
    // white.
    EXPECT_EQ(labelled.pathCostText->GetColor().g, 0.0f);
    // The label (drawn centred on its point) stands on the tile's point moved by the offset.
    const KW50::TVec2 middle = window.battleMap->TileToScreen(0, 3, 2);
    // Row 2 of the transform holds the position, so the offset (-4, 0) shows up as 4 less in x and
    // no change in y.
    EXPECT_FLOAT_EQ(label.spec.transform.row[2].x, middle.x - 4.0f);
    EXPECT_FLOAT_EQ(label.spec.transform.row[2].y, middle.y);

    // Without an anchor the label stays as it is.
    labelled.ShowPathCost("9", KW50::TColor(1.0f, 1.0f, 1.0f, 1.0f), nullptr, TPoint(0, 0));
    EXPECT_EQ(label.tile, TPoint(3, 2));
    EXPECT_STREQ(labelled.pathCostText->GetText().CStr(), "<outline color='000000' size='1'>-7</outline>");

    // Taking a preview's markers away takes the label with them.
    ben.RemoveOverlaySprites();
    EXPECT_FALSE(label.IsVisible());
}

TEST_F(PlayerMouseTest, TheUnitCellFlagIsTheVisibleByteOfItsCellAndZeroOffTheMap)
{
    // GetCell takes the row before the column, hence y before x.
    window.battleMap->GetCell(0, cal.tile.y, cal.tile.x).flags[2] = 1;
    EXPECT_EQ(side.GetUnitCellFlag2(&cal), 1);
    EXPECT_EQ(side.GetUnitCellFlag2(&ben), 0);
    // Column 40 is off the map. The lookup must answer 0 there instead of reading a cell.
    ben.tile = TPoint(40, 1);
    EXPECT_EQ(side.GetUnitCellFlag2(&ben), 0);
}

} // namespace
} // namespace PlayerMouseTestFile
} // namespace Skarvelans
