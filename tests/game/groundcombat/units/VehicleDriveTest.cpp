/*
 * Checks how a vehicle drives: choosing a destination, turning, waiting for others, paying points,
 * previewing the path and crushing what it rolls over. Most tests either let SetMoveTarget plan a
 * path or hand the vehicle one from RowPath, then run DriveUntilDone and look at the tile, the
 * points and the grid's occupants. Paths are stored backwards, with the destination in front, both
 * for steps and for level segments. Place and ResetMap replace the vehicle, so references are
 * taken anew for each case.
 */
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/units/VehicleDriveFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace VehicleDriveTestFile
{
namespace
{

// The cost of each step of a hand-made path.
constexpr int16_t kStep = 4;
constexpr float kFrame = 0.1f;
// With frames of 0.1 s this is 20 seconds of driving, after which a stuck vehicle is given up.
constexpr int32_t kMostFrames = 200;

// A straight path along the row from the start (stored last, cost 0) to the destination (stored first).
tPath RowPath(int32_t onLevel, int32_t row, int32_t fromColumn, int32_t toColumn)
{
    // For row 2 from column 2 to 4 this yields (4, 2) and (3, 2) at 4 points each, then (2, 2) at
    // 0. Equal columns give the start alone. Columns and rows must fit in 8 bits.
    tPathSegment segment;
    segment.level = onLevel;
    // It walks from the destination back to the start, so the sign is the reverse of the driving
    // direction.
    for (int32_t x = toColumn; x != fromColumn; x += toColumn > fromColumn ? -1 : 1)
        segment.steps.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(row), kStep});
    segment.steps.push_back({static_cast<uint8_t>(fromColumn), static_cast<uint8_t>(row), 0});
    return {segment};
}

// The path must not be empty: both front calls rely on it.
KW50::TPoint Destination(const tPath& walked)
{
    return {walked.front().steps.front().x, walked.front().steps.front().y};
}

// Runs the drive's frames as the vehicle's update does (turning, driving, waiting) until the vehicle is idle
// or the frames run out; the frames run.
int32_t DriveUntilDone(CVehicle& driver)
{
    // The count includes the frame in which the loop ends, so a vehicle that is idle from the
    // start gives 1.
    int32_t frames = 0;
    while (frames < kMostFrames)
    {
        ++frames;
        // A turn has its own update; the drive goes on in a later frame, once the state has
        // changed.
        if (driver.state == ICombatObject::kStateTurning)
        {
            driver.UpdateTurning();
            continue;
        }
        if (driver.state != ICombatObject::kStateMoving && driver.state != CVehicle::kStateWaiting)
            break;
        // A false result alone does not mean the end, since a waiting vehicle returns it too. Only
        // when the state is still moving is the drive over, and the loop then sets idle, as the
        // drive itself leaves the state at moving.
        if (!driver.DriveAlongPath(kFrame) && driver.state == ICombatObject::kStateMoving)
        {
            driver.state = ICombatObject::kStateIdle;
            break;
        }
    }
    return frames;
}

