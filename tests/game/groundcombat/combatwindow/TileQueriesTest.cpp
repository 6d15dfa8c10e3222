/*
 * Checks how the combat window turns map contents into movement and sight data, and the queries
 * built on the map: passable and free tiles, smoke, doors, units, buildings and marked cells. Each
 * tile has one movement cell and 3 x 3 sight cells. A test places sprites made from its own
 * definitions or sets map fields, calls UpdateTile, UpdateTileGas or UpdateAllTiles, and then
 * reads the grids. Several tests write movement cells directly after the update instead.
 * TileUnitsTest adds units of both sides for the lookups that need them.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/combatwindow/TileTables.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <vector>

namespace Skarvelans
{
namespace TileQueriesTestFile
{
namespace
{

using KW50::TPoint;

// A battle of kWidth x kHeight tiles on two levels with its movement and sight grids, and tile objects made
// from definitions the test writes.
class TileQueriesTest : public testing::Test
{
protected:
    // Width and height differ, so a query that mixes up x and y reaches a wrong cell or leaves the
    // map.
    static constexpr int32_t kWidth = 6;
    static constexpr int32_t kHeight = 5;
    // Straight and diagonal steps cost different amounts, so a step's cost shows which kind it is.
    static constexpr int32_t kMoveAP = 4;
    static constexpr int32_t kMoveAPDiagonal = 6;
    static constexpr int32_t kTurnAP = 1;
    // The layer for objects that stand on a tile, as opposed to layer 0, whose objects make its
    // floor. It is not a level; Place takes that separately.
    static constexpr int32_t kUpper = 1;

    void SetUp() override
    {
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        // The costs are set before any tile is updated, because UpdateTile writes them into the
        // movement cells.
        config->moveAP = kMoveAP;
        config->moveAPDiagonal = kMoveAPDiagonal;
        config->turnAP = kTurnAP;
        window = std::make_unique<RecordingGroundCombatWindow>();
        window->battleMap = std::make_unique<CBattleMap>(kWidth, kHeight, window.get());
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), window->battleMap.get());
        window->visionGrid = std::make_unique<CVisionGrid>(kWidth * 3, kHeight * 3);
        // Map, movement grid and sight grid are indexed by the same level number, so each gets its
        // level in the same round.
        for (int32_t level = 0; level < 2; ++level)
        {
            window->battleMap->AddLevel();
            window->movementGrid->AddLevel(kWidth, kHeight);
            window->visionGrid->AddLevel();
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    Map().GetCell(level, y, x).flags[0] = 1;
        }
    }
    void TearDown() override
    {
        // The window goes before the config, the reverse of SetUp.
        window.reset();
        config.reset();
    }

    CBattleMap& Map() { return *window->battleMap; }
    // Takes x before y, as the sight grid does, while the map's GetCell takes level, row, column.
    // Swapping them compiles without complaint.
    tMoveCell& Move(const TPoint& tile, int32_t level = 0)
    {
        return window->movementGrid->GetLevel(level)->Cell(tile.x, tile.y);
    }
    // sx and sy run from 0 to 2 within the tile, so the middle of tile (2, 2) is sub-tile (7, 7).
    tVisionCell& Sub(const TPoint& tile, int32_t sx, int32_t sy, int32_t level = 0)
    {
        return window->visionGrid->Cell(static_cast<uint32_t>(level), 3 * tile.x + sx, 3 * tile.y + sy);
    }
    tVisionMarks& SubMarks(const TPoint& tile, int32_t sx, int32_t sy, int32_t level = 0)
    {
        return window->visionGrid->CellMarks(static_cast<uint32_t>(level), 3 * tile.x + sx, 3 * tile.y + sy);
    }

    // A path score of 0 closes a step and a higher one multiplies its cost. The visibility score
    // ends up in a sub-tile's openness and the bullet score in its sightFactor, which is easy to
    // mix up in the checks below. A score of 1 is open and 0 is blocked.
    static tSpectreState State(int32_t orientation, int32_t pathScore, float visibility, float bullet)
    {
        tSpectreState state;
        state.orientation = orientation;
        state.pathScore = pathScore;
        state.visibilityScore = visibility;
        state.bulletScore = bullet;
        state.hp = 100;
        return state;
    }
    // A definition of one tile whose states are the named ones, the first the default.
    CSpectre* Define(const std::vector<std::pair<const char*, tSpectreState>>& states)
    {
        definitions.push_back(std::make_unique<CSpectre>("test", "test", 1, 1));
        for (const auto& [name, state] : states)
            definitions.back()->AddState(name, state);
        return definitions.back().get();
    }
    std::shared_ptr<CTileSprite> Place(CSpectre* definition, int32_t layer, const TPoint& tile,
                                       int32_t level = 0)
    {
        return CreateTileSprite(&Map(), nullptr, definition, CTileSprite::kKindMapTile, layer, level, tile,
                                false);
    }
    std::shared_ptr<CTileSprite> PlaceFloor(const TPoint& tile, int32_t level = 0)
    {
        return Place(Define({{"default", State(0, 1, 1.0f, 1.0f)}}), 0, tile, level);
    }
    // Covers level 0 with one shared definition. The grids are not updated here, so the caller has
    // to do that before it reads them.
    void FloorEverywhere()
    {
        CSpectre* floor = Define({{"default", State(0, 1, 1.0f, 1.0f)}});
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                Place(floor, 0, TPoint(x, y));
    }
    std::vector<int32_t> ClosedSteps(const TPoint& tile)
    {
        std::vector<int32_t> closed;
        // Counts a step as closed only at a pass value of exactly 0, and lists the directions in
        // rising order so the result can be compared with a written list.
        for (int32_t d = 0; d < tMoveCell::kDirections; ++d)
            if (Move(tile).dirPassable[static_cast<size_t>(d)] == 0)
                closed.push_back(d);
        return closed;
    }
    // The nine blocker identities of a tile.
    std::set<int32_t> Blockers(const TPoint& tile)
    {
        std::set<int32_t> ids;
        for (int32_t sx = 0; sx < 3; ++sx)
            for (int32_t sy = 0; sy < 3; ++sy)
                ids.insert(Sub(tile, sx, sy).objectId);
        // A set drops repeats, so a single member means that all nine sub-tiles name the same
        // blocker.
        return ids;
    }

    // Sprites are placed with raw pointers to these definitions. The unique_ptr keeps each address
    // fixed while the vector grows, and as the first member declared here the vector is destroyed
    // last.
    std::vector<std::unique_ptr<CSpectre>> definitions;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<RecordingGroundCombatWindow> window;
};

// Compares a tile that has a floor with cells that have nothing on them. The floor gives its own
// serial to the sub-tiles, while an empty cell gets a new number with each update, so no two of
// them pass for the same obstacle.
TEST_F(TileQueriesTest, AFloorIsWalkableAndOpenAndAnEmptyCellIsANewObstacleOfItsOwn)
{
    const TPoint floorTile(1, 1);
    const std::shared_ptr<CTileSprite> floor = PlaceFloor(floorTile);
    window->UpdateTile(0, floorTile);
    EXPECT_EQ(Move(floorTile).hasFloor, 1);
    EXPECT_EQ(Move(floorTile).dirPassable, (std::array<int32_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    // Direction 0 is a straight step and costs 4, direction 7 a diagonal one at 6.
    EXPECT_EQ(Move(floorTile).dirCost[0], kMoveAP);
    EXPECT_EQ(Move(floorTile).dirCost[7], kMoveAPDiagonal);
    EXPECT_EQ(Move(floorTile).sideValue, (std::array<int32_t, 9>{}));
    ASSERT_NE(floor->blockerSerial, 0u);
    EXPECT_EQ(Blockers(floorTile), (std::set<int32_t>{static_cast<int32_t>(floor->blockerSerial)}));
    EXPECT_FLOAT_EQ(Sub(floorTile, 2, 1).openness, 1.0f);
    EXPECT_FLOAT_EQ(Sub(floorTile, 2, 1).sightFactor, 1.0f);
    EXPECT_EQ(Sub(floorTile, 0, 0).hasFloor, 1);

    const TPoint empty(2, 1);
    const TPoint otherEmpty(3, 1);
    window->UpdateTile(0, empty);
    window->UpdateTile(0, otherEmpty);
    EXPECT_EQ(Move(empty).hasFloor, 0);
    // An empty cell reads 1.1, above the 1.0 of an open floor, so the two can be told apart by
    // value too.
    EXPECT_FLOAT_EQ(Sub(empty, 1, 2).openness, 1.1f);
    EXPECT_FLOAT_EQ(Sub(empty, 1, 2).sightFactor, 1.1f);
    ASSERT_EQ(Blockers(empty).size(), 1u);
    EXPECT_NE(*Blockers(empty).begin(), 0);
    EXPECT_NE(Blockers(empty), Blockers(otherEmpty));
    EXPECT_NE(Blockers(empty), Blockers(floorTile));
    // The same tile updated again takes a fresh stamp.
    const std::set<int32_t> before = Blockers(empty);
    window->UpdateTile(0, empty);
    EXPECT_NE(Blockers(empty), before);
}

TEST_F(TileQueriesTest, AnObjectCoversThePartOfTheTileItsOrientationNames)
{
    // Orientation 0 fills the tile, 1 to 4 are its sides and 5 to 8 its corners. A sub-tile's
    // number is 3 * sx + sy, so side 1 covers 2, 5 and 8, the high-y edge, and closes the straight
    // step there and both diagonals beside it. A corner covers one sub-tile and closes one
    // diagonal.
    const struct
    {
        int32_t orientation;
        std::vector<int32_t> closedSteps;
        std::vector<int32_t> blockedSubTiles;
        size_t wallSlot;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {1, {3, 6, 7}, {2, 5, 8}, 4},
        {2, {2, 5, 6}, {0, 1, 2}, 3},
        {3, {1, 4, 5}, {0, 3, 6}, 2},
        {4, {0, 4, 7}, {6, 7, 8}, 1},
        {5, {4}, {6}, 5},
        {6, {7}, {8}, 8},
        {7, {6}, {2}, 7},
        {8, {5}, {0}, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        const TPoint tile(2, 2);
        // The cases share one tile, so the wall of the case before has to go first. That takes the
        // floor with it, which is then laid again.
        Map().ClearCellSprites(0, tile.y, tile.x);
        PlaceFloor(tile);
        tSpectreState wall = State(c.orientation, 0, 0.0f, 0.0f);
        wall.wallType = tSpectreState::kWallCrushing;
        Place(Define({{"default", wall}}), kUpper, tile);
        window->UpdateTile(0, tile);
        EXPECT_EQ(ClosedSteps(tile), c.closedSteps);
        std::vector<int32_t> blocked;
        for (int32_t i = 0; i < 9; ++i)
            if (Sub(tile, i / 3, i % 3).openness == 0.0f)
                blocked.push_back(i);
        EXPECT_EQ(blocked, c.blockedSubTiles);
        // The whole array is compared, so a wall written to a second slot as well as the right one
        // would fail.
        std::array<int32_t, 9> walls{};
        walls[c.wallSlot] = tSpectreState::kWallCrushing;
        EXPECT_EQ(Move(tile).sideValue, walls);
    }
}

// The value maps keep their step answers from turn to turn while the terrain stays the same: a wall that
// falls (its tile updated) must be asked about again, and so must one that is built.
TEST_F(TileQueriesTest, StepAnswersKeptForTheValueMapsAreAskedAgainOnceATileChanges)
{
    FloorEverywhere();
    const TPoint wallTile(2, 2);
    tSpectreState wall = State(0, 0, 0.0f, 0.0f);
    wall.wallType = tSpectreState::kWallCrushing;
    CSpectre* wallDefinition = Define({{"default", wall}});
    Place(wallDefinition, kUpper, wallTile);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            window->UpdateTile(0, TPoint(x, y));
    const CMovementGrid& grid = *window->movementGrid;
    // This predicate keeps no answers and so gives the truth to compare with. It is asked first at
    // the early stages, so that a wrong map is not mistaken for a stale answer.
    const AIUtility::UnitBlockedPredicate plain(grid);
    AIUtility::StepAnswers kept;
    // Each call makes a new predicate over the same store, so an answer can only survive through
    // that store. The step asked about goes from (1, 2) to (2, 2) on level 0.
    auto keptAnswer = [&]
    { return AIUtility::RememberingUnitBlockedPredicate(grid, &kept).IsBlocked(0, 1, 2, 2, 2, 0.0); };
    ASSERT_TRUE(plain.IsBlocked(0, 1, 2, 2, 2, 0.0)) << "the wall blocks the step into its tile";
    EXPECT_TRUE(keptAnswer());

    Map().ClearCellSprites(0, wallTile.y, wallTile.x);
    PlaceFloor(wallTile);
    // Nothing here clears the store by hand. Updating the tile has to be enough to make the
    // answers kept so far void.
    window->UpdateTile(0, wallTile);
    ASSERT_FALSE(plain.IsBlocked(0, 1, 2, 2, 2, 0.0));
    EXPECT_FALSE(keptAnswer()) << "the fallen wall's answer was kept";

    Place(wallDefinition, kUpper, wallTile);
    window->UpdateTile(0, wallTile);
    EXPECT_TRUE(keptAnswer()) << "the open step's answer was kept";
}

TEST_F(TileQueriesTest, AHighYWallClosesTheThreeStepsThatEnterThroughItAndLeavesTheTileStandable)
{
    FloorEverywhere();
    const TPoint walled(2, 2);
    // No "wallType": the wall closes the steps and puts nothing in the wall slot.
    Place(Define({{"default", State(1, 0, 0.0f, 0.0f)}}), kUpper, walled);
    window->UpdateAllTiles();
    EXPECT_EQ(Move(walled).sideValue[4], 0);
    EXPECT_TRUE(window->IsTilePassable(0, walled.x, walled.y, 1, false));
    // Tries the step into the walled tile from each of its eight neighbours. The wall lies on the
    // high-y side, so only the three neighbours with dy = 1 are turned away.
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            if (dx == 0 && dy == 0)
                continue;
            const TPoint from(walled.x + dx, walled.y + dy);
            // The cost is read from the search just made, so GetSearchCost has to follow its own
            // FindPath before another search runs.
            ASSERT_TRUE(window->movementGrid->FindPath(0, from.x, from.y, 0, walled.x, walled.y, false, false,
                                                       false, false, 1, nullptr, false, false));
            // A step from the high-y side must go round.
            const bool direct = window->movementGrid->GetSearchCost(0, walled.x, walled.y) <= kMoveAPDiagonal;
            // A single step costs 4 or 6 and the cheapest detour two straight steps, 8. A cost of
            // at most 6 therefore proves a direct step.
            EXPECT_EQ(direct, dy != 1) << dx << "," << dy;
        }
    }
}

TEST_F(TileQueriesTest, PassValuesMergeWithAZeroClosingForGoodAndTheDearestObjectSettingTheCost)
{
    // Both orders are tried because neither "the last one wins" nor a plain maximum is right: 2
    // and 3 give 3 either way, but 0 and 5 give 0. The merged value times 4 is the cost of a
    // straight step, so 3 makes 12.
    const struct
    {
        const char* name;
        std::vector<int32_t> scores;
        int32_t merged;
    } cases[] = {
        {"cheapest first", {2, 3}, 3},
        {"dearest first", {3, 2}, 3},
        {"a zero first", {0, 5}, 0},
        {"a zero last", {5, 0}, 0},
    };
    for (const auto& c : cases)
    {
        const TPoint tile(1, 1);
        Map().ClearCellSprites(0, tile.y, tile.x);
        for (int32_t score : c.scores)
            Place(Define({{"default", State(0, score, 1.0f, 1.0f)}}), kUpper, tile);
        window->UpdateTile(0, tile);
        EXPECT_EQ(Move(tile).dirPassable[2], c.merged) << c.name;
        EXPECT_EQ(Move(tile).dirCost[2], c.merged * kMoveAP) << c.name;
    }
}

// Places two objects with the same bullet score of 0.5 on one tile. The tie leaves the first as
// the blocker, so its serial, hit points and flags are reported, while openness takes the smaller
// visibility, 0.2, from the second.
TEST_F(TileQueriesTest, TheEarlierOfTwoEqualShotStoppersStaysTheBlockerWhileSightTakesTheSmaller)
{
    const TPoint tile(3, 2);
    tSpectreState crate = State(0, 1, 0.6f, 0.5f);
    crate.isCover = true;
    crate.isCollapsibleTile = true;
    const std::shared_ptr<CTileSprite> first = Place(Define({{"default", crate}}), kUpper, tile);
    first->hitPoints = 30;
    tSpectreState glass = State(0, 1, 0.2f, 0.5f);
    // The pane differs from the crate in its window flag and hit points, so the fields read below
    // show which of the two they came from.
    glass.isWindow = true;
    glass.hp = 0;
    const std::shared_ptr<CTileSprite> second = Place(Define({{"default", glass}}), kUpper, tile);
    window->UpdateTile(0, tile);
    const tVisionCell& sub = Sub(tile, 1, 1);
    EXPECT_EQ(sub.objectId, static_cast<int32_t>(first->blockerSerial));
    EXPECT_FLOAT_EQ(sub.sightFactor, 0.5f);
    EXPECT_FLOAT_EQ(sub.openness, 0.2f);
    EXPECT_EQ(sub.tileByte1, 1) << "cover";
    EXPECT_EQ(sub.penetrable, 0) << "window";
    EXPECT_EQ(sub.stopsHypervelocity, 0) << "indestructible";
    // This is what the sprite has left, 30, and not the 100 its state started with.
    EXPECT_EQ(sub.penetrationCost, 30);
    EXPECT_EQ(sub.tileByte3, 1) << "structural";
}

TEST_F(TileQueriesTest, AnUnbrokenWindowHoldsUntilItsDamagedThreshold)
{
    // An unbroken pane lasts until it drops to the damaged state's 60 points: with 100 it has 40
    // to lose, and with 50 the result is 0, not -10. Once damaged there is no threshold left and
    // the full 50 count.
    const struct
    {
        const char* state;
        int32_t spriteHitPoints;
        int32_t hitPoints;
    } cases[] = {{"default", 100, 40}, {"default", 50, 0}, {"damaged", 50, 50}};
    for (const auto& c : cases)
    {
        const TPoint tile(4, 3);
        Map().ClearCellSprites(0, tile.y, tile.x);
        tSpectreState window100 = State(1, 0, 0.9f, 0.8f);
        window100.isWindow = true;
        tSpectreState cracked = window100;
        cracked.hp = 60;
        const std::shared_ptr<CTileSprite> pane =
            Place(Define({{"default", window100}, {"damaged", cracked}}), kUpper, tile);
        pane->SetState(c.state);
        // Set after SetState, so that the value holds whatever the change of state did to the hit
        // points.
        pane->hitPoints = c.spriteHitPoints;
        window->UpdateTile(0, tile);
        EXPECT_EQ(Sub(tile, 1, 2).penetrationCost, c.hitPoints) << c.state << " " << c.spriteHitPoints;
        EXPECT_EQ(Sub(tile, 1, 2).penetrable, 1);
        // The pane covers only the high-y edge, so the middle sub-tile of the same tile has
        // nothing to penetrate.
        EXPECT_EQ(Sub(tile, 1, 1).penetrationCost, 0) << "uncovered";
    }
}

// Puts a fence, grass and a door on three different sides of one tile, so their marks in the
// movement cell cannot hide each other, then repeats the check with the door open and with fence
// and door as ground.
TEST_F(TileQueriesTest, StandingObjectsSetWallsVaultingGrassAndDoorsButOnlyFloorsMakeTheTileWalkable)
{
    const TPoint tile(1, 3);
    tSpectreState fence = State(2, 1, 1.0f, 1.0f);
    fence.isVaultable = true;
    fence.wallType = tSpectreState::kWallPassableSoldiers;
    tSpectreState grass = State(4, 1, 1.0f, 1.0f);
    grass.isCrushableGrass = true;
    tSpectreState closedDoor = State(1, 1, 0.0f, 0.3f);
    tSpectreState openDoor = closedDoor;
    openDoor.isPlayerOnlyDoor = true;
    Place(Define({{"default", fence}}), kUpper, tile);
    Place(Define({{"default", grass}}), kUpper, tile);
    const std::shared_ptr<CTileSprite> door =
        Place(Define({{"default", closedDoor}, {"open", openDoor}}), kUpper, tile);
    window->UpdateTile(0, tile);
    EXPECT_EQ(Move(tile).hasFloor, 0) << "nothing on a base layer";
    EXPECT_EQ(Move(tile).sideValue[3], tSpectreState::kWallPassableSoldiers);
    // The vaultable list has the four sides alone, so wall slot 3 is index 2 here. The grass, door
    // and wall lists keep index 0 for the whole tile and are read by the slot itself.
    EXPECT_EQ(Move(tile).vaultable, (std::array<uint8_t, 4>{0, 0, 1, 0}));
    EXPECT_EQ(Move(tile).crushableGrass, (std::array<uint8_t, 9>{0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Move(tile).doorValue, (std::array<int32_t, 5>{0, 0, 0, 0, tMoveCell::kDoorClosed}));
    EXPECT_EQ(Move(tile).playerOnlyDoor, (std::array<uint8_t, 5>{}));

    // The player-only flag belongs to the open state of this definition, so it shows up once the
    // door is open. The marks follow the sprite's current state, not its default.
    ASSERT_TRUE(door->SetState("open"));
    PlaceFloor(tile);
    window->UpdateTile(0, tile);
    EXPECT_EQ(Move(tile).hasFloor, 1);
    EXPECT_EQ(Move(tile).doorValue, (std::array<int32_t, 5>{0, 0, 0, 0, tMoveCell::kDoorOpen}));
    EXPECT_EQ(Move(tile).playerOnlyDoor, (std::array<uint8_t, 5>{0, 0, 0, 0, 1}));

    // The same objects on a base layer are ground: no walls, no doors.
    Map().ClearCellSprites(0, tile.y, tile.x);
    Place(Define({{"default", fence}}), 0, tile);
    Place(Define({{"default", closedDoor}, {"open", openDoor}}), 0, tile);
    window->UpdateTile(0, tile);
    EXPECT_EQ(Move(tile).hasFloor, 1);
    EXPECT_EQ(Move(tile).sideValue, (std::array<int32_t, 9>{}));
    EXPECT_EQ(Move(tile).doorValue, (std::array<int32_t, 5>{}));
}

TEST_F(TileQueriesTest, UfoHullCellsBlockSightFromTheSideTheViewerStandsOn)
{
    const TPoint tile(2, 2);
    PlaceFloor(tile);
    CInteriorArea* area = Map().GetOrCreateInterior(7);
    Map().SetCellInterior(0, tile.y, tile.x, area);
    // The viewers are those counted in the interior. An outer hull cell is open to sight while
    // there are none, an inner one once there are some. A cell that is both blocks sight in either
    // case, and an internal wall lets it through in either case. Only openness changes;
    // sightFactor stays 0 throughout.
    const struct
    {
        bool outside, inside, internal;
        int32_t viewers;
        float sight;
    } cases[] = {
        {true, true, false, 0, 0.0f},  {true, true, false, 1, 0.0f},  {true, false, false, 0, 1.0f},
        {true, false, false, 1, 0.0f}, {false, true, false, 0, 0.0f}, {false, true, false, 2, 1.0f},
        {false, false, true, 0, 1.0f}, {false, false, true, 1, 1.0f},
    };
    for (const auto& c : cases)
    {
        tMapCell& cell = Map().GetCell(0, tile.y, tile.x);
        cell.ufoWallOutside = c.outside;
        cell.ufoWallInside = c.inside;
        cell.ufoWallInternal = c.internal;
        area->viewers = c.viewers;
        // Changing the cell or the number of viewers alters the map only. The sight cells show it
        // after this update.
        window->UpdateTile(0, tile);
        SCOPED_TRACE(testing::Message() << c.outside << c.inside << c.internal << " viewers " << c.viewers);
        EXPECT_FLOAT_EQ(Sub(tile, 0, 2).openness, c.sight);
        EXPECT_FLOAT_EQ(Sub(tile, 0, 2).sightFactor, 0.0f);
        EXPECT_EQ(Sub(tile, 0, 2).stopsHypervelocity, 1);
        EXPECT_EQ(Sub(tile, 0, 2).interiorId, 7);
        EXPECT_EQ(Move(tile).hasFloor, 1);
        EXPECT_EQ(Move(tile).sideValue[0], tSpectreState::kWallTall);
        EXPECT_EQ(Blockers(tile).size(), 1u);
    }
    // Without its interior an outside hull cell lets sight through.
    Map().ClearCellInterior(0, tile.y, tile.x);
    Map().GetCell(0, tile.y, tile.x).ufoWallInside = 0;
    Map().GetCell(0, tile.y, tile.x).ufoWallOutside = 1;
    window->UpdateTile(0, tile);
    EXPECT_FLOAT_EQ(Sub(tile, 1, 1).openness, 1.0f);
    EXPECT_EQ(Sub(tile, 1, 1).interiorId, -1);
}

TEST_F(TileQueriesTest, ARoofOrADownedVehicleFillsTheWholeTile)
{
    const TPoint roof(1, 1);
    PlaceFloor(roof);
    Map().GetCell(0, roof.y, roof.x).ufoRoof = 1;
    window->UpdateTile(0, roof);
    EXPECT_FLOAT_EQ(Sub(roof, 1, 1).openness, 0.0f);
    EXPECT_EQ(Sub(roof, 1, 1).stopsHypervelocity, 1);
    EXPECT_EQ(Move(roof).sideValue[0], tSpectreState::kWallTall);

    const TPoint wreck(3, 3);
    PlaceFloor(wreck);
    TestVehicle vehicle(ICombatObject::kSidePlayer, wreck.x, wreck.y);
    vehicle.hitPoints = 35;
    vehicle.state = ICombatObject::kStateIdle;
    // The cell keeps a raw pointer to a local vehicle, so it is cleared before the test ends.
    Move(wreck).occupant = &vehicle;
    window->UpdateTile(0, wreck);
    EXPECT_FLOAT_EQ(Sub(wreck, 2, 2).openness, 1.0f) << "a standing vehicle leaves the tile to its objects";
    vehicle.state = ICombatObject::kStateDown;
    window->UpdateTile(0, wreck);
    for (int32_t i = 0; i < 9; ++i)
    {
        const tVisionCell& sub = Sub(wreck, i / 3, i % 3);
        EXPECT_FLOAT_EQ(sub.openness, 0.0f);
        EXPECT_FLOAT_EQ(sub.sightFactor, 0.0f);
        // The wreck's remaining 35 hit points become the cost of shooting through it. It does not
        // stop hypervelocity shots, whereas the roof above does.
        EXPECT_EQ(sub.penetrationCost, 35);
        EXPECT_EQ(sub.stopsHypervelocity, 0);
    }
    EXPECT_EQ(Move(wreck).hasFloor, 1);
    EXPECT_EQ(Move(wreck).sideValue[0], tSpectreState::kWallTall);
    Move(wreck).occupant = nullptr;
}

TEST_F(TileQueriesTest, ATileIsPassableForAUnitWhoseFootprintHasFloorAndNoWallBetweenItsTiles)
{
    FloorEverywhere();
    window->UpdateAllTiles();
    // Walls on the outer edge of a 2 x 2 footprint at (1, 1) do not matter; one between its tiles does.
    Move({1, 1}).sideValue[2] = 4;
    // These walls are written into the movement cells after the update, since another update of
    // the tiles would work the cells out afresh from the map.
    Move({2, 2}).sideValue[1] = 4;
    TestCharacter standing(ICombatObject::kSidePlayer, 4, 3);
    Move({4, 3}).occupant = &standing;
    // A footprint grows from its anchor towards higher x and y. At (1, 1) with size 2 the low-y
    // wall of (1, 1) and the high-x wall of (2, 2) lie on the rim. At (1, 0) the same low-y wall
    // runs between (1, 0) and (1, 1) and blocks it.
    const struct
    {
        const char* name;
        TPoint tile;
        int32_t size;
        bool checkOccupied;
        bool passable;
    } cases[] = {
        {"open ground", {0, 0}, 1, false, true},
        {"off the map", {kWidth, 0}, 1, false, false},
        {"size 2 at the last column", {kWidth - 1, 0}, 2, false, false},
        {"size 2 with walls only on its outer edge", {1, 1}, 2, false, true},
        {"size 2 over an inner wall", {1, 0}, 2, false, false},
        {"occupied, not checked", {4, 3}, 1, false, true},
        {"occupied, checked", {4, 3}, 1, true, false},
        {"size 2 over an occupant, checked", {3, 2}, 2, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window->IsTilePassable(0, c.tile.x, c.tile.y, c.size, c.checkOccupied), c.passable)
            << c.name;
    Move({0, 4}).sideValue[0] = 1;
    EXPECT_FALSE(window->IsTilePassable(0, 0, 4, 1, false)) << "a whole-tile wall";
    // Slot 0 is free here, but the four sides together close the tile just as a whole-tile wall
    // does. One side alone would not.
    Move({5, 4}).sideValue = {0, 1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_FALSE(window->IsTilePassable(0, 5, 4, 1, false)) << "walled on every side";
    Move({4, 3}).occupant = nullptr;
}

// Checks the result and also the random numbers used. A twin generator with the same seed redraws
// column and row until the tile qualifies, and 20 searches in a row match only if the window draws
// in the same order and as often.
TEST_F(TileQueriesTest, AFreeTileIsDrawnAsTheUnboundedSearchDrawsIt)
{
    FloorEverywhere();
    window->UpdateAllTiles();
    // Only columns 4 and 5 qualify.
    const CCombatWindow::tTilePredicate eastOnly = [](int32_t column, int32_t) { return column >= 4; };
    window->GetRandom().Seed(5);
    KW50::TMersenneTwister twin;
    twin.Seed(5);
    for (int32_t search = 0; search < 20; ++search)
    {
        TPoint expected;
        do
        {
            // The call below passes column ends 0 and 0, which mean the whole width, and row ends
            // 3 and 1, which mean rows 1 to 3 although the larger comes first.
            expected.x = RandomIntInRange(twin, 0, kWidth - 1);
            expected.y = RandomIntInRange(twin, 1, 3);
        } while (expected.x < 4);
        TPoint found;
        ASSERT_TRUE(window->FindFreeTile(1, 0, 3, 0, 1, eastOnly, found));
        EXPECT_EQ(found, expected);
    }
}

TEST_F(TileQueriesTest, EqualRangeEndsSearchTheWholeSpanAndTheSizeLimitsIt)
{
    FloorEverywhere();
    window->UpdateAllTiles();
    std::set<int32_t> columns;
    std::set<int32_t> rows;
    // The span has only 20 possible anchors, so 200 searches are practically sure to reach each
    // column and each row.
    for (int32_t search = 0; search < 200; ++search)
    {
        TPoint found;
        // The ends are equal for columns, 3 and 3, and for rows, 2 and 2, so neither limits the
        // search. A tile of size 2 must fit on the map, which leaves columns 0 to 4 and rows 0 to
        // 3.
        ASSERT_TRUE(window->FindFreeTile(2, 3, 2, 3, 2, nullptr, found));
        columns.insert(found.x);
        rows.insert(found.y);
    }
    EXPECT_EQ(columns, (std::set<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rows, (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(TileQueriesTest, WithNoFreeTileTheSearchEndsWithNoTileAndASingleFreeTileIsFound)
{
    // No floor anywhere: no tile qualifies.
    window->UpdateAllTiles();
    const auto start = std::chrono::steady_clock::now();
    TPoint found(-1, -1);
    EXPECT_FALSE(window->FindFreeTile(1, 0, 0, kWidth - 1, kHeight - 1, nullptr, found));
    // A failed search leaves the caller's tile as it was.
    EXPECT_EQ(found, TPoint(-1, -1));
    // Guards against a search that gives up only after a huge number of draws. With 30 tiles to
    // look at, five seconds is generous.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(window->FindFreeTile(
        1, 0, 0, kWidth - 1, kHeight - 1, [](int32_t, int32_t) { return false; }, found));
    // One floor: found whatever the draws.
    PlaceFloor({3, 4});
    window->UpdateTile(0, {3, 4});
    // One tile in 30 qualifies, so a limited number of random draws might miss it. The search must
    // find it all the same.
    ASSERT_TRUE(window->FindFreeTile(1, 0, 0, kWidth - 1, kHeight - 1, nullptr, found));
    EXPECT_EQ(found, TPoint(3, 4));
    EXPECT_FALSE(window->FindFreeTile(kWidth + 1, 0, 0, 0, 0, nullptr, found)) << "larger than the map";
}

TEST_F(TileQueriesTest, SmokeOnATileMultipliesWhatItsGasesLeave)
{
    tGasType thin;
    thin.accuracyReduction = 50;
    tGasType thick;
    thick.accuracyReduction = 150;
    thick.blockLOS = true;
    CFireSmoke thinSmoke;
    thinSmoke.gasType = &thin;
    CFireSmoke thickSmoke;
    thickSmoke.gasType = &thick;
    CFireSmoke fire;
    fire.kind = CFireSmoke::kKindFire;
    fire.gasType = &thick;
    CFireSmoke plainSmoke;
    IGameObject crate;
    // A reduction of 50 leaves a factor of 0.5, and one of 150 leaves 0, not -0.5, so together
    // they give 0. Fire does not count even with a gas set, nor does smoke without one, yet both
    // still give the tile a stamp.
    const struct
    {
        const char* name;
        std::vector<IGameObject*> objects;
        float factor;
        bool blocks;
        bool stamped;
    } cases[] = {
        {"nothing", {}, 1.0f, false, false},
        {"50 %", {&thinSmoke}, 0.5f, false, true},
        {"50 % and 150 %", {&thinSmoke, &thickSmoke}, 0.0f, true, true},
        {"fire and smoke without gas", {&fire, &plainSmoke, &crate}, 1.0f, false, true},
    };
    const TPoint tile(2, 3);
    int32_t lastStamp = 0;
    for (const auto& c : cases)
    {
        // The cell gets raw pointers to objects local to this test, so its list is emptied again
        // before they go out of scope.
        Map().GetCell(1, tile.y, tile.x).objects = c.objects;
        window->UpdateTileGas(tile.x, tile.y, 1);
        const tVisionCell& sub = Sub(tile, 2, 0, 1);
        EXPECT_FLOAT_EQ(sub.cloudFactor, c.factor) << c.name;
        EXPECT_EQ(sub.denseCloud, c.blocks ? 1 : 0) << c.name;
        EXPECT_EQ(sub.cloudId != 0, c.stamped) << c.name;
        if (c.stamped)
        {
            EXPECT_NE(sub.cloudId, lastStamp) << c.name;
        }
        lastStamp = sub.cloudId;
    }
    EXPECT_FALSE(window->HasCloudRaisedSight()) << "no gas so far eased sight";
    tGasType clearing;
    clearing.accuracyReduction = -20;
    CFireSmoke clearingSmoke;
    clearingSmoke.gasType = &clearing;
    Map().GetCell(1, tile.y, tile.x).objects = {&clearingSmoke};
    // A negative reduction raises the factor above 1: -20 gives 1.2. From then on the window
    // remembers that a cloud has eased sight, even after the gas is gone.
    window->UpdateTileGas(tile.x, tile.y, 1);
    EXPECT_FLOAT_EQ(Sub(tile, 2, 0, 1).cloudFactor, 1.2f);
    Map().GetCell(1, tile.y, tile.x).objects.clear();
    window->UpdateTileGas(tile.x, tile.y, 1);
    EXPECT_TRUE(window->HasCloudRaisedSight()) << "kept once a cloud has eased sight";
}

// The counter is shared by the whole program, so the test makes no assumption about its first
// value and compares later stamps with it.
TEST_F(TileQueriesTest, StampsNeverRepeatAndSkipZero)
{
    const uint32_t first = CCombatWindow::NextBlockStamp();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(CCombatWindow::NextBlockStamp(), first + 1);
    // A sprite's identity comes from the same counter.
    const TPoint tile(0, 0);
    const std::shared_ptr<CTileSprite> floor = PlaceFloor(tile);
    window->UpdateTile(0, tile);
    // The two calls above took first and first + 1. Placing and updating the floor may therefore
    // use exactly one more stamp, the sprite's own.
    EXPECT_EQ(floor->blockerSerial, first + 2);
    EXPECT_NE(CCombatWindow::NextGasStamp(), 0u);
}

// Goes from a facing to the neighbouring tile and back to a facing, which must agree for all
// eight. Facings outside 0 to 7 wrap round.
TEST_F(TileQueriesTest, FacingNeighboursAgreeWithTheFacingOfTheirOffset)
{
    for (int32_t facing = 0; facing < kNeighbourCount; ++facing)
    {
        TPoint out;
        ASSERT_TRUE(window->NeighbourInFacing({2, 2}, facing, out));
        EXPECT_EQ(DirectionBetweenTiles({2, 2}, out), facing);
    }
    TPoint out(-1, -1);
    ASSERT_TRUE(window->NeighbourInFacing({2, 2}, -1, out));
    EXPECT_EQ(out, TPoint(1, 2)) << "-1 is facing 7";
    ASSERT_TRUE(window->NeighbourInFacing({2, 2}, 8, out));
    EXPECT_EQ(out, TPoint(1, 3)) << "8 is facing 0";
    // Facing 5 points to lower y and so off the map from (0, 0). The output must stay untouched,
    // and (1, 3) is what the call before it wrote.
    EXPECT_FALSE(window->NeighbourInFacing({0, 0}, 5, out));
    EXPECT_EQ(out, TPoint(1, 3));
}

TEST_F(TileQueriesTest, TileRectanglesAreClampedToTheMapAndTheAllRoundViewIsCentredOnTheTile)
{
    auto sides = [](const KW50::TRect& r) {
        return std::array<int32_t, 4>{r.left, r.top, r.right, r.bottom};
    };
    // Right and bottom are exclusive: two tiles around (1, 4) run from 1 - 2 = -1 to 1 + 2 + 1 = 4
    // and from 2 to 7. Clamping moves the left edge to 0 and the bottom to the height of 5.
    EXPECT_EQ(sides(CCombatWindow::GetTileRect({1, 4}, 2)), (std::array<int32_t, 4>{-1, 2, 4, 7}));
    EXPECT_EQ(sides(window->ClampTileRect(CCombatWindow::GetTileRect({1, 4}, 2))),
              (std::array<int32_t, 4>{0, 2, 4, kHeight}));

    window->visionGrid->AdvanceStamp();
    ASSERT_TRUE(window->ComputeAllRoundView({2, 2}, 1, 0, 0, 360, 0, -1));
    // The middle sub-tile of (2, 2) is (7, 7); one tile of range reaches three sub-tiles out on every side.
    for (const TPoint& seen : {TPoint(7, 7), TPoint(10, 7), TPoint(4, 7), TPoint(7, 4), TPoint(7, 10)})
        EXPECT_TRUE(window->visionGrid->IsVisible(0, seen.x, seen.y)) << seen.x << "," << seen.y;
    for (const TPoint& beyond : {TPoint(11, 7), TPoint(3, 7), TPoint(7, 3), TPoint(7, 11)})
        EXPECT_FALSE(window->visionGrid->IsVisible(0, beyond.x, beyond.y)) << beyond.x << "," << beyond.y;
    EXPECT_FALSE(window->visionGrid->IsVisible(1, 7, 7)) << "another level";
    EXPECT_FALSE(window->ComputeAllRoundView({kWidth, 0}, 1, 0, 0, 360, 0, -1)) << "off the map";

    window->battleMap.reset();
    EXPECT_EQ(sides(window->ClampTileRect(KW50::TRect(1, 1, 3, 3))), (std::array<int32_t, 4>{})) << "no map";
}

// CountBuildingObjects records how many key props each building has at the start, and
// MeasureBuildingDamage later compares that with those still standing. Measuring makes sense only
// after counting.
TEST_F(TileQueriesTest, KeyPropsCountPerBuildingAndTheirLossIsMeasuredInWholePercent)
{
    tSpectreState prop = State(0, 1, 1.0f, 1.0f);
    prop.isKeyProp = true;
    tSpectreState broken = State(0, 1, 1.0f, 1.0f);
    CSpectre* console = Define({{"default", prop}, {"destroyed", broken}});
    std::vector<std::shared_ptr<CTileSprite>> west;
    std::vector<std::shared_ptr<CTileSprite>> east;
    for (int32_t y = 0; y < 4; ++y)
        west.push_back(Place(console, kUpper, {0, y}));
    for (int32_t y = 0; y < 3; ++y)
        east.push_back(Place(console, kUpper, {4, y}, 1));
    // A state that the definition lacks counts as destroyed.
    Place(console, kUpper, {0, 4})->stateNames[0] = "unknown";
    // An entry holds the column and row reported for the building, then left, top, width and
    // height of its area, the count at the start and the percentage. It names no level, so the
    // props on level 1 count for the second building.
    window->baseBuildingAreas = {{2, 3, 0, 0, 2, 4, 0, 0},
                                 {5, 1, 4, 0, 2, 5, 0, 0},
                                 {1, 1, 2, 0, 2, 2, 0, 17},
                                 {0, 0, 0, 4, 1, 1, 0, 0}};
    window->CountBuildingObjects();
    EXPECT_EQ(window->baseBuildingAreas[0].intactAtStart, 4);
    EXPECT_EQ(window->baseBuildingAreas[1].intactAtStart, 3);
    EXPECT_EQ(window->baseBuildingAreas[2].intactAtStart, 0);
    EXPECT_EQ(window->baseBuildingAreas[3].intactAtStart, 1) << "counted in its default state";
    EXPECT_EQ(window->keyPropCells.size(), 8u);
    // The cells are listed building by building, not level by level: the first four belong to the
    // west building, so index 4 is the first of the east one.
    EXPECT_EQ(window->keyPropCells[4], (CCombatWindow::tLevelTile{1, 4, 0}));
    EXPECT_EQ(window->keyPropSprites.size(), 8u);

    for (size_t i = 0; i < 3; ++i)
        west[i]->SetState("destroyed");
    east[0]->SetState("destroyed");
    window->MeasureBuildingDamage();
    // Three of four props lost make 75 percent, and one of three is cut to 33. The building
    // without props keeps the 17 it was given, and the one whose prop has an unknown state is lost
    // entirely. An index outside the list returns false and leaves the three outputs alone.
    const struct
    {
        int32_t index;
        bool found;
        int32_t column, row, percent;
    } cases[] = {{0, true, 2, 3, 75},  {1, true, 5, 1, 33},    {2, true, 1, 1, 17},
                 {3, true, 0, 0, 100}, {4, false, -1, -1, -1}, {-1, false, -1, -1, -1}};
    for (const auto& c : cases)
    {
        int32_t column = -1;
        int32_t row = -1;
        int32_t percent = -1;
        EXPECT_EQ(window->GetBuildingDamage(c.index, column, row, percent), c.found) << c.index;
        EXPECT_EQ(std::vector<int32_t>({column, row, percent}),
                  std::vector<int32_t>({c.column, c.row, c.percent}))
            << c.index;
    }
}

TEST_F(TileQueriesTest, MarkedCellsAreCollectedWithTheCommandRoomMarkFirst)
{
    // GetCell takes level, row, column, while the collected tiles hold level, column, row, so this
    // cell is expected as {0, 2, 1}. The cell with both marks appears among the command rooms and
    // not among the targets.
    Map().GetCell(0, 1, 2).targetPoint = 1;
    Map().GetCell(1, 0, 5).targetPoint = 1;
    Map().GetCell(0, 4, 0).cmdRoomPoint = 1;
    Map().GetCell(0, 4, 0).targetPoint = 1;
    window->CollectMarkedCells();
    using tTile = CCombatWindow::tLevelTile;
    EXPECT_EQ(window->targetTiles, (std::vector<tTile>{{0, 2, 1}, {1, 5, 0}}));
    EXPECT_EQ(window->commandRoomTiles, (std::vector<tTile>{{0, 0, 4}}));
}

// The two sides of a battle with a soldier, a vehicle and two aliens.
class TileUnitsTest : public TileQueriesTest
{
protected:
    void SetUp() override
    {
        TileQueriesTest::SetUp();
        player.units = {&soldier, &tank};
        player.characters = {&soldier};
        ai.units = {&alien, &drone};
        for (ICombatObject* unit : std::initializer_list<ICombatObject*>{&soldier, &tank, &alien, &drone})
        {
            // Each sprite copies its unit's level and tile, so both give the same position.
            unit->sprite = std::make_shared<CTileSprite>(kUpper, ICombatObject::kEffectSpriteKind);
            unit->sprite->level = unit->level;
            unit->sprite->tile = unit->tile;
        }
        drone.human = false;
    }
    void TearDown() override
    {
        // The units are declared after player and so destroyed before it. Emptying these lists
        // first keeps it from holding pointers to units that are gone.
        player.units.clear();
        player.characters.clear();
        TileQueriesTest::TearDown();
    }
    RecordingPlayerControl player;
    RecordingAIControl ai;
    TestCharacter soldier{ICombatObject::kSidePlayer, 1, 1};
    TestVehicle tank{ICombatObject::kSidePlayer, 2, 1};
    // Shares tile (1, 1) with the soldier on purpose, so that the lookups below show which side
    // they search first.
    TestCharacter alien{ICombatObject::kSideAI, 1, 1};
    TestCharacter drone{ICombatObject::kSideAI, 3, 3};
};

TEST_F(TileUnitsTest, ADownedUnitIsFoundOnlyWhileItLiesThereOutOfAction)
{
    const TPoint tile(1, 1);
    // The player's side is searched first: with both down the soldier is found, and the alien only
    // once the soldier is carried. A body that is carried or has left the battlefield does not lie
    // on the tile, even if the unit's own tile still says so.
    const struct
    {
        const char* name;
        bool soldierOut, soldierCarried, soldierLeft, alienOut, alienCarried;
        ICombatObject* found;
    } cases[] = {
        {"everyone on their feet", false, false, false, false, false, nullptr},
        {"the soldier down", true, false, false, true, false, &soldier},
        {"the soldier carried away", true, true, false, true, false, &alien},
        {"the soldier gone", true, false, true, false, false, nullptr},
        {"the alien carried away", false, false, false, true, true, nullptr},
    };
    for (const auto& c : cases)
    {
        soldier.outOfAction = c.soldierOut;
        soldier.bodyFlags[1] = c.soldierCarried;
        soldier.leftBattlefield = c.soldierLeft;
        alien.outOfAction = c.alienOut;
        alien.bodyFlags[1] = c.alienCarried;
        EXPECT_EQ(window->GetDownedUnitAt(0, tile), c.found) << c.name;
        // The qualified name runs the combat window's own GetUnitAt, not an override in the
        // derived test window.
        EXPECT_EQ(window->CCombatWindow::GetUnitAt(0, tile), c.found) << c.name;
    }
    EXPECT_EQ(window->GetDownedUnitAt(1, tile), nullptr) << "another level";
    drone.outOfAction = true;
    EXPECT_EQ(window->GetDownedUnitAt(0, {3, 3}), nullptr) << "not human";
    // A unit registered in the movement cell stands there.
    Move({2, 1}).occupant = &tank;
    // Units on their feet are found through the movement cell. That is why the first case above
    // finds no one, although the soldier and the alien both have that tile.
    EXPECT_EQ(window->CCombatWindow::GetUnitAt(0, {2, 1}), &tank);
    Move({2, 1}).occupant = nullptr;
}

TEST_F(TileUnitsTest, AnchoredUnitsAreLookedUpOnTheAISideFirstAndUnitsAreCountedPerSide)
{
    // The reverse of the order for downed units: here the alien wins over the soldier on the same
    // tile.
    EXPECT_EQ(window->FindUnitAnchoredAt(0, {1, 1}), &alien);
    EXPECT_EQ(window->FindUnitAnchoredAt(0, {2, 1}), &tank);
    EXPECT_EQ(window->FindUnitAnchoredAt(1, {2, 1}), nullptr);
    EXPECT_EQ(window->CCombatWindow::GetAllUnits(),
              (std::vector<ICombatObject*>{&soldier, &tank, &alien, &drone}));

    // Being out of action and having left the battlefield both take a unit out of the count, so
    // each side drops from two to one.
    drone.outOfAction = true;
    tank.leftBattlefield = 1;
    window->CountUnits();
    EXPECT_EQ(window->playerUnitCount, 1);
    EXPECT_EQ(window->aiUnitCount, 1);
}

TEST_F(TileUnitsTest, ADoorIsOpenableFromItsZoneWhereTheUnitsSideHasSeenIt)
{
    const TPoint tile(2, 2);
    const std::shared_ptr<CTileSprite> door = Place(
        Define({{"default", State(1, 1, 0.0f, 0.3f)}, {"open", State(1, 1, 1.0f, 1.0f)}}), kUpper, tile);
    // Placing the door has marked its own tile as part of its zone. The last check takes that mark
    // away, and then the door is not found even without a unit to restrict it.
    ASSERT_EQ(Map().GetCell(0, tile.y, tile.x).doorZone, 1);
    // The player's side has seen sub-tile (0, 2) of the door, the aliens' side the middle of the tile.
    SubMarks(tile, 0, 2).seenFlags[tVisionMarks::kExploredFlag] = 1;
    // The door covers the high-y sub-tiles, which include (0, 2) but not the middle. Having seen
    // some other part of the tile is not enough, so the alien does not find the door.
    SubMarks(tile, 1, 1).seenFlags[tVisionMarks::kOtherSideExploredFlag] = 1;
    const struct
    {
        const char* name;
        ICombatObject* unit;
        bool ignoreExploration;
        int32_t role;
        bool found;
    } cases[] = {
        {"no unit", nullptr, false, 0, true},
        {"a soldier who has seen it", &soldier, false, 0, true},
        {"an alien who has not", &alien, false, 0, false},
        {"an alien, exploration ignored", &alien, true, 0, true},
        {"a civilian", &alien, false, CAIControl::kRoleCivilian, true},
        {"a friendly unit", &alien, false, CAIControl::kRoleFriendly, true},
    };
    for (const auto& c : cases)
    {
        // The role belongs to the side's control and not to the unit, so the same alien serves for
        // the hostile, civilian and friendly cases.
        ai.role = c.role;
        EXPECT_EQ(window->FindOpenableDoor(0, tile, c.unit, c.ignoreExploration), c.found ? door : nullptr)
            << c.name;
    }
    ai.role = 0;
    Map().GetCell(0, tile.y, tile.x).doorZone = 0;
    EXPECT_EQ(window->FindOpenableDoor(0, tile, nullptr, false), nullptr) << "outside the door's zone";
}

TEST_F(TileUnitsTest, ADoorIsApproachedFromTheCheapestTurnNextToIt)
{
    // The soldier stands at (1, 1), and facings 1, 3 and 5 look towards higher y, higher x and
    // lower y. A door on a neighbouring tile counts only if it is on the side they share: the
    // low-x side of (2, 1) is opened facing 3, its high-x side cannot be reached. The tile
    // returned is the door's, not the soldier's.
    const struct
    {
        const char* name;
        int32_t orientation;
        TPoint door;
        int32_t unitFacing;
        bool found;
        TPoint tile;
        int32_t facing;
    } cases[] = {
        {"high-y side of the own tile, facing it", 1, {1, 1}, 1, true, {1, 1}, 1},
        {"high-y side of the own tile, facing away", 1, {1, 1}, 5, true, {1, 1}, 1},
        {"low-x side of the tile to the east", 2, {2, 1}, 5, true, {2, 1}, 3},
        {"far side of the tile to the east", 4, {2, 1}, 5, false, {-1, -1}, -1},
        {"far side of the tile to the north", 3, {1, 0}, 5, false, {-1, -1}, -1},
        {"high-y side of the tile to the north", 1, {1, 0}, 1, true, {1, 0}, 5},
        {"two tiles away", 1, {3, 1}, 1, false, {-1, -1}, -1},
    };
    for (const auto& c : cases)
    {
        Map().ClearCellSprites(0, c.door.y, c.door.x);
        const std::shared_ptr<CTileSprite> door =
            Place(Define({{"default", State(c.orientation, 1, 0.0f, 0.3f)},
                          {"open", State(c.orientation, 1, 1.0f, 1.0f)}}),
                  kUpper, c.door);
        soldier.facing = c.unitFacing;
        TPoint tile(-1, -1);
        int32_t facing = -1;
        EXPECT_EQ(window->FindDoorApproach(&soldier, *door, tile, facing), c.found) << c.name;
        EXPECT_EQ(tile, c.tile) << c.name;
        EXPECT_EQ(facing, c.facing) << c.name;
        // Several cases use the same tiles, so a door left behind would still be there for a later
        // one.
        Map().ClearCellSprites(0, c.door.y, c.door.x);
    }
}

TEST(TileTablesTest, TheDoorApproachFacingPointsAtTheDoorUnlessItLiesOnTheFarSideOfItsTile)
{
    // The middle of the door relative to the unit's tile: the tile's centre for a door filling it, else the
    // middle of its side.
    const struct
    {
        int32_t orientation;
        float sideX, sideY;
    } doors[] = {{0, 0.0f, 0.0f}, {1, 0.0f, 0.5f}, {2, -0.5f, 0.0f}, {3, 0.0f, -0.5f}, {4, 0.5f, 0.0f}};
    for (const auto& door : doors)
    {
        for (int32_t dy = -1; dy <= 1; ++dy)
        {
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                // Example: a door on the low-x side of the tile to the east lies at 1 - 0.5 = 0.5,
                // between the two tiles, and is opened facing east. On the high-x side it lies at
                // 1.5, behind that tile.
                const float x = static_cast<float>(dx) + door.sideX;
                const float y = static_cast<float>(dy) + door.sideY;
                // Beyond the tile: the side lies farther out than the tile's centre.
                const bool farSide = (door.sideX != 0.0f && dx != 0 && (door.sideX > 0) == (dx > 0)) ||
                                     (door.sideY != 0.0f && dy != 0 && (door.sideY > 0) == (dy > 0));
                // The expected facing is worked out from the geometry, apart from the table under
                // test, so a wrong entry in the table cannot confirm itself.
                int32_t expected = farSide ? tOrientationCover::kNone : DirectionFromVector(x, y);
                // A door filling the unit's own tile is opened facing 0.
                if (door.orientation == 0 && dx == 0 && dy == 0)
                    expected = 0;
                EXPECT_EQ(DoorApproachFacing(door.orientation, {dx, dy}), expected)
                    << door.orientation << " at " << dx << "," << dy;
            }
        }
    }
    EXPECT_EQ(DoorApproachFacing(5, {0, 0}), tOrientationCover::kNone) << "a corner is no door";
}

} // namespace
} // namespace TileQueriesTestFile
} // namespace Skarvelans
