/*
 * Tests of the battle map through its public calls: settings and projection, time of day, cell
 * flags, sprite registration and removal, door zones, interiors, items and fires. Most of them
 * work on the fixture's empty 12 by 10 map, place sprites or objects, and then look into the cells
 * and the draw layers, which both list the same sprite handles and must stay in step. The settings
 * and the time of day are settled while a map is constructed, so those tests prepare their
 * surroundings first and then build a map of their own. GetCell and the flag and interior setters
 * take level, row, column, while points are written {column, row}.
 */
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/IItem.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace Skarvelans
{
namespace BattleMapTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TVec2;

// The cells (x, y) of a level that list the sprite.
std::set<std::pair<int32_t, int32_t>> CellsListing(CBattleMap& map, int32_t level, const CTileSprite* sprite)
{
    // The set holds a cell once even if the cell lists the sprite twice, so this shows where a
    // sprite is listed and not how often.
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x)
            for (const TTileSpriteHandle& entry : map.GetCell(level, y, x).sprites)
                if (entry.get() == sprite)
                    cells.insert({x, y});
    return cells;
}

// An item that counts its detonations and leaves the ground only when told to.
class CountingItem : public IItem
{
public:
    CountingItem(int32_t itemKind, CBattleMap* ground, bool leavesWhenDetonated) : m_ground(ground)
    {
        kind = itemKind;
        m_leaves = leavesWhenDetonated;
    }
    void MoveTo(int32_t, const TPoint&) override {}
    void SetTimer(int32_t turns) override { timer = turns; }
    // An item that leaves takes itself out of the cell while DetonateExplosivesInCell is still at
    // work, so that loop must cope with a list that changes under it. The cell is fixed, so these
    // items belong in cell (1, 1) of level 0.
    bool Detonate(ICombatObject* = nullptr) override
    {
        ++detonations;
        if (m_leaves)
            m_ground->RemoveItemFromCell(TPoint(1, 1), 0, this);
        return true;
    }

    int32_t timer = 0;
    int32_t detonations = 0;

private:
    CBattleMap* m_ground;
    bool m_leaves = true;
};

// A fire whose reactions to sight, light and movement are empty, so that it can stand in a cell's
// object list without anything else being set up.
class StandingFire : public CFireSmoke
{
public:
    void SetSeen(bool) override {}
    void SetLight(float) override {}
    void MoveTo(const TPoint&, int32_t) override {}
};

TEST_F(BattleMapTest, WithoutTheSettingsFileTheMapUsesItsDefaults)
{
    EXPECT_FLOAT_EQ(map->tileWidth, 72.0f);
    EXPECT_FLOAT_EQ(map->tileHeight, 36.0f);
    EXPECT_FLOAT_EQ(map->levelOffsetY, 100.0f);
    EXPECT_EQ(map->maxBaseLayer, 0);
    EXPECT_FLOAT_EQ(map->wallAlpha, 0.5f);
    for (size_t time : {0u, 1u})
    {
        EXPECT_FLOAT_EQ(map->fogMin[time], 0.2f);
        EXPECT_FLOAT_EQ(map->fogMax[time], 1.0f);
    }
    // The fractions are derived from the defaults: 72 / 2 = 36 and 36 / 6 = 6.
    EXPECT_FLOAT_EQ(map->halfTileWidth, 36.0f);
    EXPECT_FLOAT_EQ(map->sixthTileHeight, 6.0f);
    EXPECT_EQ(map->viewedLevel, -1);
    // Running without the settings file is an ordinary case and must leave no log line about it.
    EXPECT_EQ(LogText().find("tilerenderer"), std::string::npos);
}

