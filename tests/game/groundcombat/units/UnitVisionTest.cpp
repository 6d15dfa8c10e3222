#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/LitMapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace UnitVisionTestFile
{
namespace
{

// Records the units whose perception the fields of view update.
// A character on the lit test map (the map in its combat window), under a configuration with a 90 degree
// cone, beside recording player and AI sides and an AI blackboard.
class UnitVisionTest : public LitMapTest
{
protected:
    void SetUp() override
    {
        LitMapTest::SetUp();
        UseLevels(1);
        // The map stays the fixture's; the window only borrows it.
        window->battleMap.reset(map.get());
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->losAngle = 90.0f;
        auto store = std::make_unique<RecordingKnowledge>();
        knowledge = store.get();
        blackboard = std::make_unique<AIBlackboard>(std::move(store));
        viewer.combatWindow = window.get();
        viewer.sightRange = 6;
        viewer.facing = kFacingPlusX;
    }
    void TearDown() override
    {
        [[maybe_unused]] CBattleMap* borrowed = window->battleMap.release();
        LitMapTest::TearDown();
    }
    CBattleMap& Map() { return *map; }
    void Look() { viewer.UpdateVision(viewer.level, viewer.tile); }
    bool Sees(int32_t x, int32_t y, int32_t level = 0) { return viewer.CanSeeTile(level, {x, y}); }
    void WearCone(int32_t cone, bool visualParams = true)
    {
        viewer.Wear(false, false, false);
        viewer.armour->coneAngle = cone;
        viewer.armour->hasVisualParams = visualParams;
    }

    static constexpr int32_t kFacingPlusX = 3;
    static constexpr int32_t kFacingMinusX = 7;

    std::unique_ptr<CConfig> config;
    RecordingPlayerControl player;
    RecordingAIControl ai;
    RecordingKnowledge* knowledge = nullptr;
    std::unique_ptr<AIBlackboard> blackboard;
    TestCharacter viewer{ICombatObject::kSidePlayer, 5, 5};
};

TEST_F(UnitVisionTest, HeightAddsTwoTilesPerLevelUpToTen)
{
    UseLevels(8);
    viewer.sightRange = 1;
    WearCone(360);
    const struct
    {
        int32_t level, reach;
    } cases[] = {{0, 1}, {3, 7}, {7, 11}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        viewer.tile = {0, 0};
        viewer.level = c.level;
        Look();
        int32_t farthest = 0;
        for (const KW50::TPoint& seen : viewer.visibleTiles[c.level])
            farthest = std::max(farthest, std::max(seen.x, seen.y));
        EXPECT_EQ(farthest, c.reach);
    }
}

TEST_F(UnitVisionTest, TheFieldOfViewReachesThreeSubTilesPerTileOfRange)
{
    viewer.sightRange = 3;
    viewer.tile = {0, 0};
    WearCone(360);
    Look();
    const std::vector<KW50::TPoint>& spotted = viewer.spottedTiles[0];
    auto spots = [&spotted](int32_t x, int32_t y) {
        return std::find(spotted.begin(), spotted.end(), KW50::TPoint(x, y)) != spotted.end();
    };
    // From the middle sub-tile (1, 1) of tile (0, 0) the reach is 3 x 3 = 9 sub-tiles.
    EXPECT_TRUE(spots(10, 1)) << "9 sub-tiles along the row";
    EXPECT_FALSE(spots(11, 1)) << "10 sub-tiles along the row";
    EXPECT_TRUE(Sees(3, 0));
    EXPECT_TRUE(Sees(2, 2)) << "the middle 8.5 sub-tiles away";
    EXPECT_FALSE(Sees(3, 1)) << "the middle 9.5 sub-tiles away";
}

TEST_F(UnitVisionTest, TheConeIsTheArmoursEvenAtZeroElseTheConfigurations)
{
    const struct
    {
        const char* name;
        int32_t armourCone;
        bool armour, visualParams;
        bool aheadSeen, sideSeen, behindSeen;
    } cases[] = {
        {"no armour", 0, false, true, true, true, false},
        {"armour cone 0", 0, true, true, true, false, false},
        {"armour without sight values", 0, true, false, true, true, false},
        {"armour cone 360", 360, true, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer.armour.reset();
        if (c.armour)
            WearCone(c.armourCone, c.visualParams);
        Look();
        EXPECT_EQ(Sees(8, 5), c.aheadSeen);
        EXPECT_EQ(Sees(8, 7), c.sideSeen);
        EXPECT_EQ(Sees(2, 5), c.behindSeen);
    }
    EXPECT_EQ(knowledge->updated.size(), std::size(cases));
}

TEST_F(UnitVisionTest, AnOpenCornerShowsATileWithObjectsButNotAnEmptyOne)
{
    WearCone(360);
    // A solid sub-tile just before the target tile's middle row hides its centre from the viewer.
    Grid().Cell(0, 3 * 8 + 2, 3 * 5 + 1).openness = 0.0f;
    Grid().Cell(0, 3 * 8 + 2, 3 * 5 + 1).sightFactor = 0.0f;
    Grid().Cell(0, 3 * 8 + 2, 3 * 5 + 1).objectId = 1;
    Look();
    ASSERT_FALSE(Grid().IsVisible(0, 3 * 9 + 1, 3 * 5 + 1));
    ASSERT_TRUE(Grid().IsVisible(0, 3 * 9, 3 * 5) || Grid().IsVisible(0, 3 * 9, 3 * 5 + 2));
    EXPECT_FALSE(Sees(9, 5));

    Place(Definition(1, 1), 1, 0, 9, 5);
    Look();
    EXPECT_TRUE(Sees(9, 5));
}

TEST_F(UnitVisionTest, AUnitOnTheInnerRingOfAClosedCraftsHullStaysHiddenAsEveryLineOfFireToItEndsOnTheHull)
{
    WearCone(360);
    // A closed craft's hull east of the viewer: the outer ring's cell lets sight through, the inner ring's
    // shuts it. The inner cell has its floor, where a unit may stand.
    Map().GetCell(0, 5, 8).ufoWallOutside = 1;
    Map().GetCell(0, 5, 9).ufoWallInside = 1;
    Place(Definition(1, 1), 0, 0, 9, 5);
    for (const int32_t x : {8, 9})
        window->UpdateTile(0, {x, 5});
    Look();
    ASSERT_TRUE(Grid().IsVisible(0, 3 * 9, 3 * 5 + 1)) << "the inner ring's near edge is in view";
    EXPECT_FALSE(Sees(9, 5)) << "what stands on the inner ring is not";
    tSightTraceOutput output;
    EXPECT_EQ(Grid().TraceSight(0, 3 * 5 + 1, 3 * 5 + 1, 0, 3 * 9 + 1, 3 * 5 + 1, output, false, nullptr, false), 0.0f)
        << "the line of fire ends on the hull";
}

TEST_F(UnitVisionTest, PersistentMasksFollowWhatIsSeenAndAreRebuiltForANewReach)
{
    config->persistentLOS = true;
    Look();
    const int32_t reach = viewer.sightRange;
    const size_t side = static_cast<size_t>(2 * reach + 1);
    ASSERT_EQ(viewer.viewMasks.size(), 1u);
    ASSERT_EQ(viewer.viewMasks[0].size(), side * side);
    EXPECT_EQ(viewer.viewMaskTiles[0].size(), 9 * side * side);
    const size_t ahead = static_cast<size_t>(reach) * side + static_cast<size_t>(reach + 3);
    EXPECT_TRUE(viewer.viewMasks[0][ahead]);

    viewer.facing = kFacingMinusX;
    Look();
    EXPECT_FALSE(viewer.viewMasks[0][ahead]);
    ASSERT_FALSE(window->visionDirtyPlayer.empty());
    const KW50::TRect& queued = window->visionDirtyPlayer.back();
    EXPECT_EQ(std::vector<int32_t>({queued.left, queued.top, queued.right, queued.bottom}),
              std::vector<int32_t>({0, 0, 12, 10}));

    viewer.sightRange = 2;
    Look();
    EXPECT_EQ(viewer.viewMasks[0].size(), 25u);
}

TEST_F(UnitVisionTest, OnADarkMapOnlyLitTilesAreSeen)
{
    WearCone(360);
    Map().night = 1;
    // Two lights too weak to reach past their own tiles; the window marks what they light.
    for (const KW50::TPoint& lamp : {KW50::TPoint(8, 5), KW50::TPoint(2, 5)})
    {
        window->lightSources.emplace_back();
        window->lightSources.back().tile = lamp;
        window->lightSources.back().radius = 0.4f;
    }
    // A lit mark left from before goes with the window's refresh of the light.
    Map().GetCell(0, 5, 6).lit = 1;
    Look();
    EXPECT_EQ(viewer.visibleTiles[0], (std::vector<KW50::TPoint>{{2, 5}, {8, 5}}));
}

TEST_F(UnitVisionTest, EachSideWritesOnlyItsOwnFlags)
{
    const struct
    {
        int32_t side, role;
        std::vector<int32_t> flags;
    } cases[] = {
        {ICombatObject::kSidePlayer, 0, {0, 1, 2}},
        {ICombatObject::kSideAI, 7, {3, 4, 5}},
        {ICombatObject::kSideAI, 5, {6, 7}},
        {ICombatObject::kSideAI, 6, {8, 9}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.role);
        TestCharacter unit(c.side, 5, 5);
        unit.combatWindow = window.get();
        unit.sightRange = 4;
        unit.facing = kFacingPlusX;
        ai.role = c.role;
        Map().GetCell(0, 5, 7).flags = {};
        unit.UpdateVision(0, unit.tile);
        ASSERT_TRUE(unit.CanSeeTile(0, {7, 5}));
        std::vector<int32_t> set;
        for (int32_t flag = 0; flag < tMapCell::kFlagCount; ++flag)
        {
            if (Map().GetCell(0, 5, 7).flags[static_cast<size_t>(flag)])
                set.push_back(flag);
        }
        EXPECT_EQ(set, c.flags);
    }
}

TEST_F(UnitVisionTest, ASeenTallObjectRevealsTheFloorsOfItsFootprintUnlessSightPersists)
{
    // The viewer sees the tower but not the floor of its footprint, which lies outside its cone.
    viewer.tile = {5, 3};
    for (const bool persistent : {false, true})
    {
        SCOPED_TRACE(persistent);
        config->persistentLOS = persistent;
        TTileSpriteHandle tower = Place(Definition(2, 2), 3, 0, 8, 5);
        TTileSpriteHandle floor = Place(Definition(1, 1), 0, 0, 7, 6);
        floor->seen = 0;
        Look();
        EXPECT_EQ(tower->seen, 1);
        EXPECT_EQ(floor->seen, persistent ? 0 : 1);
        Map().RemoveSpriteFromCells(true, tower);
        Map().RemoveSpriteFromCells(true, floor);
    }
}

TEST_F(UnitVisionTest, TheFirstSightOfARoofRevealsTheWholeRoofOfItsBuildingOnThatLevelAndLaterOnesCount)
{
    // A building whose roof runs from a tile in the viewer's cone to tiles outside it; a roof beside it
    // belongs to no building.
    constexpr int32_t kBuilding = 4;
    Map().maxBaseLayer = 2;
    const std::vector<KW50::TPoint> cells = {{8, 5}, {8, 1}, {8, 0}};
    std::vector<TTileSpriteHandle> roof;
    for (const KW50::TPoint& cell : cells)
    {
        Map().SetInterior(0, cell.y, cell.x, kBuilding);
        roof.push_back(Place(Definition(1, 1), Map().maxBaseLayer, 0, cell.x, cell.y));
        roof.back()->seen = 0;
    }
    TTileSpriteHandle apart = Place(Definition(1, 1), Map().maxBaseLayer, 0, 9, 0);
    apart->seen = 0;
    CInteriorArea* building = Map().FindInterior(kBuilding);
    ASSERT_NE(building, nullptr);

    Look();
    ASSERT_TRUE(Sees(8, 5));
    ASSERT_FALSE(Sees(8, 0));
    for (const TTileSpriteHandle& piece : roof)
        EXPECT_EQ(piece->seen, 1) << piece->tile.x << "," << piece->tile.y;
    EXPECT_EQ(apart->seen, 0);
    EXPECT_EQ(building->roofSightings[0], 1);
    Look();
    EXPECT_EQ(building->roofSightings[0], 2);
    EXPECT_EQ(building->roofSightings.count(1), 0u) << "each level counts its own sightings";
}

TEST_F(UnitVisionTest, AtNightASoldierInARoomSeesTheLampLitYardThroughTheDoorway)
{
    // The room's east wall runs along the east edge of column 4 for rows 1 to 6; row 4 is the doorway.
    for (int32_t row = 1; row <= 6; ++row)
    {
        if (row == 4)
            continue;
        for (int32_t j = 0; j < 3; ++j)
        {
            tVisionCell& wall = Grid().Cell(0, 3 * 4 + 2, 3 * row + j);
            wall.openness = 0.0f;
            wall.sightFactor = 0.0f;
            wall.objectId = 1;
        }
    }
    Map().night = 1;
    // A lamp of radius 3 in the yard, which the window spreads and marks lit when the viewer looks.
    window->lightSources.emplace_back();
    window->lightSources.back().tile = {8, 3};
    window->lightSources.back().radius = 3.0f;
    // A crate stands in the yard by the door.
    TTileSpriteHandle crate = Place(Definition(1, 1), 0, 0, 7, 4);
    crate->seen = 0;
    crate->SetVisible(false);

    viewer.tile = {2, 4};
    viewer.sightRange = 9;
    Look();

    const std::vector<KW50::TPoint>& seen = viewer.visibleTiles[0];
    ASSERT_FALSE(seen.empty());
    bool yard = false;
    for (const KW50::TPoint& tile : seen)
    {
        SCOPED_TRACE(std::to_string(tile.x) + ", " + std::to_string(tile.y));
        EXPECT_TRUE(Map().GetCell(0, tile.y, tile.x).lit);
        EXPECT_EQ(Map().GetCell(0, tile.y, tile.x).flags[0], 1);
        EXPECT_EQ(Map().GetCell(0, tile.y, tile.x).flags[1], 1);
        EXPECT_EQ(Map().GetCell(0, tile.y, tile.x).flags[2], 1);
        yard = yard || tile.x > 4;
    }
    EXPECT_TRUE(yard);
    EXPECT_TRUE(Sees(7, 4));
    EXPECT_FALSE(Sees(8, 1)) << "lit, but behind the wall";
    for (int32_t y = 0; y < kMapHeight; ++y)
    {
        for (int32_t x = 0; x < kMapWidth; ++x)
        {
            if (!Map().GetCell(0, y, x).lit)
            {
                EXPECT_EQ(Map().GetCell(0, y, x).flags[2], 0) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(crate->seen, 1);
    EXPECT_TRUE(crate->IsVisible());
}

} // namespace
} // namespace UnitVisionTestFile
} // namespace Skarvelans
