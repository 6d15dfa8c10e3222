/*
 * Checks how the combat window sums up what blocks one battle map tile, as nine sub-tile records
 * that say whether walls leave a sub-tile free and whether a shot may pass it. The fixture lends
 * its map to the window, Put stands objects on tiles, and Stale supplies wrongly filled records,
 * so that a reset can be told from a tile left alone. The window's query then works on the
 * records, and Flags and Blockers turn them into strings to compare. Besides the plain query, the
 * tests cover the one that also lists the blocking objects and the one that looks at a tile's
 * neighbours.
 */
#include "game/groundcombat/map/SubTileBlock.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace LineBlockingTestFile
{
namespace
{

constexpr int32_t kBaseLayer = 1;
constexpr int32_t kUpperLayer = 2;

// One object of a test tile: its orientation, whether it stands above the base layers, its bullet score,
// whether it is a piece of UFO hull, and who placed it.
struct tTileObject
{
    int32_t orientation = 0;
    bool upper = false;
    float bulletScore = 1.0f;
    bool hull = false;
    int32_t kind = CTileSprite::kKindMapTile;
};

// The battle map lent to the window, whose last base layer is kBaseLayer.
class LineBlockingTest : public BattleMapTest
{
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        map->maxBaseLayer = kBaseLayer;
        // The fixture keeps owning the map while the window holds the same pointer, so TearDown
        // has to release it before the base class cleans up; otherwise both owners would delete
        // it.
        window->battleMap.reset(map.get());
    }
    void TearDown() override
    {
        [[maybe_unused]] CBattleMap* borrowed = window->battleMap.release();
        BattleMapTest::TearDown();
    }

    // Each object gets a definition of its own with a single "default" state. The order of the
    // calls on one tile matters: the path test expects its objects listed in that order.
    TTileSpriteHandle Put(const tTileObject& object, int32_t x, int32_t y)
    {
        auto definition = std::make_unique<CSpectre>(KW50::str("object"), KW50::str("object"), 1, 1);
        tSpectreState state;
        state.orientation = object.orientation;
        state.bulletScore = object.bulletScore;
        state.isUFOHull = object.hull;
        definition->AddState(KW50::str("default"), state);
        TTileSpriteHandle sprite =
            CreateTileSprite(nullptr, nullptr, Own(std::move(definition)), object.kind,
                             object.upper ? kUpperLayer : kBaseLayer, 0, {x, y}, false);
        map->PlaceSprite(false, true, sprite);
        return sprite;
    }

    // Nine records whose flags are all cleared and whose blocker lists hold a stale entry.
    static std::array<tSubTileBlock, tSubTileBlock::kPerTile> Stale()
    {
        std::array<tSubTileBlock, tSubTileBlock::kPerTile> block;
        for (tSubTileBlock& sub : block)
        {
            sub.wallFree = sub.shotPassable = 0;
            // No test tile holds eight objects, so an index of 7 found after a call can only be
            // this stale entry.
            sub.blockers = {7};
        }
        return block;
    }
};

// A flag of the nine records as nine digits in index order (sx * 3 + sy).
std::string Flags(const std::array<tSubTileBlock, tSubTileBlock::kPerTile>& block,
                  uint8_t tSubTileBlock::*flag)
{
    // Each group of three digits shares one sx: "110110110" is closed at sy 2 throughout,
    // "000111111" is closed at sx 0.
    std::string text;
    for (const tSubTileBlock& sub : block)
        text += sub.*flag ? '1' : '0';
    return text;
}

// The blocker lists in index order with a bar between records. An empty list adds nothing, so nine
// empty ones read as eight bars; several indices in one list run together, {0, 1} giving "01".
std::string Blockers(const std::array<tSubTileBlock, tSubTileBlock::kPerTile>& block)
{
    std::string text;
    for (size_t i = 0; i < block.size(); ++i)
    {
        text += i == 0 ? "" : "|";
        for (int32_t index : block[i].blockers)
            text += std::to_string(index);
    }
    return text;
}

// Above the base layers a score of 0.5 stops shots and 1.0 lets them through. For the screen after
// a low-x wall, the wall first closes indices 0 to 2, then the screen stops shots in the six
// sub-tiles still free of walls, which gives "111000000": the wall's own sub-tiles keep their 1.
TEST_F(LineBlockingTest, WallsCloseTheirSubTilesAndLowScoresAboveTheBaseLayersStopShots)
{
    const tTileObject kHighYWall{1};
    const tTileObject kHighYWallUpper{1, true, 0.5f};
    const tTileObject kHighYWallUpperSolid{1, true, 1.0f};
    const tTileObject kLowXWall{2};
    const tTileObject kScreenUpper{0, true, 0.5f};
    const tTileObject kCornerHighXHighY{6, true, 0.0f};
    const tTileObject kHull{0, false, 1.0f, true};
    const tTileObject kCursorMark{1, true, 0.0f, false, CTileSprite::kKindCursor};
    struct Case
    {
        const char* name;
        std::vector<tTileObject> objects;
        bool skipHull;
        // True once an object counted, even if it closes nothing: a hull piece gives true with
        // every flag open. Skipped hull pieces and cursor marks give false, yet the stale flags
        // are still reset to open.
        bool result;
        const char* wallFree;
        const char* shotPassable;
    };
    const Case cases[] = {
        {"a high-y wall on a base layer", {kHighYWall}, false, true, "110110110", "111111111"},
        {"the wall above, bullet score 0.5", {kHighYWallUpper}, false, true, "110110110", "110110110"},
        {"the wall above, bullet score 1.0", {kHighYWallUpperSolid}, false, true, "110110110", "111111111"},
        {"a screen after a low-x wall", {kLowXWall, kScreenUpper}, false, true, "000111111", "111000000"},
        {"a corner post", {kCornerHighXHighY}, false, true, "111111110", "111111110"},
        {"only hull pieces, skipped", {kHull, kHull}, true, false, "111111111", "111111111"},
        {"hull pieces counted", {kHull}, false, true, "111111111", "111111111"},
        {"a cursor mark only", {kCursorMark}, false, false, "111111111", "111111111"},
    };
    // Each case has its own column, so objects left standing by earlier cases cannot add to its
    // result.
    int32_t x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const tTileObject& object : c.objects)
            Put(object, x, 0);
        auto block = Stale();
        // The qualified name calls CCombatWindow's own version, even where the window's class
        // overrides it.
        EXPECT_EQ(window->CCombatWindow::TestTileBlocking(x, 0, 0, block.data(), c.skipHull), c.result);
        EXPECT_EQ(Flags(block, &tSubTileBlock::wallFree), c.wallFree);
        EXPECT_EQ(Flags(block, &tSubTileBlock::shotPassable), c.shotPassable);
        ++x;
    }
}

