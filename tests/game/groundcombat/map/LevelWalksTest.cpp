/*
 * Fills per-level fields with sight or light over a box around a source tile, then applies those
 * fields to cells, sub-tile marks and sprites, either through functors or as runs. Fields have to
 * be sized before a walk, and they can only be read through a tWalkBox built from the same source
 * and radius, because every index is relative to that box. The map, the vision grid and the
 * window's recorded calls are shared by the walks of a test, so lit flags and visible marks left
 * by one case are cleared before they could count in the next. Several tests compare two routes to
 * one result and also demand that it is not empty, since two dark results would agree as well.
 */
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/LightFunctors.h"
#include "tests/game/groundcombat/map/LitMapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace LevelWalksTestFile
{
namespace
{

// The lit map with the window borrowing it, so that the window's tile-blocking tests see its objects.
class LevelWalksTest : public LitMapTest
{
protected:
    void SetUp() override
    {
        LitMapTest::SetUp();
        // From here until TearDown two owning pointers hold the same map: the fixture's and the
        // window's.
        window->battleMap.reset(map.get());
    }
    void TearDown() override
    {
        // Release gives up the window's pointer without deleting the map. Left in place, the map
        // would be deleted through both owners. It has to happen before the base TearDown, while
        // the window is still there.
        [[maybe_unused]] CBattleMap* borrowed = window->battleMap.release();
        LitMapTest::TearDown();
    }
};

// A box that was shifted inward would keep its full five columns and rows. Clipping leaves columns
// and rows 0 to 2, with the source tile itself at index 0.
TEST_F(LevelWalksTest, ABoxInTheMapCornerIsClippedNotShiftedSoItsFirstSubTileIsIndexZero)
{
    UseLevels(1);
    constexpr int32_t kRadius = 2;
    tLevelFields fields;
    SizeLevelFields(fields, 1, kRadius);
    // Values outside the clipped box are never written.
    std::fill(fields[0].tiles.begin(), fields[0].tiles.end(), -1.0f);
    ASSERT_TRUE(ComputeSightLevels(*map, 0, {0, 0}, kRadius, tViewLimits{}, fields));

    const tWalkBox box(*map, {0, 0}, kRadius);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 2);
    EXPECT_EQ(box.bottom, 2);
    EXPECT_EQ(box.SubIndex(0, 0, 0, 0), 0u);
    EXPECT_EQ(fields[0].subCells[0], 1.0f);
    EXPECT_EQ(fields[0].tiles[box.TileIndex(0, 0)], 1.0f);
    // Along the row, the nearest sub-tile of tile (2, 0) is (6, 1), five away from the source's
    // middle sub-tile (1, 1). For tile (2, 2) it is (6, 6), five away on both axes, which makes
    // 7.07 and so just misses the seven.
    EXPECT_EQ(fields[0].tiles[box.TileIndex(2, 0)], 1.0f);
    // Tile (2, 2): its nearest sub-tile lies beyond the seven sub-tiles of a radius of two tiles.
    EXPECT_EQ(fields[0].tiles[box.TileIndex(2, 2)], 0.0f);
    EXPECT_EQ(fields[0].subCells[box.SubIndex(2, 2, 2, 2)], 0.0f);
    // Index 3 is column 3 of the first row. The stride stays at five for a radius of two although
    // clipping leaves three columns, so each row ends in slots the walk must not touch. The next
    // check does the same for the first slot of row 3.
    EXPECT_EQ(fields[0].tiles[3], -1.0f);
    EXPECT_EQ(fields[0].tiles[3 * box.stride], -1.0f);
}

// The order is read back from the window's recorded calls, since the fields alone would look the
// same whichever level came first. The source is on level 1 of four, so both directions have
// levels to visit.
TEST_F(LevelWalksTest, AComputeWalkTakesTheSourceLevelThenTheLevelsAboveThenTheLevelsBelow)
{
    UseLevels(4);
    tLevelFields fields;
    SizeLevelFields(fields, 4, 1);
    ASSERT_TRUE(ComputeSightLevels(*map, 1, {5, 5}, 1, tViewLimits{}, fields));

    std::vector<int32_t> order;
    for (const std::string& call : window->calls)
    {
        // With a start position of 0, rfind can match at the front of the string only, which makes
        // this a "starts with" test. Other recorded calls are skipped.
        if (call.rfind("TestTileBlocking(", 0) != 0)
            continue;
        // The stream starts just behind the bracket, so "5, 5, 1" reads as x, comma, y, comma,
        // level. Extraction skips the blanks after the commas.
        std::istringstream arguments(call.substr(call.find('(') + 1));
        int32_t x = 0, y = 0, level = 0;
        char comma = 0;
        arguments >> x >> comma >> y >> comma >> level;
        // Many calls in a row on one level collapse into one entry. A level that was left and
        // entered again would appear twice and fail the comparison, so each level must be finished
        // in one go.
        if (order.empty() || order.back() != level)
            order.push_back(level);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 0}));
    // A radius of one gives a box of three by three, so index 4 is its middle, the tile in the
    // source's column. On an open map it is in full view on all four levels.
    for (const tLevelField& field : fields)
        EXPECT_EQ(field.tiles[4], 1.0f);
}

