/*
 * Checks how CMapLoader assembles the scene of a base defence from one small map per building, and
 * what it hands to the combat window. A test writes maps into a scratch tileset, and MakeBase
 * fills the base, lets the loader choose breaches and sizes the window's grids. BuildBaseScene
 * then places the pieces, and At reads them back by name, so each expectation shows which part of
 * a building map reached a tile. The grids must exist before the scene is built. The last test
 * runs the whole path through the window's own map choice.
 */
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace BaseSceneTestFile
{
namespace
{

using KW50::str;
using tBaseNames = std::vector<std::string>;

// One building of a test base: kind, grid cell, size in cells, construction minutes left.
struct tTestBuilding
{
    // The kind becomes the building's techName, which also names the folder its maps are taken
    // from.
    const char* kind;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    // Zero means finished, so entries that leave it out describe a completed building.
    float minutesLeft = 0.0f;
};

// A finished building uses the folder of its kind, with NW added when it is wider than high and NE
// when it is higher than wide. While minutes are left, the kind gives way to a construction site:
// small for a square building of either size, large with the same NW or NE for the others. The 2 x
// 2 laboratory with one minute left is therefore still a small site.
TEST(BaseSceneFolders, WideBuildingsTakeNwTallOnesNeAndSitesUnderConstructionGoBySquareness)
{
    const struct
    {
        tTestBuilding building;
        const char* folder;
    } cases[] = {
        {{"Workshop", 0, 0, 1, 1}, "Workshop"},
        {{"Hangar", 0, 0, 2, 1}, "Hangar/NW"},
        {{"Hangar", 0, 0, 1, 2}, "Hangar/NE"},
        {{"Laboratory", 0, 0, 2, 2}, "Laboratory"},
        {{"Workshop", 0, 0, 1, 1, 30.0f}, "underconstruction_small"},
        {{"Laboratory", 0, 0, 2, 2, 1.0f}, "underconstruction_small"},
        {{"Hangar", 0, 0, 2, 1, 600.0f}, "underconstruction_large/NW"},
        {{"Hangar", 0, 0, 1, 2, 600.0f}, "underconstruction_large/NE"},
    };
    for (const auto& c : cases)
    {
        Building building;
        building.techName = c.building.kind;
        building.width = c.building.width;
        building.height = c.building.height;
        building.minutesLeft = c.building.minutesLeft;
        EXPECT_EQ(CMapLoader::BaseBuildingFolder(building), str(c.folder))
            << c.building.kind << " " << c.building.width << "x" << c.building.height;
    }
}

// A scratch base tileset "testbase" with 4 tiles per grid cell. Every building map is (W + 3) x (H + 3)
// and shows where each piece came from: "inside" for the interior, "openwall" and "closedwall" for the
// two forms of every wall, "corner" at the four corners.
class BaseSceneTest : public TileDataTest
{
protected:
    // A building of one cell thus has a map of 7 x 7, while its neighbour starts only 4 tiles
    // further on, so adjoining buildings meet on a shared wall line.
    static constexpr int32_t kCellTiles = 4;

    void SetUp() override
    {
        TileDataTest::SetUp();
        // These definitions have to exist before a map that names them is loaded. The distinct
        // names let a test tell the pieces apart.
        for (const char* name : {"inside", "openwall", "closedwall", "corner", "rubble", "plinth"})
            Write(std::string("tiles/") + name + "_spectre.xml",
                  std::string("<spectre id=\"") + name + "\"><state id=\"default\"/></spectre>");
        window = std::make_unique<RecordingGroundCombatWindow>();
        loader = std::make_unique<CMapLoader>(17);
    }
    void TearDown() override
    {
        // The loader goes first, then the window's blackboard and grids one by one with the battle
        // map last, and then the window itself. The last test repeats this order when it replaces
        // the window.
        loader.reset();
        window->aiBlackboard.reset();
        window->visionGrid.reset();
        window->movementGrid.reset();
        window->battleMap.reset();
        window.reset();
        TileDataTest::TearDown();
    }

    // A one-level tile map whose cell (x, y) holds the definition named (none for an empty name).
    static std::string TileMap(int32_t width, int32_t height,
                               const std::function<std::string(int32_t, int32_t)>& at)
    {
        std::string text = "<tilemap width=\"" + std::to_string(width) + "\" height=\"" +
                           std::to_string(height) + "\"><level>";
        // Rows are the outer loop, as the format nests cells in rows, but the callback still
        // receives x before y.
        for (int32_t y = 0; y < height; ++y)
        {
            text += "<row>";
            for (int32_t x = 0; x < width; ++x)
            {
                const std::string name = at(x, y);
                text += name.empty() ? "<cell/>" : "<cell layer1=\"" + name + "\"/>";
            }
            text += "</row>";
        }
        return text + "</level></tilemap>";
    }
    // A building map for a building of the size in cells.
    void WriteBuilding(const std::string& folder, int32_t cellsWide, int32_t cellsHigh)
    {
        const int32_t w = cellsWide * kCellTiles;
        const int32_t h = cellsHigh * kCellTiles;
        Write("maps/testbase/" + folder + "/plan.xml",
              TileMap(w + 3, h + 3,
                      [w, h](int32_t x, int32_t y) -> std::string
                      {
                          // For w = 4 the open walls and corners lie on columns 1 and 5, the
                          // interior on 2 to 4 and the closed walls on 0 and 6. Rows follow the
                          // same pattern with h.
                          const bool wallColumn = x == 1 || x == w + 1;
                          const bool wallRow = y == 1 || y == h + 1;
                          if (wallColumn && wallRow)
                              return "corner";
                          const bool alongX = x >= 2 && x <= w;
                          const bool alongY = y >= 2 && y <= h;
                          if (alongX && alongY)
                              return "inside";
                          if ((alongX && wallRow) || (alongY && wallColumn))
                              return "openwall";
                          // The closed form of each wall lies one tile outside the open one, so
                          // the loader can pick either form for a side without a second map.
                          if ((alongX && (y == 0 || y == h + 2)) || (alongY && (x == 0 || x == w + 2)))
                              return "closedwall";
                          // What is left are the tiles around each corner that belong to no wall,
                          // such as (0, 0) and (1, 0).
                          return "";
                      }));
    }
    // A failed ASSERT in a helper ends the helper and not the test, so the test body goes on after
    // a failure here.
    void MakeBase(const std::vector<tTestBuilding>& buildings, int32_t cellTiles, int32_t breaches)
    {
        for (const tTestBuilding& b : buildings)
        {
            auto* building = new Building;
            building->techName = b.kind;
            building->x = b.x;
            building->y = b.y;
            building->width = b.width;
            building->height = b.height;
            building->minutesLeft = b.minutesLeft;
            base.buildings.push_back(building);
        }
        ASSERT_TRUE(loader->ChooseBaseBreaches(&base, cellTiles, breaches));
        // The loader's width and height are known once the breaches have been chosen, so the grids
        // are made after that call.
        window->CreateGrids(loader->width, loader->height);
    }

    // The definitions anchored in a cell of level 0, sorted.
    tBaseNames At(int32_t x, int32_t y) const
    {
        tBaseNames names;
        // A cell may also list sprites anchored in other cells; comparing the sprite's own tile
        // leaves those out. Duplicates are kept, so two buildings that put the same piece on one
        // tile give its name twice.
        for (const auto& sprite : window->battleMap->GetCell(0, y, x).sprites)
            if (sprite->tile == KW50::TPoint(x, y) && sprite->definition)
                names.push_back(sprite->definition->GetId().CStr());
        // Sorting makes the result independent of the order in which the buildings were placed.
        std::sort(names.begin(), names.end());
        return names;
    }

    Base base{"Test"};
    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<CMapLoader> loader;
};

// Where two buildings touch, each places its open wall, and outer sides get the closed form. Both
// forms of a wall end up on the same line of the scene, so the closed walls appear on columns 0
// and 8 and not beyond them.
TEST_F(BaseSceneTest, NeighboursSideBySideBothPlaceTheOpenWallOnTheSharedColumn)
{
    WriteBuilding("commandcenter", 1, 1);
    WriteBuilding("Storeroom", 1, 1);
    // Two buildings of one cell: the first covers columns 0..4, the second 4..8.
    MakeBase({{"commandcenter", 0, 0, 1, 1}, {"Storeroom", 1, 0, 1, 1}}, kCellTiles, 0);
    // Two cells of 4 tiles plus one closing wall line make 9 columns, and one cell plus that line
    // makes 5 rows.
    ASSERT_EQ(loader->width, 9);
    ASSERT_EQ(loader->height, 5);
    ASSERT_TRUE(loader->BuildBaseScene("testbase", &base.buildings));

    const struct
    {
        int32_t x, y;
        tBaseNames objects;
        const char* why;
    } cases[] = {
        {4, 2, {"openwall", "openwall"}, "the shared column holds both buildings' open walls"},
        {4, 0, {"corner", "corner"}, "and both corners"},
        {0, 2, {"closedwall"}, "the outer left wall is closed"},
        {8, 3, {"closedwall"}, "the outer right wall is closed"},
        {2, 0, {"closedwall"}, "the top wall"},
        {6, 4, {"closedwall"}, "the bottom wall"},
        {2, 2, {"inside"}, "the interior starts one row below the top wall"},
        {3, 3, {"inside"}, ""},
        {0, 0, {"corner"}, ""},
        {8, 4, {"corner"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.x, c.y), c.objects) << c.x << ", " << c.y << ": " << c.why;
    // The first command centre is where the squad starts.
    EXPECT_EQ(loader->dropshipX, 1);
    EXPECT_EQ(loader->dropshipY, 0);
    // Left, top, width and height of the command centre's cell. It starts at column 1 although the
    // cell begins at 0, because the scene is set one column to the right.
    EXPECT_EQ(window->dropshipArea, (std::array<int8_t, 4>{1, 0, 4, 4}));
    // MakeBase was asked for no breaches, so the aliens get no entry.
    EXPECT_TRUE(window->alienSpawnRects.empty());
    EXPECT_FLOAT_EQ(window->loadingProgress.load(), 0.9f);

    loader->HandOverBaseBuildingAreas(&base, *window);
    ASSERT_EQ(window->baseBuildingAreas.size(), 2u);
    const CCombatWindow::tBaseBuildingArea& second = window->baseBuildingAreas[1];
    // The second building sits at grid column 1, so its area starts at tile 1 * 4 = 4. Unlike the
    // landing zone, the area is handed over without the shift of one column.
    EXPECT_EQ((std::array<int32_t, 8>{second.column, second.row, second.left, second.top, second.width,
                                      second.height, second.intactAtStart, second.destroyedPercent}),
              (std::array<int32_t, 8>{1, 0, 4, 0, 4, 4, 0, 0}));
}

// A side is judged in two halves, so a neighbour along one half opens that half and leaves the
// other closed.
TEST_F(BaseSceneTest, ASideWhoseHalvesDifferIsBuiltFromTwoPiecesAndAWideBuildingUsesItsNwMaps)
{
    // The hangar's maps are written under NW alone, so the wide building shows up only if that
    // folder is chosen.
    WriteBuilding("Hangar/NW", 2, 1);
    WriteBuilding("Radar", 1, 1);
    // A hangar of two cells at row 1 and a radar on its second cell: the hangar's top wall is open only
    // over its second half, from column x + (8 - 1) / 2 on.
    MakeBase({{"Hangar", 0, 1, 2, 1}, {"Radar", 1, 0, 1, 1}}, kCellTiles, 0);
    ASSERT_TRUE(loader->BuildBaseScene("testbase", &base.buildings));

    // The whole-number division 7 / 2 gives 3, and with the shift of one column the open half
    // starts at column 4. There the hangar's open wall meets the radar's corner, and further right
    // both buildings place an open wall on row 4. Columns 1 to 3 have no neighbour above and stay
    // closed.
    const struct
    {
        int32_t x, y;
        tBaseNames objects;
    } cases[] = {
        {1, 4, {"closedwall"}},           {3, 4, {"closedwall"}},           {4, 4, {"corner", "openwall"}},
        {6, 4, {"openwall", "openwall"}}, {7, 4, {"openwall", "openwall"}}, {4, 6, {"inside"}},
        {8, 6, {"closedwall"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.x, c.y), c.objects) << c.x << ", " << c.y;
}

TEST_F(BaseSceneTest, WithoutACommandCentreTheStartStaysUnsetAndAMissingKindIsLeftEmpty)
{
    WriteBuilding("Storeroom", 1, 1);
    // The kind ../Storeroom would reach outside the tileset's folder. Its cell is the one below
    // the first, so its interior would appear at (2, 6), and that of Unbuilt at (6, 2).
    MakeBase({{"Storeroom", 0, 0, 1, 1}, {"Unbuilt", 1, 0, 1, 1}, {"../Storeroom", 0, 1, 1, 1}}, kCellTiles,
             0);
    // A building without a usable map does not fail the scene; the others are still placed.
    ASSERT_TRUE(loader->BuildBaseScene("testbase", &base.buildings));
    // Without a command centre the start keeps its unset value of -1, and the landing zone stays
    // all zero.
    EXPECT_EQ(loader->dropshipX, -1);
    EXPECT_EQ(loader->dropshipY, -1);
    EXPECT_EQ(window->dropshipArea, (std::array<int8_t, 4>{}));
    EXPECT_EQ(At(2, 2), tBaseNames({"inside"}));
    EXPECT_EQ(At(6, 2), tBaseNames());
    EXPECT_EQ(At(2, 6), tBaseNames()) << "a kind leading out of the map folders is refused";
    EXPECT_NE(LogText().find("\"../Storeroom\" is refused"), std::string::npos) << LogText();
    // The map has its ground level even where nothing stands.
    EXPECT_EQ(window->battleMap->GetLevelCount(), 1);
}

TEST_F(BaseSceneTest, BreachesArePlacedOverTheOpenedWallAndBecomeTheAliensEntries)
{
    // Six tiles a cell, so that every side of the lone building is long enough for a breach.
    constexpr int32_t kWideCell = 6;
    const int32_t w = kWideCell;
    Write("maps/testbase/Storeroom/plan.xml", TileMap(w + 3, w + 3,
                                                      [w](int32_t x, int32_t y) -> std::string
                                                      {
                                                          const bool alongX = x >= 2 && x <= w;
                                                          const bool alongY = y >= 2 && y <= w;
                                                          if (alongX && (y == 1 || y == w + 1))
                                                              return "openwall";
                                                          if (alongY && (x == 1 || x == w + 1))
                                                              return "openwall";
                                                          if (alongX && alongY)
                                                              return "inside";
                                                          return (alongX || alongY) ? "closedwall" : "";
                                                      }));
    // The test does not fix the side that is breached, so a map is written for each of the four.
    // SW and NE run along the rows and are 6 wide, NW and SE run along the columns and are 6 high.
    const struct
    {
        const char* side;
        int32_t width, height;
    } breachMaps[] = {{"SW", 6, 5}, {"NW", 5, 6}, {"NE", 6, 5}, {"SE", 5, 6}};
    for (const auto& m : breachMaps)
        Write(std::string("maps/testbase/BaseWallBreaches/") + m.side + "/gap.xml",
              TileMap(m.width, m.height, [](int32_t, int32_t) { return std::string("rubble"); }));
    MakeBase({{"Storeroom", 0, 0, 1, 1}}, kWideCell, 1);
    ASSERT_TRUE(loader->BuildBaseScene("testbase", &base.buildings));

    // The loader keeps the chosen breaches per building, so the test takes the place from there
    // instead of assuming it.
    const BuildingWalls& walls = loader->buildingWalls[base.buildings[0]];
    ASSERT_EQ(walls.breaches.size(), 1u);
    const tSubmapBase& breach = walls.breaches[0];
    // Breach positions are counted from the same zero as the base's origin. Subtracting the origin
    // gives the place inside the scene, and the added 1 is the scene's shift by one column, which
    // the rows do not have.
    const int32_t left = breach.left - loader->baseOriginX + 1;
    const int32_t top = breach.top - loader->baseOriginY;
    ASSERT_EQ(window->alienSpawnRects.size(), 1u);
    const KW50::TRect& entry = window->alienSpawnRects[0];
    // Right and bottom are left plus width and top plus height, so they lie one past the last tile
    // of the breach.
    EXPECT_EQ((std::array<int32_t, 4>{entry.left, entry.top, entry.right, entry.bottom}),
              (std::array<int32_t, 4>{left, top, left + breach.width, top + breach.height}));
    int32_t rubbleOnWalls = 0;
    for (int32_t y = top; y < top + breach.height; ++y)
        for (int32_t x = left; x < left + breach.width; ++x)
        {
            const tBaseNames here = At(x, y);
            EXPECT_NE(std::find(here.begin(), here.end(), "rubble"), here.end()) << x << ", " << y;
            // A closed wall under the rubble would mean that the side was not opened where the
            // breach goes through.
            EXPECT_EQ(std::find(here.begin(), here.end(), "closedwall"), here.end()) << x << ", " << y;
            // Adds at most one per tile, however many open walls lie there.
            rubbleOnWalls += std::count(here.begin(), here.end(), "openwall") > 0 ? 1 : 0;
        }
    // The building's objects stay under the breach: nothing is taken away.
    EXPECT_GT(rubbleOnWalls, 0);
}

// The building layer of a fixed map names each piece and gives its rectangle, so no grid of cells
// is involved. The two labs share columns 2 and 3 on rows 7 to 9, and neither of them is placed.
TEST_F(BaseSceneTest, AFixedBaseMapPlacesSlotZeroAndSkipsOverlappingSubmaps)
{
    Write("maps/testbase/fixed.xml",
          "<levelmap width=\"16\" height=\"12\"><layer name=\"main\" type=\"building\">"
          "<submap name=\"commandcenter\" left=\"0\" top=\"0\" width=\"4\" height=\"4\"/>"
          "<submap name=\"hangar\" left=\"6\" top=\"0\" width=\"8\" height=\"4\"/>"
          "<submap name=\"lab\" left=\"0\" top=\"6\" width=\"4\" height=\"4\"/>"
          "<submap name=\"lab\" left=\"2\" top=\"7\" width=\"4\" height=\"4\"/>"
          "</layer></levelmap>");
    Write("maps/testbase/commandcenter/c.xml", TileMap(4, 4, [](int32_t, int32_t) { return "plinth"; }));
    // The rectangle of the hangar is 8 x 4, so its map is looked for under NW, as for a wide
    // building of a campaign base.
    Write("maps/testbase/hangar/NW/h.xml", TileMap(8, 4, [](int32_t, int32_t) { return "inside"; }));
    Write("maps/testbase/lab/l.xml", TileMap(4, 4, [](int32_t, int32_t) { return "inside"; }));

    // Without buildings, and with buildings that the fixed map's slot 0 overrides.
    for (const bool withBuildings : {false, true})
    {
        SCOPED_TRACE(withBuildings);
        // A new loader for each run keeps the places chosen in the first run out of the second.
        loader = std::make_unique<CMapLoader>(5);
        ASSERT_TRUE(loader->LoadLevelMap("testbase/fixed"));
        window->CreateGrids(loader->width, loader->height);
        std::vector<Building*> buildings;
        // The list holds a plain pointer to this local, which stays alive until the end of the
        // loop body and so through the scene's construction.
        Building commandCentre;
        commandCentre.techName = "commandcenter";
        buildings.push_back(&commandCentre);
        ASSERT_TRUE(loader->BuildBaseScene("testbase", withBuildings ? &buildings : nullptr));

        EXPECT_EQ(At(1, 0), tBaseNames({"plinth"})) << "placed one column right";
        EXPECT_EQ(At(0, 0), tBaseNames());
        EXPECT_EQ(At(7, 3), tBaseNames({"inside"})) << "the wide hangar from its NW maps";
        // Tile (1, 6) would belong to the first lab, and (4, 9) lies in both once the shift of one
        // column is applied.
        EXPECT_EQ(At(1, 6), tBaseNames()) << "overlapping sub-maps are left out";
        EXPECT_EQ(At(4, 9), tBaseNames());
        EXPECT_EQ(loader->dropshipX, 1);
        EXPECT_EQ(window->dropshipArea, (std::array<int8_t, 4>{1, 0, 4, 4}));
        // The aliens enter through the hangar here: its left edge 6 becomes 7 with the shift, and
        // 7 + 8 gives the right edge 15.
        ASSERT_EQ(window->alienSpawnRects.size(), 1u);
        const KW50::TRect& entry = window->alienSpawnRects[0];
        EXPECT_EQ((std::array<int32_t, 4>{entry.left, entry.top, entry.right, entry.bottom}),
                  (std::array<int32_t, 4>{7, 0, 15, 4}));

        // A fixed map needs no base for this step, so null is passed. Each of the four sub-maps
        // gets an area, the skipped labs included.
        loader->HandOverBaseBuildingAreas(nullptr, *window);
        ASSERT_EQ(window->baseBuildingAreas.size(), 4u);
        // The grid column and row stay 0, as a fixed map has no cells, and the left edge is the 6
        // from the file without the shift.
        const CCombatWindow::tBaseBuildingArea& hangar = window->baseBuildingAreas[1];
        EXPECT_EQ((std::array<int32_t, 6>{hangar.column, hangar.row, hangar.left, hangar.top, hangar.width,
                                          hangar.height}),
                  (std::array<int32_t, 6>{0, 0, 6, 0, 8, 4}));
    }
}

// Goes through the window's own map choice with tileset 7. A null base and a base without
// buildings must both fail and leave a log line, while a base with buildings must give a scene.
TEST_F(BaseSceneTest, TheMapChoiceBuildsTheMissionsBaseAndFailsWithoutOne)
{
    // The configuration's twelve tiles a cell: building maps of 15 x 15.
    constexpr int32_t kShippedCell = 12;
    // No map is written for the storeroom, so its place stays empty, yet it still counts among the
    // building areas below.
    Write("maps/skarvelanbase/commandcenter/plan.xml",
          TileMap(kShippedCell + 3, kShippedCell + 3, [](int32_t, int32_t) { return "inside"; }));
    for (const char* side : {"SW", "NW", "NE", "SE"})
        Write(std::string("maps/skarvelanbase/BaseWallBreaches/") + side + "/gap.xml",
              TileMap(5, 5, [](int32_t, int32_t) { return "rubble"; }));
    Base empty("Empty");
    MakeBase({{"commandcenter", 1, 1, 1, 1}, {"Storeroom", 2, 1, 1, 1}}, kShippedCell, 1);
    const struct
    {
        Base* base;
        bool built;
    } cases[] = {{nullptr, false}, {&empty, false}, {&base, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.built);
        GroundMissionInfo mission;
        mission.tilesetIndex = 7;
        mission.base = c.base;
        CGroundCombat combat;
        combat.Start(&mission, true);
        // The old grids are released in the same order as in TearDown before a new window takes
        // the place of the old one.
        window->aiBlackboard.reset();
        window->visionGrid.reset();
        window->movementGrid.reset();
        window->battleMap.reset();
        window = std::make_unique<RecordingGroundCombatWindow>();
        EXPECT_EQ(window->ChooseAndBuildMap(3), c.built);
        // The flag has to be the opposite of the returned value, so a caller can rely on either.
        EXPECT_EQ(window->mapChoiceFailed.load(), !c.built);
        // The tileset's name is checked before the failed cases leave the loop, because it is set
        // even when no map can be built.
        EXPECT_EQ(window->tilesetName, str("skarvelanbase"));
        if (!c.built)
        {
            EXPECT_NE(LogText().find("the mission has no base with buildings"), std::string::npos)
                << LogText();
            continue;
        }
        ASSERT_EQ(window->baseBuildingAreas.size(), 2u);
        // The storeroom comes second in the list and stands at grid column 2; the area keeps the
        // campaign's column although the base begins at column 1.
        EXPECT_EQ(window->baseBuildingAreas[1].column, 2);
        EXPECT_EQ(window->alienSpawnRects.size(), 1u) << "no living attacker: one breach";
        // The landing zone is the command centre's single cell, 12 x 12 tiles.
        EXPECT_EQ(std::make_pair(window->dropshipArea[2], window->dropshipArea[3]),
                  std::make_pair(int8_t{12}, int8_t{12}));
        EXPECT_EQ(window->viewedLevel, 0);
        EXPECT_EQ(window->cameraY, 384);
        combat.OnDebriefingClosed(true, false);
    }
}

} // namespace
} // namespace BaseSceneTestFile
} // namespace Skarvelans
