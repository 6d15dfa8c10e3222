/*
 * Checks which cells, vision sub-tiles and sprites become known when a battle begins, for the
 * player around the dropship and for the aliens around the UFO. A test sets an area on the window,
 * calls one of its reveal methods and reads the result back through Marked, which turns a flag's
 * cells into a short text of bounds and count. The window borrows the fixture's map, so the two
 * must be parted again before either is destroyed.
 */
#include "tests/game/groundcombat/map/LitMapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace Skarvelans
{
namespace InitialExplorationTestFile
{
namespace
{

// A lit map of two levels lent to the window.
class InitialExplorationTest : public LitMapTest
{
protected:
    // The window's smart pointer is given a map that the fixture still owns. The pointer is taken
    // after UseLevels, so it is the two-level map that is lent.
    void SetUp() override
    {
        LitMapTest::SetUp();
        UseLevels(2);
        window->battleMap.reset(map.get());
    }
    void TearDown() override
    {
        // Released and not reset, since the fixture destroys the map itself and a second owner
        // would delete it twice.
        [[maybe_unused]] CBattleMap* borrowed = window->battleMap.release();
        LitMapTest::TearDown();
    }

    // The smallest rectangle "left,top-right,bottom" (inclusive) of the cells of the level whose map flag
    // is set, with their count; "none" when there is none. The middle vision sub-tile of each such cell
    // must carry the flag too.
    std::string Marked(int32_t level, size_t flag, int32_t subFlag)
    {
        // Left and top start past the map and right and bottom before it, so the first marked cell
        // replaces all four.
        int32_t left = kMapWidth, top = kMapHeight, right = -1, bottom = -1, count = 0;
        for (int32_t y = 0; y < kMapHeight; ++y)
        {
            for (int32_t x = 0; x < kMapWidth; ++x)
            {
                if (!map->GetCell(level, y, x).flags[flag])
                    continue;
                // The cell's flag and its sub-tile's flag have separate numbers, so the caller
                // passes both.
                EXPECT_EQ(SubTile(level, x, y).seenFlags[static_cast<size_t>(subFlag)], 1) << x << ", " << y;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
                ++count;
            }
        }
        if (count == 0)
            return "none";
        // Bounds alone would hide a gap. A filled "0,2-3,4" spans 4 columns and 3 rows, so a count
        // of 12 shows that no cell is missing.
        return std::to_string(left) + "," + std::to_string(top) + "-" + std::to_string(right) + "," +
               std::to_string(bottom) + " x" + std::to_string(count);
    }
};

TEST_F(InitialExplorationTest, TheDropshipAreaIsRevealedWithAColumnToItsLeftAndARowBelowClippedToTheMap)
{
    struct Case
    {
        std::array<int8_t, 4> area;
        const char* explored;
    };
    // Areas are left, top, width, height. {4, 3, 3, 2} grows to columns 3-6 and rows 3-5. The
    // start is clipped before the size is applied: with left 0 the extra column cannot lie at -1,
    // yet the width stays 4 and gives columns 0-3. {10, 8, 4, 4} would reach column 13 and row 12
    // and is cut to 11 and 9, leaving 3 x 2 cells.
    const Case cases[] = {
        {{0, 2, 3, 2}, "0,2-3,4 x12"},
        {{4, 3, 3, 2}, "3,3-6,5 x12"},
        {{-2, -1, 3, 2}, "0,0-3,2 x12"},
        {{10, 8, 4, 4}, "9,8-11,9 x6"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.explored);
        for (int32_t level = 0; level < 2; ++level)
        {
            // Marks are wiped on both levels before each case, or those of the case before would
            // widen the bounds.
            for (tMapRow& row : map->GetLevelRows(level))
            {
                for (tMapCell& cell : row)
                    cell.flags = {};
            }
            // A tile has three sub-tiles each way, hence three times the map's size.
            for (int32_t y = 0; y < kMapHeight * 3; ++y)
            {
                for (int32_t x = 0; x < kMapWidth * 3; ++x)
                    Grid().CellMarks(static_cast<uint32_t>(level), x, y).seenFlags = {};
            }
        }
        window->dropshipArea = c.area;
        window->RevealAroundDropship();
        // The area has no level of its own: both levels must show the same rectangle.
        for (int32_t level = 0; level < 2; ++level)
        {
            EXPECT_EQ(Marked(level, 0, 0), c.explored);
            EXPECT_EQ(Marked(level, 2, 2), c.explored) << "in view";
        }
    }
}

TEST_F(InitialExplorationTest, TheStartAreaIsKnownButNotInViewAndDimmedToTheAmbientLight)
{
    window->dropshipArea = {4, 3, 3, 2};
    const TTileSpriteHandle floor = Place(Definition(1, 1), 0, 0, 5, 4);
    window->ExploreStartArea(true);
    // Here the area is taken as it stands, 3 x 2 cells, without the extra column and row that
    // RevealAroundDropship adds.
    EXPECT_EQ(Marked(0, 0, 0), "4,3-6,4 x6");
    EXPECT_EQ(Marked(0, 1, 1), "none");
    EXPECT_EQ(floor->seen, 1);
    EXPECT_FLOAT_EQ(floor->lightLevel, kUnlit);

    // With false the whole map becomes known, 12 x 10 = 120 cells, checked on the upper level as
    // well.
    window->ExploreStartArea(false);
    EXPECT_EQ(Marked(1, 0, 0), "0,0-11,9 x120");
}

TEST_F(InitialExplorationTest, SpritesAboveTheBaseLayersAppearOnlyWhereTheirCellIsShown)
{
    // One layer above the base layers, where a sprite's visibility depends on its cell.
    const int32_t upper = map->maxBaseLayer + 1;
    const TTileSpriteHandle open = Place(Definition(1, 1), upper, 0, 2, 2);
    const TTileSpriteHandle cutAway = Place(Definition(1, 1), upper, 0, 3, 2);
    const TTileSpriteHandle outside = Place(Definition(1, 1), upper, 0, 6, 2);
    // Hidden first, so that a visible sprite afterwards can only be the work of RevealRect.
    for (const TTileSpriteHandle& sprite : {open, cutAway, outside})
        sprite->SetVisible(false);
    // Row 2, column 3: the cell under cutAway.
    map->GetCell(0, 2, 3).shown = 0;

    window->RevealRect(0, 5, 0, 5, 0.7f, true);
    EXPECT_TRUE(open->IsVisible());
    EXPECT_FALSE(cutAway->IsVisible());
    EXPECT_FALSE(outside->IsVisible());
    // A sprite in a cell that is not shown still counts as seen; it just stays hidden.
    EXPECT_EQ(cutAway->seen, 1);
    EXPECT_EQ(outside->seen, 0);
    EXPECT_FLOAT_EQ(open->lightLevel, 0.7f);
}

TEST_F(InitialExplorationTest, TheAliensKnowTheUfoAreaOrTheWholeMapAndNothingWithoutAUfo)
{
    for (tMapRow& row : map->GetLevelRows(0))
    {
        // Set everywhere beforehand, so that the test can see where the aliens' exploration clears
        // them.
        for (tMapCell& cell : row)
            cell.flags[4] = cell.flags[5] = 1;
    }
    window->ufoArea = {};
    window->ExploreForAliens(true);
    EXPECT_EQ(Marked(0, 3, 3), "none");

    // Columns 7-8 and rows 6-8, six cells with no margin around them. Inside, flags 4 and 5 are
    // cleared, while row 5 just above keeps them.
    window->ufoArea = {7, 6, 2, 3};
    window->ExploreForAliens(true);
    EXPECT_EQ(Marked(0, 3, 3), "7,6-8,8 x6");
    EXPECT_EQ(map->GetCell(0, 6, 7).flags[4], 0);
    EXPECT_EQ(map->GetCell(0, 6, 7).flags[5], 0);
    EXPECT_EQ(map->GetCell(0, 5, 7).flags[4], 1) << "outside the area";

    window->ExploreForAliens(false);
    EXPECT_EQ(Marked(1, 3, 3), "0,0-11,9 x120");
}

} // namespace
} // namespace InitialExplorationTestFile
} // namespace Skarvelans