// MarkViewCone writes the lit flags of the map directly and takes no level, so each case expects
// the same answer on both levels. Angles grow from the direction of rising columns towards falling
// rows, which is why facing 90 lights (5, 1) above the source.
TEST_F(LevelWalksTest, TheViewConeMarksATileWhenOneSubTileLiesWithinHalfTheConeAndOneDegree)
{
    UseLevels(2);
    struct Case
    {
        // Both are whole degrees. The two cases for tile (8, 1) differ by one degree of facing
        // alone, so together they place the limit between 46.7 and 47.7 degrees off the facing.
        int32_t facing, cone;
        KW50::TPoint tile;
        bool lit;
    };
    // From tile (5, 5), radius 5. Tile (8, 2) holds a sub-tile at 45 degrees; the nearest sub-tile of tile
    // (8, 1) lies at 47.7 degrees, 46.7 off facing 1 and 47.7 off facing 0. Tile (9, 9) is out of reach.
    const Case cases[] = {
        {0, 90, {8, 2}, true},  {1, 90, {8, 1}, true},  {0, 90, {8, 1}, false},  {0, 90, {5, 1}, false},
        {90, 90, {5, 1}, true}, {0, 360, {5, 1}, true}, {0, 360, {10, 5}, true}, {0, 360, {9, 9}, false},
    };
    for (const Case& c : cases)
    {
        // Marking only adds lit flags. Without this, a tile lit by an earlier case would still be
        // lit in one that expects it dark, as (5, 1) would be for the cases after it.
        map->ClearLitInRect({0, 0, kMapWidth, kMapHeight});
        MarkViewCone({5, 5}, 5, *map, c.facing, c.cone);
        for (int32_t level = 0; level < 2; ++level)
            EXPECT_EQ(map->GetCell(level, c.tile.y, c.tile.x).lit != 0, c.lit)
                << "facing " << c.facing << " cone " << c.cone << " tile " << c.tile.x << ", " << c.tile.y;
    }
}

// Facings step by 45 degrees from 225 and wrap at 360, so facing 3 is angle 0 and facing 7 is 180.
TEST_F(LevelWalksTest, FacingsTurnToTheirAnglesInDegrees)
{
    const int32_t expected[] = {225, 270, 315, 0, 45, 90, 135, 180};
    for (int32_t facing = 0; facing < 8; ++facing)
        EXPECT_EQ(FacingAngle(facing), expected[facing]);
    // The first value past the eight facings gives 0. Wrapping round to facing 0 would give 225
    // instead.
    EXPECT_EQ(FacingAngle(8), 0);
}

// A light walk over three tiles in a row: the player sees (5, 5) and (6, 5) but not (7, 5).
class PlayerLightWalkTest : public LevelWalksTest
{
protected:
    static constexpr int32_t kRadius = 2;
    static constexpr KW50::TPoint kSource{5, 5};