// The limit is 9999 points. Entering a neighbour costs 4 times its factor, so 2499 gives 9996 and
// is accepted, while 2500 gives 10000 and leaves the vehicle without a path.
TEST_F(VehicleDriveTest, AnUnreachableTargetIsReplacedByItsCheapestReachableNeighbour)
{
    constexpr int32_t kAllDirections = tMoveLevel::kAllDirections;
    const struct
    {
        const char* name;
        KW50::TPoint start;
        // The entering factor of every neighbour of the target; 1 is the plain cost.
        int32_t neighbourFactor;
        bool closeStraightNeighbour;
        bool found;
        KW50::TPoint destination;
    } cases[] = {
        {"the straight neighbour is cheapest", {6, 2}, 1, false, true, {6, 5}},
        {"of two equal neighbours the first in order wins", {6, 2}, 1, true, true, {5, 5}},
        {"a neighbour at 9996 points is still driven to", {6, 4}, 2499, false, true, {6, 5}},
        {"every neighbour dearer than 9999 points: no drive", {6, 4}, 2500, false, false, {}},
    };
    const KW50::TPoint target(6, 6);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Costs and floors are changed in each case, so each starts on a new map.
        ResetMap();
        // A factor of 0 in all directions closes the target itself, which forces the search for a
        // neighbour.
        Cells().SetDirCosts(kAllDirections, 0, target.x, target.y);
        // The neighbours are the eight tiles around the target; the target keeps its 0.
        for (int32_t dy = -1; dy <= 1; ++dy)
        {
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                if ((dx != 0 || dy != 0) && c.neighbourFactor != 1)
                    Cells().SetDirCosts(kAllDirections, c.neighbourFactor, target.x + dx, target.y + dy);
            }
        }
        // Without a floor (6, 5) drops out. That leaves (5, 5) and (7, 5) at the same cost, and
        // the one on the left wins.
        if (c.closeStraightNeighbour)
            Cells().Cell(6, 5).hasFloor = 0;
        DriveTestVehicle& driver = Place(c.start);
        // Enough points to pay for the 9996 of the dearest accepted drive, so that points do not
        // decide the outcome.
        driver.ap = driver.maxAP = 20000;
        // Facing down the column: the way to the straight neighbour has no turn to pay.
        driver.facing = driver.DirectionTo(c.start, {c.start.x, c.start.y + 1});

        driver.SetMoveTarget(0, target, false, false);
        ASSERT_EQ(driver.path.empty(), !c.found);
        if (c.found)
        {
            EXPECT_EQ(Destination(driver.path), c.destination);
            DriveUntilDone(driver);
            EXPECT_EQ(driver.tile, c.destination);
        }
        else
        {
            // The frames are run even without a path, to show that the vehicle stays where it was.
            DriveUntilDone(driver);
            EXPECT_EQ(driver.tile, c.start);
        }
    }
}

// Directions are numbered 0 to 7 in a ring. From 0 to 4 both ways round are equally long, and the
// turn goes downward through 7. With points for two steps only, it ends at 6.
TEST_F(VehicleDriveTest, AHalfTurnGoesOneCompassStepAFramePayingEachAndStopsWhenThePointsRunOut)
{
    const struct
    {
        int32_t ap;
        std::vector<int32_t> facings;
        int32_t apLeft;
    } cases[] = {
        {10, {7, 6, 5, 4}, 10 - 4 * kTurnAP},
        {2 * kTurnAP, {7, 6}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ap);
        DriveTestVehicle& driver = Place({4, 4});
        driver.facing = driver.targetFacing = 0;
        driver.ap = c.ap;
        // TurnTo starts the turn and returns true; the steps are taken and paid in UpdateTurning.
        ASSERT_TRUE(driver.TurnTo(4));
        std::vector<int32_t> seen;
        for (int32_t frame = 0; frame < 10 && driver.state == ICombatObject::kStateTurning; ++frame)
        {
            // However long the frame, one step is taken.
            driver.UpdateTurning();
            // Only changes are noted, so a last frame that finds no points left adds nothing to
            // the list.
            if (seen.empty() || seen.back() != driver.facing)
                seen.push_back(driver.facing);
        }
        EXPECT_EQ(seen, c.facings);
        EXPECT_EQ(driver.ap, c.apLeft);
        EXPECT_EQ(driver.state, ICombatObject::kStateIdle);
        // A turn cut short gives up its goal: the target becomes the direction actually reached,
        // and no turn is left pending.
        EXPECT_EQ(driver.targetFacing, driver.facing);
        EXPECT_FALSE(driver.TurnTo(driver.facing)) << "facing that way already";
    }
}