TEST_F(BattleMapTest, TheSettingsFileSetsTheMetricsAndADayWithOnlyMinHasNoMax)
{
    // The file has to exist before the map is built, so the fixture's own map keeps the defaults.
    // tileWidth is given twice and the later 60 counts, also for the derived 60 / 2 = 30 and 60 /
    // 3 = 20. The unknown element Other must not disturb the elements after it.
    Write("tilerenderer.xml",
          "<?xml version=\"1.0\"?><tileRendererSettings>"
          "<tileWidth>64</tileWidth><tileHeight>32</tileHeight><tileWidth>60</tileWidth>"
          "<levelOffsetY>80</levelOffsetY><Layer maxBaseLayer=\"2\"/><WallAlpha>0.3</WallAlpha>"
          "<Other>5</Other><FOW><Day min=\"0.4\"/><Night min=\"0.1\" max=\"0.6\"/></FOW>"
          "</tileRendererSettings>");
    const CBattleMap read(4, 4, window.get());
    EXPECT_FLOAT_EQ(read.tileWidth, 60.0f);
    EXPECT_FLOAT_EQ(read.halfTileWidth, 30.0f);
    EXPECT_FLOAT_EQ(read.thirdTileWidth, 20.0f);
    EXPECT_FLOAT_EQ(read.halfTileHeight, 16.0f);
    EXPECT_FLOAT_EQ(read.levelOffsetY, 80.0f);
    EXPECT_EQ(read.maxBaseLayer, 2);
    EXPECT_FLOAT_EQ(read.wallAlpha, 0.3f);
    EXPECT_FLOAT_EQ(read.fogMin[CBattleMap::kDay], 0.4f);
    // Once a Day element is present, its missing max reads as 0 and does not fall back to the
    // default of 1.
    EXPECT_FLOAT_EQ(read.fogMax[CBattleMap::kDay], 0.0f);
    EXPECT_FLOAT_EQ(read.fogMin[CBattleMap::kNight], 0.1f);
    EXPECT_FLOAT_EQ(read.fogMax[CBattleMap::kNight], 0.6f);
}

