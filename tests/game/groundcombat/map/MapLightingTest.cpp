/*
 * Follows a light from its fall-off formula to the things it changes. A tLightFunctor turns
 * distance into a value between the map's fogMin and fogMax, SpreadLight writes such values into
 * fields, and MarkLitCells turns the fields into lit flags. Further tests cover what reads or
 * undoes that state: line tracing over visible cells, the resets of each side, and the light
 * passed on to items, objects and the floors under tall ones. UseLevels has to run first in each
 * test, since it creates the vision grid and sets the light range of 0.2 to 1.0 that the expected
 * values rest on. GetCell takes level, row, column, while Place and SubTile take the column before
 * the row.
 */
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/LightFunctors.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/IItem.h"
#include "tests/game/groundcombat/map/LitMapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Skarvelans
{
namespace MapLightingTestFile
{
namespace
{

using MapLightingTest = LitMapTest;

// A fire and a flare that note what the map tells them, and an item lying on the ground.
class NotedFire : public CFireSmoke
{
public:
    void SetSeen(bool value) override { seen = value; }
    void SetLight(float value) override { light = value; }
    void MoveTo(const KW50::TPoint&, int32_t) override {}
    bool seen = false;
    // Starts at -1, outside the range of light values, so a light that was never set cannot pass
    // for a dark one.
    float light = -1.0f;
};

class NotedFlare : public CFlare
{
public:
    // The test hands the flare its sprite through m_sprite, so nothing is needed from the
    // constructor's argument.
    NotedFlare() : CFlare(nullptr) {}
    void OnCellVisibility(bool value) override { seen = value; }
    void SetBrightness(float value) override { light = value; }
    bool seen = false;
    float light = -1.0f;
};

class GroundItem : public IItem
{
public:
    void MoveTo(int32_t, const KW50::TPoint&) override {}
    void SetTimer(int32_t) override {}
};

// The inner radius is 0.15 of the radius here, and the light reaches the unlit level half a tile
// past the radius. For radius 10 the fall-off is 10.5 - 1.5 = 9 tiles, so a tile 2 away gets 0.2 +
// 8.5 * 0.8 / 9, about 0.956.
TEST_F(MapLightingTest, ALightIsFullUpToItsInnerRadiusAndFallsToTheUnlitLevelAtItsRadiusAndAHalf)
{
    UseLevels(1);
    struct Case
    {
        float radius;
        int32_t dx, dy;
        float expected;
    };
    // Radius 10: full light up to 1.5 tiles; radius 20: up to 3 tiles.
    const Case cases[] = {
        {10.0f, 1, 1, kFull},
        {10.0f, 2, 0, kUnlit + 8.5f * 0.8f / 9.0f},
        {20.0f, 3, 0, kFull},
        {20.0f, 4, 0, kUnlit + 16.5f * 0.8f / 17.5f},
        {20.0f, 12, 16, kUnlit + 0.5f * 0.8f / 17.5f},
    };
    for (const Case& c : cases)
    {
        const tLightFunctor light(*map, &Grid(), {2, 3}, c.radius);
        EXPECT_NEAR(light.TileValue(2 + c.dx, 3 + c.dy), c.expected, 1e-5f) << c.radius << ": " << c.dx;
    }
    for (const float radius : {10.0f, 20.0f})
    {
        const tLightFunctor light(*map, &Grid(), {0, 0}, radius);
        // The slope times the fall-off has to give the whole light range, otherwise the light
        // would jump at one of its ends. In sub-tiles the end lies at three times the radius and a
        // half: 30.5 for radius 10.
        EXPECT_NEAR(light.falloff * light.slope, kFull - kUnlit, 1e-5f);
        EXPECT_NEAR(light.inner + light.falloff, radius + 0.5f, 1e-5f);
        EXPECT_NEAR(light.subInner + light.subFalloff, 3.0f * radius + 0.5f, 1e-4f);
        // Sub-tile (1, 1) is the middle of tile (0, 0), where the light itself stands.
        EXPECT_EQ(light.SubTileValue(1, 1), kFull);
    }
}

// Here the inner radius already takes up the whole reach, so the fall-off is held at 0.001. The
// slope is 0.001 as well instead of the range divided by so small a length, which keeps values
// outside from plunging far below the unlit level.
TEST_F(MapLightingTest, ALightOfRadiusOneHasTheSmallestFallOffAndEndsAtTheUnlitLevel)
{
    UseLevels(1);
    const tLightFunctor light(*map, &Grid(), {5, 5}, 1.0f);
    EXPECT_FLOAT_EQ(light.falloff, 0.001f);
    EXPECT_FLOAT_EQ(light.slope, 0.001f);
    EXPECT_FLOAT_EQ(light.subFalloff, 0.001f);
    // The diagonal neighbour is 1.41 away and still in full light.
    EXPECT_EQ(light.TileValue(6, 6), kFull);
    const float beyond = light.TileValue(8, 5);
    // At three tiles the value has passed the end of the fall-off and goes on sinking, but by
    // thousandths only. That is why it may lie just under the unlit level and is checked with a
    // tolerance.
    EXPECT_LE(beyond, kUnlit);
    EXPECT_NEAR(beyond, kUnlit, 0.01f);
}

// With fogMin equal to fogMax the range is 0, and so is the slope. Every distance gives 0.6,
// including 11 tiles, which lies beyond the 10.5 where the light ends. Sub-tile 16 is the middle
// of tile 5.
TEST_F(MapLightingTest, ByDayWithOneLightLevelALightAddsNothing)
{
    UseLevels(1);
    map->fogMin = {0.6f, 0.6f};
    map->fogMax = {0.6f, 0.6f};
    const tLightFunctor light(*map, &Grid(), {5, 5}, 10.0f);
    for (const int32_t dx : {0, 1, 4, 9, 11})
    {
        EXPECT_FLOAT_EQ(light.TileValue(5 + dx, 5), 0.6f) << dx;
        EXPECT_FLOAT_EQ(light.SubTileValue(16 + dx, 16), 0.6f) << dx;
    }
}

TEST_F(MapLightingTest, ALightBoxClippedAtTheLeftEdgeReadsItsFirstCellFromIndexZero)
{
    UseLevels(2);
    constexpr int32_t kRadius = 3;
    tLevelFields fields;
    SizeLevelFields(fields, 2, kRadius);
    // Unclipped, the box would start at column -2. Column 0 becomes its first column instead, so
    // the source in column 1 of row 5 sits at row 3, column 1 of the fields.
    ASSERT_TRUE(map->SpreadLight({1, 5}, 0, kRadius, 0.0f, 360.0f, fields));

    const tLightFunctor light(*map, &Grid(), {1, 5}, static_cast<float>(kRadius));
    // Rows 2 to 8, columns 0 to 4, with a stride of seven.
    EXPECT_FLOAT_EQ(fields[0].tiles[3 * 7 + 1], kFull);
    // Makes sure the next comparison uses a value from the fall-off: tile (0, 7) is 2.24 away.
    // Were it in full light, a wrong index could pass unnoticed.
    EXPECT_LT(light.TileValue(0, 7), kFull);
    EXPECT_FLOAT_EQ(fields[0].tiles[5 * 7 + 0], light.TileValue(0, 7));
    // Column 5 fits in the stride of seven but lies outside the clipped box, so it keeps the 0 it
    // was sized with.
    EXPECT_EQ(fields[0].tiles[3 * 7 + 5], 0.0f);
    // The first sub-tile of tile (0, 5): sub-row 9 of the box, 21 sub-tiles to a row.
    EXPECT_FLOAT_EQ(fields[0].subCells[9 * 21], light.SubTileValue(0, 15));

    // The light stands on level 0, yet its fields reach both levels, so both get lit cells. Column
    // 4 is the last within the radius of three.
    map->MarkLitCells(kRadius, {1, 5}, fields);
    for (int32_t level = 0; level < 2; ++level)
    {
        EXPECT_EQ(map->GetCell(level, 5, 0).lit, 1);
        EXPECT_EQ(map->GetCell(level, 5, 4).lit, 1);
        EXPECT_EQ(map->GetCell(level, 5, 5).lit, 0);
    }
    // Right and bottom are exclusive: the rectangle holds only column 0 of row 5, and it is
    // cleared on every level. Column 1 stays lit.
    map->ClearLitInRect({0, 5, 1, 6});
    EXPECT_EQ(map->GetCell(1, 5, 0).lit, 0);
    EXPECT_EQ(map->GetCell(1, 5, 1).lit, 1);
}

// Sub-tiles lie symmetrically around the source's middle one, so turning a cone by half a turn
// must keep its count. This needs an open map and a box that is not clipped, since a missing
// column on one side would upset the balance.
TEST_F(MapLightingTest, ALightsConeReachesAsFarWhicheverWayItFacesAlsoAcrossAngleZero)
{
    UseLevels(1);
    constexpr int32_t kRadius = 4;
    auto litSubTiles = [&](float from, float to)
    {
        tLevelFields fields;
        SizeLevelFields(fields, 1, kRadius);
        EXPECT_TRUE(map->SpreadLight({6, 5}, 0, kRadius, from, to, fields));
        return std::count_if(fields[0].subCells.begin(), fields[0].subCells.end(),
                             [](float value) { return value > 0.0f; });
    };
    // A cone of 100 degrees around each middle against the same cone turned half a turn, which does not cross
    // angle 0: on an open map both light as many sub-tiles.
    for (const float middle : {0.0f, 10.0f, 45.0f, 315.0f, 350.0f})
    {
        SCOPED_TRACE(middle);
        // The turn moves the cone away from angle 0. Middle 350 spans 300 to 400 and crosses it,
        // while its counterpart at 170 spans 120 to 220 and does not.
        const float turnedMiddle = std::fmod(middle + 180.0f, 360.0f);
        const auto turned = litSubTiles(turnedMiddle - 50.0f, turnedMiddle + 50.0f);
        // Without this, two cones that lit nothing would count as equal.
        EXPECT_GT(turned, 0);
        EXPECT_EQ(litSubTiles(middle - 50.0f, middle + 50.0f), turned);
    }
    // The same cone given above 2 pi lights the same.
    EXPECT_EQ(litSubTiles(310.0f, 410.0f), litSubTiles(-50.0f, 50.0f));
}

// Exactly one cell is visible in each case, so the answer shows whether the line passes through it
// on the right level. The start never counts, which is why the line from (2, 2) to itself is not
// seen.
TEST_F(MapLightingTest, ALineIsSeenWhenACellAfterItsStartIsVisibleToThePlayer)
{
    UseLevels(3);
    struct Case
    {
        int32_t fromLevel, toLevel;
        KW50::TPoint start, target;
        int32_t visibleLevel;
        KW50::TPoint visible;
        bool seen;
    };
    // A line from level 0 to level 2 runs on level 0 to (2, 0), on level 1 to (4, 0), on level 2 to (6, 0).
    const Case cases[] = {
        {0, 0, {2, 2}, {2, 2}, 0, {2, 2}, false}, {0, 0, {0, 0}, {3, 0}, 0, {0, 0}, false},
        {0, 0, {0, 0}, {3, 0}, 0, {1, 0}, true},  {0, 0, {0, 0}, {3, 0}, 0, {2, 0}, true},
        {0, 0, {0, 0}, {3, 0}, 0, {3, 0}, true},  {0, 0, {0, 0}, {3, 0}, 0, {4, 0}, false},
        {0, 0, {0, 0}, {3, 2}, 0, {2, 1}, true},  {0, 2, {0, 0}, {6, 0}, 0, {2, 0}, true},
        {0, 2, {0, 0}, {6, 0}, 0, {3, 0}, false}, {0, 2, {0, 0}, {6, 0}, 1, {3, 0}, true},
        {0, 2, {0, 0}, {6, 0}, 1, {5, 0}, false}, {0, 2, {0, 0}, {6, 0}, 2, {5, 0}, true},
        {2, 0, {6, 0}, {0, 0}, 1, {3, 0}, true},  {2, 0, {6, 0}, {0, 0}, 2, {3, 0}, false},
    };
    for (const Case& c : cases)
    {
        map->SetCellFlag2(c.visibleLevel, c.visible.y, c.visible.x, true);
        // The target is passed before the start, the reverse of the order in the case table. The
        // line's six columns are shared among its three levels, two to each, so (3, 0) counts on
        // level 1 and not on level 0.
        EXPECT_EQ(map->TraceLine(c.fromLevel, c.toLevel, c.target, c.start), c.seen)
            << c.start.x << "," << c.start.y << " level " << c.fromLevel << " to " << c.target.x << ","
            << c.target.y << " level " << c.toLevel << ", visible " << c.visible.x << "," << c.visible.y
            << " on " << c.visibleLevel;
        // Takes the single visible cell back, or it would answer for the following lines.
        map->SetCellFlag2(c.visibleLevel, c.visible.y, c.visible.x, false);
    }
}

// Positions off the map and levels that do not exist give 0 just like an empty cell, so a caller
// cannot tell them apart. With two sprites in the cell the 0.4 of the first counts, although the
// second is brighter.
TEST_F(MapLightingTest, ACellsBrightnessIsItsFirstSpritesLightAndZeroWhenEmptyOrOffTheMap)
{
    UseLevels(1);
    EXPECT_EQ(map->GetCellBrightness(0, 4, 4), 0.0f);
    EXPECT_EQ(map->GetCellBrightness(0, -1, 4), 0.0f);
    EXPECT_EQ(map->GetCellBrightness(1, 4, 4), 0.0f);
    Place(Definition(1, 1), 0, 0, 4, 4)->SetBrightness(0.4f);
    Place(Definition(1, 1), 1, 0, 4, 4)->SetBrightness(0.9f);
    EXPECT_FLOAT_EQ(map->GetCellBrightness(0, 4, 4), 0.4f);
}

TEST_F(MapLightingTest, ThePlayersResetDarkensWhatItTouchesUnlessTheOriginalLookIsKept)
{
    UseLevels(1);
    CConfig config("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    for (const bool originalMode : {false, true})
    {
        // The config is never passed to the map, yet its setting decides how the reset treats
        // sprites, so it has to outlive the loop.
        config.originalMode = originalMode;
        // (3, 3) explored and visible; (4, 3) visible but never explored, so not touched.
        std::vector<TTileSpriteHandle> sprites;
        for (const int32_t x : {3, 4})
        {
            tMapCell& cell = map->GetCell(0, 3, x);
            cell.flags[0] = x == 3;
            cell.flags[2] = 1;
            cell.lit = 1;
            cell.inSideSight = 1;
            // The marks sit on corner sub-tiles, (0, 2) and (2, 0), and not on the middle one.
            // They are cleared only if the reset goes through all nine sub-tiles of a tile.
            SubTile(0, x, 3, 0, 2).seenFlags[0] = x == 3;
            SubTile(0, x, 3, 0, 2).seenFlags[2] = 1;
            SubTile(0, x, 3, 2, 0).inSideSight = 1;
            sprites.push_back(Place(Definition(1, 1), 1, 0, x, 3));
            sprites.back()->SetBrightness(0.9f);
        }
        // Covers columns 3 and 4 of row 3. Lit and side-sight flags go in both cells, while the
        // visible flag and the sprite's light change only where the cell was explored.
        map->ResetPlayerVisibility({3, 3, 5, 4});

        EXPECT_EQ(map->GetCell(0, 3, 3).flags[2], 0);
        EXPECT_EQ(map->GetCell(0, 3, 4).flags[2], 1);
        EXPECT_EQ(SubTile(0, 3, 3, 0, 2).seenFlags[2], 0);
        EXPECT_EQ(SubTile(0, 4, 3, 0, 2).seenFlags[2], 1);
        for (const int32_t x : {3, 4})
        {
            EXPECT_EQ(map->GetCell(0, 3, x).lit, 0);
            EXPECT_EQ(map->GetCell(0, 3, x).inSideSight, 0);
            EXPECT_EQ(SubTile(0, x, 3, 2, 0).inSideSight, 0);
        }
        EXPECT_FLOAT_EQ(sprites[0]->lightLevel, originalMode ? 0.9f : kUnlit) << originalMode;
        EXPECT_FLOAT_EQ(sprites[1]->lightLevel, 0.9f);
        // The next pass places new sprites on the same cells, and the old ones would still be
        // there to be lit.
        for (const TTileSpriteHandle& sprite : sprites)
            map->RemoveSpriteFromCells(true, sprite);
    }
}

// An explored index of -1 stands for a rule that does not ask whether a cell was explored. Column
// 1 is explored where the rule asks for it, column 2 is not, and column 3 lies just outside the
// rectangle.
TEST_F(MapLightingTest, AnAiSidesResetClearsItsVisibleFlagsWhereItsRuleAllows)
{
    UseLevels(1);
    struct Case
    {
        void (CBattleMap::*reset)(const KW50::TRect&);
        int32_t explored, visible;
    };
    const Case cases[] = {
        {&CBattleMap::ResetAlienVisibility, 3, 5},
        {&CBattleMap::ResetSide5Visibility, -1, 7},
        {&CBattleMap::ResetSide6Visibility, -1, 9},
    };
    for (const Case& c : cases)
    {
        for (const int32_t x : {1, 2, 3})
        {
            tMapCell& cell = map->GetCell(0, 1, x);
            cell.flags = {};
            cell.flags[static_cast<size_t>(c.visible)] = 1;
            cell.lit = 1;
            SubTile(0, x, 1).seenFlags = cell.flags;
        }
        if (c.explored >= 0)
        {
            map->GetCell(0, 1, 1).flags[static_cast<size_t>(c.explored)] = 1;
            SubTile(0, 1, 1).seenFlags[static_cast<size_t>(c.explored)] = 1;
        }
        (map.get()->*c.reset)({1, 1, 3, 2});
        const bool clearsUnexplored = c.explored < 0;
        EXPECT_EQ(map->GetCell(0, 1, 1).flags[static_cast<size_t>(c.visible)], 0) << c.visible;
        EXPECT_EQ(SubTile(0, 1, 1).seenFlags[static_cast<size_t>(c.visible)], 0) << c.visible;
        EXPECT_EQ(map->GetCell(0, 1, 2).flags[static_cast<size_t>(c.visible)], clearsUnexplored ? 0 : 1);
        EXPECT_EQ(SubTile(0, 2, 1).seenFlags[static_cast<size_t>(c.visible)], clearsUnexplored ? 0 : 1);
        EXPECT_EQ(map->GetCell(0, 1, 2).lit, 0);
        EXPECT_EQ(map->GetCell(0, 1, 3).flags[static_cast<size_t>(c.visible)], 1);
        EXPECT_EQ(map->GetCell(0, 1, 3).lit, 1);
    }
}

TEST_F(MapLightingTest, SideSightIsMarkedFromTheListsAndClearedEverywhere)
{
    UseLevels(2);
    // The outer lists run by level, the first with tiles and the second with sub-tiles. Entries
    // off the map, such as column kMapWidth or -1, and the third sub-tile list on a map of two
    // levels have to be passed over.
    map->MarkSideSight({{{2, 2}, {kMapWidth, 0}}, {{3, 3}}}, {{{7, 8}, {-1, 0}}, {}, {{1, 1}}});
    EXPECT_EQ(map->GetCell(0, 2, 2).inSideSight, 1);
    EXPECT_EQ(map->GetCell(1, 3, 3).inSideSight, 1);
    EXPECT_EQ(Grid().CellMarks(0, 7, 8).inSideSight, 1);
    map->ClearSideSight();
    EXPECT_EQ(map->GetCell(0, 2, 2).inSideSight, 0);
    EXPECT_EQ(map->GetCell(1, 3, 3).inSideSight, 0);
    EXPECT_EQ(Grid().CellMarks(0, 7, 8).inSideSight, 0);
}

TEST_F(MapLightingTest, TheItemsAndObjectsOfACellTakeALightWhenForcedOrBrighter)
{
    UseLevels(1);
    tMapCell& cell = map->GetCell(0, 4, 4);
    auto* item = new GroundItem;
    // The sprites stand on other cells than (4, 4). Light can therefore reach them only through
    // the cell's lists of items and objects.
    item->groundSprite = Place(Definition(1, 1), 1, 0, 0, 0);
    item->groundSprite->SetBrightness(0.6f);
    cell.items.push_back(item);
    NotedFire fire;
    fire.sprite = Place(Definition(1, 1), 1, 0, 1, 0);
    fire.sprite->SetBrightness(0.5f);
    NotedFlare flare;
    flare.m_sprite = Place(Definition(1, 1), 1, 0, 2, 0);
    flare.m_sprite->SetBrightness(0.9f);
    cell.objects = {&fire, &flare};

    // Neither forced nor brighter: 0.3 against the item's 0.6 changes nothing. The second call
    // forces the same value, so the item ends up darker than it was.
    map->ApplyLightToItems(cell, false, 0.3f, false);
    EXPECT_EQ(item->groundSprite->seen, 0);
    EXPECT_FLOAT_EQ(item->groundSprite->targetLightLevel, 0.6f);
    map->ApplyLightToItems(cell, true, 0.3f, true);
    EXPECT_EQ(item->groundSprite->seen, 1);
    EXPECT_FLOAT_EQ(item->groundSprite->lightLevel, 0.3f);

    // Unforced, 0.7 raises the fire from 0.5 and leaves the flare at 0.9. Forced, 0.4 lowers both.
    map->ApplyLightToObjects(cell, 0.7f, false);
    EXPECT_FLOAT_EQ(fire.sprite->lightLevel, 0.7f);
    EXPECT_FLOAT_EQ(flare.m_sprite->lightLevel, 0.9f);
    map->ApplyLightToObjects(cell, 0.4f, true);
    EXPECT_FLOAT_EQ(fire.sprite->lightLevel, 0.4f);
    EXPECT_FLOAT_EQ(flare.m_sprite->lightLevel, 0.4f);

    map->SetObjectsVisibility(4, true, 0.8f, 4, 0);
    EXPECT_TRUE(fire.seen);
    EXPECT_FLOAT_EQ(fire.light, 0.8f);
    EXPECT_TRUE(flare.seen);
    EXPECT_FLOAT_EQ(flare.light, 0.8f);
    // The last argument is the level, and the map has only level 0. The call must leave everything
    // alone, so the fire still counts as seen.
    map->SetObjectsVisibility(4, false, 0.1f, 4, 1);
    EXPECT_TRUE(fire.seen);
    // The fire and the flare live on this function's stack, so the cell must not keep pointers to
    // them once it returns.
    cell.objects.clear();
}

TEST_F(MapLightingTest, ALitTallObjectOverSeveralTilesUncoversAndLightsTheFloorsUnderIt)
{
    UseLevels(1);
    struct Case
    {
        int32_t layer, orientation;
        bool uncovers;
    };
    // Three layers above the floors and free-standing; one layer lower; a wall.
    const Case cases[] = {{3, 0, true}, {2, 0, false}, {3, 1, false}};
    // The object's own light rises to 0.8 in every case. What the layer and the orientation decide
    // is whether the floors below follow.
    for (const Case& c : cases)
    {
        // A 2 x 2 object anchored at (5, 5) covers columns 4 and 5 of rows 5 and 6.
        const TTileSpriteHandle tall = Place(Definition(2, 2, c.orientation), c.layer, 0, 5, 5);
        tall->SetBrightness(0.3f);
        std::vector<TTileSpriteHandle> floors;
        for (const auto& [x, y] :
             {std::pair{4, 5}, std::pair{5, 5}, std::pair{4, 6}, std::pair{5, 6}, std::pair{6, 6}})
        {
            floors.push_back(Place(Definition(1, 1), 0, 0, x, y));
            floors.back()->SetBrightness(0.3f);
            floors.back()->SetVisible(false);
        }
        tSubTileBlock record;
        // Blockers are indices into the list of objects, so 0 names the tall object, its only
        // entry.
        record.blockers = {0};
        std::vector<tBlockingObject> objects{{tall.get()}};
        map->RaiseObjectLight(0, record, objects, 0.8f, false);

        EXPECT_FLOAT_EQ(tall->lightLevel, 0.8f);
        for (size_t i = 0; i < floors.size(); ++i)
        {
            const bool under = c.uncovers && i < 4;
            EXPECT_EQ(floors[i]->seen, under ? 1 : 0) << c.layer << ", " << c.orientation << ": " << i;
            EXPECT_FLOAT_EQ(floors[i]->lightLevel, under ? 0.8f : 0.0f) << c.layer << ", " << i;
        }
        map->RemoveSpriteFromCells(true, tall);
        for (const TTileSpriteHandle& floor : floors)
            map->RemoveSpriteFromCells(true, floor);
    }
}


TEST_F(MapLightingTest, AHullFloorUncoveredUnderATallObjectRevealsItsCraftsSprites)
{
    UseLevels(1);
    auto hullDefinition = std::make_unique<CSpectre>(KW50::str("hull"), KW50::str("hull"), 1, 1);
    tSpectreState hullState;
    hullState.hp = 100;
    hullState.isUFOHull = true;
    hullDefinition->AddState(KW50::str("default"), hullState);
    // The definition is handed over to the fixture, and the plain pointer stays in use for the
    // sprite placed from it.
    CSpectre* hull = Own(std::move(hullDefinition));

    for (const bool hullFloor : {true, false})
    {
        // Each pass uses a craft of its own. A craft keeps the sprites it was given to reveal, so
        // sharing one would mix the passes.
        CInteriorArea* craft = map->GetOrCreateInterior(hullFloor ? 1 : 2);
        const TTileSpriteHandle tall = Place(Definition(2, 2), 3, 0, 5, 5);
        const TTileSpriteHandle floor = Place(hullFloor ? hull : Definition(1, 1), 0, 0, 4, 5);
        // The craft is attached to the cell in both passes, so the kind of floor is all that
        // differs. The sprite at (8, 8) is far from the tall object and can only be shown through
        // the craft.
        map->GetCell(0, 5, 4).interior = craft;
        const TTileSpriteHandle inside = Place(Definition(1, 1), 1, 0, 8, 8);
        inside->SetVisible(false);
        craft->AddRevealSprites({inside});

        tSubTileBlock record;
        record.blockers = {0};
        std::vector<tBlockingObject> objects{{tall.get()}};
        map->RaiseObjectLight(0, record, objects, 0.8f, false);
        EXPECT_EQ(inside->seen, hullFloor ? 1 : 0) << hullFloor;

        map->GetCell(0, 5, 4).interior = nullptr;
        for (const TTileSpriteHandle& sprite : {tall, floor, inside})
            map->RemoveSpriteFromCells(true, sprite);
    }
}

} // namespace
} // namespace MapLightingTestFile
} // namespace Skarvelans