// The size-2 vehicle on (2, 2) needs (4, 2) and (4, 3) for its step east, and the soldier stands
// on the second. It waits only while the soldier is turning and has a path; otherwise the drive is
// dropped.
TEST_F(VehicleDriveTest, AVehicleWaitsBehindATurningSoldierAndStopsBehindOneThatStands)
{
    const KW50::TPoint soldierTile(4, 3);
    enum Outcome
    {
        kDrivesOn,
        kGivesUp,
    };
    const struct
    {
        const char* name;
        int32_t soldierState;
        // What the soldier does while the vehicle waits: leaves the cells, or stays without a path.
        Outcome thenTheSoldier;
    } cases[] = {
        {"the turning soldier moves away", ICombatObject::kStateTurning, kDrivesOn},
        {"the turning soldier stays without a path", ICombatObject::kStateTurning, kGivesUp},
        {"a standing soldier", ICombatObject::kStateIdle, kGivesUp},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DriveTestVehicle& driver = Place({2, 2}, 2);
        // The soldier lives for one case but the grid outlives it, so each way out of the loop
        // must first remove the soldier from the grid.
        TestCharacter soldier{ICombatObject::kSidePlayer, soldierTile.x, soldierTile.y};
        soldier.combatWindow = &window;
        soldier.SetOccupiedTiles(0, soldierTile, true);
        soldier.state = c.soldierState;
        // A path leading out of the way, from column 4 to 6, is what makes waiting worthwhile.
        soldier.path = RowPath(0, 3, 4, 6);
        driver.path = RowPath(0, 2, 2, 3);
        driver.facing = driver.DirectionTo({2, 2}, {3, 2});
        driver.state = ICombatObject::kStateMoving;

        // False comes back both for waiting and for giving up; state and path tell the two apart.
        EXPECT_FALSE(driver.DriveAlongPath(kFrame));
        if (c.soldierState != ICombatObject::kStateTurning)
        {
            EXPECT_TRUE(driver.path.empty()) << "stopped at once";
            EXPECT_EQ(driver.tile, KW50::TPoint(2, 2));
            soldier.SetOccupiedTiles(0, soldierTile, false);
            continue;
        }
        EXPECT_EQ(driver.state, CVehicle::kStateWaiting);
        // The vehicle remembers the tile it wants while it is still standing on the old one.
        EXPECT_EQ(driver.enteringTile, KW50::TPoint(3, 2));
        EXPECT_FALSE(driver.DriveAlongPath(kFrame));
        EXPECT_EQ(driver.state, CVehicle::kStateWaiting) << "the soldier still has a path";
        EXPECT_FALSE(driver.path.empty());

        if (c.thenTheSoldier == kGivesUp)
        {
            // Without a path the soldier will not clear the cell, so the next frame ends the wait
            // and drops the vehicle's path too.
            soldier.path.clear();
            EXPECT_FALSE(driver.DriveAlongPath(kFrame));
            // The state returns to moving, not idle: ending the drive is left to the caller, as in
            // DriveUntilDone.
            EXPECT_EQ(driver.state, ICombatObject::kStateMoving);
            EXPECT_TRUE(driver.path.empty());
            EXPECT_EQ(driver.tile, KW50::TPoint(2, 2));
            soldier.SetOccupiedTiles(0, soldierTile, false);
            continue;
        }
        soldier.SetOccupiedTiles(0, soldierTile, false);
        // The frame is kept short so that the step has begun but not ended, which is when both
        // footprints are held.
        EXPECT_TRUE(driver.DriveAlongPath(0.01f));
        EXPECT_EQ(driver.state, ICombatObject::kStateMoving);
        // The footprint ahead is reserved from the start of the step; the one left behind is kept.
        for (const KW50::TPoint cell :
             {KW50::TPoint(2, 2), KW50::TPoint(2, 3), KW50::TPoint(4, 2), KW50::TPoint(4, 3)})
            EXPECT_EQ(OccupantAt(cell.x, cell.y), &driver) << cell.x << "," << cell.y;
        // Once the step is complete, column 2 is released and only the new footprint remains.
        DriveUntilDone(driver);
        EXPECT_EQ(driver.tile, KW50::TPoint(3, 2));
        EXPECT_EQ(OccupantAt(2, 2), nullptr);
        EXPECT_EQ(OccupantAt(2, 3), nullptr);
        for (const KW50::TPoint cell :
             {KW50::TPoint(3, 2), KW50::TPoint(4, 2), KW50::TPoint(3, 3), KW50::TPoint(4, 3)})
            EXPECT_EQ(OccupantAt(cell.x, cell.y), &driver) << cell.x << "," << cell.y;
        EXPECT_EQ(driver.placedOnMap, 1);
    }
}