TEST_F(LineBlockingTest, AnEmptyTileOrOneOffTheMapLeavesTheRecordsAsTheyWere)
{
    // The first tile is on the map but holds nothing; the other two lie one step beyond the low
    // and high x edges.
    for (const KW50::TPoint tile : {KW50::TPoint(3, 3), KW50::TPoint(-1, 0), KW50::TPoint(kMapWidth, 0)})
    {
        auto block = Stale();
        std::vector<tBlockingObject> objects(1);
        EXPECT_FALSE(window->CCombatWindow::TestTileBlocking(tile.x, tile.y, 0, block.data(), false));
        EXPECT_FALSE(window->CCombatWindow::TestTileBlockingPath(tile.x, tile.y, 0, block.data(), objects));
        EXPECT_EQ(Flags(block, &tSubTileBlock::wallFree), "000000000");
        EXPECT_EQ(Blockers(block), "7|7|7|7|7|7|7|7|7");
        // The object list keeps its entry too, so a false result does not mean that the list was
        // emptied.
        EXPECT_EQ(objects.size(), 1u);
    }
}

TEST_F(LineBlockingTest, ThePathFormListsEachObjectAndAWallReplacesWhatLayAcrossItsSubTiles)
{
    struct Case
    {
        const char* name;
        std::vector<tTileObject> objects;
        const char* wallFree;
        const char* shotPassable;
        const char* blockers;
    };
    const tTileObject kScreenUpper{0, true, 0.5f};
    const tTileObject kLowXWall{2};
    // In the first case the screen is object 0 and the wall object 1. The wall takes over the
    // blocker lists of indices 0 to 2, but the shots the screen stopped there stay stopped. In the
    // second case the wall comes first, and the screen enters just the six sub-tiles the wall left
    // free.
    const Case cases[] = {
        {"a wall after a screen", {kScreenUpper, kLowXWall}, "000111111", "000000000", "1|1|1|0|0|0|0|0|0"},
        {"a screen after a wall", {kLowXWall, kScreenUpper}, "000111111", "111000000", "0|0|0|1|1|1|1|1|1"},
        {"a hull piece is never skipped",
         {{0, false, 1.0f, true}},
         "111111111",
         "111111111",
         "0|0|0|0|0|0|0|0|0"},
        {"a cursor mark is not listed",
         {{1, true, 0.0f, false, CTileSprite::kKindCursor}},
         "111111111",
         "111111111",
         "||||||||"},
    };
    int32_t x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<TTileSpriteHandle> placed;
        for (const tTileObject& object : c.objects)
            placed.push_back(Put(object, x, 1));
        auto block = Stale();
        // Three leftover entries, more than any case places, show that the call drops old contents
        // before listing.
        std::vector<tBlockingObject> objects(3);
        const bool listed = window->CCombatWindow::TestTileBlockingPath(x, 1, 0, block.data(), objects);
        EXPECT_EQ(listed, !objects.empty());
        EXPECT_EQ(Flags(block, &tSubTileBlock::wallFree), c.wallFree);
        EXPECT_EQ(Flags(block, &tSubTileBlock::shotPassable), c.shotPassable);
        EXPECT_EQ(Blockers(block), c.blockers);
        std::vector<CTileSprite*> expected;
        for (const TTileSpriteHandle& sprite : placed)
        {
            // Cursor marks get no entry and use up no index, so the expected list is the placed
            // sprites without them.
            if (sprite->kind == CTileSprite::kKindMapTile)
                expected.push_back(sprite.get());
        }
        ASSERT_EQ(objects.size(), expected.size());
        for (size_t i = 0; i < objects.size(); ++i)
        {
            EXPECT_EQ(objects[i].sprite, expected[i]);
            EXPECT_EQ(objects[i].pending, 1);
            EXPECT_EQ(objects[i].value, 0);
        }
        ++x;
    }
}

