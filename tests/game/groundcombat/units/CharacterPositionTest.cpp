/*
 * Checks how a character takes up tiles, walks, turns and kneels on a small map. The tests put the
 * fixture's unit, which stands at (2, 2), into a state by hand or by an order, call the method in
 * question and compare the fields. Footprint, shadow, sound loop and building views have to follow
 * the unit's tile, while path, segment queue and state say what it does next. Orders such as
 * TurnTo and ToggleKneel only start something; the update calls carry it out and choose the state
 * that follows.
 */
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/units/WalkFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace CharacterPositionTestFile
{
namespace
{

using CharacterPositionTest = CharacterWalkTest;

// Facings: 3 faces +x, 7 faces -x.
constexpr int32_t kFacingPlusX = 3;
constexpr int32_t kFacingMinusX = 7;

TEST_F(CharacterPositionTest, SettingThePositionMovesTheFootprintAndTellsWhetherAnythingChanged)
{
    // The unit already stands at (2, 2), so this call finds nothing to change.
    EXPECT_FALSE(unit.SetPosition(0, {2, 2}));
    EXPECT_EQ(Cell(2, 2).occupant, &unit);

    EXPECT_TRUE(unit.SetPosition(0, {3, 2}));
    EXPECT_EQ(Cell(2, 2).occupant, nullptr);
    EXPECT_EQ(Cell(3, 2).occupant, &unit);
    EXPECT_EQ(unit.tile, KW50::TPoint(3, 2));
    EXPECT_EQ(unit.pathCursor, Screen(0, {3, 2}));

    // During a step the walk keeps the footprint itself.
    unit.placedOnMap = 0;
    EXPECT_TRUE(unit.SetPosition(0, {4, 2}));
    EXPECT_EQ(Cell(3, 2).occupant, &unit);
    EXPECT_EQ(Cell(4, 2).occupant, nullptr);
}

TEST_F(CharacterPositionTest, AHoveringCharactersShadowLiesOnTheHighestFloorBelowIt)
{
    const struct
    {
        const char* name;
        int32_t flooredLevel;
    } cases[] = {{"only the ground", 0}, {"a floor one level up", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(4);
        // At most one of the levels 1 to 3 gets a floor, and never level 3. The unit on level 3
        // therefore hovers in both cases, and only the floor below it varies.
        for (int32_t onLevel = 1; onLevel < 4; ++onLevel)
            Cell(2, 2, onLevel).hasFloor = onLevel == c.flooredLevel ? 1 : 0;
        unit.tile = KW50::TPoint(1, 2);
        unit.level = 0;
        unit.shadowSprite = CreateBareTileSprite(window.battleMap.get(), 5, 3, 0, {1, 2}, false, nullptr);

        ASSERT_TRUE(unit.SetPosition(3, {2, 2}));
        ASSERT_TRUE(unit.IsHovering());
        EXPECT_EQ(unit.shadowSprite->level, c.flooredLevel);

        // The shadow is drawn lower by a level height per level between the two.
        const KW50::TVec2 point = Screen(3, {2, 2});
        unit.MoveToScreenPosition(point, 3);
        // Screen y grows downward. With only the ground below, the shadow lies 3 level heights
        // under the unit on level 3; with a floor on level 1 it lies 2 under it.
        EXPECT_FLOAT_EQ(unit.shadowSprite->screenPos.y,
                        point.y + window.battleMap->levelOffsetY * static_cast<float>(3 - c.flooredLevel));
        unit.shadowSprite.reset();
    }
}

TEST_F(CharacterPositionTest, MovingAcrossTheScreenCrossesIntoTheTileUnderThePointAndTellsTheAI)
{
    RecordingBlackboard blackboard;
    const KW50::TVec2 from = Screen(0, {2, 2});
    const KW50::TVec2 to = Screen(0, {3, 2});
    const auto along = [&](float share)
    { return KW50::TVec2(from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share); };

    // The tile follows the point under the unit. At 0.4 of the way only the cursor has moved; at
    // 0.6 the unit belongs to (3, 2), and the change is reported once.
    unit.MoveToScreenPosition(along(0.4f), 0);
    EXPECT_EQ(unit.tile, KW50::TPoint(2, 2));
    EXPECT_EQ(unit.pathCursor, along(0.4f));
    EXPECT_TRUE(blackboard.moves.empty());

    unit.MoveToScreenPosition(along(0.6f), 0);
    EXPECT_EQ(unit.tile, KW50::TPoint(3, 2));
    EXPECT_EQ(blackboard.moves, std::vector<std::string>{"0,2,2->0,3,2"});
}

TEST_F(CharacterPositionTest, AWalkIntoUnexploredGroundLooksAtItsFirstStepFirst)
{
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            window.battleMap->GetCell(0, y, x).flags[0] = x <= 2 ? 1 : 0;

    // Facing away from the goal forces a turn first. The path is found even though columns 3 to 5
    // are unexplored, and the stop point is (2, 2), the last explored tile on it.
    unit.facing = unit.targetFacing = kFacingMinusX;
    unit.SetMoveTarget(0, {5, 2}, false, false);
    ASSERT_FALSE(unit.path.empty());
    EXPECT_EQ(unit.state, ICombatObject::kStateTurning);
    EXPECT_EQ(unit.targetFacing, kFacingPlusX);
    EXPECT_EQ(unit.pathStopLevel, 0);
    EXPECT_EQ(unit.pathStopTile, KW50::TPoint(2, 2));

    // Already facing that way the walk starts at once.
    unit.StopMoving();
    unit.facing = unit.targetFacing = kFacingPlusX;
    unit.SetMoveTarget(0, {5, 2}, false, false);
    EXPECT_EQ(unit.state, ICombatObject::kStateMoving);
}

TEST_F(CharacterPositionTest, OrdersOutsideThePlayersTurnPhaseAreIgnored)
{
    window.turnPhase = 1;
    unit.SetMoveTarget(0, {5, 2}, false, false);
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
    EXPECT_EQ(unit.moveTargetLevel, -1);
}

TEST_F(CharacterPositionTest, TheRemainingPathIsTestedUpToTheStopPointAndTheUnexploredGround)
{
    const struct
    {
        const char* name;
        int32_t wallSide;
        int32_t door;
        bool stopBeforeWall;
        bool wallUnexplored;
        bool blocked;
    } cases[] = {
        {"a clear way", 0, 0, false, false, false},
        {"a wall across the way", 4, 0, false, false, true},
        {"a closed door", 0, tMoveCell::kDoorClosed, false, false, false},
        {"a wall beyond the stop point", 4, 0, true, false, false},
        {"a wall in unexplored ground", 4, 0, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This side lies between (3, 2) and (4, 2), so neither a stop at (3, 2) nor a path whose
        // explored part ends there meets it.
        Cell(3, 2).sideValue[1] = c.wallSide;
        Cell(3, 2).doorValue[1] = c.door;
        window.battleMap->GetCell(0, 2, 4).flags[0] = c.wallUnexplored ? 0 : 1;
        // The path runs from the goal back to the start, so the next step is at the end of the
        // list.
        unit.path = {{0, {{5, 2, 4}, {4, 2, 4}, {3, 2, 4}, {2, 2, 0}}}};
        unit.pathStopLevel = c.stopBeforeWall ? 0 : -1;
        unit.pathStopTile = KW50::TPoint(3, 2);
        EXPECT_EQ(unit.IsPathBlocked(), c.blocked);
    }
}

TEST_F(CharacterPositionTest, TheWallsOnTheWayCountdownLetsStepsGoAheadUntilItsEnd)
{
    unit.path = {{0, {{5, 2, 4}, {4, 2, 4}, {3, 2, 4}}}};
    unit.pathStopLevel = 0;
    unit.pathStopTile = KW50::TPoint(8, 8);
    unit.pathStopSteps = 3;
    int32_t nextLevel = 0;
    KW50::TPoint next(3, 2);
    // The count falls by one per step, from 3 to 2, 1 and 0, and then stays at 0 instead of going
    // negative. The stop tile (8, 8) is not on the path, so it cannot end the walk first.
    for (int32_t expected : {2, 1, 0, 0})
    {
        EXPECT_TRUE(unit.CheckBeforeStep(nextLevel, next));
        EXPECT_EQ(unit.pathStopSteps, expected);
    }
    EXPECT_EQ(unit.path.size(), 1u);
}

TEST_F(CharacterPositionTest, TheFootstepLoopFollowsTheGroundUnderTheCharacter)
{
    tSpectreState mud;
    mud.footstepsSound = "MudSteps";
    CSpectre ground("ground", "ground", 1, 1);
    ground.AddState("default", mud);
    ground.CompleteStates();
    const std::shared_ptr<CTileSprite> floor =
        CreateTileSprite(window.battleMap.get(), nullptr, &ground, CTileSprite::kKindMapTile, 0, 0, {2, 2}, true);

    unit.UpdateFootstepSound();
    EXPECT_EQ(std::string(unit.loopCueName.CStr()), "MudSteps");
    EXPECT_EQ(unit.loopCueTile, KW50::TPoint(2, 2));

    // A tile without a ground sound silences the loop.
    unit.tile = KW50::TPoint(3, 2);
    unit.UpdateFootstepSound();
    EXPECT_TRUE(unit.loopCueName.IsEmpty());
    EXPECT_EQ(unit.loopCueTile, KW50::TPoint(3, 2));
    // The map's sprites go before their definition.
    window.battleMap.reset();
}

TEST_F(CharacterPositionTest, ABuildingInFrontOfTheSoldierIsCutAwayUntilHeMovesOn)
{
    Build(2);
    // A two-level building on the cell diagonally in front of (2, 2), toward the viewer.
    for (int32_t onLevel = 0; onLevel < 2; ++onLevel)
        window.battleMap->SetInterior(onLevel, 3, 1, 1);
    CInteriorArea* building = window.battleMap->GetCellInterior(0, 3, 1);
    ASSERT_NE(building, nullptr);

    unit.UpdateInteriorViews();
    // Asserted before the lookup below, since operator[] would add an absent entry with the value
    // 0 and the comparison would pass.
    ASSERT_EQ(unit.interiorViews.count(building), 1u);
    EXPECT_EQ(unit.interiorViews[building], 0);
    EXPECT_EQ(building->cutLevel, 0);

    // From (6, 2) no line toward the viewer passes the building.
    unit.tile = KW50::TPoint(6, 2);
    unit.UpdateInteriorViews();
    EXPECT_TRUE(unit.interiorViews.empty());
    // Dropping the view also has to undo the cut, or the building would stay cut away with nobody
    // behind it.
    EXPECT_EQ(building->cutLevel, CInteriorArea::kNoLevel);
}

TEST_F(CharacterPositionTest, StoppingAWalkEmptiesItsSegmentsAndPlacesTheCharacter)
{
    // Sets up a character caught in the middle of a step, with a segment running and the footprint
    // not placed. StopMoving has to leave none of this behind, or the next walk would begin with a
    // half-done segment.
    unit.path = {{0, {{5, 2, 4}, {3, 2, 4}}}};
    unit.actionQueue.emplace_back(ICharacter::kSegmentWalk, Screen(0, {3, 2}));
    unit.actionQueueValue = ICharacter::kSegmentRunning;
    unit.placedOnMap = 0;
    unit.state = ICombatObject::kStateMoving;
    unit.StopMoving();
    EXPECT_TRUE(unit.path.empty());
    EXPECT_TRUE(unit.actionQueue.empty());
    EXPECT_EQ(unit.actionQueueValue, ICharacter::kSegmentSetUp);
    EXPECT_EQ(unit.placedOnMap, 1);
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
}

TEST_F(CharacterPositionTest, ATurnStepsOneFacingPerFrameTheShortWayRoundAndPaysEachStep)
{
    // Half a turn is four steps either way: 0 to 4 goes down through 7, and 4 to 0 goes up. 7 to 1
    // crosses the end of the range by way of 0 and costs 2 * kTurnAP.
    const struct
    {
        int32_t from;
        int32_t to;
        std::vector<int32_t> passed;
    } cases[] = {
        {0, 4, {7, 6, 5, 4}},
        {4, 0, {5, 6, 7, 0}},
        {1, 3, {2, 3}},
        {7, 1, {0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        unit.ap = 100;
        unit.SetFacing(c.from);
        ASSERT_TRUE(unit.TurnTo(c.to));
        EXPECT_EQ(unit.state, ICombatObject::kStateTurning);
        std::vector<int32_t> passed;
        // The limit of 8 ends the loop if a turn never settles, so a failure shows as a wrong list
        // and not as a hang.
        while (unit.state == ICombatObject::kStateTurning && passed.size() < 8)
        {
            unit.UpdateTurning(0.1f);
            passed.push_back(unit.facing);
        }
        EXPECT_EQ(passed, c.passed);
        EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
        EXPECT_EQ(unit.ap, 100 - kTurnAP * static_cast<int32_t>(c.passed.size()));
    }
}

TEST_F(CharacterPositionTest, ATurnThatRunsOutOfPointsStopsWhereItIsAndDropsThePath)
{
    unit.SetFacing(0);
    // Pays for one of the three steps from 0 to 3. TurnTo still accepts the order; the lack shows
    // at the second step, where the target is set to the facing already reached.
    unit.ap = kTurnAP;
    unit.path = {{0, {{2, 5, 4}}}};
    ASSERT_TRUE(unit.TurnTo(3));
    unit.UpdateTurning(0.1f);
    EXPECT_EQ(unit.facing, 1);
    unit.UpdateTurning(0.1f);
    EXPECT_EQ(unit.facing, 1);
    EXPECT_EQ(unit.targetFacing, 1);
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
}

TEST_F(CharacterPositionTest, TurnOrdersWithNothingToDoAreAnsweredWithoutATurn)
{
    unit.SetFacing(2);
    EXPECT_EQ(unit.targetFacing, 2);
    EXPECT_FALSE(unit.TurnTo(2));
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
    unit.outOfAction = true;
    // The result does not tell whether a turn has begun. It is false when the facing is already
    // right and true for a character out of action, and in neither case does anything change.
    EXPECT_TRUE(unit.TurnTo(5));
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);
    EXPECT_EQ(unit.targetFacing, 2);
}

TEST_F(CharacterPositionTest, KneelingDownAndStandingUpGoOnWithWhatCameBefore)
{
    unit.ToggleKneel();
    // isKneeling changes with the order itself, while the state waits for the update call.
    EXPECT_EQ(unit.isKneeling, 1);
    EXPECT_EQ(unit.state, ICharacter::kStateKneelingDown);
    unit.UpdateKneelingDown();
    EXPECT_EQ(unit.state, ICombatObject::kStateIdle);

    const struct
    {
        const char* name;
        bool withPath;
        uint8_t standingForAttack;
        int32_t after;
    } standUps[] = {
        {"to walk on", true, 0, ICombatObject::kStateMoving},
        {"to throw", false, 1, ICombatObject::kStateFiring},
        {"to stand", false, 0, ICombatObject::kStateIdle},
    };
    for (const auto& c : standUps)
    {
        SCOPED_TRACE(c.name);
        unit.isKneeling = 1;
        unit.path.clear();
        unit.standingForAttack = c.standingForAttack;
        unit.ToggleKneel();
        EXPECT_EQ(unit.isKneeling, 0);
        EXPECT_EQ(unit.state, ICharacter::kStateStandingUp);
        // Given after the toggle, so that ToggleKneel sees a character with no walk under way.
        if (c.withPath)
            unit.path = {{0, {{2, 5, 4}}}};
        unit.UpdateStandingUp();
        EXPECT_EQ(unit.state, c.after);
    }
}

TEST_F(CharacterPositionTest, AKneelOrderDuringAWalkWaitsForItsEndAndSomeNeverKneel)
{
    unit.SetFacing(kFacingPlusX);
    unit.SetMoveTarget(0, {6, 2}, false, false);
    ASSERT_FALSE(unit.path.empty());
    // During a walk the order is only noted. It also cuts the walk short: the unit ends up
    // kneeling at (2, 2), where it started, and not at the goal (6, 2).
    unit.ToggleKneel();
    EXPECT_EQ(unit.kneelAfterMove, 1);
    EXPECT_EQ(unit.isKneeling, 0);
    WalkUntilIdle(unit, 0.1f, 100);
    EXPECT_EQ(unit.isKneeling, 1);
    EXPECT_EQ(unit.kneelAfterMove, 0);
    EXPECT_EQ(unit.tile, KW50::TPoint(2, 2));

    TestCharacter rigid{ICombatObject::kSidePlayer, 5, 5};
    rigid.stats.crouchDisabled = 1;
    rigid.ToggleKneel();
    EXPECT_EQ(rigid.isKneeling, 0);
    EXPECT_EQ(rigid.state, ICombatObject::kStateIdle);
}

} // namespace
} // namespace CharacterPositionTestFile
} // namespace Skarvelans