// The path goes on over stairs that do exist in the grid, yet the vehicle stops at their foot and
// drops the rest. Only the step to (3, 2) is paid: 100 - 4 = 96.
TEST_F(VehicleDriveTest, ADriveEndsWhereThePathChangesLevel)
{
    AddLevel();
    constexpr int32_t kStairsCost = 8;
    window.movementGrid->AddLink(0, 3, 2, 1, 4, 2, kStairsCost);
    DriveTestVehicle& driver = Place({2, 2});
    driver.path = RowPath(0, 2, 2, 3);
    // Segments are stored last first like steps, so the upper level goes in front.
    driver.path.insert(driver.path.begin(), tPathSegment{1, {{4, 2, kStep}}});
    driver.facing = driver.DirectionTo({2, 2}, {3, 2});
    driver.state = ICombatObject::kStateMoving;

    DriveUntilDone(driver);

    EXPECT_EQ(driver.tile, KW50::TPoint(3, 2));
    EXPECT_EQ(driver.level, 0);
    EXPECT_TRUE(driver.path.empty());
    EXPECT_EQ(OccupantAt(3, 2), &driver);
    EXPECT_EQ(OccupantAt(2, 2), nullptr);
    EXPECT_EQ(driver.ap, 100 - kStep) << "the step onto the other level was not paid";
}

// The vehicle plans all the way to (6, 2) but marks (4, 2) as a stop. There it looks once more and
// plans the remaining two steps.
TEST_F(VehicleDriveTest, ADriveIntoUnexploredGroundStopsAtItsEdgeToLookAndPlansTheRestAgain)
{
    // The fixture's UpdateVision only counts its calls and explores nothing.
    for (const int32_t x : {5, 6})
        window.battleMap->GetCell(0, 2, x).flags[0] = 0;
    DriveTestVehicle& driver = Place({2, 2});
    driver.facing = driver.DirectionTo({2, 2}, {3, 2});

    driver.SetMoveTarget(0, {6, 2}, false, false);
    EXPECT_EQ(driver.pathStopLevel, 0);
    EXPECT_EQ(driver.pathStopTile, KW50::TPoint(4, 2)) << "the last explored tile";
    DriveUntilDone(driver);

    EXPECT_EQ(driver.tile, KW50::TPoint(6, 2));
    // A look on entering each of the four tiles, and one more from the edge before driving on.
    EXPECT_EQ(driver.visionUpdates, 5);
    // Planning again costs nothing: each of the four steps is paid once.
    EXPECT_EQ(driver.ap, 100 - 4 * kMoveAP);
}

// Free points are those left after the reserve. With 10 points, a reserve of 8 leaves 2, too few
// for a step of 4; a reserve of 6 leaves exactly 4, which is enough.
TEST_F(VehicleDriveTest, AStepIsBegunOnlyWithFreePointsForItEvenWhenTheReserveMayBeSpent)
{
    const struct
    {
        int32_t reserved;
        KW50::TPoint reached;
        int32_t apLeft;
    } cases[] = {
        // Kept as the rules have it: the free points are asked for even when the drive may use the reserve.
        {8, {2, 2}, 10},
        {6, {3, 2}, 10 - kStep},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reserved);
        DriveTestVehicle& driver = Place({2, 2});
        driver.ap = 10;
        driver.reservedAP = c.reserved;
        // Zero lets the drive use the reserve, which has no effect on whether a step may begin.
        driver.moveKeepsReserve = 0;
        driver.path = RowPath(0, 2, 2, 3);
        driver.facing = driver.DirectionTo({2, 2}, {3, 2});
        driver.state = ICombatObject::kStateMoving;
        DriveUntilDone(driver);
        EXPECT_EQ(driver.tile, c.reached);
        EXPECT_EQ(driver.ap, c.apLeft);
        // The path is dropped in both cases, so a refused step does not stay pending.
        EXPECT_TRUE(driver.path.empty());
    }
}

// The exit at (4, 3) is not on the path of the vehicle's own tile. From (3, 2) the footprint
// covers columns 3 and 4 and rows 2 and 3, which reaches it, and the two steps left are abandoned.
TEST_F(VehicleDriveTest, AVehicleWhoseFootprintReachesAnExitLeavesTheBattlefield)
{
    Cells().Cell(4, 3).escapeCell = 1;
    DriveTestVehicle& driver = Place({2, 2}, 2);
    driver.path = RowPath(0, 2, 2, 5);
    driver.facing = driver.DirectionTo({2, 2}, {3, 2});
    driver.state = ICombatObject::kStateMoving;

    DriveUntilDone(driver);

    EXPECT_EQ(driver.tile, KW50::TPoint(3, 2)) << "its footprint covers the exit after one step";
    EXPECT_EQ(driver.leftBattlefield, 1);
    EXPECT_TRUE(driver.path.empty());
    EXPECT_EQ(driver.state, ICombatObject::kStateIdle);
}

