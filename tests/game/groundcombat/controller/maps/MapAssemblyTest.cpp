/*
 * Checks how a CMapLoader puts tile maps together into a CBattleMap: which objects win a contested
 * cell, how levels, stairs, teleporters and interiors arise, and which random draws choose the
 * variants. Tile definitions are written as small XML files, and tile maps are either built in
 * memory and passed to AddToScene or written as files for BuildScene and BuildAlienBaseScene to
 * pick from. The results are then read back from the window's grids, the loader's own records and
 * two recorders, one for added levels and one for loading progress. A second generator with the
 * loader's seed repeats the expected draws, so the order and number of draws are pinned as well as
 * their results. A battle has to be made at its size before anything is placed on it.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CreateAIBlackboard.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace MapAssemblyTestFile
{
namespace
{

using KW50::str;

// Seeds both the loader and the twin generators the tests compare it with; the expected variants
// are computed from the twin, so no test relies on what this particular value draws.
constexpr uint32_t kSeed = 4711;
// Index into a tile map cell's layers. The tests treat it apart from the standing layer because
// the two are stamped separately: a cell closed to later walls can still take a later floor.
constexpr int32_t kFloor = 0;
constexpr int32_t kStanding = 1;

// For every level the blackboard gains: the levels of the movement grid, the vision grid and the battle
// map at that moment, and the sprites already on the battle map's newest level.
std::vector<std::string> g_levelsAdded;

// Stands in for the AI blackboard so that the moment a level reaches it can be observed. The
// blackboard is handed only a width and a height, so the grids are reached through the window's
// global instance.
class LevelOrderBlackboard : public RecordingBlackboard
{
public:
    using RecordingBlackboard::RecordingBlackboard;
    // Notes the state of the other grids first and only then lets the recording base add its
    // level, so each entry describes the moment before the blackboard itself grows.
    void AddLevel() override
    {
        const CCombatWindow* window = CCombatWindow::GetInstance();
        const CBattleMap& map = *window->battleMap;
        size_t sprites = 0;
        // Counts on the highest level, index GetLevelCount() - 1, so the battle map must already
        // have a level when the blackboard gets its own. A count of 0 shows that nothing was
        // placed on the new level too early.
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
                sprites += map.GetCell(map.GetLevelCount() - 1, y, x).sprites.size();
        g_levelsAdded.push_back("movement " + std::to_string(window->movementGrid->GetLevelCount()) +
                                ", vision " + std::to_string(window->visionGrid->GetLevelCount()) + ", map " +
                                std::to_string(map.GetLevelCount()) + ", sprites " + std::to_string(sprites));
        // The base call must stay, as the level test also reads the blackboard's levelCount, which
        // has to reach 3 there.
        RecordingBlackboard::AddLevel();
    }
};

// A plain function, since its address is what SetUp registers as the blackboard maker.
std::unique_ptr<AIBlackboard> MakeLevelOrderBlackboard(int32_t width, int32_t height)
{
    return std::make_unique<LevelOrderBlackboard>(width, height);
}

// The name of the tile map a placed sprite came from.
std::string SourceOf(const CTileSprite& sprite)
{
    // The userData pointer is untyped, so the cast holds only while the loader stores the source
    // CTileMap there, and that map must still be alive when the name is read. A sprite without one
    // gives an empty name.
    return sprite.userData ? static_cast<const CTileMap*>(sprite.userData)->fileName.CStr() : "";
}

// The recording window that also notes the loading progress whenever a lamp is placed, with the map the
// lamp came from.
class ProgressWindow : public RecordingGroundCombatWindow
{
public:
    void SetTileSpriteLight(int32_t level, const KW50::TPoint& tile, float radius,
                            CTileSprite* sprite) override
    {
        // Noted before the base call, so the pair holds the progress as it stood when the lamp
        // arrived. A light set without a sprite is kept too, under an empty name.
        progress.emplace_back(sprite ? SourceOf(*sprite) : "", loadingProgress.load());
        RecordingGroundCombatWindow::SetTileSpriteLight(level, tile, radius, sprite);
    }
    // Pairs of source map name and progress, in the order the lamps were placed; the progress test
    // relies on that order to check that the values never fall.
    std::vector<std::pair<std::string, float>> progress;
};

// A tile map file of the size; the cells named "level:x:y" carry the attributes given.
std::string TileMapFile(int32_t width, int32_t height, const std::map<std::string, std::string>& cells,
                        int32_t levels = 1)
{
    // Walks level, then row, then column, while the keys put x before y: \"0:2:1\" is the third
    // cell of the second row. A cell without a key is still written, with no attributes, so that
    // later cells keep their position. A key beyond the size is never looked up and so has no
    // effect.
    std::string text =
        "<tilemap width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">";
    for (int32_t level = 0; level < levels; ++level)
    {
        text += "<level>";
        for (int32_t y = 0; y < height; ++y)
        {
            text += "<row>";
            for (int32_t x = 0; x < width; ++x)
            {
                const auto found =
                    cells.find(std::to_string(level) + ":" + std::to_string(x) + ":" + std::to_string(y));
                text += "<cell " + (found != cells.end() ? found->second : std::string()) + "/>";
            }
            text += "</row>";
        }
        text += "</level>";
    }
    return text + "</tilemap>";
}

// A tile map of the size whose every cell holds the definition on the layer.
std::string FilledTileMapFile(int32_t width, int32_t height, const std::string& attributes)
{
    // Fills level 0 only, matching the single level that TileMapFile writes by default.
    std::map<std::string, std::string> cells;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            cells["0:" + std::to_string(x) + ":" + std::to_string(y)] = attributes;
    return TileMapFile(width, height, cells);
}

// Gives each test a fresh window and loader along with the tile definitions. Tests call MakeBattle
// before placing, since a new loader has no layout size yet; those that replace the loader halfway
// must call it again.
class MapAssemblyTest : public TileDataTest
{
protected:
    void SetUp() override
    {
        TileDataTest::SetUp();
        // Each pair is a definition's name and its one special attribute, if it has one. The
        // attribute's place in the file depends on its kind, which the loop below sorts out.
        const std::pair<const char*, const char*> definitions[] = {
            {"grass", ""},
            {"plate", ""},
            {"wall", ""},
            {"hull", ""},
            {"roof", ""},
            {"longwall", "width=\"2\""},
            {"glass", "isOverlay=\"1\""},
            {"hatch", "isUFODoor=\"1\""},
            {"lamp", "isLamp=\"1\" lightRadius=\"2\""},
        };
        for (const auto& [name, state] : definitions)
        {
            // A width belongs to the spectre element and the other attributes to its state. So
            // \"longwall\" becomes a spectre with width 2 and a bare state, while \"hatch\" gets a
            // bare spectre whose state carries isUFODoor.
            const std::string size = std::string(state).rfind("width", 0) == 0 ? state : "";
            const std::string flags = size.empty() ? state : "";
            Write(std::string("tiles/") + name + "_spectre.xml",
                  std::string("<spectre id=\"") + name + "\" " + size + "><state id=\"default\" " + flags +
                      "/></spectre>");
        }
        // The link's ends are offsets from the cell the stairs are placed in: put at (1, 1) on
        // level 0, they lead to (2, 1) on level 1 at a cost of 3.
        Write("tiles/stairs_spectre.xml", "<spectre id=\"stairs\"><state id=\"default\" hasStairs=\"1\"/>"
                                          "<Stairs pathScore=\"3\"><from level=\"0\" x=\"0\" y=\"0\"/>"
                                          "<to level=\"1\" x=\"1\" y=\"0\"/></Stairs></spectre>");
        // The list is a global and outlives a single test, so entries of an earlier test would
        // otherwise spoil the comparison.
        g_levelsAdded.clear();
        // Registered before the window exists, so that a blackboard made for this window is the
        // one that records levels.
        SetAIBlackboardMaker(&MakeLevelOrderBlackboard);
        window = std::make_unique<ProgressWindow>();
        loader = std::make_unique<CMapLoader>(kSeed);
    }
    // Takes things down in the reverse of their dependence: the loader before the window it works
    // on, then the blackboard before the grids it reads, and the battle map last. The check for a
    // window covers a SetUp that stopped before making one. The maker is cleared at the end
    // because it is a global setting that would reach later tests.
    void TearDown() override
    {
        loader.reset();
        if (window)
        {
            window->aiBlackboard.reset();
            window->visionGrid.reset();
            window->movementGrid.reset();
            window->battleMap.reset();
        }
        window.reset();
        SetAIBlackboardMaker(nullptr);
        TileDataTest::TearDown();
    }

    // A battle of the size without levels, and the loader's layout and bookkeeping at that size.
    void MakeBattle(int32_t width, int32_t height)
    {
        // Also serves to start over within a test: the loops call it once per case to get an empty
        // layout, fresh stamps and new grids. The ground floor list is indexed by row and then
        // column, with an empty list of sprites for each cell. The width and height must agree
        // across all of these calls.
        loader->ResetLayers(width, height);
        loader->ResetPlacementStamps();
        loader->groundFloorSprites.assign(
            static_cast<size_t>(height),
            std::vector<std::vector<std::shared_ptr<CTileSprite>>>(static_cast<size_t>(width)));
        window->CreateGrids(width, height);
    }

    // A tile map made here, kept for the test's length.
    CTileMap& NewTileMap(int32_t width, int32_t height, int32_t levels, const char* name = "made")
    {
        // Each map is held by its own pointer, so the reference returned stays valid when further
        // maps are added. Width and height are set before the level is asked for, since
        // GetOrAddLevel is given only an index and the cells are used at this size straight
        // afterwards. Asking for index levels - 1 makes the map that many levels high.
        m_maps.push_back(std::make_unique<CTileMap>());
        CTileMap& map = *m_maps.back();
        map.width = width;
        map.height = height;
        map.fileName = name;
        map.GetOrAddLevel(levels - 1);
        return map;
    }
    tTileMapCell& Cell(CTileMap& map, int32_t level, int32_t x, int32_t y)
    {
        // Takes x before y but indexes the row first. Nothing checks the range, so the cell must
        // lie within the size and levels given to NewTileMap.
        return map.levels[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    void Put(CTileMap& map, int32_t level, int32_t x, int32_t y, int32_t layer, const char* definition)
    {
        // The definition must be one of those SetUp wrote. A failed assertion leaves only this
        // helper, not the test that called it. Adding to the layer rather than replacing it lets
        // one layer hold several objects, as the shed's wall and hatch do.
        const CSpectre* spectre = spectres->Get(str(definition));
        ASSERT_NE(spectre, nullptr) << definition;
        Cell(map, level, x, y).layers[layer].push_back(spectre);
    }

    // The definitions of the sprites anchored in a battle-map cell, sorted.
    std::vector<std::string> Anchored(int32_t level, int32_t x, int32_t y) const
    {
        // A cell may also list sprites whose own tile or level is another one, such as a wide wall
        // reaching into it; comparing both keeps each object to the cell it is anchored in.
        // Sorting frees the expected lists from the order of placement.
        std::vector<std::string> names;
        for (const auto& sprite : window->battleMap->GetCell(level, y, x).sprites)
            if (sprite->level == level && sprite->tile == KW50::TPoint(x, y) && sprite->definition)
                names.push_back(sprite->definition->GetId().CStr());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<CTileSprite> SpriteOf(int32_t level, int32_t x, int32_t y, const char* definition) const
    {
        // Returns the first match, or null if there is none, which callers use to report a missing
        // object.
        for (const auto& sprite : window->battleMap->GetCell(level, y, x).sprites)
            if (sprite->tile == KW50::TPoint(x, y) && sprite->definition &&
                sprite->definition->GetId() == str(definition))
                return sprite;
        return nullptr;
    }

    // The files of a small UFO site: three UFO variants, two dropships, three houses and two fields, every
    // cell of each lit by a lamp, on a 12 x 12 layout with the houses and the field in slots 0 and 3.
    void WriteSite()
    {
        // Lamps serve two ends here: each one reports the loading progress as it is placed, and
        // its sprite names the variant that was drawn.
        const std::string lamps = FilledTileMapFile(2, 2, "layer0=\"lamp\"");
        for (const char* path :
             {"ufos/Landed/scout/u0", "ufos/Landed/scout/u1", "ufos/Landed/scout/u2", "dropships/ship/d0",
              "dropships/ship/d1", "farm/building/house/h0", "farm/building/house/h1",
              "farm/building/house/h2", "farm/ground/field/f0", "farm/ground/field/f1"})
            Write(std::string("maps/") + path + ".xml", lamps);
        MakeBattle(12, 12);
        loader->hasUfo = true;
        loader->ufoPath = "ufos/Landed/scout";
        loader->dropshipPath = "dropships/ship";
        // The scan needs the files written above. It runs here because the tests call BuildScene
        // directly, with the candidates expected to be in place.
        ASSERT_TRUE(CMapLoader::ScanFolderMaps(loader->ufoCandidates, loader->ufoPath));
        ASSERT_TRUE(CMapLoader::ScanFolderMaps(loader->dropshipCandidates, loader->dropshipPath));
        loader->ufoX = 0;
        loader->ufoY = 0;
        loader->dropshipX = 3;
        loader->dropshipY = 0;
        // The five footprints, crafts included, do not overlap, so no lamp is kept out: 5 maps of
        // 4 cells give 20 lamps. The houses cover 8 cells and the field 4, the 12 cells that the
        // progress shares are reckoned from.
        loader->layerSlots[tLayerSlot::kKindBuilding].placements = {{"house", 0, 6, 2, 2},
                                                                    {"house", 4, 6, 2, 2}};
        loader->layerSlots[tLayerSlot::kKindGround].placements = {{"field", 8, 8, 2, 2}};
    }

    std::unique_ptr<ProgressWindow> window;
    std::unique_ptr<CMapLoader> loader;

private:
    // Sprites point back to these maps through userData. TearDown drops the loader and the window
    // first, and this list goes only with the fixture itself, so the maps outlast the sprites.
    std::vector<std::unique_ptr<CTileMap>> m_maps;
};

using tNames = std::vector<std::string>;

TEST_F(MapAssemblyTest, TheFirstPlacementKeepsItsCellsAndLaterObjectsTouchingThemAreLeftOutWhole)
{
    MakeBattle(6, 6);
    // A craft of 2 x 2 at (1, 1): floor plates and hull walls, stamped on both levels as a UFO is.
    CTileMap& ufo = NewTileMap(2, 2, 1);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
        {
            Put(ufo, 0, x, y, kFloor, "plate");
            Put(ufo, 0, x, y, kStanding, "hull");
        }
    // The craft has one level, yet the last argument stamps the upper levels too, which is what
    // keeps the yard's roof at (1, 1) off level 1. The argument before it marks the floor as
    // belonging to the inside, so the yard's grass can still be laid there.
    loader->AddToScene(1, 1, &ufo, true, true);

    CTileMap& yard = NewTileMap(6, 6, 2);
    Put(yard, 0, 1, 1, kFloor, "grass");
    Put(yard, 0, 1, 1, kStanding, "wall");
    Put(yard, 1, 1, 1, kFloor, "roof");
    // A long wall covers its anchor and the cell to its left. This one would cover (2, 2) and (3,
    // 2); the craft owns x and y from 1 to 2, so the whole wall is dropped. The next covers (3, 2)
    // and (4, 2) and fits, because the dropped wall left no claim on (3, 2).
    Put(yard, 0, 3, 2, kStanding, "longwall");
    Put(yard, 0, 4, 2, kStanding, "longwall");
    Put(yard, 0, 4, 1, kStanding, "wall");
    Put(yard, 1, 4, 1, kFloor, "roof");
    loader->AddToScene(0, 0, &yard, false, false);

    const struct
    {
        int32_t level, x, y;
        tNames objects;
        const char* why;
    } cases[] = {
        {0, 1, 1, {"grass", "hull", "plate"}, "the craft's wall stays; its floor leaves the ground free"},
        {1, 1, 1, {}, "the craft owns the cell on the upper levels too"},
        {0, 3, 2, {}, "a two-cell wall reaching one owned cell is left out"},
        {0, 4, 2, {"longwall"}, "a two-cell wall beside the craft"},
        {0, 4, 1, {"wall"}, "a free cell"},
        {1, 4, 1, {"roof"}, "a free cell above"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Anchored(c.level, c.x, c.y), c.objects) << c.why;
}

// Cell (1, 1) shows a pane arriving on a cell a wall already owns. Cell (2, 1) shows the other
// direction, what a pane leaves open to later maps: the grass lands in both cases, since the
// floor's word stays unstamped, while the wall lands only when the pane was not stamped on both
// levels.
TEST_F(MapAssemblyTest, AnOverlayIsAlwaysPlacedSeeThroughAndStampsOnlyTheUpperWordsOfBothLevels)
{
    const struct
    {
        bool stampBothLevels;
        tNames laterObjects;
    } cases[] = {
        {false, {"glass", "grass", "wall"}},
        {true, {"glass", "grass"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stampBothLevels);
        MakeBattle(4, 4);
        CTileMap& owner = NewTileMap(4, 4, 1);
        Put(owner, 0, 1, 1, kStanding, "wall");
        loader->AddToScene(0, 0, &owner, false, false);
        CTileMap& panes = NewTileMap(4, 4, 1);
        Put(panes, 0, 1, 1, kStanding, "glass");
        Put(panes, 0, 2, 1, kStanding, "glass");
        loader->AddToScene(0, 0, &panes, false, c.stampBothLevels);
        CTileMap& later = NewTileMap(4, 4, 1);
        Put(later, 0, 2, 1, kFloor, "grass");
        Put(later, 0, 2, 1, kStanding, "wall");
        loader->AddToScene(0, 0, &later, false, false);

        EXPECT_EQ(Anchored(0, 1, 1), tNames({"glass", "wall"}));
        EXPECT_EQ(Anchored(0, 2, 1), c.laterObjects);
        const std::shared_ptr<CTileSprite> pane = SpriteOf(0, 1, 1, "glass");
        ASSERT_NE(pane, nullptr);
        // The wall sharing the cell stays at full alpha, so the transparency belongs to the pane
        // alone and not to the cell.
        EXPECT_FLOAT_EQ(pane->spec.alpha, 0.3f);
        EXPECT_FLOAT_EQ(SpriteOf(0, 1, 1, "wall")->spec.alpha, 1.0f);
    }
}

// The first map holds no objects at all, so whatever is kept out afterwards is due to the mark
// alone. The later map tries both layers on both levels, and just the two floor objects arrive.
// Each case sets one kind of point and leaves the other at -1, which means none, to show that
// either is enough.
TEST_F(MapAssemblyTest, ASpawnCellKeepsLaterUpperObjectsOffButTakesTheirGround)
{
    const struct
    {
        int32_t spawnPoint;
        int32_t vehiclePoint;
    } cases[] = {{3, -1}, {-1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.spawnPoint << " " << c.vehiclePoint);
        MakeBattle(4, 4);
        CTileMap& landing = NewTileMap(4, 4, 2);
        Cell(landing, 0, 2, 2).spawnPoint = c.spawnPoint;
        Cell(landing, 0, 2, 2).vehiclePoint = c.vehiclePoint;
        loader->AddToScene(0, 0, &landing, false, false);
        CTileMap& later = NewTileMap(4, 4, 2);
        Put(later, 0, 2, 2, kFloor, "grass");
        Put(later, 0, 2, 2, kStanding, "wall");
        Put(later, 1, 2, 2, kStanding, "roof");
        Put(later, 1, 2, 2, kFloor, "plate");
        loader->AddToScene(0, 0, &later, false, false);

        EXPECT_EQ(Anchored(0, 2, 2), tNames({"grass"}));
        EXPECT_EQ(Anchored(1, 2, 2), tNames({"plate"}));
        const tMapCell& cell = window->battleMap->GetCell(0, 2, 2);
        EXPECT_EQ(cell.spawnPoint, c.spawnPoint);
        EXPECT_EQ(cell.vehicleSpawnPoint, c.vehiclePoint);
    }
}

// At (-1, -1) each cell of the piece moves up and left by one: its (1, 1) lands on (0, 0) and its
// (2, 2) on (1, 1), while the wall and teleporter of its (0, 0) fall off the map.
TEST_F(MapAssemblyTest, CellMarksTeleportersAndEscapeCellsArriveAndCellsOutsideTheMapAreClipped)
{
    MakeBattle(4, 4);
    CTileMap& piece = NewTileMap(3, 3, 1);
    Put(piece, 0, 0, 0, kStanding, "wall");
    Cell(piece, 0, 0, 0).teleportId = 7;
    tTileMapCell& marked = Cell(piece, 0, 1, 1);
    marked.teleportId = 7;
    marked.isEscapeTeleporter = true;
    marked.isTargetPoint = true;
    marked.isCmdRoomPoint = true;
    marked.ufoWallOutside = marked.ufoWallInside = marked.ufoWallInternal = marked.ufoRoof = true;
    Cell(piece, 0, 2, 2).teleportId = 7;
    // Placed twice: every cell is listed once.
    loader->AddToScene(-1, -1, &piece, false, false);
    loader->AddToScene(-1, -1, &piece, false, false);
    // Each placement that touches the map takes one stamp, the repeated one included, although the
    // repeat adds no second entry to the teleporter's list.
    EXPECT_EQ(loader->placementStamp, 2);
    EXPECT_EQ(loader->teleporters[7], (std::vector<tMapCellRef>{{0, 0, 0}, {0, 1, 1}}));

    const tMapCell& cell = window->battleMap->GetCell(0, 0, 0);
    EXPECT_EQ(std::make_tuple(cell.targetPoint, cell.cmdRoomPoint, cell.ufoWallOutside, cell.ufoWallInside,
                              cell.ufoWallInternal, cell.ufoRoof),
              std::make_tuple(1, 1, 1, 1, 1, 1));
    // Two cells share teleporter 7, but only the one flagged in the piece becomes an escape cell.
    EXPECT_EQ(window->movementGrid->GetLevel(0)->Cell(0, 0).escapeCell, 1);
    EXPECT_EQ(window->movementGrid->GetLevel(0)->Cell(1, 1).escapeCell, 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_TRUE(Anchored(0, x, y).empty()) << x << ", " << y;

    // Wholly outside: nothing placed, no stamp taken.
    loader->AddToScene(4, 0, &piece, false, false);
    loader->AddToScene(0, -3, &piece, false, false);
    EXPECT_EQ(loader->placementStamp, 2);
}

// The stairs at (3, 2) would lead to x = 4 on a map whose last column is 3. The link is left out,
// but the object itself is still placed.
TEST_F(MapAssemblyTest, StairsLinkLevelsOnlyWhenBothEndsLieOnTheMap)
{
    MakeBattle(4, 4);
    CTileMap& stairs = NewTileMap(4, 4, 2);
    Put(stairs, 0, 1, 1, kStanding, "stairs");
    Put(stairs, 0, 3, 2, kStanding, "stairs");
    loader->AddToScene(0, 0, &stairs, false, false);

    const tMoveLink* link = window->movementGrid->FindLinkAt(0, 1, 1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(std::make_tuple(link->targetLevel, link->targetX, link->targetY, link->cost),
              std::make_tuple(1, 2, 1, 3));
    EXPECT_EQ(window->movementGrid->FindLinkAt(0, 3, 2), nullptr);
    EXPECT_EQ(Anchored(0, 3, 2), tNames({"stairs"}));
}

// The shed's third cell has a roof but no inside id, and joins the area beside it; its fourth has
// neither and stays without one. The second copy lies 5 columns to the right, so the same cells
// appear there at x = 5 to 8 and must form an area of their own despite the equal ids.
TEST_F(MapAssemblyTest, InteriorsArePerPlacementAndInsideIdAndJoinRoofedNeighbours)
{
    MakeBattle(10, 4);
    // A shed: two cells of inside id 1 with walls, a roofed cell beside them, a cell of inside id 2 apart,
    // a hatch and floor plates kept for the inside.
    CTileMap& shed = NewTileMap(4, 3, 2);
    for (int32_t x = 0; x < 2; ++x)
    {
        Cell(shed, 0, x, 0).insideId = 1;
        Put(shed, 0, x, 0, kStanding, "wall");
        Put(shed, 1, x, 0, kFloor, "roof");
        Put(shed, 0, x, 0, kFloor, "plate");
    }
    Put(shed, 0, 1, 0, kStanding, "hatch");
    Put(shed, 1, 2, 0, kFloor, "roof");
    Cell(shed, 0, 0, 2).insideId = 2;
    // The two placements differ in position and in the fourth argument. With it set, the shed's
    // two plates become inside sprites; without it the area keeps none.
    loader->AddToScene(0, 0, &shed, true, false);
    loader->AddToScene(5, 0, &shed, false, false);
    // Runs after both sheds are down, since whether a cell joins its neighbour depends on the roof
    // above it.
    loader->AssignInteriors(10, 4);

    CBattleMap& map = *window->battleMap;
    // GetCellInterior takes the row before the column, unlike the level, x, y order of the table
    // below.
    CInteriorArea* first = map.GetCellInterior(0, 0, 0);
    CInteriorArea* second = map.GetCellInterior(0, 0, 5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    const struct
    {
        int32_t level, x, y;
        CInteriorArea* area;
    } cells[] = {
        {0, 1, 0, first},   {0, 2, 0, first},   {1, 2, 0, first},
        {1, 0, 0, first},   {0, 6, 0, second},  {0, 7, 0, second},
        {0, 3, 0, nullptr}, {0, 0, 1, nullptr}, {0, 0, 2, map.GetCellInterior(0, 2, 0)},
    };
    for (const auto& c : cells)
        EXPECT_EQ(map.GetCellInterior(c.level, c.y, c.x), c.area) << c.level << ": " << c.x << ", " << c.y;
    ASSERT_NE(map.GetCellInterior(0, 2, 0), nullptr);
    EXPECT_NE(map.GetCellInterior(0, 2, 0), first);
    EXPECT_NE(map.GetCellInterior(0, 2, 0), second);

    // The first shed's plates are its inside floor, its hatch revealed with it; the second kept no floor.
    EXPECT_EQ(first->insideSprites.size(), 2u);
    for (const auto& plate : first->insideSprites)
        EXPECT_EQ(plate->insideOnly, 1);
    EXPECT_TRUE(second->insideSprites.empty());
    // Has to stop the test on a wrong size, as the next line reads the first element.
    ASSERT_EQ(first->revealSprites.size(), 1u);
    EXPECT_EQ(first->revealSprites[0]->definition->GetId(), str("hatch"));
    EXPECT_EQ(second->revealSprites.size(), 1u);
}

TEST_F(MapAssemblyTest, AFolderWithoutMapsOrWithMapsOfTwoSizesPlacesNothingAndDrawsNothing)
{
    Write("maps/farm/walls/same/a.xml", FilledTileMapFile(2, 2, "layer1=\"wall\""));
    Write("maps/farm/walls/same/b.xml", FilledTileMapFile(2, 2, "layer1=\"wall\""));
    Write("maps/farm/walls/mixed/a.xml", FilledTileMapFile(2, 2, "layer1=\"wall\""));
    Write("maps/farm/walls/mixed/b.xml", FilledTileMapFile(3, 3, "layer1=\"wall\""));
    const struct
    {
        const char* folder;
        bool placed;
    } cases[] = {{"same", true}, {"mixed", false}, {"none", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        // A new loader restarts the generator at the seed, so the draws of one case cannot shift
        // those of the next.
        loader = std::make_unique<CMapLoader>(kSeed);
        MakeBattle(4, 4);
        // MakeBattle leaves the map without levels. Where nothing is placed no level would be
        // added either, yet the check below reads level 0.
        window->battleMap->AddLevel();
        window->movementGrid->AddLevel(4, 4);
        window->visionGrid->AddLevel();
        loader->layerSlots[tLayerSlot::kKindWalls].placements = {{c.folder, 1, 1, 2, 2}};
        CMapLoader::tFolderCache cache;
        loader->AddLayer(tLayerSlot::kKindWalls, cache, "farm");

        EXPECT_EQ(Anchored(0, 1, 1), c.placed ? tNames({"wall"}) : tNames());
        // One draw for the variant is expected when the folder is usable and none otherwise.
        // Comparing the next raw number of both generators reveals a missing or surplus draw, as
        // the two sequences would then be out of step.
        KW50::TMersenneTwister twin;
        twin.Seed(kSeed);
        if (c.placed)
            twin.NextDouble();
        EXPECT_EQ(loader->random.NextUInt32(), twin.NextUInt32());
    }
}

// The first map needs levels 0 and 1 and the second adds level 2, giving three notes. In each, the
// movement grid, vision grid and battle map already agree on the new count when the blackboard is
// told, and the new level is still empty.
TEST_F(MapAssemblyTest, ALevelTheMapLacksIsAddedToEveryGridBeforeAnythingIsPlacedOnIt)
{
    MakeBattle(4, 4);
    CTileMap& low = NewTileMap(4, 4, 2);
    Put(low, 1, 0, 0, kFloor, "roof");
    loader->AddToScene(0, 0, &low, false, false);
    CTileMap& tall = NewTileMap(2, 2, 3);
    Put(tall, 2, 1, 1, kFloor, "roof");
    loader->AddToScene(1, 1, &tall, false, false);

    EXPECT_EQ(g_levelsAdded,
              tNames({"movement 1, vision 1, map 1, sprites 0", "movement 2, vision 2, map 2, sprites 0",
                      "movement 3, vision 3, map 3, sprites 0"}));
    EXPECT_EQ(window->aiBlackboard->levelCount, 3);
    // The loader's own lists per level have to grow along with the grids, or indexing them by the
    // new level would run past their end.
    EXPECT_EQ(loader->interiorNumbers.size(), 3u);
    EXPECT_EQ(loader->ufoDoorSprites.size(), 3u);
    // The second map was placed at (1, 1), so the roof in its cell (1, 1) ends up at (2, 2).
    EXPECT_EQ(Anchored(2, 2, 2), tNames({"roof"}));
}

TEST_F(MapAssemblyTest, TheSceneDrawsTheUfoTheDropshipThenOneVariantPerSubMapInOrder)
{
    for (const uint32_t seed : {kSeed, 99u})
    {
        SCOPED_TRACE(seed);
        loader = std::make_unique<CMapLoader>(seed);
        WriteSite();
        ASSERT_TRUE(loader->BuildScene("farm"));

        KW50::TMersenneTwister twin;
        twin.Seed(seed);
        // Scales a draw to the number of variants and cuts off the fraction: 0.7 with 3 variants
        // gives 2.1 and so variant 2. The generator is captured by reference, so each call moves
        // it on by one draw.
        const auto pick = [&twin](int32_t count)
        { return std::to_string(static_cast<int32_t>(twin.NextDouble() * count)); };
        // The elements of a braced list are evaluated from left to right, so the picks are made in
        // the order written, which is the order the scene must draw in.
        const tNames expected = {"ufos/Landed/scout/u" + pick(3), "dropships/ship/d" + pick(2),
                                 "farm/building/house/h" + pick(3), "farm/building/house/h" + pick(3),
                                 "farm/ground/field/f" + pick(2)};
        tNames placed;
        // The top left cells of the five placements, in the same order as the expected names.
        for (const auto& [x, y] : {std::pair{0, 0}, {3, 0}, {0, 6}, {4, 6}, {8, 8}})
        {
            const std::shared_ptr<CTileSprite> lamp = SpriteOf(0, x, y, "lamp");
            placed.push_back(lamp ? SourceOf(*lamp) : "nothing");
        }
        EXPECT_EQ(placed, expected);

        EXPECT_EQ(window->ufoArea, (std::array<int8_t, 4>{0, 0, 2, 2}));
        EXPECT_EQ(window->dropshipArea, (std::array<int8_t, 4>{3, 0, 2, 2}));
        // Slot 0 starts with the two houses only; building the scene appends a record for the UFO
        // and one for the dropship behind them, with the place and size of each craft.
        tNames records;
        for (const tSubmapBase& s : loader->layerSlots[0].placements)
            records.push_back(std::string(s.name.CStr()) + " " + std::to_string(s.left) + "," +
                              std::to_string(s.top) + " " + std::to_string(s.width) + "x" +
                              std::to_string(s.height));
        EXPECT_EQ(records, tNames({"house 0,6 2x2", "house 4,6 2x2", "targetTileMap 0,0 2x2",
                                   "spawnTileMap 3,0 2x2"}));
    }
}

// Progress is sampled through the lamps, so each value seen is the one left by the cell before.
// Neighbouring lamps may see equal values, hence the check that progress does not fall rather than
// that it grows. The upper end of each band is exclusive.
TEST_F(MapAssemblyTest, TheLoadingProgressRisesThroughTheShareOfEachStep)
{
    WriteSite();
    ASSERT_TRUE(loader->BuildScene("farm"));

    const struct
    {
        const char* folder;
        float from;
        float below;
    } bands[] = {
        // The craft's first lamp still sees what the loading screen showed before it.
        {"ufos/", 0.0f, 0.15f},
        {"dropships/", 0.15f, 0.25f},
        {"farm/", 0.25f, 0.9f},
    };
    ASSERT_EQ(window->progress.size(), 20u);
    float last = 0.0f;
    for (const auto& [source, progress] : window->progress)
    {
        SCOPED_TRACE(source + " " + std::to_string(progress));
        EXPECT_GE(progress, last);
        last = progress;
        for (const auto& band : bands)
            if (source.rfind(band.folder, 0) == 0)
            {
                EXPECT_GE(progress, band.from);
                EXPECT_LT(progress, band.below);
            }
    }
    // A lamp sees the progress of the cell before its own: the UFO's second cell the UFO's start, the
    // field's last cell the field at two quarters after the houses' 8 of 12 cells.
    EXPECT_FLOAT_EQ(window->progress[1].second, 0.05f);
    // Two of the field's four cells count in full beside the houses' eight: 10 of 12 cells, so
    // 0.25 + 0.65 * 10 / 12, about 0.792. With all 12 cells done the share ends at 0.25 + 0.65 =
    // 0.9, the value checked next.
    EXPECT_NEAR(window->progress.back().second, 0.25f + 0.65f * (0.5f * 4.0f + 8.0f) / 12.0f, 1e-5f);
    EXPECT_FLOAT_EQ(window->loadingProgress.load(), 0.9f);
}

TEST_F(MapAssemblyTest, WithoutACraftMapTheSceneIsNotBuiltAndASiteWithoutUfoHasNoUfoArea)
{
    const struct
    {
        const char* why;
        bool hasUfo;
        bool ufoCandidates;
        bool dropshipCandidates;
        bool built;
        const char* logLine;
    } cases[] = {
        {"no UFO map", true, false, true, false, "No UFO map of \"ufos/Landed/scout\" could be loaded."},
        {"no dropship map", true, true, false, false,
         "No dropship map of \"dropships/ship\" could be loaded."},
        {"no UFO at the site", false, false, true, true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        loader = std::make_unique<CMapLoader>(kSeed);
        WriteSite();
        // A value no case should end with by chance: the site without a UFO must reset it to
        // zeros, which would prove nothing if the area had been zero before.
        window->ufoArea = {1, 1, 1, 1};
        loader->hasUfo = c.hasUfo;
        // Emptying the candidates after the scan gives the loader the state of a folder without
        // usable maps. In the last case the UFO's list is empty as well, but hasUfo is false and
        // the scene is built all the same.
        if (!c.ufoCandidates)
            loader->ufoCandidates.clear();
        if (!c.dropshipCandidates)
            loader->dropshipCandidates.clear();
        EXPECT_EQ(loader->BuildScene("farm"), c.built);
        if (c.logLine)
        {
            EXPECT_NE(LogText().find(c.logLine), std::string::npos);
        }
        if (!c.hasUfo)
        {
            EXPECT_EQ(window->ufoArea, (std::array<int8_t, 4>{0, 0, 0, 0}));
        }
    }
}

// The gate and the hall share the footprint at (0, 0), so the outcome there shows who came first.
// The gate has a single level, yet the hall's roofs on level 1 must stay out as well. All the maps
// carry an inside id, so the empty interiors at the end come from the alien base's assembly and
// not from a lack of marks.
TEST_F(MapAssemblyTest, AnAlienBasePlacesItsDoorsFirstOnBothLevelsAndAssignsNoInteriors)
{
    const std::string walls = FilledTileMapFile(2, 2, "layer1=\"wall\" insideID=\"1\"");
    std::map<std::string, std::string> hallCells;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
        {
            const std::string cell = std::to_string(x) + ":" + std::to_string(y);
            hallCells["0:" + cell] = "layer1=\"wall\" insideID=\"1\"";
            hallCells["1:" + cell] = "layer0=\"roof\" insideID=\"1\"";
        }
    for (const char* folder : {"alienbase/doors/gate", "alienbase/cmd", "alienbase/spawn", "alienbase/yard"})
        for (const char* variant : {"/v0.xml", "/v1.xml"})
            Write(std::string("maps/") + folder + variant, walls);
    Write("maps/alienbase/rooms/hall/v0.xml", TileMapFile(2, 2, hallCells, 2));
    Write("maps/alienbase/rooms/hall/v1.xml", TileMapFile(2, 2, hallCells, 2));
    loader->mapMode = CMapLoader::kModeAlienBase;
    MakeBattle(12, 12);
    window->tilesetIndex = 6;
    loader->hasUfo = true;
    loader->ufoPath = "alienbase/cmd";
    loader->dropshipPath = "alienbase/spawn";
    ASSERT_TRUE(CMapLoader::ScanFolderMaps(loader->ufoCandidates, loader->ufoPath));
    ASSERT_TRUE(CMapLoader::ScanFolderMaps(loader->dropshipCandidates, loader->dropshipPath));
    loader->ufoX = 4;
    loader->ufoY = 0;
    loader->dropshipX = 8;
    loader->dropshipY = 0;
    // Slot 0 takes its sub-maps from the tileset's folder itself; the hall lies over the gate.
    loader->layerSlots[0].placements = {{"yard", 0, 4, 2, 2}};
    loader->layerSlots[2].placements = {{"gate", 0, 0, 2, 2}};
    loader->layerSlots[3].placements = {{"hall", 0, 0, 2, 2}};
    ASSERT_TRUE(loader->BuildAlienBaseScene("alienbase"));
    EXPECT_TRUE(loader->alienBaseAssembly);

    KW50::TMersenneTwister twin;
    twin.Seed(kSeed);
    const auto pick = [&twin]() { return std::to_string(static_cast<int32_t>(twin.NextDouble() * 2)); };
    // The order of draws here is gate, command room, spawn, yard and then hall; the gate leads
    // although its slot comes after slot 0.
    const tNames expected = {"alienbase/doors/gate/v" + pick(), "alienbase/cmd/v" + pick(),
                             "alienbase/spawn/v" + pick(), "alienbase/yard/v" + pick()};
    pick(); // the hall's variant, drawn and then kept out by the gate
    tNames placed;
    for (const auto& [x, y] : {std::pair{0, 0}, {4, 0}, {8, 0}, {0, 4}})
    {
        const std::shared_ptr<CTileSprite> wall = SpriteOf(0, x, y, "wall");
        placed.push_back(wall ? SourceOf(*wall) : "nothing");
    }
    EXPECT_EQ(placed, expected);
    // Both generators have made five draws by now. Without the hall's pick above, the twin would
    // be one draw behind.
    EXPECT_EQ(loader->random.NextUInt32(), twin.NextUInt32());
    // A single wall, the gate's: had the hall got in, its own wall would be listed beside it.
    EXPECT_EQ(Anchored(0, 1, 1), tNames({"wall"}));
    EXPECT_EQ(Anchored(1, 1, 1), tNames());
    EXPECT_TRUE(window->battleMap->interiors.empty());
}

} // namespace
} // namespace MapAssemblyTestFile
} // namespace Skarvelans