    // The fields are written by hand, so what the functors do is tested apart from how sight is
    // computed. Flag 0 is set on all three cells, while flag 1, the player's sight, is missing at
    // (7, 5) both on the cell and on its middle sub-tile.
    void SetUp() override
    {
        LevelWalksTest::SetUp();
        UseLevels(1);
        SizeLevelFields(fields, 1, kRadius);
        // Built from the same source and radius as the walks in the tests below. With any other
        // box the values would land on different tiles.
        const tWalkBox box(*map, kSource, kRadius);
        struct Lit
        {
            int32_t x;
            float subTile, tile;
        };
        // At (5, 5) both values lie below the sprite's 0.8 and differ from each other, which shows
        // whether a sprite took the tile's light or the sub-tile's. The 0.9 at the other two would
        // raise a sprite, so (7, 5) can only stay dark because of its missing sight.
        for (const Lit& lit : {Lit{5, 0.6f, 0.5f}, Lit{6, 0.9f, 0.9f}, Lit{7, 0.9f, 0.9f}})
        {
            const int32_t x = lit.x;
            fields[0].subCells[box.SubIndex(x, 5, 1, 1)] = lit.subTile;
            fields[0].tiles[box.TileIndex(x, 5)] = lit.tile;
            tMapCell& cell = map->GetCell(0, 5, x);
            cell.flags[0] = 1;
            cell.flags[1] = x != 7;
            SubTile(0, x, 5).seenFlags[1] = x != 7;
            // The index in this list follows the columns: 0 is (5, 5), 1 is (6, 5) and 2 is (7,
            // 5). The sprites start hidden, so a seen flag afterwards comes from the walk.
            tiles.push_back(Place(Definition(1, 1), 1, 0, x, 5));
            tiles.back()->SetBrightness(0.8f);
            tiles.back()->SetVisible(false);
        }
        // Two objects standing in the whole of (5, 5), one lit at 0.8 and one at 0.3.
        for (float light : {0.8f, 0.3f})
        {
            objects.push_back(Place(Definition(1, 1), 1, 0, 5, 5));
            objects.back()->SetBrightness(light);
        }
    }

    tLevelFields fields;
    std::vector<TTileSpriteHandle> tiles;
    std::vector<TTileSpriteHandle> objects;
};

// Showing and lighting are separate outcomes. A visible sprite is marked seen whatever its light,
// while its light moves only if the new value is higher: 0.8 stays against 0.5, and 0.3 rises to
// 0.6.
TEST_F(PlayerLightWalkTest, ALightShowsWhatThePlayerHasInSightAndRaisesItsLightButNeverLowersIt)
{
    tLightPlayerSight functor{*map, Grid()};
    ASSERT_TRUE(ApplyAreaWalk(*map, kSource, kRadius, fields, functor));

    // (5, 5): a value not above the sprite's light leaves the light but still marks the sprite seen.
    EXPECT_EQ(tiles[0]->seen, 1);
    EXPECT_FLOAT_EQ(tiles[0]->lightLevel, 0.8f);
    EXPECT_EQ(map->GetCell(0, 5, 5).flags[2], 1);
    EXPECT_EQ(SubTile(0, 5, 5).seenFlags[2], 1);
    EXPECT_FLOAT_EQ(objects[0]->lightLevel, 0.8f);
    // The objects of the middle sub-tile take its light, the cell's sprites the tile's.
    EXPECT_FLOAT_EQ(objects[1]->lightLevel, 0.6f);
    // (6, 5): raised to the tile's light.
    EXPECT_EQ(tiles[1]->seen, 1);
    EXPECT_FLOAT_EQ(tiles[1]->lightLevel, 0.9f);
    // (7, 5): not in sight.
    EXPECT_EQ(tiles[2]->seen, 0);
    EXPECT_EQ(map->GetCell(0, 5, 7).flags[2], 0);
    EXPECT_EQ(SubTile(0, 7, 5).seenFlags[2], 0);
}

TEST_F(PlayerLightWalkTest, TheFullLightFormSetsEachObjectOnceToTheFullLightAndTheAiFormsOnlySetFlags)
{
    // The full light is set below the 0.8 of the first object on purpose. Ending at 0.7 means the
    // value was assigned, since a form that only raised light would have left it at 0.8.
    map->fogMax = {0.7f, 0.7f};
    tLightPlayerSightFull full{*map, Grid()};
    ASSERT_TRUE(ApplyAreaWalk(*map, kSource, kRadius, fields, full));
    EXPECT_FLOAT_EQ(objects[0]->lightLevel, 0.7f);
    EXPECT_FLOAT_EQ(objects[1]->lightLevel, 0.7f);

    // The alien form reads flag 4 as the side's sight and writes flag 5. Only (5, 5) gets flag 4,
    // so (6, 5) must stay unmarked although its field value is higher.
    SubTile(0, 5, 5).seenFlags[4] = 1;
    // Drops the calls of the full-light walk, so that the loop below judges the alien walk alone.
    // The only calls it may leave are blocking tests, which are how a walk learns of the objects.
    window->calls.clear();
    tLightAlienSight alien{*map, Grid()};
    ASSERT_TRUE(ApplyAreaWalk(*map, kSource, kRadius, fields, alien));
    EXPECT_EQ(SubTile(0, 5, 5).seenFlags[5], 1);
    EXPECT_EQ(SubTile(0, 6, 5).seenFlags[5], 0);
    for (const std::string& call : window->calls)
        EXPECT_EQ(call.rfind("TestTileBlocking(", 0), 0u) << call;
}