// The label is the points left after turn and steps: 10 - 2 x 4 = 2, and with a half turn first 10
// - 4 - 8 = -2. A negative result is still shown, with other values behind it. A question mark
// replaces the number when the path enters unexplored ground.
TEST_F(VehicleDriveTest, ThePreviewMarksEveryFootprintCellOnceAndLabelsThePointsLeft)
{
    const struct
    {
        const char* name;
        bool facingAway;
        bool lastUnexplored;
        std::string label;
    } cases[] = {
        {"two steps of 4 points", false, false, "ShowPathCost(2, 1 1 1 1)"},
        {"a half turn of 4 points first", true, false, "ShowPathCost(-2, 1 0 0 1)"},
        {"into unexplored ground", false, true, "ShowPathCost(?, 1 1 1 1)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetMap();
        // The recorder is shared by the cases, so the label of the last one is removed first.
        player.calls.clear();
        DriveTestVehicle& driver = Place({2, 2}, 2);
        driver.ap = 10;
        // Swapping the two columns turns the vehicle's back to the path.
        driver.facing = driver.DirectionTo({c.facingAway ? 3 : 2, 2}, {c.facingAway ? 2 : 3, 2});
        if (c.lastUnexplored)
            window.battleMap->GetCell(0, 2, 4).flags[0] = 0;

        driver.ShowPathPreview(RowPath(0, 2, 2, 4));

        std::vector<std::string> marked;
        for (const std::shared_ptr<CTileSprite>& marker : driver.overlaySprites)
            marked.push_back(std::to_string(marker->tile.x) + "," + std::to_string(marker->tile.y));
        // Three footprints of four cells overlap in four, which leaves eight markers. They run
        // from the start outward, although the path is stored from the destination.
        EXPECT_EQ(marked, (std::vector<std::string>{"2,2", "3,2", "2,3", "3,3", "4,2", "4,3", "5,2", "5,3"}));
        EXPECT_EQ(player.calls, (std::vector<std::string>{c.label}));
        // Clearing the path also removes its markers.
        driver.ClearPath();
        EXPECT_TRUE(driver.overlaySprites.empty());
    }
}

// A vehicle pays a change of level by its link; where there is none (it cannot climb) the preview adds
// nothing for it.
TEST_F(VehicleDriveTest, ThePreviewPricesAChangeOfLevelByItsLinkAndNothingWithoutOne)
{
    // The second level must exist before a link can lead to it.
    AddLevel();
    for (int32_t x = 0; x < 8; ++x)
        window.battleMap->GetCell(1, 2, x).flags[0] = 1;
    const struct
    {
        const char* name;
        bool link;
        // Both labels include 4 points for the step along the row and 4 for the step stored on the
        // upper level: 30 - 8 = 22. The link's 8 points bring that down to 14.
        std::string label;
    } cases[] = {
        {"stairs of 8 points", true, "ShowPathCost(14, 1 1 1 1)"},
        {"no link", false, "ShowPathCost(22, 1 1 1 1)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        player.calls.clear();
        // The map is kept between the cases, so the link of the first would otherwise still be
        // there in the second.
        window.movementGrid->RemoveLink(0, 3, 2);
        if (c.link)
        {
            ASSERT_TRUE(window.movementGrid->AddLink(0, 3, 2, 1, 4, 2, 8));
        }
        DriveTestVehicle& driver = Place({2, 2});
        driver.ap = 30;
        driver.facing = driver.DirectionTo({2, 2}, {3, 2});
        tPath drive = RowPath(0, 2, 2, 3);
        drive.insert(drive.begin(), tPathSegment{1, {{4, 2, kStep}}});

        driver.ShowPathPreview(drive);

        EXPECT_EQ(player.calls, (std::vector<std::string>{c.label}));
        driver.ClearPath();
    }
}

// Map objects of wall types 2, 3 and 4 on a size-2 vehicle's footprint, and objects on its outer edge.
class VehicleCrushTest : public VehicleDriveTest
{
protected:
    void TearDown() override
    {
        // The objects are released before the base takes down the map they were created on.
        sprites.clear();
        VehicleDriveTest::TearDown();
    }
    // Creates a one-state object of the given wall type and orientation on the tile, and keeps
    // both it and its definition alive in the fixture. The returned pointer lets a test read the
    // hit points after the vehicle has passed.
    std::shared_ptr<CTileSprite> Put(const KW50::TPoint& at, int32_t wallType, int32_t orientation)
    {
        tSpectreState state;
        state.hp = kHitPoints;
        state.wallType = wallType;
        state.orientation = orientation;
        auto definition = std::make_unique<CSpectre>("object", "object", 1, 1);
        definition->AddState("default", state);
        definition->CompleteStates();
        // The definition is passed as a plain pointer; moving its owner into the list below does
        // not change its address.
        std::shared_ptr<CTileSprite> object = CreateTileSprite(
            window.battleMap.get(), nullptr, definition.get(), CTileSprite::kKindMapTile, 5, 0, at, true);
        object->hitPoints = kHitPoints;
        definitions.push_back(std::move(definition));
        sprites.push_back(object);
        return object;
    }

    static constexpr int32_t kHitPoints = 5;
    // Declared before the sprites, so it is destroyed after them and the definitions outlast the
    // objects that show them.
    std::vector<std::unique_ptr<CSpectre>> definitions;
    std::vector<std::shared_ptr<CTileSprite>> sprites;
};

// Weight decides about walls, hovering about fences. An object on the rim of the footprint is
// judged by the way it faces as well.
TEST_F(VehicleCrushTest, WhatAVehicleCrushesDependsOnItsWeightAndHoveringAndSparesOutwardFaces)
{
    const struct
    {
        const char* name;
        bool heavy;
        bool hovers;
        // Crushed: the fence (2), the low wall (3), the tall wall (4).
        bool fence;
        bool lowWall;
        bool tallWall;
    } cases[] = {
        {"light", false, false, true, false, false},
        {"heavy", true, false, true, true, true},
        // Kept as the rules have it: a heavy hovering vehicle passes over fences yet breaks walls.
        {"heavy and hovering", true, true, false, true, true},
        {"light and hovering", false, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The map goes before the definitions its objects show.
        sprites.clear();
        ResetMap();
        definitions.clear();
        // Put uses layer 5, so its objects lie above the base layers.
        window.battleMap->maxBaseLayer = 2;
        // The footprint of a size-2 vehicle on (2, 2) covers columns 2..3 and rows 2..3.
        const auto fence = Put({2, 2}, tSpectreState::kWallCrushing, 0);
        const auto lowWall = Put({3, 2}, tSpectreState::kWallCrushingHeavy, 0);
        const auto tallWall = Put({2, 3}, tSpectreState::kWallTall, 0);
        // On the last column facing out, and facing in.
        const auto outward = Put({3, 3}, tSpectreState::kWallCrushing, 4);
        // This wall type is crushed by all four vehicles, the light hovering one included, so its
        // orientation and tile are what is being tested.
        const auto inward = Put({3, 3}, tSpectreState::kWallPassableSoldiers, 2);
        const auto beside = Put({4, 3}, tSpectreState::kWallPassableSoldiers, 0);
        // The vehicle starts one column to the west, so SetPosition moves it by a single tile onto
        // the prepared footprint.
        DriveTestVehicle& driver = Place({1, 2}, 2);
        driver.isHeavy = c.heavy ? 1 : 0;
        driver.plating.hovering = c.hovers ? 1 : 0;

        driver.SetPosition(0, {2, 2});

        // Any loss of hit points counts as crushed; the amount of damage is not checked.
        EXPECT_EQ(fence->hitPoints < kHitPoints, c.fence);
        EXPECT_EQ(lowWall->hitPoints < kHitPoints, c.lowWall);
        EXPECT_EQ(tallWall->hitPoints < kHitPoints, c.tallWall);
        EXPECT_EQ(outward->hitPoints, kHitPoints) << "faces out of the footprint";
        EXPECT_LT(inward->hitPoints, kHitPoints) << "faces into the footprint";
        EXPECT_EQ(beside->hitPoints, kHitPoints) << "off the footprint";
        EXPECT_EQ(driver.movedThisTurn, 1);
        // SetPosition moves the registered footprint as well: column 1 is freed and column 3 is
        // taken.
        EXPECT_EQ(OccupantAt(1, 2), nullptr);
        EXPECT_EQ(OccupantAt(3, 3), &driver);
    }
}

} // namespace
} // namespace VehicleDriveTestFile
} // namespace Skarvelans