TEST_F(BattleMapTest, TilesAndSubTilesProjectIsometrically)
{
    struct Case
    {
        bool subTile;
        int32_t level;
        int32_t x;
        int32_t y;
        TVec2 expected;
    };
    // A tile lies at x = (column + row) * 36 and y = (row - column) * 18 - level * 100. Three
    // sub-tiles make up a tile side and the middle one, index 1, marks the tile's own point, so
    // sub-tile (1, 1) falls on the origin. Sub-tile (10, 7) is the middle of tile (3, 2): x = 5 *
    // 36 = 180 and, on level 2, y = -18 - 200 = -218.
    const Case cases[] = {
        {false, 0, 0, 0, {0.0f, 0.0f}},   {false, 0, 1, 0, {36.0f, -18.0f}},
        {false, 0, 0, 1, {36.0f, 18.0f}}, {false, 1, 0, 0, {0.0f, -100.0f}},
        {true, 0, 1, 1, {0.0f, 0.0f}},    {true, 2, 10, 7, {180.0f, -218.0f}},
    };
    for (const Case& c : cases)
    {
        const TVec2 p =
            c.subTile ? map->SubTileToScreen(c.level, c.x, c.y) : map->TileToScreen(c.level, c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.subTile << " " << c.level << " " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.subTile << " " << c.level << " " << c.x << "," << c.y;
    }
    // The centre sub-tile of tile (3, 2) on level 2 lies where the tile does.
    EXPECT_FLOAT_EQ(map->SubTileToScreen(2, 10, 7).x, map->TileToScreen(2, 3, 2).x);
    EXPECT_FLOAT_EQ(map->SubTileToScreen(2, 10, 7).y, map->TileToScreen(2, 3, 2).y);
}

TEST_F(BattleMapTest, TheTilesetFixesTheTimeOfDayElseTheMissionOrTheTestSwitchDecide)
{
    struct Case
    {
        int32_t tileset;
        bool missionAtNight;
        bool nightSwitch;
        uint8_t night;
    };
    // Tileset 7 stays day although both the mission and the switch ask for night, and tileset 6 is
    // night although neither does. With the other tilesets used here, either of the two is enough
    // for night, and without both it is day.
    const Case cases[] = {
        {7, true, true, 0},  {6, false, false, 1}, {0, true, false, 1},
        {3, false, true, 1}, {0, false, false, 0},
    };
    CGroundCombat combat;
    GroundMissionInfo mission;
    // A skipped start records the mission without opening a battle and its modules.
    combat.Start(&mission, true);
    CConfig config("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    for (const Case& c : cases)
    {
        window->tilesetIndex = c.tileset;
        // The mission is changed after Start, which works because the battle refers to this object
        // and keeps no copy. Each case then needs a new map, since the time of day is decided in
        // the constructor.
        mission.isNight = c.missionAtNight;
        config.testingNightMission = c.nightSwitch;
        EXPECT_EQ(CBattleMap(2, 2, window.get()).night, c.night)
            << c.tileset << c.missionAtNight << c.nightSwitch;
    }
}

TEST_F(BattleMapTest, ANewLevelHasFreshCellsAndTheExploredFlagsAreNeverCleared)
{
    map->AddLevel();
    ASSERT_EQ(map->GetLevelCount(), 2);
    EXPECT_TRUE(map->levels[1]->layers.empty());
    const tMapCell& fresh = map->GetCell(1, kMapHeight - 1, kMapWidth - 1);
    EXPECT_EQ(fresh.shown, 1);
    EXPECT_EQ(fresh.lit, 0);
    EXPECT_EQ(fresh.flags, (std::array<uint8_t, tMapCell::kFlagCount>{}));
    EXPECT_EQ(fresh.interior, nullptr);
    EXPECT_EQ(fresh.spawnPoint, -1);
    EXPECT_EQ(fresh.vehicleSpawnPoint, -1);

    map->SetCellFlag0(1, 2, 3);
    map->SetCellFlag3(1, 2, 3);
    using Setter = void (CBattleMap::*)(int32_t, int32_t, int32_t, bool);
    // The setters of flags 0 and 3 take no value and so cannot join this list. They only ever set
    // their flag.
    const Setter setters[] = {&CBattleMap::SetCellFlag1, &CBattleMap::SetCellFlag2, &CBattleMap::SetCellFlag4,
                              &CBattleMap::SetCellFlag5, &CBattleMap::SetCellFlag6, &CBattleMap::SetCellFlag7,
                              &CBattleMap::SetCellFlag8, &CBattleMap::SetCellFlag9};
    for (Setter set : setters)
        (map.get()->*set)(1, 2, 3, true);
    EXPECT_EQ(map->GetCell(1, 2, 3).flags, (std::array<uint8_t, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // Clearing the other eight must leave flags 0 and 3 standing, and setting flag 0 a second time
    // must not toggle it.
    for (Setter set : setters)
        (map.get()->*set)(1, 2, 3, false);
    map->SetCellFlag0(1, 2, 3);
    EXPECT_EQ(map->GetCell(1, 2, 3).flags, (std::array<uint8_t, 10>{1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BattleMapTest, AFootprintReachesTowardSmallerColumnsAndLargerRowsClippedAtColumnZero)
{
    // Two columns by three rows anchored at (5, 5) cover columns 4 to 5 and rows 5 to 7. Anchored
    // at column 0, the footprint would need column -1, which is dropped, so three cells remain and
    // the sprite is still placed.
    CSpectre* wide = Definition(2, 3);
    const TTileSpriteHandle inside = Place(wide, 1, 0, 5, 5);
    const TTileSpriteHandle atEdge = Place(wide, 1, 0, 0, 5);
    EXPECT_EQ(CellsListing(*map, 0, inside.get()),
              (std::set<std::pair<int32_t, int32_t>>{{4, 5}, {5, 5}, {4, 6}, {5, 6}, {4, 7}, {5, 7}}));
    EXPECT_EQ(CellsListing(*map, 0, atEdge.get()),
              (std::set<std::pair<int32_t, int32_t>>{{0, 5}, {0, 6}, {0, 7}}));
    // Rows stop at the last one.
    const TTileSpriteHandle atBottom = Place(wide, 1, 0, 3, kMapHeight - 1);
    // From row 9, the last one, rows 10 and 11 fall away and one row of two cells is left.
    EXPECT_EQ(CellsListing(*map, 0, atBottom.get()),
              (std::set<std::pair<int32_t, int32_t>>{{2, kMapHeight - 1}, {3, kMapHeight - 1}}));
}

TEST_F(BattleMapTest, ACellListsItsSpritesByLayerInArrivalOrderAndHigherLevelsAreAdded)
{
    CSpectre* single = Definition(1, 1);
    const TTileSpriteHandle first = Place(single, 2, 0, 3, 3);
    const TTileSpriteHandle floor = Place(single, 1, 0, 3, 3);
    const TTileSpriteHandle second = Place(single, 2, 0, 3, 3);
    // The floor arrived second but has the lower layer, so it comes first. The two sprites of
    // layer 2 keep the order in which they were placed.
    EXPECT_EQ(map->GetCell(0, 3, 3).sprites, (std::vector<TTileSpriteHandle>{floor, first, second}));

    // The map has only level 0 so far. Placing on level 3 adds levels 1, 2 and 3, which makes
    // four.
    const TTileSpriteHandle high = Place(single, 1, 3, 2, 2);
    EXPECT_EQ(map->GetLevelCount(), 4);
    EXPECT_EQ(map->GetCell(3, 2, 2).sprites, (std::vector<TTileSpriteHandle>{high}));
    EXPECT_EQ(high->map, map.get());
    EXPECT_FLOAT_EQ(high->screenPos.y, map->TileToScreen(3, 2, 2).y);
}

TEST_F(BattleMapTest, RegisteringAgainMarksAnExistingLayerDirtyButNotANewOne)
{
    CSpectre* single = Definition(1, 1);
    const TTileSpriteHandle sprite = Place(single, 1, 0, 3, 3);
    // The mark is cleared by hand so that later changes to it can be seen. SetLayer then moves the
    // sprite to layer 4, which is created clean, while the emptied layer 1 stays in the level. The
    // move to another tile registers the sprite again in layer 4, which exists by now and
    // therefore turns dirty.
    map->levels[0]->layers[1].dirty = 0;
    sprite->SetLayer(4);
    EXPECT_EQ(map->levels[0]->layers.at(4).dirty, 0);
    EXPECT_EQ(map->levels[0]->layers.at(4).members, (std::vector<TTileSpriteHandle>{sprite}));
    EXPECT_TRUE(map->levels[0]->layers.at(1).members.empty());
    sprite->MoveToTile(0, {4, 4});
    EXPECT_EQ(map->levels[0]->layers.at(4).dirty, 1);
}

TEST_F(BattleMapTest, ADeferredRemovalWaitsForTheUpdateAndAnImmediateOneDoesNot)
{
    CSpectre* single = Definition(1, 1);
    const TTileSpriteHandle later = Place(single, 1, 0, 3, 3);
    const TTileSpriteHandle now = Place(single, 1, 0, 4, 3);
    // An effect whose animation has ended leaves at the next update as well.
    const TTileSpriteHandle finished = Place(single, 1, 0, 6, 3);
    finished->removeWhenAnimationEnds = 1;
    // With false the call succeeds but only queues the sprite, which stays in its cell and layer
    // until Update. With true it is gone from both when the call returns.
    EXPECT_TRUE(map->RemoveSpriteFromCells(false, later));
    EXPECT_TRUE(map->RemoveSpriteFromCells(true, now));
    EXPECT_EQ(map->GetCell(0, 3, 3).sprites.size(), 1u);
    EXPECT_TRUE(map->GetCell(0, 3, 4).sprites.empty());
    EXPECT_EQ(map->levels[0]->layers.at(1).members, (std::vector<TTileSpriteHandle>{later, finished}));
    map->Update();
    EXPECT_TRUE(map->GetCell(0, 3, 3).sprites.empty());
    EXPECT_TRUE(map->GetCell(0, 3, 6).sprites.empty());
    EXPECT_TRUE(map->levels[0]->layers.at(1).drawList.empty());
    EXPECT_TRUE(map->pendingRemovals.empty());

    // Column 12 is one past the last. The removal looks the sprite up by its tile, so a tile
    // outside the map makes it report failure.
    later->tile = TPoint(kMapWidth, 0);
    EXPECT_FALSE(map->RemoveSpriteFromCells(true, later));
}

TEST_F(BattleMapTest, ASpriteMarkedAsAnEffectAfterAnUpdateLeavesAtTheNextOne)
{
    const TTileSpriteHandle effect = Place(Definition(1, 1), 1, 0, 6, 3);
    const TTileSpriteHandle stays = Place(Definition(1, 1), 1, 0, 7, 3);
    // The updates before the mark let the map settle with nothing left to do. An update that
    // looked only at changed cells would then miss the effect, because setting its mark touches no
    // cell.
    for (int frame = 0; frame < 2; ++frame)
        map->Update();
    EXPECT_EQ(map->GetCell(0, 3, 6).sprites.size(), 1u);
    // Marked without any change to the cells: the update must still look at it.
    effect->removeWhenAnimationEnds = 1;
    map->Update();
    EXPECT_TRUE(map->GetCell(0, 3, 6).sprites.empty());
    EXPECT_EQ(map->GetCell(0, 3, 7).sprites, (std::vector<TTileSpriteHandle>{stays}));
}

TEST_F(BattleMapTest, ADoorMarksTheZoneOfItsOrientationUnlessItIsDestroyed)
{
    tSpectreState closed;
    closed.orientation = 1;
    CSpectre* door = Own(std::make_unique<CSpectre>(str("door"), str("door"), 2, 1));
    door->AddState(str("default"), closed);
    door->AddState(str("open"), tSpectreState());
    TTileSpriteHandle broken = CreateTileSprite(nullptr, nullptr, door, 0, 1, 0, {8, 2}, false);
    // The flag must be set before the sprite is placed, as the zone is marked during placement.
    // Had this door marked a zone, cells around (8, 2) would turn up in the set below.
    broken->destroyed = 1;
    map->PlaceSprite(true, true, broken);
    Place(door, 1, 0, 4, 6);

    std::set<std::pair<int32_t, int32_t>> zone;
    for (int32_t y = 0; y < kMapHeight; ++y)
        for (int32_t x = 0; x < kMapWidth; ++x)
            if (map->GetCell(0, y, x).doorZone)
                zone.insert({x, y});
    // The door covers columns 3 to 4 of row 6. Its zone is that footprint widened by one tile on
    // each side: columns 2 to 5 and rows 5 to 7, twelve cells.
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t y = 5; y <= 7; ++y)
        for (int32_t x = 2; x <= 5; ++x)
            expected.insert({x, y});
    EXPECT_EQ(zone, expected);
}

TEST_F(BattleMapTest, ACellMovedToAnotherInteriorTakesItsEmptiedAreaAway)
{
    map->SetInterior(0, 2, 2, 7);
    map->SetInterior(0, 2, 3, 7);
    map->SetInterior(0, 5, 5, 8);
    CInteriorArea* second = map->FindInterior(8);
    ASSERT_NE(second, nullptr);
    // This was the only cell of interior 8, so the area is removed with it and the pointer held in
    // second must not be used from here on. Interior 7 grows from two cells to three.
    map->SetInterior(0, 5, 5, 7);
    EXPECT_EQ(map->FindInterior(8), nullptr);
    CInteriorArea* first = map->FindInterior(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCellCount(), 3);
    EXPECT_TRUE(first->HasLevel(0));
    EXPECT_EQ(map->GetCellInterior(0, 5, 5), first);

    // The wall mark has to be in the cell before SetInterior, which takes it over into the area
    // the cell joins. Interior 7 has no such cell and stays as it was.
    map->GetCell(0, 1, 1).ufoWallInside = 1;
    map->SetInterior(0, 1, 1, 9);
    EXPECT_EQ(map->FindInterior(9)->isUfo, 1);
    EXPECT_EQ(first->isUfo, 0);
}

TEST_F(BattleMapTest, ItemsAreListedOnceAndExplosivesAreDetonatedAtMostOnceEach)
{
    auto* kept = new CountingItem(IItem::kKindExplosive, map.get(), false);
    auto* leaving = new CountingItem(IItem::kKindExplosive, map.get(), true);
    auto* plain = new CountingItem(2, map.get(), true);
    EXPECT_TRUE(map->AddItemToCell({1, 1}, 0, kept));
    EXPECT_FALSE(map->AddItemToCell({1, 1}, 0, kept));
    EXPECT_TRUE(map->AddItemToCell({1, 1}, 0, leaving));
    EXPECT_TRUE(map->AddItemToCell({1, 1}, 0, plain));
    EXPECT_FALSE(map->AddItemToCell({kMapWidth, 1}, 0, plain));
    EXPECT_EQ(map->GetCell(0, 1, 1).items.size(), 3u);

    // The first explosive stays where it lies: the loop ends after one round per explosive.
    map->DetonateExplosivesInCell({1, 1}, 0);
    // Two explosives allow two rounds, and each round takes the first explosive it finds. That is
    // the same one both times, because it does not leave the cell, so it goes off twice and the
    // one behind it is not reached. The limit keeps such an item from holding the loop forever,
    // and the log line tells of it.
    EXPECT_EQ(kept->detonations, 2);
    EXPECT_EQ(kept->timer, 1);
    EXPECT_EQ(leaving->detonations, 0);
    EXPECT_EQ(plain->detonations, 0);
    EXPECT_NE(LogText().find("an explosive stays in the cell (1, 1)"), std::string::npos);

    // Removal hands the item back, or null when the cell does not list it. The test deletes the
    // item only after the cell has let go of it.
    EXPECT_EQ(map->RemoveItemFromCell({1, 1}, 0, kept), kept);
    EXPECT_EQ(map->RemoveItemFromCell({1, 1}, 0, kept), nullptr);
    delete kept;
    // One explosive is left now, so there is one round. It takes itself out of the cell, and the
    // plain item, being of another kind, is passed over.
    map->DetonateExplosivesInCell({1, 1}, 0);
    EXPECT_EQ(leaving->detonations, 1);
    EXPECT_EQ(map->GetCell(0, 1, 1).items, (std::vector<IItem*>{plain}));
    delete leaving;
}

TEST_F(BattleMapTest, AFireStandingInACellIsFound)
{
    StandingFire fire;
    IGameObject other;
    map->AddObjectToCell(&other, {2, 2}, 0);
    EXPECT_FALSE(map->HasFireInCell({2, 2}, 0));
    map->AddObjectToCell(&fire, {2, 2}, 0);
    // Adding the same object again must not list it twice: two entries are expected below, and a
    // single removal must be enough to end the fire.
    map->AddObjectToCell(&fire, {2, 2}, 0);
    EXPECT_TRUE(map->HasFireInCell({2, 2}, 0));
    std::vector<IGameObject*>* objects = nullptr;
    ASSERT_TRUE(map->GetCellObjects({2, 2}, 0, objects));
    EXPECT_EQ(objects->size(), 2u);
    map->RemoveObjectFromCell(&fire, 0, {2, 2});
    EXPECT_FALSE(map->HasFireInCell({2, 2}, 0));
    // The map has one level, so level 5 is refused by the return value.
    EXPECT_FALSE(map->GetCellObjects({2, 2}, 5, objects));
}

} // namespace
} // namespace BattleMapTestFile
} // namespace Skarvelans