// The side-sight form takes inSideSight as its condition in place of flag 1. Tile (5, 5) has flag
// 1 but no side sight and so stays unmarked, while (6, 5) has both.
TEST_F(PlayerLightWalkTest, AnEmptyTileOfThePathTestTakesItsRecordsFromItsNeighbours)
{
    tLightPlayerSideSight functor{*map, Grid()};
    // Taking away its only sprite makes (6, 5) the one empty tile of the three. The neighbours are
    // counted for it and not for (5, 5), which still has sprites of its own.
    map->RemoveSpriteFromCells(true, tiles[1]);
    SubTile(0, 6, 5).inSideSight = 1;
    ASSERT_TRUE(ApplyAreaWalk(*map, kSource, kRadius, fields, functor));
    EXPECT_EQ(SubTile(0, 6, 5).seenFlags[2], 1);
    EXPECT_EQ(SubTile(0, 5, 5).seenFlags[2], 0);
    const auto& calls = window->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CountSurroundingTiles(6, 5, 0, object)"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "CountSurroundingTiles(5, 5, 0, object)"), calls.end());
}

// A walk clears only what the walk before it may have left lit, so fields walked before, elsewhere, with
// another radius or clipped otherwise at the map's edge, must read over the box as fields never walked.
TEST_F(LevelWalksTest, AWalkIntoFieldsWalkedBeforeLeavesThemAsAWalkIntoFreshFields)
{
    UseLevels(1);
    // Larger than or equal to every radius in the cases, so one set of fields serves both walks.
    // The stride follows the walk's radius and not this size: slot 10 is column 1 of row 1 at
    // radius 4, with nine to a row, but column 0 of row 2 at radius 2, with five.
    constexpr int32_t kSizedRadius = 4;
    struct tLight
    {
        KW50::TPoint tile;
        int32_t radius;
        float startAngle;
        float endAngle;
    };
    struct tCase
    {
        tLight before;
        tLight after;
    };
    // The cases move the source into a corner and out of one, shrink the radius on the same tile,
    // start from a box at the map's edge, and shift by one row between opposite quarters.
    const tCase cases[] = {
        {{{5, 5}, 3, 0.0f, 360.0f}, {{0, 0}, 3, 0.0f, 90.0f}},
        {{{0, 0}, 3, 0.0f, 360.0f}, {{6, 5}, 3, 135.0f, 225.0f}},
        {{{5, 5}, 4, 0.0f, 360.0f}, {{5, 5}, 2, 45.0f, 135.0f}},
        {{{11, 9}, 2, 180.0f, 270.0f}, {{3, 4}, 2, 270.0f, 360.0f}},
        {{{6, 5}, 3, 90.0f, 180.0f}, {{6, 4}, 3, 270.0f, 360.0f}},
    };
    for (const tCase& test : cases)
    {
        tLevelFields walked;
        SizeLevelFields(walked, 1, kSizedRadius);
        const tLight& before = test.before;
        const tLight& after = test.after;
        ASSERT_TRUE(
            map->SpreadLight(before.tile, 0, before.radius, before.startAngle, before.endAngle, walked));
        ASSERT_TRUE(map->SpreadLight(after.tile, 0, after.radius, after.startAngle, after.endAngle, walked));
        tLevelFields fresh;
        SizeLevelFields(fresh, 1, kSizedRadius);
        ASSERT_TRUE(map->SpreadLight(after.tile, 0, after.radius, after.startAngle, after.endAngle, fresh));

        const tWalkBox box(*map, after.tile, after.radius);
        int32_t lit = 0;
        // The bounds of the tiles holding a value above 0, which the walked field's reach must give.
        tFieldReach holding;
        // An empty reach has its left above its right. The first tile then sets left and top
        // outright, and later ones widen the bounds. The emptiness is read before the assignment,
        // which overwrites the very bounds it is judged by.
        auto hold = [&](int32_t c, int32_t w)
        {
            const bool none = holding.left > holding.right;
            holding = {none ? c : std::min(holding.left, c), none ? w : std::min(holding.top, w),
                       std::max(holding.right, c), std::max(holding.bottom, w)};
        };
        for (int32_t w = box.top; w <= box.bottom; ++w)
        {
            for (int32_t c = box.left; c <= box.right; ++c)
            {
                ASSERT_EQ(walked[0].tiles[box.TileIndex(c, w)], fresh[0].tiles[box.TileIndex(c, w)])
                    << "tile " << c << "," << w << " after the light at " << before.tile.x << ","
                    << before.tile.y;
                lit += fresh[0].tiles[box.TileIndex(c, w)] > 0.0f ? 1 : 0;
                if (fresh[0].tiles[box.TileIndex(c, w)] > 0.0f)
                    hold(c, w);
                for (int32_t j = 0; j < tWalkBox::kSub; ++j)
                    for (int32_t i = 0; i < tWalkBox::kSub; ++i)
                    {
                        ASSERT_EQ(walked[0].subCells[box.SubIndex(c, w, i, j)],
                                  fresh[0].subCells[box.SubIndex(c, w, i, j)])
                            << "sub-tile " << i << "," << j << " of tile " << c << "," << w;
                        // A sub-tile above 0 extends the bounds even where its tile's own value is
                        // 0, since a reach has to cover both arrays.
                        if (fresh[0].subCells[box.SubIndex(c, w, i, j)] > 0.0f)
                            hold(c, w);
                    }
            }
        }
        // A walk that lit just its source, or nothing, would pass the comparisons above without
        // testing any clearing.
        EXPECT_GT(lit, 1) << "the light at " << after.tile.x << "," << after.tile.y << " lights its cone";
        // The reach is taken from the reused field while the expected bounds come from the fresh
        // one. It must match exactly, so bounds left over from the earlier light would fail here.
        const tFieldReach reach = LevelWalk::FieldReach(box, walked[0]);
        EXPECT_EQ(reach.left, holding.left);
        EXPECT_EQ(reach.top, holding.top);
        EXPECT_EQ(reach.right, holding.right);
        EXPECT_EQ(reach.bottom, holding.bottom);
    }
}

