/*
 * Tests how a unit walks its planned path, from single calculations up to whole walks. The path
 * holds tiles with their costs; StartWalkStep and StartHoverClimb pay for a step and turn it into
 * segments in actionQueue, RunMoveSegment moves the unit along the running segment, and
 * UpdatePathWalk or Update drives the whole. Path and queue are both worked off from the back, so
 * hand-written lists read in reverse: the last entry comes first. Many tests fill these fields
 * directly and so start in the middle of a walk, which works as long as pathCursor, tile and state
 * agree.
 */
#include "engine/render/T2dKeyFrame.h"
#include "engine/render/TKeyFramedAnimation.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/units/WalkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CharacterWalkTestFile
{
namespace
{

// Facings run from 0 to 7 and wrap around, so these two opposite directions lie four turns apart.
constexpr int32_t kFacingPlusX = 3;
constexpr int32_t kFacingMinusX = 7;
// The cost written into the hand-made paths. Walks planned through SetMoveTarget are charged the
// fixture's kMoveAP instead.
constexpr int32_t kStepCost = 4;

// The last frame is at most this many seconds long in these tests.
constexpr float kFrame = 0.1f;

// The speed comes from the armour or the alien's race where they give one, and from the
// configuration otherwise. Hover flight has no speed of its own and uses the walking speed.
TEST_F(CharacterWalkTest, SpeedsComeFromTheArmourTheRaceOrTheConfiguration)
{
    AIRaceProps racer;
    racer.moveSpeed = 130.0f;
    racer.stairsMoveSpeed = 60.0f;
    racer.vaultMoveSpeed = 45.0f;
    AIRaceProps still;
    ai.raceProps = {{"Racer", racer}, {"Still", still}};
    const struct
    {
        const char* name;
        int32_t side;
        const char* race;
        bool armour;
        float walk;
        float stairs;
        float vault;
    } cases[] = {
        {"a soldier without armour", ICombatObject::kSidePlayer, "", false, kMoveSpeed, kStairsSpeed, kVaultSpeed},
        {"an armour with its speeds", ICombatObject::kSidePlayer, "", true, 90.0f, 30.0f, 20.0f},
        {"an alien of a known race", ICombatObject::kSideAI, "Racer", false, 130.0f, 60.0f, 45.0f},
        {"an alien of an unknown race", ICombatObject::kSideAI, "Nobody", false, kMoveSpeed, kStairsSpeed,
         kVaultSpeed},
        // Speeds of 0 would never arrive: the configuration's are used.
        {"an alien of a race without speeds", ICombatObject::kSideAI, "Still", false, kMoveSpeed, kStairsSpeed,
         kVaultSpeed},
    };
    // The walkers never enter the grid, as the speed lookup needs nothing but side, race name and
    // armour.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter walker{c.side, 1, 1};
        walker.typeName = c.race;
        if (c.armour)
        {
            walker.Wear(false, false, false);
            walker.armour->moveSpeed = 90.0f;
            walker.armour->stairsMoveSpeed = 30.0f;
            walker.armour->vaultMoveSpeed = 20.0f;
        }
        EXPECT_FLOAT_EQ(walker.GetMoveSpeed(ICharacter::kSegmentWalk), c.walk);
        EXPECT_FLOAT_EQ(walker.GetMoveSpeed(ICharacter::kSegmentStairs), c.stairs);
        EXPECT_FLOAT_EQ(walker.GetMoveSpeed(ICharacter::kSegmentVault), c.vault);
        EXPECT_FLOAT_EQ(walker.GetMoveSpeed(ICharacter::kSegmentHoverFlight), c.walk);
    }

    // An armour that gives no speeds at all.
    TestCharacter plain{ICombatObject::kSidePlayer, 1, 1};
    plain.Wear(false, false, false);
    EXPECT_FLOAT_EQ(plain.GetMoveSpeed(ICharacter::kSegmentWalk), kMoveSpeed);
}

// RunMoveSegment takes the frame time by reference and lowers it to what it did not use, so that
// the next segment can go on within the same frame. It returns false once the walk has nothing
// left to run.
TEST_F(CharacterWalkTest, AWalkSegmentLandsOnItsTargetAndPassesOnTheTimeItDidNotNeed)
{
    // Path step and segment are set together because landing removes both: the segment from the
    // queue and the step from the path.
    unit.path = {{0, {{3, 2, kStepCost}}}};
    unit.actionQueue.emplace_back(ICharacter::kSegmentWalk, Screen(0, {3, 2}));
    const KW50::TVec2 from = Screen(0, {2, 2});
    const KW50::TVec2 to = Screen(0, {3, 2});
    const float distance = std::hypot(to.x - from.x, to.y - from.y);

    float dt = 0.2f;
    EXPECT_TRUE(unit.RunMoveSegment(dt));
    EXPECT_FLOAT_EQ(dt, 0.0f);
    EXPECT_EQ(unit.actionQueue.size(), 1u);

    dt = 1.0f;
    EXPECT_FALSE(unit.RunMoveSegment(dt)) << "the walk has ended";
    // The first frame covered 0.2 seconds of the way, so the second needs just the rest. A way of
    // 0.3 seconds in all would use 0.1 here and leave 0.9.
    EXPECT_NEAR(dt, 1.0f - (distance - kMoveSpeed * 0.2f) / kMoveSpeed, 1e-4f);
    EXPECT_EQ(unit.pathCursor, to);
    EXPECT_EQ(unit.tile, KW50::TPoint(3, 2));
    EXPECT_TRUE(unit.actionQueue.empty());
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.movedThisTurn, 1);
}

