/*
 * Fills one tile with six overlapping sprites and checks which of them ScanTileObjects lists,
 * which list entries each of the 3 x 3 sub-cells points to and how the flags follow. A second tile
 * with a single breakable object shows when a destroyed object stops counting.
 */
#include "game/groundcombat/map/ScanTileObjects.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Skarvelans
{
namespace ScanTileObjectsTestFile
{
namespace
{

using KW50::str;

TEST_F(BattleMapTest, ScanningATileKeepsThePiecesCoveringEachSubCellAndPrefersHighObjects)
{
    // A layer up to maxBaseLayer counts as low and anything above it as high; the pair sits right
    // on that border.
    const int32_t low = map->maxBaseLayer;
    const int32_t high = map->maxBaseLayer + 1;
    const TTileSpriteHandle floor = Place(Definition(1, 1, 0), low, 0, 2, 2);
    const TTileSpriteHandle post = Place(Definition(1, 1, 8), low, 0, 2, 2);
    const TTileSpriteHandle wall = Place(Definition(1, 1, 1), high, 0, 2, 2);
    const TTileSpriteHandle crate = Place(Definition(1, 1, 0), high, 0, 2, 2);
    CSpectre* breakable = Definition(1, 1, 0, 0.5f, {{"default", 10}, {"destroyed", 0}});
    const TTileSpriteHandle rubble = Place(breakable, high, 0, 2, 2);
    rubble->SetState(str("destroyed"));
    rubble->hitPoints = 0;
    CreateBareTileSprite(map.get(), 3, high, 0, {2, 2}, true, nullptr);

    tSubCellGrid grid;
    std::vector<tScannedObject> objects;
    ASSERT_TRUE(ScanTileObjects(*map, 0, 2, 2, grid, objects));
    // The rubble, destroyed at 0 hit points, and the bare sprite drop out, leaving four. The
    // sub-cells refer to these by index: 1 is the post, 2 the wall, 3 the crate.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].sprite, floor);
    EXPECT_EQ(objects[1].sprite, post);
    EXPECT_EQ(objects[2].sprite, wall);
    EXPECT_EQ(objects[3].sprite, crate);
    EXPECT_TRUE(objects[3].active);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            const tSubCellObjects& subCell = grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
            // The post holds its corner, the wall its side; the crate displaces the floor elsewhere.
            const bool corner = x == 0 && y == 0;
            const std::vector<int32_t> expected = corner   ? std::vector<int32_t>{1}
                                                  : y == 2 ? std::vector<int32_t>{2}
                                                           : std::vector<int32_t>{3};
            EXPECT_EQ(subCell.objects, expected) << x << "," << y;
            EXPECT_EQ(subCell.untouched, !corner && y != 2) << x << "," << y;
            EXPECT_EQ(subCell.lowObjectsOnly, corner) << x << "," << y;
        }

    // A destroyed object still standing with hit points counts; at 0 it is gone, and so is the tile's
    // only object.
    const TTileSpriteHandle lone = Place(breakable, high, 0, 5, 5);
    lone->SetState(str("destroyed"));
    lone->hitPoints = 3;
    EXPECT_TRUE(ScanTileObjects(*map, 0, 5, 5, grid, objects));
    lone->hitPoints = 0;
    EXPECT_FALSE(ScanTileObjects(*map, 0, 5, 5, grid, objects));
    // The successful scan before left the lone object in both outputs, so a failing scan has to
    // clear them too.
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(grid[1][1].untouched && grid[1][1].objects.empty());
    EXPECT_FALSE(ScanTileObjects(*map, 4, 5, 5, grid, objects));
}

} // namespace
} // namespace ScanTileObjectsTestFile
} // namespace Skarvelans
