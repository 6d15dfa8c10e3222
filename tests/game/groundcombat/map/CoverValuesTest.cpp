/*
 * Checks how much cover a tile gets in each of eight directions from objects on it and on its
 * neighbours. The tests put sprites on level 0 of the window's battle map, then compare the map's
 * answers with fixed expectations or with one another. Asking for one direction, for a tile's
 * eight directions or for a whole level at once has to give the same numbers. The fixture lends
 * its map to the window during a test and takes it back before the base class cleans up.
 */
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Skarvelans
{
namespace CoverValuesTestFile
{
namespace
{

class CoverValuesTest : public BattleMapTest
{
protected:
    // After this the fixture's own map pointer is empty, so tests have to go through
    // window->battleMap.
    void SetUp() override
    {
        BattleMapTest::SetUp();
        // The neighbour test asks the window about its own map.
        window->battleMap = std::move(map);
    }
    void TearDown() override
    {
        map = std::move(window->battleMap);
        BattleMapTest::TearDown();
    }

    // Builds a 1 x 1 definition whose default state carries the orientation and cover flag. Own
    // takes over the definition, and the sprite gets only a plain pointer to it.
    void PlaceObject(int32_t x, int32_t y, int32_t orientation, bool cover = true)
    {
        auto spectre = std::make_unique<CSpectre>(KW50::str("cover"), KW50::str("cover"), 1, 1);
        tSpectreState state;
        state.orientation = orientation;
        state.isCover = cover;
        spectre->AddState(KW50::str("default"), state);
        TTileSpriteHandle sprite = CreateTileSprite(nullptr, nullptr, Own(std::move(spectre)),
                                                    CTileSprite::kKindMapTile, 0, 0, {x, y}, false);
        window->battleMap->PlaceSprite(true, true, sprite);
    }
};

TEST_F(CoverValuesTest, CoverAddsUpPerDirectionFromTheTileAndItsNeighboursUpToFull)
{
    struct Object
    {
        int32_t x, y, orientation;
        bool cover;
    };
    struct Case
    {
        const char* name;
        std::vector<Object> objects;
        KW50::TPoint tile;
        // Indexed by direction, clockwise from up: for tile (5, 5) an object at (5, 4) fills index
        // 0 with 3 and one at (6, 5) fills index 2, each giving 1 to the directions on either
        // side. In "two objects" index 0 has 3 from the object above already, so the side object
        // cannot raise it further.
        std::array<int32_t, 8> values;
        int32_t covered;
    };
    const Case cases[] = {
        {"free-standing to the right", {{6, 5, 0, true}}, {5, 5}, {0, 1, 3, 1, 0, 0, 0, 0}, 3},
        {"free-standing above", {{5, 4, 0, true}}, {5, 5}, {3, 1, 0, 0, 0, 0, 0, 1}, 3},
        {"side object in the own cell", {{5, 5, 1, true}}, {5, 5}, {0, 0, 0, 2, 3, 2, 0, 0}, 3},
        {"two objects capped at full",
         {{5, 4, 0, true}, {5, 5, 3, true}},
         {5, 5},
         {3, 3, 0, 0, 0, 0, 0, 3},
         3},
        {"not cover", {{6, 5, 0, false}}, {5, 5}, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"corner object", {{5, 5, 6, true}}, {5, 5}, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"corner of the map", {{0, 1, 0, true}}, {0, 0}, {0, 0, 0, 1, 3, 1, 0, 0}, 3},
    };
    // The cases share one map, so objects of the previous case are cleared first.
    for (const Case& c : cases)
    {
        for (int32_t y = 0; y < kMapHeight; ++y)
        {
            for (int32_t x = 0; x < kMapWidth; ++x)
                window->battleMap->ClearCellSprites(0, y, x);
        }
        for (const Object& o : c.objects)
            PlaceObject(o.x, o.y, o.orientation, o.cover);
        std::array<int32_t, 8> values{};
        EXPECT_EQ(window->battleMap->GetCoverValues(c.tile, values, 0), c.covered) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
    }

    // Objects of every orientation around and on a tile: the eight values at once are the eight asked
    // one by one, wherever the tile stands among them.
    for (int32_t y = 0; y < kMapHeight; ++y)
    {
        for (int32_t x = 0; x < kMapWidth; ++x)
            window->battleMap->ClearCellSprites(0, y, x);
    }
    // The 25 tiles of the block cycle through orientations 0 to 6, so each occurs at least three
    // times. Tile (5, 5) is number 12 and gets 12 % 7 = 5, then a second object of orientation 2.
    int32_t orientation = 0;
    for (int32_t y = 3; y <= 7; ++y)
        for (int32_t x = 3; x <= 7; ++x)
            PlaceObject(x, y, orientation++ % 7);
    PlaceObject(5, 5, 2);
    for (const KW50::TPoint tile : {KW50::TPoint(5, 5), KW50::TPoint(4, 6), KW50::TPoint(2, 3), KW50::TPoint(0, 0)})
    {
        std::array<int32_t, 8> values{};
        window->battleMap->GetCoverValues(tile, values, 0);
        for (int32_t direction = 0; direction < 8; ++direction)
            EXPECT_EQ(values[static_cast<size_t>(direction)], window->battleMap->GetCoverValue(0, tile, direction))
                << tile.x << ',' << tile.y << " direction " << direction;
    }

    // The whole level at once gives each tile's own values: among the objects, beside them, far from them
    // and along the map's edges, one object standing in a corner.
    PlaceObject(kMapWidth - 1, kMapHeight - 1, 4);
    std::vector<std::array<int32_t, 8>> level;
    ASSERT_TRUE(window->battleMap->GetLevelCoverValues(0, level));
    // The loop below indexes row by row, y * kMapWidth + x, so a wrong size has to stop the test
    // here.
    ASSERT_EQ(level.size(), static_cast<size_t>(kMapWidth) * static_cast<size_t>(kMapHeight));
    for (int32_t y = 0; y < kMapHeight; ++y)
        for (int32_t x = 0; x < kMapWidth; ++x)
        {
            std::array<int32_t, 8> values{};
            window->battleMap->GetCoverValues(KW50::TPoint(x, y), values, 0);
            EXPECT_EQ(level[static_cast<size_t>(y) * static_cast<size_t>(kMapWidth) + static_cast<size_t>(x)], values)
                << x << ',' << y;
        }
    // Levels count from 0, so the level count itself is one past the last.
    EXPECT_FALSE(window->battleMap->GetLevelCoverValues(window->battleMap->GetLevelCount(), level));
}

TEST_F(CoverValuesTest, CoverNearbyCountsOnlyObjectsThatShelterTheTile)
{
    CBattleMap& battle = *window->battleMap;
    EXPECT_FALSE(battle.HasCoverNearby(0, {5, 5}));
    // A side object whose table row for the neighbour at direction 3 is empty shelters nothing.
    PlaceObject(6, 6, 1);
    EXPECT_FALSE(battle.HasCoverNearby(0, {5, 5}));
    // The same orientation that gave nothing from the diagonal neighbour (6, 6) does shelter (5,
    // 5) from directly above, because its cover lies on the lower side of its cell.
    PlaceObject(5, 4, 1);
    EXPECT_TRUE(battle.HasCoverNearby(0, {5, 5}));
    EXPECT_TRUE(battle.HasCoverNearby(0, {6, 6}));
    PlaceObject(0, 1, 0);
    EXPECT_TRUE(battle.HasCoverNearby(0, {0, 0}));
}

} // namespace
} // namespace CoverValuesTestFile
} // namespace Skarvelans