TEST_F(CharacterWalkTest, ATeleportLeavesAHundredthOfASecondAndTakesTheActionPointsOfMostAliens)
{
    const struct
    {
        const char* name;
        int32_t side;
        const char* race;
        int32_t apAfter;
    } cases[] = {
        {"a soldier", ICombatObject::kSidePlayer, "", 40},
        {"a Phantasm", ICombatObject::kSideAI, "phantasm", 40},
        {"another alien", ICombatObject::kSideAI, "Wraith", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter jumper{c.side, 2, 2};
        jumper.combatWindow = &window;
        jumper.typeName = c.race;
        jumper.ap = 40;
        jumper.pathCursor = Screen(0, {2, 2});
        jumper.enteringLevel = 0;
        jumper.actionQueue.emplace_back(ICharacter::kSegmentTeleport, Screen(0, {7, 6}));
        // Half a second goes in and 0.01 comes out: the jump does not use time by its distance but
        // leaves a fixed remainder.
        float dt = 0.5f;
        jumper.RunMoveSegment(dt);
        EXPECT_FLOAT_EQ(dt, 0.01f);
        EXPECT_EQ(jumper.tile, KW50::TPoint(7, 6));
        EXPECT_EQ(jumper.ap, c.apAfter);
        // Landing made the jumper the occupant of (7, 6). It dies at the end of this round, so the
        // grid has to forget it before the next one jumps to the same cell.
        jumper.SetOccupiedTiles(0, jumper.tile, false);
    }
}

TEST_F(CharacterWalkTest, ATeleporterPadHoldsTheUnitForItsDelayOnBothSides)
{
    RecordingBlackboard blackboard;
    unit.name = "walker";
    // The pads are linked both ways, which sets up the case where the arriving unit could be sent
    // straight back.
    window.movementGrid->GetLevel(0)->SetCellLink(2, 2, 0, 7, 7);
    window.movementGrid->GetLevel(0)->SetCellLink(7, 7, 0, 2, 2);
    // The start tile (2, 2) stands at the back with cost 0, followed by the exit.
    unit.path = {{0, {{7, 7, 0}, {2, 2, 0}}}};
    unit.state = ICombatObject::kStateMoving;

    constexpr float kHalf = 0.5f;
    EXPECT_TRUE(unit.UpdatePathWalk(kHalf));
    ASSERT_EQ(unit.actionQueue.size(), 1u);
    EXPECT_EQ(unit.actionQueue.back().kind, ICharacter::kSegmentTeleporterPad);
    EXPECT_EQ(blackboard.Knowledge().abilities, std::vector<std::string>{"walker:128"});

    std::vector<KW50::TPoint> tiles;
    std::vector<bool> goesOn;
    // The unit still stands on (2, 2) after frame 0 and on (7, 7) after frame 1. The exit holds it
    // through frame 2, and in frame 3 the walk reports its end.
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        goesOn.push_back(unit.UpdatePathWalk(kHalf));
        tiles.push_back(unit.tile);
    }
    EXPECT_EQ(tiles, (std::vector<KW50::TPoint>{{2, 2}, {7, 7}, {7, 7}, {7, 7}}));
    // Arrived by the pad's own link, the unit does not go back through it.
    EXPECT_EQ(goesOn, (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(Cell(7, 7).occupant, &unit);
    EXPECT_EQ(Cell(2, 2).occupant, nullptr);
    // The window has no size here, so the arrival lies outside its view.
    EXPECT_EQ(window.battleMap->ScreenToTile(0, window.ScreenCentre()), KW50::TPoint(7, 7));
}

TEST_F(CharacterWalkTest, AUnitThatEndsItsWalkOnAPadIsCarriedOnToTheExit)
{
    // SetCellLink takes the row before the column, so 2, 3 is the cell (3, 2) where the path ends.
    window.movementGrid->GetLevel(0)->SetCellLink(2, 3, 0, 7, 7);
    unit.SetFacing(kFacingPlusX);
    unit.path = {{0, {{3, 2, kStepCost}, {2, 2, 0}}}};
    unit.state = ICombatObject::kStateMoving;
    const int32_t frames = WalkUntilIdle(unit, kFrame, 100);
    EXPECT_LT(frames, 100);
    EXPECT_EQ(unit.tile, KW50::TPoint(7, 7));
    // The step onto the pad is paid, the jump to the exit costs nothing.
    EXPECT_EQ(unit.ap, 100 - kStepCost);
}

// The lead-in is how long the unit stands still at the start of a vault, while its animation gets
// going.
TEST_F(CharacterWalkTest, AVaultWaitsForALeadInOfTheFrameAQuarterIntoItsAnimation)
{
    KW50::TKeyFramedAnimation timeline("main", 120);
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        KW50::T2dKeyFrame keyFrame;
        keyFrame.command = KW50::T2dKeyFrame::kShowFrame;
        keyFrame.frame = frame;
        // Frame 3 alone has a time of its own, 70 milliseconds; the others fall back to the 120 of
        // the timeline.
        keyFrame.time = frame == 3 ? 70 : KW50::T2dKeyFrame::kTimeUnset;
        timeline.GetKeyFrames().PushBack(keyFrame);
    }
    // A quarter of 10 frames is 2.5, which leads to frame 3 and its 0.07 seconds. A quarter of 8
    // is frame 2. A single frame, or no timeline, gives the fixed 0.1.
    EXPECT_FLOAT_EQ(ICharacter::VaultLeadIn(10, &timeline), 0.07f);
    EXPECT_FLOAT_EQ(ICharacter::VaultLeadIn(8, &timeline), 0.12f) << "frame 2 takes the timeline's frame time";
    EXPECT_FLOAT_EQ(ICharacter::VaultLeadIn(1, &timeline), 0.1f);
    EXPECT_FLOAT_EQ(ICharacter::VaultLeadIn(10, nullptr), 0.1f);
    EXPECT_FLOAT_EQ(unit.GetVaultLeadIn(), 0.1f) << "no animation plays";

    // The vault does not move before its animation started and its lead-in passed.
    unit.actionQueue.emplace_back(ICharacter::kSegmentVault, Screen(0, {3, 2}));
    // While the animation is pending the segment must not move, whatever time passes.
    unit.actionQueue.back().animationPending = 1;
    float dt = 0.05f;
    unit.StepMoveSegment(dt);
    EXPECT_EQ(unit.pathCursor, Screen(0, {2, 2}));
    unit.actionQueue.back().animationPending = 0;
    // 0.05 + 0.06 passes the lead-in of 0.1 in the second step. That step still does not move the
    // unit; it sets leadInDone, and the next one moves.
    for (float step : {0.05f, 0.06f})
    {
        dt = step;
        unit.StepMoveSegment(dt);
        EXPECT_EQ(unit.pathCursor, Screen(0, {2, 2}));
    }
    EXPECT_EQ(unit.actionQueue.back().leadInDone, 1);
    dt = 0.05f;
    unit.StepMoveSegment(dt);
    EXPECT_NE(unit.pathCursor, Screen(0, {2, 2}));
}

// PlanStairMarks lays one mark per tile from the unit's tile to the target, with a level and a
// height relative to that level. Negative heights are higher up.
TEST_F(CharacterWalkTest, StairsOfFourTilesClimbAQuarterOfTheLevelHeightPerTile)
{
    Build(2);
    const struct
    {
        const char* name;
        int32_t from;
        int32_t to;
        std::vector<int32_t> levels;
        std::vector<int32_t> heights;
    } cases[] = {
        {"up", 0, 1, {0, 0, 0, 1}, {-25, -50, -75, 0}},
        {"down", 1, 0, {1, 0, 0, 0}, {25, -50, -25, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit.level = c.from;
        unit.PlanStairMarks(c.to, {6, 2});
        EXPECT_EQ(unit.enteringLevel, c.to);
        std::vector<int32_t> levels;
        std::vector<int32_t> heights;
        std::vector<int32_t> columns;
        for (const tPathMark& mark : unit.pathMarks)
        {
            levels.push_back(mark.level);
            heights.push_back(mark.heightOffset);
            columns.push_back(mark.tile.x);
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(heights, c.heights);
        EXPECT_EQ(columns, (std::vector<int32_t>{3, 4, 5, 6}));
    }
}

TEST_F(CharacterWalkTest, AWalkOverALowObstacleVaultsBetweenItsSubTilesAndAHeavyUnitCrushesIt)
{
    constexpr int32_t kRow = 4;
    constexpr int32_t kMinusXVault = 2;
    constexpr int32_t kMinusXSide = 3;
    // The obstacle is stored once, in column 5 on its side towards column 4, and has to be found
    // from both directions. The two arrays number that side differently, hence the two constants.
    Cell(5, kRow).vaultable[kMinusXVault] = 1;
    Cell(5, kRow).sideValue[kMinusXSide] = 1;
    const struct
    {
        const char* name;
        int32_t fromColumn;
        int32_t toColumn;
        int32_t approach;
        int32_t vault;
    } cases[] = {
        {"from column 5 to 4", 5, 4, 15, 14},
        {"from column 4 to 5", 4, 5, 14, 15},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter walker{ICombatObject::kSidePlayer, c.fromColumn, kRow};
        walker.combatWindow = &window;
        walker.ap = 100;
        walker.SetFacing(c.toColumn > c.fromColumn ? kFacingPlusX : kFacingMinusX);
        walker.path = {{0, {{static_cast<uint8_t>(c.toColumn), kRow, kStepCost}}}};
        ASSERT_TRUE(walker.StartWalkStep(0, {c.toColumn, kRow}));
        // The queue runs from the back: walk to the obstacle, vault over it, then walk on to the
        // middle of the tile. The step's stored cost is paid once for all three.
        ASSERT_EQ(walker.actionQueue.size(), 3u);
        EXPECT_EQ(walker.actionQueue[2].kind, ICharacter::kSegmentWalk);
        EXPECT_EQ(walker.actionQueue[2].target, SubScreen(0, c.approach, 3 * kRow + 1));
        EXPECT_EQ(walker.actionQueue[1].kind, ICharacter::kSegmentVault);
        EXPECT_EQ(walker.actionQueue[1].target, SubScreen(0, c.vault, 3 * kRow + 1));
        EXPECT_EQ(walker.actionQueue[0].target, Screen(0, {c.toColumn, kRow}));
        EXPECT_EQ(walker.ap, 100 - kStepCost);
    }

    TestCharacter heavy{ICombatObject::kSidePlayer, 4, kRow};
    heavy.combatWindow = &window;
    heavy.ap = 100;
    // The first flag makes the armour heavy. Such a unit gets a single walk segment straight
    // through, which carries the point just past the obstacle's edge in target2.
    heavy.Wear(true, false, false);
    heavy.SetFacing(kFacingPlusX);
    heavy.path = {{0, {{5, kRow, kStepCost}}}};
    ASSERT_TRUE(heavy.StartWalkStep(0, {5, kRow}));
    ASSERT_EQ(heavy.actionQueue.size(), 1u);
    const tMovementSegment& walk = heavy.actionQueue.back();
    EXPECT_EQ(walk.flag, 1);
    EXPECT_EQ(walk.target2, SubScreen(0, 15, 3 * kRow + 1));
    EXPECT_EQ(walk.b, (std::array<uint8_t, 5>{0, 4, kRow, 5, kRow}));
}

// The stored cost of a door step includes the opening. StartWalkStep asks for the whole cost, and
// for the turn if the unit faces elsewhere, but takes the cost less the opening, which is left to
// the door order.
TEST_F(CharacterWalkTest, ADoorStepPaysItsCostWithoutTheOpeningButNeedsTheWholeCostAndTheTurn)
{
    constexpr int32_t kDoorStepCost = 7;
    Cell(2, 2).doorValue[1] = tMoveCell::kDoorClosed;
    PlaceKnownDoor(0, {3, 2});
    const struct
    {
        const char* name;
        // Of the 7 points, the first row pays 7 - kDoorOpenAP. With 6 the reduced cost could be
        // paid and the step is still refused, and with 7 but facing away the turn cannot be paid
        // as well.
        int32_t ap;
        int32_t facing;
        bool starts;
    } cases[] = {
        {"enough for the whole cost", kDoorStepCost, kFacingPlusX, true},
        {"enough only for the reduced cost", kDoorStepCost - 1, kFacingPlusX, false},
        {"short of the turn", kDoorStepCost, kFacingMinusX, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The unit is shared by the rows, so what a started step leaves behind is cleared first.
        unit.actionQueue.clear();
        unit.pendingDoorOpen = 0;
        unit.ap = c.ap;
        unit.SetFacing(c.facing);
        unit.path = {{0, {{3, 2, kDoorStepCost}}}};
        EXPECT_EQ(unit.StartWalkStep(0, {3, 2}), c.starts);
        if (!c.starts)
        {
            // A refused step leaves no trace: no points spent and nothing queued.
            EXPECT_EQ(unit.ap, c.ap);
            EXPECT_TRUE(unit.actionQueue.empty());
            continue;
        }
        EXPECT_EQ(unit.ap, c.ap - (kDoorStepCost - kDoorOpenAP));
        EXPECT_EQ(unit.pendingDoorOpen, 1);
        EXPECT_EQ(unit.moveTargetTile, KW50::TPoint(3, 2));
    }
}

// At the last explored tile of its walk the walker stands before a closed door of the tile ahead: a door its
// side knows opens and the walk goes on; one it cannot find, unseen or not there at all, ends the walk
// there instead of holding the walker in its walk for ever.
TEST_F(CharacterWalkTest, AClosedDoorAtTheWalksStopPointOpensWhenFoundAndEndsTheWalkWhenNot)
{
    // A walk that never ends fails on this limit instead of hanging the test.
    constexpr int32_t kMostFrames = 100;
    // Here the door fills the tile itself, unlike the door in slot 1 of the test above, which
    // stands on an edge of the tile being left.
    constexpr int32_t kWholeTileSlot = 0;
    const KW50::TPoint doorTile(3, 2);
    const struct
    {
        const char* name;
        bool placed;
        bool seen;
        KW50::TPoint endTile;
        int32_t doorAfter;
    } cases[] = {
        {"a door its side has seen", true, true, {4, 2}, tMoveCell::kDoorOpen},
        {"a door its side has not seen", true, false, {2, 2}, tMoveCell::kDoorClosed},
        {"no door on the map", false, false, {2, 2}, tMoveCell::kDoorClosed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh map for each row, since the row before may have placed a door or opened one.
        Build(1);
        window.visionGrid.reset();
        unit.SetPosition(0, {2, 2});
        unit.pathCursor = Screen(0, unit.tile);
        Cell(doorTile.x, doorTile.y).doorValue[kWholeTileSlot] = tMoveCell::kDoorClosed;
        if (c.seen)
            PlaceKnownDoor(0, doorTile);
        else if (c.placed)
            PlaceDoor(0, doorTile);
        unit.SetFacing(kFacingPlusX);
        unit.path = {{0, {{4, 2, kStepCost}, {3, 2, kStepCost}, {2, 2, 0}}}};
        unit.state = ICombatObject::kStateMoving;
        // The stop point is the tile the unit already stands on, so the closed door is met before
        // the first step.
        unit.pathStopLevel = 0;
        unit.pathStopTile = unit.tile;

        int32_t frames = 0;
        while (unit.state != ICombatObject::kStateIdle && frames < kMostFrames)
        {
            unit.Update(kFrame);
            ++frames;
        }
        EXPECT_LT(frames, kMostFrames);
        EXPECT_EQ(unit.tile, c.endTile);
        EXPECT_TRUE(unit.path.empty());
        EXPECT_EQ(unit.pendingDoorOpen, 0);
        EXPECT_EQ(Cell(doorTile.x, doorTile.y).doorValue[kWholeTileSlot], c.doorAfter);
    }
}

// Standing up comes before the first step as a state of its own: the first frame pays for it and
// clears isKneeling, the second returns to the walk, which then costs two straight steps.
TEST_F(CharacterWalkTest, AKneelingSoldierPaysToStandUpAndWalksOnAfterStandingUp)
{
    unit.isKneeling = 1;
    unit.SetFacing(kFacingPlusX);
    unit.SetMoveTarget(0, {4, 2}, false, false);
    ASSERT_EQ(unit.state, ICombatObject::kStateMoving);
    WalkFrame(unit, kFrame);
    EXPECT_EQ(unit.state, ICharacter::kStateStandingUp);
    EXPECT_EQ(unit.isKneeling, 0);
    EXPECT_EQ(unit.ap, 100 - kKneelingAP);
    WalkFrame(unit, kFrame);
    EXPECT_EQ(unit.state, ICombatObject::kStateMoving);
    WalkUntilIdle(unit, kFrame, 100);
    EXPECT_EQ(unit.tile, KW50::TPoint(4, 2));
    EXPECT_EQ(unit.ap, 100 - kKneelingAP - 2 * kMoveAP);
}

// A turn takes one frame and kTurnAP per facing and is finished before the unit moves.
TEST_F(CharacterWalkTest, ASoldierTurnsAFacingPerFrameBeforeHisFirstStep)
{
    unit.SetFacing(kFacingMinusX);
    unit.SetMoveTarget(0, {4, 2}, false, false);
    ASSERT_EQ(unit.state, ICombatObject::kStateMoving);
    std::vector<int32_t> facings;
    // This frame changes the state to turning but not the facing, so the recorded list starts with
    // the first real turn.
    WalkFrame(unit, kFrame);
    // Eight facings make a full circle, so the limit ends the loop for a unit that keeps turning.
    while (unit.state == ICombatObject::kStateTurning && facings.size() < 8)
    {
        WalkFrame(unit, kFrame);
        facings.push_back(unit.facing);
    }
    // From 7 the short wrap to 0 leads to 3 in four turns, which are paid on top of the two steps.
    EXPECT_EQ(facings, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(unit.pathCursor, Screen(0, {2, 2})) << "nothing moved while turning";
    WalkUntilIdle(unit, kFrame, 100);
    EXPECT_EQ(unit.tile, KW50::TPoint(4, 2));
    EXPECT_EQ(unit.ap, 100 - 4 * kTurnAP - 2 * kMoveAP);
}

TEST_F(CharacterWalkTest, AJumpPackClimbRisesAtTheWalkSpeedAndLandsOnTheLevelAbove)
{
    Build(2);
    // The second flag gives the armour its jump pack, which StartHoverClimb is tested with here.
    unit.Wear(false, true, false);
    unit.sprite = CreateBareTileSprite(window.battleMap.get(), 1, 2, 0, unit.tile, false, nullptr);
    // The target is the same tile one level up, so the movement shows in the sprite's height and
    // not in its tile.
    unit.path = {{1, {{2, 2, 8}}}};
    ASSERT_TRUE(unit.StartHoverClimb(1, {2, 2}));
    EXPECT_EQ(unit.ap, 100 - 8);
    ASSERT_EQ(unit.actionQueue.size(), 1u);
    // The climb is stored as the height to gain, negative because up is negative on the screen.
    EXPECT_EQ(unit.actionQueue.back().value, -100);
    EXPECT_TRUE(unit.IsHovering());

    // No take-off animation to wait for; then a quarter of the level height per quarter second.
    std::vector<int32_t> heights;
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        float dt = 0.25f;
        unit.RunMoveSegment(dt);
        heights.push_back(unit.sprite->drawOffset.y);
    }
    // The first frame is spent on the take-off. After -75 the unit lands and belongs to level 1,
    // so its offset returns to 0 instead of reaching -100.
    EXPECT_EQ(heights, (std::vector<int32_t>{0, -25, -50, -75, 0}));
    EXPECT_EQ(unit.level, 1);
    EXPECT_EQ(Cell(2, 2, 1).occupant, &unit);
    // The landing animation (none here) ends the segment and the walk.
    float dt = 0.25f;
    EXPECT_FALSE(unit.RunMoveSegment(dt));
    EXPECT_TRUE(unit.actionQueue.empty());
    EXPECT_FALSE(unit.IsHovering());
    // The sprite was made with a pointer to the battle map, so it is let go while that map still
    // stands.
    unit.sprite.reset();
}

// Whether the unit in the way has a path of its own decides the outcome: with one, the walker
// keeps its path and waits, without one it drops its path and stays where it is.
TEST_F(CharacterWalkTest, AWalkerWaitsForAMovingUnitInItsWayAndGivesUpOnAStandingOne)
{
    TestCharacter other{ICombatObject::kSidePlayer, 3, 2};
    other.combatWindow = &window;
    // The walker finds the other unit through the grid, so it has to be entered as occupant. It is
    // a local of this test and is taken out again at the end.
    other.SetOccupiedTiles(0, other.tile, true);
    unit.SetFacing(kFacingPlusX);
    unit.path = {{0, {{4, 2, kStepCost}, {3, 2, kStepCost}, {2, 2, 0}}}};
    unit.state = ICombatObject::kStateMoving;

    // The other unit walks on elsewhere: wait in state 2.
    other.path = {{0, {{3, 5, kStepCost}}}};
    EXPECT_FALSE(unit.UpdatePathWalk(kFrame));
    EXPECT_EQ(unit.state, ICombatObject::kStateMovingAlt);
    // A second call keeps waiting in the same state, so waiting does not use up the path.
    EXPECT_FALSE(unit.UpdatePathWalk(kFrame));
    EXPECT_EQ(unit.state, ICombatObject::kStateMovingAlt);
    EXPECT_FALSE(unit.path.empty());

    // It stopped there: the walk ends.
    other.path.clear();
    EXPECT_FALSE(unit.UpdatePathWalk(kFrame));
    EXPECT_TRUE(unit.path.empty());
    EXPECT_EQ(unit.tile, KW50::TPoint(2, 2));
    other.SetOccupiedTiles(0, other.tile, false);
}

} // namespace
} // namespace CharacterWalkTestFile
} // namespace Skarvelans
