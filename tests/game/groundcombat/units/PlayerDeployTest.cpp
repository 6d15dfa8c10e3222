/*
 * Checks the deployment part of the player's side: the marks of the deploy zone, the box around
 * the spawn tiles, the gathering of spawn points and the drop pods. The tests write zones and
 * spawn numbers into the fixture's window and map, call the side and read back its markers, out
 * parameters or maps. Turning a spawn point is checked on its own, as a plain function without a
 * fixture.
 */
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "tests/game/groundcombat/units/PlayerSideFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace PlayerDeployTestFile
{
namespace
{

using KW50::TPoint;

using PlayerDeployTest = PlayerSideTest;

// Keeps the order of deployMarkers, so a comparison also fixes that tiles are marked row by row,
// left to right.
std::vector<TPoint> MarkTiles(const CPlayerControl& side)
{
    std::vector<TPoint> tiles;
    for (const auto& mark : side.deployMarkers)
        tiles.push_back(mark->tile);
    return tiles;
}

TEST_F(PlayerDeployTest, TheMarksCoverTheZoneWithoutItsLastColumnAndFirstRow)
{
    // A zone is x, y, width, height. For {2, 4, 3, 3} x runs over 2 and 3 (column 4 is left out)
    // and y over 5 and 6 (row 4 is left out); a width or height of 1 therefore leaves nothing.
    const struct
    {
        const char* name;
        std::array<uint8_t, 4> zone;
        std::vector<TPoint> tiles;
    } cases[] = {
        {"three by three", {2, 4, 3, 3}, {{2, 5}, {3, 5}, {2, 6}, {3, 6}}},
        {"one column wide", {2, 4, 1, 3}, {}},
        {"one row high", {2, 4, 3, 1}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        window.deployZone = c.zone;
        side.CreateDeployMarkers();
        EXPECT_EQ(MarkTiles(side), c.tiles);
        for (const auto& mark : side.deployMarkers)
            EXPECT_EQ(mark->spec.alpha, config->rearrangementSpritesAlpha);
        side.RemoveDeployMarkers();
        EXPECT_TRUE(side.deployMarkers.empty());
        // GetCell takes level, row, column: this is tile (2, 5), marked in the first case. Removal
        // must empty the cell's sprite list too.
        EXPECT_TRUE(window.battleMap->GetCell(0, 5, 2).sprites.empty());
    }
}

TEST_F(PlayerDeployTest, TheSpawnBoxAndItsEdgeFollowTheSoldierSpawnTiles)
{
    TPoint position;
    TPoint size;
    int32_t edge = -1;
    // No tile has a spawn number yet, so there is no box to report.
    EXPECT_FALSE(side.GetSpawnZoneBounds(position, size));
    EXPECT_FALSE(side.GetSpawnZoneEdge(position, edge, size));

    const struct
    {
        const char* name;
        TPoint from;
        TPoint to;
        int32_t edge;
    } cases[] = {
        {"wide in the top half on the left", {0, 1}, {5, 2}, 2},
        {"wide in the top half on the right", {6, 1}, {11, 2}, 3},
        {"tall in the lower half", {3, 4}, {4, 9}, 1},
        {"tall in the upper half", {3, 0}, {4, 5}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // -1 means no spawn point. Corners left from the case before would stretch the box.
        for (auto& row : window.battleMap->levels[0]->rows)
        {
            for (auto& cell : row)
                cell.spawnPoint = -1;
        }
        // The corners alone span the box.
        window.battleMap->GetCell(0, c.from.y, c.from.x).spawnPoint = 0;
        window.battleMap->GetCell(0, c.to.y, c.to.x).spawnPoint = 1;
        ASSERT_TRUE(side.GetSpawnZoneEdge(position, edge, size));
        EXPECT_EQ(position, c.from);
        // The size is the distance between the corners, not a tile count: (0, 1) to (5, 2) gives 5
        // by 1.
        EXPECT_EQ(size, TPoint(c.to.x - c.from.x, c.to.y - c.from.y));
        EXPECT_EQ(edge, c.edge);
    }
}

TEST_F(PlayerDeployTest, SpawnPointsAreCollectedByNumberInsideTheRectangle)
{
    window.battleMap->GetCell(0, 2, 3).spawnPoint = 4;
    window.battleMap->GetCell(0, 2, 5).spawnPoint = 4;
    window.battleMap->GetCell(0, 3, 3).vehicleSpawnPoint = 0;
    window.battleMap->GetCell(0, 8, 8).spawnPoint = 1;
    // The stale entry 9 must be gone afterwards: collecting replaces the map's content. Number 0
    // is a valid key, and (8, 8) lies outside the rectangle.
    CPlayerControl::SpawnPointMap soldiers{{9, {TPoint(0, 0)}}};
    CPlayerControl::SpawnPointMap vehicles;
    side.CollectSpawnPoints(0, 0, 6, 6, soldiers, vehicles);
    EXPECT_EQ(soldiers, (CPlayerControl::SpawnPointMap{{4, {TPoint(3, 2), TPoint(5, 2)}}}));
    EXPECT_EQ(vehicles, (CPlayerControl::SpawnPointMap{{0, {TPoint(3, 3)}}}));
}

TEST_F(PlayerDeployTest, MakingTheDropPodsAgainKeepsEachUnitsFirstPodUntilTheyAreReleased)
{
    const auto anaPod = std::make_shared<CTileSprite>(1, 1);
    const auto tankPod = std::make_shared<CTileSprite>(1, 1);
    ana.dropPodSprite = anaPod;
    tank.dropPodSprite = tankPod;
    side.CreateDropPods();
    EXPECT_EQ(ana.dropPodSprite, anaPod);
    EXPECT_EQ(tank.dropPodSprite, tankPod);
    side.RemoveDropPods();
    EXPECT_FALSE(ana.dropPodSprite);
    EXPECT_FALSE(tank.dropPodSprite);
}

TEST(RotateSpawnPointTest, EachOrientationTurnsThePointIntoTheMap)
{
    const TPoint point(1, 2);
    const TPoint offset(10, 20);
    const TPoint size(5, 7);
    // Orientation 3 only adds the offset: (11, 22). Orientation 2 mirrors both axes: 10 + 5 - 1 =
    // 14, 20 + 7 - 2 = 25. Orientations 0 and 1 swap the axes and mirror one. Other values return
    // the point untouched, without the offset.
    const struct
    {
        int32_t orientation;
        TPoint expected;
    } cases[] = {{0, {12, 26}}, {1, {13, 21}}, {2, {14, 25}}, {3, {11, 22}}, {4, {1, 2}}, {-1, {1, 2}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        EXPECT_EQ(RotateSpawnPoint(point, c.orientation, offset, size), c.expected);
    }
}

} // namespace
} // namespace PlayerDeployTestFile
} // namespace Skarvelans
