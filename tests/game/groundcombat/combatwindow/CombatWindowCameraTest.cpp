/*
 * Checks the way from a tile to a window point and back: the camera transform moves a tile's
 * position into the window, and ScreenToTile has to find the same tile again. The fixture sets a
 * bare map with fixed tile sizes into a recording window, so no assets are loaded. The tests set
 * the camera offset and the viewed level first, since both the forward and the backward step
 * depend on the camera. Points off the viewed level and a window without a map cover the cases
 * where the answer is clamped, searched for lower down or refused.
 */
#include "engine/foundation/TMat3.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace CombatWindowCameraTestFile
{
namespace
{

using KW50::TPoint;

// A 10 x 8 map of two levels drawn with tiles of 72 x 36 pixels, levels 100 pixels apart.
class CombatWindowCameraTest : public ::testing::Test
{
protected:
    static constexpr int32_t kWidth = 10;
    static constexpr int32_t kHeight = 8;

    void SetUp() override
    {
        // The map is given the address of the window that owns it.
        window.battleMap = std::make_unique<CBattleMap>(kWidth, kHeight, &window);
        CBattleMap& map = *window.battleMap;
        map.halfTileWidth = 36.0f;
        map.halfTileHeight = 18.0f;
        map.levelOffsetY = 100.0f;
        map.AddLevel();
        map.AddLevel();
    }
    // Where the camera shows the middle of the tile.
    TPoint WindowPointOf(int32_t level, const TPoint& tile) const
    {
        // The vector stands left of the matrix, so the camera's move is taken from the third row,
        // row[2].
        const KW50::TVec2 shown =
            window.battleMap->TileToScreen(level, tile.x, tile.y) * window.GetCameraTransform().transform;
        // The casts drop the fraction, so the point can lie up to a pixel off the exact middle,
        // still well inside a tile of 72 x 36.
        return TPoint(static_cast<int32_t>(shown.x), static_cast<int32_t>(shown.y));
    }

    RecordingGroundCombatWindow window;
};

TEST_F(CombatWindowCameraTest, TheCameraTransformIsAnUnscaledMoveByTheCameraOffset)
{
    window.cameraX = -250;
    window.cameraY = 75;
    const KW50::TMat3& transform = window.GetCameraTransform().transform;
    EXPECT_EQ(transform.row[0].x, 1.0f);
    EXPECT_EQ(transform.row[0].y, 0.0f);
    EXPECT_EQ(transform.row[1].x, 0.0f);
    EXPECT_EQ(transform.row[1].y, 1.0f);
    EXPECT_EQ(transform.row[2].x, -250.0f);
    EXPECT_EQ(transform.row[2].y, 75.0f);
}

TEST_F(CombatWindowCameraTest, ATileShownByTheCameraIsTheTileUnderItsPoint)
{
    const struct
    {
        int32_t cameraX;
        int32_t cameraY;
        int32_t level;
        TPoint tile;
    } cases[] = {
        {0, 0, 0, {0, 0}},      {0, 0, 1, {4, 3}},         {-300, 120, 0, {9, 7}}, {-300, 120, 1, {9, 0}},
        {517, -83, 1, {0, 7}},  {-1000, -1000, 0, {5, 5}}, {37, 11, 1, {9, 7}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "camera " << c.cameraX << "," << c.cameraY << " level " << c.level
                                        << " tile " << c.tile.x << "," << c.tile.y);
        window.cameraX = c.cameraX;
        window.cameraY = c.cameraY;
        window.viewedLevel = c.level;
        const TPoint point = WindowPointOf(c.level, c.tile);
        // For a point that lies on the map, clamping must make no difference.
        for (const bool clamp : {false, true})
        {
            // Starts outside the map, so that a call that returns true without writing its results
            // would be noticed.
            TPoint tile(-1, -1);
            int32_t level = -1;
            ASSERT_TRUE(window.ScreenToTile(clamp, point, tile, level));
            EXPECT_EQ(tile, c.tile);
            EXPECT_EQ(level, c.level);
        }
    }
}

TEST_F(CombatWindowCameraTest, APointOffTheViewedLevelIsClampedOrSearchedOnTheLevelsBelow)
{
    window.cameraX = 40;
    window.cameraY = -30;
    window.viewedLevel = 1;
    // The middle of ground tile (7, 7) lies past the last row on level 1, at column 4.
    const TPoint belowTheTopRows = WindowPointOf(0, TPoint(7, 7));
    // Left of the map on both levels; level 1 puts it on row 1.
    const TPoint besideTheFirstColumn = WindowPointOf(0, TPoint(0, 4));
    // Moved 400 pixels to the left, more than five tile widths of 72.
    const TPoint leftOfTheMap(besideTheFirstColumn.x - 400, besideTheFirstColumn.y);
    const struct
    {
        const char* name;
        TPoint point;
        // With clamping the answer stays on the viewed level, at the nearest column and row;
        // without it the levels below are tried, and the point may belong to no tile.
        bool clamp;
        bool found;
        // When nothing is found, tile and level keep the -1 values they were given before the
        // call.
        TPoint tile;
        int32_t level;
    } cases[] = {
        {"clamped on the viewed level", belowTheTopRows, true, true, {4, 7}, 1},
        {"found on the level below", belowTheTopRows, false, true, {7, 7}, 0},
        {"left of the map clamped to column 0", leftOfTheMap, true, true, {0, 1}, 1},
        {"left of the map on every level", leftOfTheMap, false, false, {-1, -1}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TPoint tile(-1, -1);
        int32_t level = -1;
        EXPECT_EQ(window.ScreenToTile(c.clamp, c.point, tile, level), c.found);
        EXPECT_EQ(tile, c.tile);
        EXPECT_EQ(level, c.level);
    }
}

TEST_F(CombatWindowCameraTest, WithoutAMapNoPointIsOverATile)
{
    window.battleMap.reset();
    TPoint tile(-1, -1);
    int32_t level = -1;
    // Clamping is asked for, yet with no map there is no tile to clamp to, so the call fails and
    // leaves level alone.
    EXPECT_FALSE(window.ScreenToTile(true, TPoint(0, 0), tile, level));
    EXPECT_EQ(level, -1);
}

} // namespace
} // namespace CombatWindowCameraTestFile
} // namespace Skarvelans