// The sweep of a unit's sight takes the stamps its night view's walk left, stamped out to the sweep's
// reach: the walk's fields must be those of a walk stamped to its own radius, and the grid must hold the
// stamps of the wider field of view.
TEST_F(LevelWalksTest, ASightWalkStampedBeyondItsRadiusFillsItsFieldsAsOneStampedToItAndLeavesTheWiderView)
{
    constexpr int32_t kLevels = 2;
    UseLevels(kLevels);
    // A wall across the ground level and a closed patch above it, so that the view is cut short.
    for (int32_t sy = 0; sy < kMapHeight * CVisionGrid::kSubTilesPerTile - 6; ++sy)
        Grid().Cell(0, 3 * 7 + 1, sy).openness = 0.0f;
    for (int32_t sx = 6; sx < 15; ++sx)
        Grid().Cell(1, sx, 10).openness = 0.0f;
    struct tCase
    {
        KW50::TPoint tile;
        int32_t level;
        int32_t radius;
        int32_t stampRadius;
        int32_t facing;
        int32_t cone;
    };
    const tCase cases[] = {
        {{5, 5}, 0, 2, 4, 0, CVisionGrid::kFullCircleDegrees},
        {{3, 4}, 0, 2, 5, FacingAngle(2), 100},
        {{6, 5}, 1, 1, 3, FacingAngle(5), 90},
        {{8, 2}, 0, 3, 6, FacingAngle(7), 100},
    };
    for (const tCase& test : cases)
    {
        tViewLimits limits;
        limits.facing = test.facing;
        limits.cone = test.cone;
        tLevelFields own;
        SizeLevelFields(own, kLevels, test.radius);
        ASSERT_TRUE(ComputeSightLevels(*map, test.level, test.tile, test.radius, limits, own));
        // Only the stamp radius changes between the two walks. The wide walk has to come second,
        // because the stamps read below are those of the walk that ran last.
        limits.stampRadius = test.stampRadius;
        tLevelFields wide;
        SizeLevelFields(wide, kLevels, test.radius);
        ASSERT_TRUE(ComputeSightLevels(*map, test.level, test.tile, test.radius, limits, wide));
        for (int32_t level = 0; level < kLevels; ++level)
        {
            // Whole arrays are compared, slots outside the box included. That works because both
            // sets were sized alike and walked once.
            EXPECT_EQ(wide[level].tiles, own[level].tiles) << "level " << level << " from " << test.tile.x;
            EXPECT_EQ(wide[level].subCells, own[level].subCells) << "level " << level << " from " << test.tile.x;
        }

        auto stampMasks = [&]
        {
            std::vector<uint32_t> masks;
            for (int32_t level = 0; level < kLevels; ++level)
                for (int32_t y = 0; y < kMapHeight; ++y)
                    for (int32_t x = 0; x < kMapWidth; ++x)
                        masks.push_back(Grid().TileStampMask(static_cast<uint32_t>(level), x, y));
            return masks;
        };
        const std::vector<uint32_t> walked = stampMasks();
        // The walk's masks are copied before this, since advancing the stamp starts a new view.
        // The window then stamps the same view directly, level by level in the order of the walk,
        // to give the reference.
        Grid().AdvanceStamp();
        LevelWalk::ForLevelsFromSource(test.level, kLevels,
                                       [&](int32_t scanned)
                                       {
                                           window->ComputeAllRoundView(test.tile, test.stampRadius, scanned,
                                                                       test.facing, test.cone, test.level,
                                                                       LevelWalk::SourceInteriorId(
                                                                           *map, test.level, test.tile));
                                       });
        EXPECT_EQ(walked, stampMasks()) << "from " << test.tile.x << "," << test.tile.y;
        bool stampedBeyond = false;
        for (int32_t y = 0; y < kMapHeight; ++y)
            for (int32_t x = 0; x < kMapWidth; ++x)
                stampedBeyond = stampedBeyond ||
                                (std::max(std::abs(x - test.tile.x), std::abs(y - test.tile.y)) > test.radius &&
                                 walked[static_cast<size_t>((test.level * kMapHeight + y) * kMapWidth + x)] != 0u);
        // Guards the case itself: if the walls or the cone kept all stamps within the radius, the
        // equality above would say nothing about the wider view.
        EXPECT_TRUE(stampedBeyond) << "the walk from " << test.tile.x << "," << test.tile.y
                                   << " stamps beyond its radius";
    }
}

