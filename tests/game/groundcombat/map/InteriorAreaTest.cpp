/*
 * Exercises a building's interior area: its collapse when structural walls are lost, the cutting
 * away of its upper levels for viewers, the opening of a UFO hull, its inside and revealed
 * sprites, and its save record. Tests build the area through the fixture, act on it, then read the
 * result from the area, the map cells, the sprites and the units. For a collapse the order
 * matters: place walls, call RecountStructuralWalls, mark walls destroyed, then call
 * CheckCollapse.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace InteriorAreaTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// SetUp writes this as tiles/rubble_spectre.xml. HasRubble recognises its sprites by the file name
// "tiles/rubble", without the suffix.
constexpr char kRubble[] = "<spectre id=\"rubble\" width=\"1\" height=\"1\"><state id=\"default\">"
                           "<image src=\"tiles/t/rubble.png\"/></state></spectre>";

// A fire that notes where it was moved.
class TestFire : public CFireSmoke
{
public:
    void SetSeen(bool) override {}
    void SetLight(float) override {}
    void MoveTo(const TPoint& to, int32_t toLevel) override
    {
        movedTo = to;
        movedToLevel = toLevel;
    }
    TPoint movedTo;
    // Stays -1 until MoveTo is called, so it tells an untouched fire from one moved to level 0.
    int32_t movedToLevel = -1;
};

// A building of three levels over the 2 x 2 tiles from (2, 2) to (3, 3), with a floor in every cell of every
// level, and the combat window's movement and vision grids.
class InteriorAreaTest : public BattleMapTest
{
protected:
    static constexpr int32_t kId = 7;
    static constexpr int32_t kLevels = 3;

    void SetUp() override
    {
        BattleMapTest::SetUp();
        Write("tiles/t/rubble.png", "picture");
        Write("tiles/rubble_spectre.xml", kRubble);
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        FreshMap();
        floor = Definition(1, 1);
        tSpectreState standing;
        // This flag is the state's only setting, and it is what makes sprites of this definition
        // serve as structural walls in the tests.
        standing.isCollapsibleTile = true;
        auto structural = std::make_unique<CSpectre>(str("wall"), str("wall"), 1, 1);
        structural->AddState(str("default"), standing);
        wall = Own(std::move(structural));
    }
    void TearDown() override
    {
        // The movement grid was built on plain pointers to the window and the map, so it goes
        // before the base class cleans up.
        window->movementGrid.reset();
        window->visionGrid.reset();
        config.reset();
        BattleMapTest::TearDown();
    }

    // An empty map of three levels with its grids.
    void FreshMap()
    {
        // The old grid holds a pointer to the old map and is dropped before that map is replaced.
        // Tests that call this again also call Building again to get an area of the new map.
        window->movementGrid.reset();
        map = std::make_unique<CBattleMap>(kMapWidth, kMapHeight, window.get());
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map.get());
        // Three vision cells to a tile each way: tile (2, 2) covers cells 6 to 8, with its middle
        // at (7, 7).
        window->visionGrid = std::make_unique<CVisionGrid>(kMapWidth * 3, kMapHeight * 3);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            map->AddLevel();
            window->movementGrid->AddLevel(kMapWidth, kMapHeight);
            window->visionGrid->AddLevel();
        }
    }
    // The building on the levels given, floors everywhere unless told which cells to leave bare.
    CInteriorArea* Building(int32_t lowest, int32_t highest, const std::vector<std::pair<int32_t, TPoint>>& bare = {})
    {
        for (int32_t level = lowest; level <= highest; ++level)
            for (const TPoint& p : kCells)
            {
                // Bare cells join the area too and lack only the floor sprite. SetInterior takes y
                // before x, while Place takes x before y.
                map->SetInterior(level, p.y, p.x, kId);
                bool isBare = false;
                for (const auto& [bareLevel, bareCell] : bare)
                    isBare = isBare || (bareLevel == level && bareCell.x == p.x && bareCell.y == p.y);
                if (!isBare)
                    Place(floor, map->maxBaseLayer, level, p.x, p.y);
            }
        return map->FindInterior(kId);
    }
    // Structural walls on a level, spread over the building's cells.
    std::vector<TTileSpriteHandle> Walls(int32_t level, int32_t count)
    {
        std::vector<TTileSpriteHandle> walls;
        for (int32_t i = 0; i < count; ++i)
        {
            // Walls go round the four cells in turn: seven walls put two on each of the first
            // three cells and one on (3, 3). A single wall stands at (2, 2).
            const TPoint& p = kCells[static_cast<size_t>(i) % kCells.size()];
            walls.push_back(Place(wall, map->maxBaseLayer + 1, level, p.x, p.y));
        }
        return walls;
    }
    // Uses the unit's own level and tile, so both must be set before the call. A cell has room for
    // one occupant.
    void Occupy(ICombatObject& unit)
    {
        window->movementGrid->GetLevel(unit.level)->Cell(unit.tile.x, unit.tile.y).occupant = &unit;
    }
    // Compares addresses without reading the area, so it can be asked about one the map no longer
    // lists.
    bool AnyCellPointsAt(const CInteriorArea* area)
    {
        for (int32_t level = 0; level < map->GetLevelCount(); ++level)
            for (int32_t y = 0; y < kMapHeight; ++y)
                for (int32_t x = 0; x < kMapWidth; ++x)
                    if (map->GetCell(level, y, x).interior == area)
                        return true;
        return false;
    }
    bool HasRubble(int32_t level, const TPoint& p)
    {
        for (const TTileSpriteHandle& sprite : map->GetCell(level, p.y, p.x).sprites)
            if (sprite->definition && sprite->definition->GetFileName() == str("tiles/rubble"))
                return true;
        return false;
    }

    const std::vector<TPoint> kCells = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
    std::unique_ptr<CConfig> config;
    CSpectre* floor = nullptr;
    CSpectre* wall = nullptr;
};

TEST_F(InteriorAreaTest, ALevelCollapsesOnceHalfItsCountedStructuralWallsOrFewerStand)
{
    struct Case
    {
        int32_t counted;
        int32_t standing;
        bool collapses;
    };
    // Of seven walls, three standing is below half (3.5) and four is above it. With no walls
    // counted the level stays up, although 0 standing would be half of 0.
    const Case cases[] = {{7, 3, true}, {7, 4, false}, {1, 0, true}, {1, 1, false}, {0, 0, false}};
    for (const Case& c : cases)
    {
        FreshMap();
        CInteriorArea* area = Building(0, 1);
        const std::vector<TTileSpriteHandle> walls = Walls(1, c.counted);
        // The count taken here is what later losses are measured against, so it has to come before
        // any wall is destroyed.
        area->RecountStructuralWalls();
        for (int32_t i = c.standing; i < c.counted; ++i)
            walls[static_cast<size_t>(i)]->MarkDestroyed();
        area->CheckCollapse();
        EXPECT_EQ(!area->HasLevel(1), c.collapses) << c.counted << " " << c.standing;
        EXPECT_TRUE(area->HasLevel(0));
    }
}

// One of two walls on level 1 is destroyed, which leaves exactly half, so levels 1 and 2 go. Units
// from both end on level 0. The plain soldier who falls and the one underneath take the collapse
// damage, while the heavy soldier and the hovering vehicle take none.
TEST_F(InteriorAreaTest, TheCollapsingLevelTakesTheLevelsAboveAndDropsWhatStandsThereToTheGround)
{
    CInteriorArea* area = Building(0, 2);
    const std::vector<TTileSpriteHandle> walls = Walls(1, 2);
    area->RecountStructuralWalls();
    TestCharacter heavy(ICombatObject::kSidePlayer, 2, 2, 2);
    heavy.stats.abilities = str("Strong, Heavy");
    TestVehicle hover(ICombatObject::kSidePlayer, 3, 2);
    hover.level = 1;
    hover.hovering = 1;
    TestCharacter plain(ICombatObject::kSidePlayer, 2, 3, 1);
    TestCharacter below(ICombatObject::kSidePlayer, 3, 3, 0);
    for (ICombatObject* unit : std::vector<ICombatObject*>{&heavy, &hover, &plain, &below})
        Occupy(*unit);
    TestItem upstairs(0);
    TestItem downstairs(0);
    map->AddItemToCell({2, 3}, 1, &upstairs);
    map->AddItemToCell({2, 3}, 0, &downstairs);
    TestFire fire;
    map->AddObjectToCell(&fire, {3, 2}, 2);

    walls[0]->MarkDestroyed();
    area->CheckCollapse();
    map->RemoveItemFromCell({2, 3}, 1, &upstairs);
    map->RemoveItemFromCell({2, 3}, 0, &downstairs);

    EXPECT_TRUE(area->HasLevel(0));
    EXPECT_FALSE(area->HasLevel(1));
    EXPECT_FALSE(area->HasLevel(2));
    struct Expected
    {
        const char* name;
        int32_t damage;
        int32_t level;
        int32_t damageTaken;
        int32_t levelNow;
    };
    // The last two values of each row are copied from the units when the table is built, so it has
    // to come after the collapse.
    const Expected units[] = {{"heavy", 0, 0, heavy.damageTaken, heavy.level},
                              {"hovering", 0, 0, hover.damageTaken, hover.level},
                              {"plain", CInteriorArea::kCollapseDamage, 0, plain.damageTaken, plain.level},
                              {"below", CInteriorArea::kCollapseDamage, 0, below.damageTaken, below.level}};
    for (const Expected& unit : units)
    {
        EXPECT_EQ(unit.damageTaken, unit.damage) << unit.name;
        EXPECT_EQ(unit.levelNow, unit.level) << unit.name;
    }
    EXPECT_EQ(upstairs.movedToLevel, 0);
    // This item already lay on the ground level, so it is not moved.
    EXPECT_EQ(downstairs.movedToLevel, -1);
    EXPECT_EQ(fire.movedToLevel, 0);
    EXPECT_EQ(fire.movedTo.x, 3);
    for (const TPoint& p : kCells)
    {
        EXPECT_TRUE(HasRubble(0, p));
        EXPECT_TRUE(map->GetCell(2, p.y, p.x).sprites.empty());
        EXPECT_EQ(map->GetCell(1, p.y, p.x).interior, nullptr);
    }
    // This wall was still standing when the collapse began and is destroyed with its level. The
    // handle in walls keeps the sprite readable after its cell has been emptied.
    EXPECT_TRUE(walls[1]->destroyed);
}

// Cell (3, 3) has no floor on level 2, so that column keeps its level 1 floor and drops no rubble,
// while (2, 2) falls. The level still leaves the area.
TEST_F(InteriorAreaTest, AColumnWithoutMapTilesAboveTheCollapseStaysStanding)
{
    const TPoint open(3, 3);
    CInteriorArea* area = Building(0, 2, {{2, open}});
    const std::vector<TTileSpriteHandle> walls = Walls(1, 1);
    area->RecountStructuralWalls();
    walls[0]->MarkDestroyed();
    area->CheckCollapse();
    EXPECT_FALSE(area->HasLevel(1));
    EXPECT_FALSE(HasRubble(0, open));
    EXPECT_EQ(map->GetCell(1, open.y, open.x).sprites.size(), 1u);
    EXPECT_TRUE(HasRubble(0, {2, 2}));
}

TEST_F(InteriorAreaTest, AColumnWithNothingToLandOnFallsToTheGroundLevel)
{
    // A building on stilts: its lowest level is 1 and has no floor in one column.
    const TPoint hole(2, 2);
    CInteriorArea* area = Building(1, 2, {{1, hole}});
    const std::vector<TTileSpriteHandle> walls = Walls(1, 1);
    area->RecountStructuralWalls();
    // The unit stands on level 2 above the hole. Level 1 has no floor there and the building has
    // no cells on level 0, so the fall ends at level 0 by default and a line is logged.
    TestCharacter upstairs(ICombatObject::kSidePlayer, hole.x, hole.y, 2);
    Occupy(upstairs);
    walls[0]->MarkDestroyed();
    area->CheckCollapse();
    EXPECT_EQ(upstairs.level, 0);
    EXPECT_TRUE(HasRubble(0, hole));
    EXPECT_NE(LogText().find("finds no floor below level 1"), std::string::npos);
}

TEST_F(InteriorAreaTest, AnAreaEmptiedByItsCollapseLeavesNoCellPointingAtItAndIsFreedAtTheNextUpdate)
{
    CInteriorArea* area = Building(1, 2, {{2, {3, 3}}});
    const std::vector<TTileSpriteHandle> walls = Walls(1, 1);
    area->RecountStructuralWalls();
    // With level 1 gone and level 2 taken along, the area has no levels left, even though column
    // (3, 3) does not fall.
    walls[0]->MarkDestroyed();
    area->CheckCollapse();
    EXPECT_EQ(map->FindInterior(kId), nullptr);
    // The column that did not fall kept its cells until the area went.
    EXPECT_FALSE(AnyCellPointsAt(area));
    // The area is dropped during a call on itself, so it is parked in retiredInteriors, which
    // keeps it alive until the map's next Update.
    ASSERT_EQ(map->retiredInteriors.size(), 1u);
    EXPECT_EQ(map->retiredInteriors[0].get(), area);
    map->Update();
    EXPECT_TRUE(map->retiredInteriors.empty());
}

TEST_F(InteriorAreaTest, CellsOnLevelsTheMapLacksAreNotAdded)
{
    CInteriorArea* area = Building(0, 0);
    // One below the lowest level and one past the highest, as the map has levels 0 to 2.
    for (const int32_t level : {-1, kLevels})
    {
        area->AddCell(level, {1, 1});
        EXPECT_FALSE(area->HasLevel(level));
    }
    EXPECT_EQ(area->GetCellCount(), 4);
}

TEST_F(InteriorAreaTest, ASecondViewerMovesTheCutOnlyWhileUnitsAreTracked)
{
    CInteriorArea* area = Building(0, 2);
    area->AddView(1);
    EXPECT_EQ(area->cutLevel, 1);
    EXPECT_EQ(map->GetCell(2, 2, 2).shown, 0);
    // With no unit tracked, the second viewer changes viewLevel to 0 but the cut stays at 1.
    area->AddView(0);
    EXPECT_EQ(area->viewers, 2);
    EXPECT_EQ(area->viewLevel, 0);
    EXPECT_EQ(area->cutLevel, 1);

    FreshMap();
    area = Building(0, 2);
    TestCharacter tracked(ICombatObject::kSideAI, 2, 2, 1);
    // A tracked unit counts as a viewer itself, so one AddView makes two. Now the view at level 0
    // does move the cut, and level 1 is hidden. Once both are gone there is no cut and level 2
    // shows again.
    area->AddUnit(&tracked, 1);
    EXPECT_EQ(area->cutLevel, 1);
    area->AddView(0);
    EXPECT_EQ(area->viewers, 2);
    EXPECT_EQ(area->cutLevel, 0);
    EXPECT_EQ(map->GetCell(1, 2, 2).shown, 0);
    area->ReleaseView();
    area->RemoveUnit(&tracked);
    EXPECT_EQ(area->viewers, 0);
    EXPECT_EQ(area->cutLevel, CInteriorArea::kNoLevel);
    EXPECT_EQ(map->GetCell(2, 2, 2).shown, 1);
}

TEST_F(InteriorAreaTest, EnteringDrawsTheAreaAgainAsItsViewersHaveIt)
{
    CInteriorArea* area = Building(0, 2);
    area->AddView(1);
    // Both cells are set against the cut at level 1, so that Enter has something to put right:
    // level 2 should be hidden and level 1 shown.
    map->SetCellShown(true, 2, 2, 2);
    map->SetCellShown(false, 1, 2, 2);
    area->Enter();
    EXPECT_EQ(map->GetCell(2, 2, 2).shown, 0) << "above the cut";
    EXPECT_EQ(map->GetCell(1, 2, 2).shown, 1) << "at the cut";
    EXPECT_EQ(area->cutLevel, 1);

    area->ReleaseView();
    map->SetCellShown(false, 2, 3, 3);
    area->Enter();
    EXPECT_EQ(map->GetCell(2, 3, 3).shown, 1) << "an area nobody views stands whole";
}

TEST_F(InteriorAreaTest, AUnitOnTheTopLevelOfAnAreaAboveTheGroundIsTracked)
{
    // Levels 1 and 2 only: the unit on level 2 is inside the area though it has two levels.
    CInteriorArea* area = Building(1, 2);
    TestCharacter tracked(ICombatObject::kSideAI, 2, 2, 2);
    area->AddUnit(&tracked, 2);
    int32_t lowest = -1;
    EXPECT_TRUE(area->GetLowestUnitLevel(lowest));
    // The answer is the map's level number, not a position counted from the area's lowest level.
    EXPECT_EQ(lowest, 2);
    EXPECT_EQ(area->viewers, 1);
    area->RemoveUnit(&tracked);
    EXPECT_EQ(area->viewers, 0);
}

TEST_F(InteriorAreaTest, OpeningAUfoAlreadyCutAtTheLevelStillCutsItsHull)
{
    // The hull flags are set before Building gives the area its cells, and the area then counts as
    // a UFO.
    for (const TPoint& p : kCells)
        map->GetCell(0, p.y, p.x).ufoWallOutside = 1;
    CInteriorArea* area = Building(0, 1);
    ASSERT_EQ(area->isUfo, 1);
    const TTileSpriteHandle hull = Place(wall, map->maxBaseLayer + 1, 0, 2, 2);
    area->AddView(0);
    EXPECT_TRUE(hull->IsVisible());
    EXPECT_FLOAT_EQ(window->visionGrid->Cell(0, 7, 7).openness, 0.0f);
    // The cut is already at level 0, so the level does not change. The hull must still go from
    // visible to cut away, because that depends on the UFO being open as well.
    area->OpenUfo(0);
    EXPECT_EQ(area->ufoClosed, 0);
    EXPECT_EQ(area->cutLevel, 0);
    EXPECT_EQ(hull->notCutAway, 0);
    EXPECT_FALSE(hull->IsVisible());
    area->CloseUfo();
    EXPECT_EQ(area->ufoClosed, 1);
    EXPECT_TRUE(hull->IsVisible());
}

TEST_F(InteriorAreaTest, ALoadedRecordRestoresTheCellsAndFlagsButNoViewers)
{
    map->GetCell(0, 2, 2).ufoWallInside = 1;
    CInteriorArea* area = Building(0, 1);
    area->ufoClosed = 0;
    area->insideShown = 1;
    // Saved with one viewer and a cut at level 1, neither of which may come back on loading.
    area->AddView(1);
    SaveFile writer;
    writer.OpenMemoryForWriting();
    area->Save(writer);

    // An inside-only floor is taken back into the list by its own record's flag, its visibility kept.
    const TTileSpriteHandle insideFloor = map->GetCell(0, 3, 2).sprites.front();
    insideFloor->insideOnly = 1;
    CInteriorArea loaded(map.get(), 9);
    SaveFile reader;
    reader.OpenMemoryForReading(writer.GetMemoryBytes(), SAVE_FILE_VERSION);
    ASSERT_TRUE(loaded.Load(reader));
    // Load has to consume exactly what Save wrote.
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_EQ(loaded.isUfo, 1);
    EXPECT_EQ(loaded.ufoClosed, 0);
    EXPECT_EQ(loaded.insideShown, 1);
    EXPECT_EQ(loaded.viewers, 0);
    EXPECT_EQ(loaded.cutLevel, CInteriorArea::kNoLevel);
    // Four tiles on each of two levels. The map's cells now point at the loaded area instead of
    // the one that was saved.
    EXPECT_EQ(loaded.GetCellCount(), 8);
    EXPECT_EQ(map->GetCell(1, 3, 3).interior, &loaded);
    EXPECT_EQ(loaded.insideSprites, (std::vector<std::shared_ptr<CTileSprite>>{insideFloor}));
    EXPECT_TRUE(insideFloor->IsVisible());

    // A record naming a cell off the map is refused whole.
    std::vector<uint8_t> bytes = writer.GetMemoryBytes();
    bytes[12] = 40;
    CInteriorArea refused(map.get(), 10);
    SaveFile damaged;
    damaged.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    EXPECT_FALSE(refused.Load(damaged));
    EXPECT_EQ(refused.GetCellCount(), 0);
    // The refused record leaves the map as it was: the cell still belongs to the area loaded
    // before.
    EXPECT_EQ(map->GetCell(0, 2, 2).interior, &loaded);
}

TEST_F(InteriorAreaTest, InsideFloorsShowOnlyWhileCutAtTheGroundAndRevealedSpritesShowAsSeen)
{
    CInteriorArea* area = Building(0, 1);
    const TTileSpriteHandle inside = map->GetCell(0, 2, 2).sprites.front();
    // Adding a sprite to the inside list hides it at once, as nothing is cut yet. A cut at level 0
    // shows it and a cut at level 1 hides it again.
    area->AddInsideSprites({inside});
    EXPECT_FALSE(inside->IsVisible());
    area->SetCutawayLevel(0);
    EXPECT_TRUE(inside->IsVisible());
    area->SetCutawayLevel(1);
    EXPECT_FALSE(inside->IsVisible());

    const TTileSpriteHandle crate = Place(wall, map->maxBaseLayer + 1, 1, 3, 3);
    crate->SetVisible(false);
    area->AddRevealSprites({crate});
    // Revealing marks the sprite as seen, makes it visible and lights it to the map's daytime fog
    // maximum, though it was hidden just before.
    area->RevealSprites();
    EXPECT_EQ(crate->seen, 1);
    EXPECT_TRUE(crate->IsVisible());
    EXPECT_FLOAT_EQ(crate->lightLevel, map->fogMax[CBattleMap::kDay]);
}

} // namespace
} // namespace InteriorAreaTestFile
} // namespace Skarvelans