TEST_F(LineBlockingTest, AnEmptyTileTakesTheWallsOnTheEdgesItSharesWithItsNeighbours)
{
    // Around the empty tile (5, 5): a low-x wall east of it, a plain floor north of it and a shot-stopping
    // post in the north-west neighbour's corner that touches it; a high-x wall two tiles west is too far.
    Put({2}, 6, 5);
    Put({0}, 5, 4);
    Put({6, true, 0.0f}, 4, 4);
    Put({4}, 3, 5);
    std::array<tSubTileBlock, tSubTileBlock::kPerTile> block;
    // The count is of neighbouring tiles that hold something, so the plain floor is included
    // although it closes nothing.
    EXPECT_EQ(window->CCombatWindow::CountSurroundingTiles(5, 5, 0, block.data()), 3);
    // The eastern wall closes sx 2, indices 6 to 8, and the post closes index 0, the corner
    // nearest to it. Shots are stopped at the post alone, since the wall stands on a base layer
    // with a score of 1.0.
    EXPECT_EQ(Flags(block, &tSubTileBlock::wallFree), "011111000");
    EXPECT_EQ(Flags(block, &tSubTileBlock::shotPassable), "011111111");
    EXPECT_EQ(window->CCombatWindow::CountSurroundingTiles(9, 9, 0, block.data()), 0);
}

} // namespace
} // namespace LineBlockingTestFile
} // namespace Skarvelans