TEST_F(LevelWalksTest, MarkingAViewsRunsSetsTheSameFlagsAsTheWalkOverItsFieldsAndLightsItsSeenTiles)
{
    constexpr int32_t kLevels = 2;
    UseLevels(kLevels);
    // A wall with gaps and a closed patch above it cut the views into several runs a row.
    for (int32_t sy = 0; sy < kMapHeight * CVisionGrid::kSubTilesPerTile; sy += 2)
        Grid().Cell(0, 3 * 6 + 1, sy).openness = 0.0f;
    for (int32_t sx = 6; sx < 15; ++sx)
        Grid().Cell(1, sx, 10).openness = 0.0f;
    // The side's sight on every other sub-tile, so that a run marks only some of its sub-tiles.
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t sy = 0; sy < kMapHeight * CVisionGrid::kSubTilesPerTile; ++sy)
            for (int32_t sx = (sy % 2); sx < kMapWidth * CVisionGrid::kSubTilesPerTile; sx += 2)
                Grid().CellMarks(static_cast<uint32_t>(level), sx, sy).seenFlags[4] = 1;
    struct tCase
    {
        KW50::TPoint tile;
        int32_t level;
        int32_t radius;
        int32_t facing;
        int32_t cone;
    };
    // The two corner sources clip the box at the low and at the high edges. Their facings, angle 0
    // from the left edge and 180 from the right, look into the map.
    const tCase cases[] = {
        {{5, 5}, 0, 3, 0, CVisionGrid::kFullCircleDegrees},
        {{0, 0}, 0, 4, FacingAngle(3), 100},
        {{kMapWidth - 1, kMapHeight - 1}, 1, 3, FacingAngle(7), 90},
        {{8, 2}, 1, 2, FacingAngle(5), 100},
    };
    // Reading also clears: each flag 5 is copied and then set to 0. The walk's marks are therefore
    // gone before the runs are marked, and the second call leaves the grid ready for the next
    // case.
    auto visibleFlags = [&]
    {
        std::vector<uint8_t> flags;
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t sy = 0; sy < kMapHeight * CVisionGrid::kSubTilesPerTile; ++sy)
                for (int32_t sx = 0; sx < kMapWidth * CVisionGrid::kSubTilesPerTile; ++sx)
                {
                    uint8_t& flag = Grid().CellMarks(static_cast<uint32_t>(level), sx, sy).seenFlags[5];
                    flags.push_back(flag);
                    flag = 0;
                }
        return flags;
    };
    for (const tCase& test : cases)
    {
        tViewLimits limits;
        limits.facing = test.facing;
        limits.cone = test.cone;
        tLevelFields fields;
        SizeLevelFields(fields, kLevels, test.radius);
        ASSERT_TRUE(ComputeSightLevels(*map, test.level, test.tile, test.radius, limits, fields));
        tLightAlienSight walk{*map, Grid()};
        ASSERT_TRUE(ApplyAreaWalk(*map, test.tile, test.radius, fields, walk));
        const std::vector<uint8_t> walked = visibleFlags();

        const tWalkBox box(*map, test.tile, test.radius);
        tFieldRuns runs;
        // The runs of all levels go into one list, each with its level, and are marked by a single
        // call.
        for (int32_t level = 0; level < kLevels; ++level)
            LevelWalk::AppendSubTileRuns(box, fields[static_cast<size_t>(level)], level,
                                         LevelWalk::FieldReach(box, fields[static_cast<size_t>(level)]), runs);
        LevelWalk::MarkSubTileRuns<tLightAlienSight>(Grid(), runs);
        EXPECT_EQ(visibleFlags(), walked) << "from " << test.tile.x << "," << test.tile.y;
        EXPECT_NE(std::count(walked.begin(), walked.end(), uint8_t{1}), 0) << "from " << test.tile.x;

        // The tiles' runs light the seen tiles within a rectangle that cuts the view.
        const KW50::TRect rect(1, 1, kMapWidth - 2, kMapHeight - 1);
        tFieldRuns tileRuns;
        for (int32_t level = 0; level < kLevels; ++level)
            LevelWalk::AppendTileRuns(box, fields[static_cast<size_t>(level)], level,
                                      LevelWalk::FieldReach(box, fields[static_cast<size_t>(level)]), tileRuns);
        // Lit flags would otherwise remain from the case before. The right and bottom of the
        // rectangle are exclusive, so this covers the whole map.
        map->ClearLitInRect(KW50::TRect(0, 0, kMapWidth, kMapHeight));
        map->MarkLitRuns(tileRuns, rect);
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < kMapHeight; ++y)
                for (int32_t x = 0; x < kMapWidth; ++x)
                {
                    const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
                    // The box test has to come first, because a tile outside the box has no slot
                    // of its own and its index could fall on another tile's value.
                    const bool seen =
                        inBox && fields[static_cast<size_t>(level)].tiles[box.TileIndex(x, y)] > 0.0f;
                    EXPECT_EQ(map->GetCell(level, y, x).lit, seen && rect.Contains({x, y}) ? 1 : 0)
                        << "tile " << x << "," << y << " level " << level << " from " << test.tile.x;
                }
    }
}

// Each refusal has one cause: no vision grid yet, fields sized for radius 1 but walked with 2, and
// a source one column past the map. The last call repeats the arguments of the first and succeeds
// once the grid exists.
TEST_F(LevelWalksTest, WalksWithoutAVisionGridOrWithFieldsTooSmallDoNothing)
{
    tLevelFields fields;
    SizeLevelFields(fields, 1, 1);
    EXPECT_FALSE(ComputeSightLevels(*map, 0, {5, 5}, 1, tViewLimits{}, fields));
    UseLevels(1);
    EXPECT_FALSE(ComputeSightLevels(*map, 0, {5, 5}, 2, tViewLimits{}, fields));
    EXPECT_FALSE(ComputeSightLevels(*map, 0, {kMapWidth, 5}, 1, tViewLimits{}, fields));
    EXPECT_TRUE(ComputeSightLevels(*map, 0, {5, 5}, 1, tViewLimits{}, fields));
}

} // namespace
} // namespace LevelWalksTestFile
} // namespace Skarvelans
