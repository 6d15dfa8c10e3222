/*
 * Checks how a map loader turns level map files into sizes, counts, layer slots and spawn lists,
 * and how it then uses them on a battle map. The loading tests write small XML maps under maps/,
 * load them through the fixture's one CMapLoader and compare its public fields and the log. The
 * others skip the files: they set the loader's fields or reset its slots by hand and call a single
 * step. Where such a step needs a battle, MakeBattle supplies the window with its battle map and
 * movement grid. Loader state carries over from load to load within a test, so the tests also pin
 * down what a new load replaces and what a refused one leaves alone.
 */
#include "game/campaign/CampaignShellLinks.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/model/AircraftType.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace LevelMapTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The attributes go in as raw text, so a case can leave out the size or give a word for a number.
// Nothing is escaped: callers must pass text that is already valid XML.
std::string LevelMapText(const std::string& mapAttributes, const std::string& children = "")
{
    return "<levelmap " + mapAttributes + ">" + children + "</levelmap>";
}

std::string Layer(const std::string& attributes, const std::string& submaps)
{
    return "<layer " + attributes + ">" + submaps + "</layer>";
}

// Coordinates are written as given, negative ones included, which lets the placement tests start a
// submap left of or above the map.
std::string Submap(const std::string& name, int left, int top, int width, int height)
{
    return "<submap name=\"" + name + "\" left=\"" + std::to_string(left) + "\" top=\"" +
           std::to_string(top) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"/>";
}

// Names of the placements of every slot, as "slot index:name".
std::vector<std::string> PlacedNames(const CMapLoader& loader)
{
    // Slots are walked in order and placements in their stored order, so comparing the result
    // checks the slot, the name and the sequence together. A slot without placements adds nothing:
    // one barn in slot 2 gives just "2:barn".
    std::vector<std::string> names;
    for (size_t i = 0; i < loader.layerSlots.size(); ++i)
        for (const tSubmapBase& placement : loader.layerSlots[i].placements)
            names.push_back(std::to_string(i) + ":" + placement.name.CStr());
    return names;
}

// Pairs can be compared with a braced list in one expectation, and the test library prints them
// readably on failure.
std::vector<std::pair<int, int>> Points(const std::vector<TPoint>& points)
{
    std::vector<std::pair<int, int>> pairs;
    for (const TPoint& p : points)
        pairs.emplace_back(p.x, p.y);
    return pairs;
}

// The test library builds a new fixture object for each test, so no loader or window outlives the
// test that used it. Tests that need a battle call MakeBattle; in the others the window stays
// null.
class LevelMapTest : public TileDataTest
{
protected:
    void TearDown() override
    {
        if (window)
        {
            // The grid was built with a pointer to the battle map, and both were built with a
            // pointer to the window, so they go in the reverse order of their making. The base
            // fixture is torn down last, once the map and its sprites are gone.
            window->movementGrid.reset();
            window->battleMap.reset();
        }
        window.reset();
        TileDataTest::TearDown();
    }

    // A combat window with a one-level battle map and movement grid of the size.
    void MakeBattle(int32_t mapWidth, int32_t mapHeight)
    {
        window = std::make_unique<RecordingGroundCombatWindow>();
        // The map must exist before the grid, which takes its raw pointer. Both get one level of
        // the same size; a test that needs a second level adds it itself.
        window->battleMap = std::make_unique<CBattleMap>(mapWidth, mapHeight, window.get());
        window->battleMap->AddLevel();
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), window->battleMap.get());
        window->movementGrid->AddLevel(mapWidth, mapHeight);
    }

    // One loader lasts through a whole test, so a loop of loads also shows whether something leaks
    // from one case into the next.
    CMapLoader loader{1234};
    std::unique_ptr<RecordingGroundCombatWindow> window;
};

TEST_F(LevelMapTest, AMapWithoutAUsableSizeIsRefusedAndTheLoaderKeepsWhatItHeld)
{
    // A good map comes first, so that the loader holds recognisable values (20, 30, 4 and a barn)
    // that a refused load could spoil. The "walls" type puts the barn in slot 2.
    Write("maps/good.xml", LevelMapText("width=\"20\" height=\"30\" numberOfCivilians=\"4\"",
                                        Layer("name=\"main\" type=\"walls\"", Submap("barn", 1, 1, 5, 5))));
    ASSERT_TRUE(loader.LoadLevelMap("good"));

    struct Case
    {
        const char* name;
        std::string text;
        bool logged;
    };
    // The size cases cover zero, a missing height, a word instead of a number, and 128, one above
    // the largest side accepted at the end of the test. "other" has a usable size but the wrong
    // root element.
    const Case cases[] = {
        {"zero", LevelMapText("width=\"0\" height=\"10\""), true},
        {"noheight", LevelMapText("width=\"10\""), true},
        {"wordy", LevelMapText("width=\"wide\" height=\"10\""), true},
        {"wide", LevelMapText("width=\"128\" height=\"10\""), true},
        {"high", LevelMapText("width=\"10\" height=\"128\""), true},
        {"other", "<tilemap width=\"10\" height=\"10\"/>", true},
        {"missing", "", true},
    };
    for (const Case& c : cases)
    {
        // An empty text means that no file is written, so the "missing" case asks for a map that
        // does not exist.
        if (!c.text.empty())
            Write(std::string("maps/") + c.name + ".xml", c.text);
        EXPECT_FALSE(loader.LoadLevelMap(c.name)) << c.name;
        EXPECT_NE(LogText().find(c.name), std::string::npos) << c.name;
        // These values come from the good map: a refusal must leave size, counts and placements as
        // they were, not half replaced.
        EXPECT_EQ(loader.width, 20) << c.name;
        EXPECT_EQ(loader.height, 30) << c.name;
        EXPECT_EQ(loader.numberOfCivilians, 4) << c.name;
        EXPECT_EQ(PlacedNames(loader), std::vector<std::string>{"2:barn"}) << c.name;
    }

    // 127 is the largest side accepted, checked in both directions at once.
    Write("maps/largest.xml", LevelMapText("width=\"127\" height=\"127\""));
    EXPECT_TRUE(loader.LoadLevelMap("largest"));
}

TEST_F(LevelMapTest, CountsBelowTheirLowestValueAreRaisedToIt)
{
    struct Case
    {
        std::string attributes;
        int32_t civilians;
        int32_t friendly;
        int32_t ravagerTurns;
    };
    // The lowest value is -1 for the two unit counts and 0 for the turns, and a missing attribute
    // gives the same. So -5 civilians become -1 and -3 turns become 0, while a friendly count of 0
    // is above its lowest value and stays.
    const Case cases[] = {
        {"", -1, -1, 0},
        {"numberOfCivilians=\"-5\" numberOfFriendlyAI=\"0\" turnsBeforeRavagerSpawn=\"-3\"", -1, 0, 0},
        {"numberOfCivilians=\"6\" numberOfFriendlyAI=\"-1\" turnsBeforeRavagerSpawn=\"4\"", 6, -1, 4},
    };
    for (const Case& c : cases)
    {
        // The same file is rewritten for each case, so the load has to read it afresh each time.
        Write("maps/counts.xml", LevelMapText("width=\"8\" height=\"8\" " + c.attributes));
        ASSERT_TRUE(loader.LoadLevelMap("counts")) << c.attributes;
        EXPECT_EQ(loader.numberOfCivilians, c.civilians) << c.attributes;
        EXPECT_EQ(loader.numberOfFriendlyAI, c.friendly) << c.attributes;
        EXPECT_EQ(loader.turnsBeforeRavagerSpawn, c.ravagerTurns) << c.attributes;
    }
}

TEST_F(LevelMapTest, EachMapModeHasItsSlotsAndTheCampaignsFurtherAlienCraftGetTwoEach)
{
    struct Case
    {
        int32_t mode;
        size_t count;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {CMapLoader::kModeAlienBase, 6, {"main", "main", "main", "main", "HumanSpawn", "AlienCommandRoom"}},
        {CMapLoader::kModeFinalMission, 6, {"main", "main", "main", "main", "spawnTileMap", "targetTileMap"}},
    };
    for (const Case& c : cases)
    {
        loader.mapMode = c.mode;
        loader.ResetLayers(10, 10);
        std::vector<std::string> names;
        for (const tLayerSlot& slot : loader.layerSlots)
            names.push_back(slot.name.CStr());
        // Comparing the whole list checks the number of slots and their order as well as the
        // names. The order matters because layers and placements are addressed by slot index.
        EXPECT_EQ(names, c.names) << c.mode;
    }

    // No campaign is current yet, so this counts the fixed slots alone: 30, with indices 0 to 29.
    loader.mapMode = CMapLoader::kModeUfoSite;
    loader.ResetLayers(10, 10);
    ASSERT_EQ(loader.layerSlots.size(), 30u);
    EXPECT_EQ(loader.layerSlots[29].name, str("airplane.alien.battleship"));

    GameConfig config;
    Game game{config, CampaignShellLinks()};
    // The loader is not handed the game; it finds the aircraft types through the current one.
    // Declared after the game, this scope ends before the game is destroyed.
    ScopedCurrentGame current{game};
    for (const char* key : {"airplane.human.carrack", "airplane.alien.fighter", "airplane.alien.corvette",
                            "airplane.alien.harrier"})
    {
        AircraftType type;
        type.name = key;
        game.aircraftTypes.push_back(type);
    }
    loader.ResetLayers(10, 10);
    // The fighter and the harrier add a landed and a crashed slot each, while the carrack and the
    // corvette add none: 30 + 2 * 2 = 34. The new slots follow the fixed ones, in the order of the
    // game's types.
    ASSERT_EQ(loader.layerSlots.size(), 34u);
    const std::pair<const char*, int32_t> added[] = {{"airplane.alien.fighter", tLayerSlot::kStatusLanded},
                                                     {"airplane.alien.fighter", tLayerSlot::kStatusCrashed},
                                                     {"airplane.alien.harrier", tLayerSlot::kStatusLanded},
                                                     {"airplane.alien.harrier", tLayerSlot::kStatusCrashed}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(loader.layerSlots[30 + i].name, str(added[i].first));
        EXPECT_EQ(loader.layerSlots[30 + i].status, added[i].second);
        EXPECT_EQ(loader.layerSlots[30 + i].kind, tLayerSlot::kKindGround);
    }
}

TEST_F(LevelMapTest, LayersFillTheFirstSlotTheyMatch)
{
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    // The fighter has to be among the game's types before the maps are loaded, or slots 30 and 31
    // would not exist for its layer to match.
    AircraftType fighter;
    fighter.name = "airplane.alien.fighter";
    game.aircraftTypes.push_back(fighter);

    // Mode 0 slots: 0..3 main by kind, 4..15 dropships by orientation, 16..29 fixed UFOs, 30 and 31 the
    // fighter landed and crashed.
    struct Case
    {
        int32_t mode;
        std::string layer;
        std::vector<std::string> placed;
    };
    // A main layer with a missing or unknown type falls into a catch-all slot, which is 3 in mode
    // 0 but 2 in mode 1, where "walls" takes 3. A dropship with a missing or unknown orientation
    // gets its first slot, as the petrel with "north" gets 8. Landed comes before crashed, so the
    // crashed light scout is 17 and the landed scout 18. The last three match nothing: an alien
    // craft without a status, a dropship with one, and a name in the wrong case.
    const Case cases[] = {
        {0, "name=\"main\" type=\"walls\"", {"2:x"}},
        {0, "name=\"main\" type=\"building\"", {"0:x"}},
        {0, "name=\"main\"", {"3:x"}},
        {0, "name=\"main\" type=\"doors\"", {"3:x"}},
        {1, "name=\"main\" type=\"walls\"", {"3:x"}},
        {1, "name=\"main\" type=\"doors\"", {"2:x"}},
        {1, "name=\"HumanSpawn\"", {"4:x"}},
        {2, "name=\"targetTileMap\"", {"5:x"}},
        {0, "name=\"airplane.human.carrack\"", {"4:x"}},
        {0, "name=\"airplane.human.carrack\" orientation=\"SW\"", {"7:x"}},
        {0, "name=\"airplane.human.petrel\" orientation=\"north\"", {"8:x"}},
        {0, "name=\"airplane.alien.lightscout\" status=\"crashed\"", {"17:x"}},
        {0, "name=\"airplane.alien.scout\" status=\"landed\"", {"18:x"}},
        {0, "name=\"airplane.alien.fighter\" status=\"crashed\"", {"31:x"}},
        {0, "name=\"airplane.alien.scout\"", {}},
        {0, "name=\"airplane.human.carrack\" status=\"landed\"", {}},
        {0, "name=\"Main\"", {}},
    };
    for (const Case& c : cases)
    {
        // The slots are not reset here: the load rebuilds them for the mode set just before, so
        // the mode must be set first. A layer that matches no slot is dropped without refusing the
        // map.
        loader.mapMode = c.mode;
        Write("maps/layers.xml",
              LevelMapText("width=\"10\" height=\"10\"", Layer(c.layer, Submap("x", 0, 0, 2, 2))));
        ASSERT_TRUE(loader.LoadLevelMap("layers")) << c.layer;
        EXPECT_EQ(PlacedNames(loader), c.placed) << c.mode << " " << c.layer;
    }
}

TEST_F(LevelMapTest, OnlyPlacementsThatReachIntoTheMapAndStayInTheMapFoldersAreKept)
{
    // A placement is kept when at least one of its cells lies on the map. With left -3, a width of
    // 4 still covers column 0, but a width of 3 ends just before it; left 10 on a map 10 wide
    // starts outside. Names that climb out of the folder, start at the root, or hold a backslash
    // or a colon are refused, while a plain subfolder is accepted. The note element is passed
    // over.
    Write("maps/places.xml",
          LevelMapText(
              "width=\"10\" height=\"8\"",
              Layer("name=\"main\"", Submap("atRightEdge", 10, 0, 4, 4) + Submap("leftOverlap", -3, 0, 4, 4) +
                                         Submap("leftOutside", -3, 0, 3, 4) + Submap("below", 0, 8, 4, 4) +
                                         Submap("aboveOverlap", 0, -2, 4, 3) + Submap("../up", 0, 0, 2, 2) +
                                         Submap("/root", 0, 0, 2, 2) + Submap("a\\b", 0, 0, 2, 2) +
                                         Submap("user:x", 0, 0, 2, 2) + Submap("sub/inner", 0, 0, 2, 2) +
                                         "<note name=\"n\"/>")));
    ASSERT_TRUE(loader.LoadLevelMap("places"));
    EXPECT_EQ(PlacedNames(loader),
              (std::vector<std::string>{"3:leftOverlap", "3:aboveOverlap", "3:sub/inner"}));
    const std::string log = LogText();
    // Refused names are logged in quotes. A placement that merely lies off the map is dropped
    // without a message, as the last check shows.
    for (const char* refused : {"../up", "/root", "a\\b", "user:x"})
        EXPECT_NE(log.find(std::string("\"") + refused + "\""), std::string::npos) << refused;
    EXPECT_EQ(log.find("atRightEdge"), std::string::npos);
}

TEST_F(LevelMapTest, SpawnTilesJoinEveryListTheyAreFlaggedForAndTheirAlienGroup)
{
    // A flag counts when it is not zero, so civilian="2" is set and friendlyAI="0" is not. A group
    // id of 0 is a real group, while -1 or an empty one means none. The tile without a y is
    // dropped entirely, even from group 2, and the second SpawnPoints element is not read.
    Write("maps/spawns.xml",
          LevelMapText("width=\"10\" height=\"10\"",
                       "<SpawnPoints>"
                       "<Tile x=\"1\" y=\"2\" alien=\"1\" ravager=\"1\"/>"
                       "<Tile x=\"3\" y=\"4\" civilian=\"2\" friendlyAI=\"0\" alienID=\"-1\"/>"
                       "<Tile x=\"5\" y=\"6\" drone=\"1\" friendlyAI=\"1\" alienID=\"2\"/>"
                       "<Tile x=\"7\" alien=\"1\" alienID=\"2\"/>"
                       "<Tile x=\"8\" y=\"9\" alienID=\"0\"/>"
                       "<Tile x=\"2\" y=\"2\" alienID=\"\"/>"
                       "</SpawnPoints>"
                       "<SpawnPoints><Tile x=\"0\" y=\"0\" alien=\"1\"/></SpawnPoints>"));
    ASSERT_TRUE(loader.LoadLevelMap("spawns"));
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Points(loader.alienSpawnTiles), (Pairs{{1, 2}}));
    EXPECT_EQ(Points(loader.ravagerSpawnTiles), (Pairs{{1, 2}}));
    EXPECT_EQ(Points(loader.civilianSpawnTiles), (Pairs{{3, 4}}));
    EXPECT_EQ(Points(loader.friendlyAISpawnTiles), (Pairs{{5, 6}}));
    EXPECT_EQ(Points(loader.droneSpawnTiles), (Pairs{{5, 6}}));
    // The groups are looked up by id, not by position: ids 0 and 2 exist and 1 does not. Checking
    // the size first keeps the lookups below from affecting the count.
    ASSERT_EQ(loader.alienIdSpawnTiles.size(), 2u);
    EXPECT_EQ(Points(loader.alienIdSpawnTiles[0]), (Pairs{{8, 9}}));
    EXPECT_EQ(Points(loader.alienIdSpawnTiles[2]), (Pairs{{5, 6}}));
}

TEST_F(LevelMapTest, ASecondLevelMapLeavesNothingOfTheFirst)
{
    // The first map fills the fields that the second leaves out, so a value that is not reset
    // would show up below.
    Write("maps/first.xml",
          LevelMapText("width=\"12\" height=\"9\" defaultSpectre=\"grass\" numberOfCivilians=\"3\" "
                       "numberOfFriendlyAI=\"2\" turnsBeforeRavagerSpawn=\"5\"",
                       Layer("name=\"main\"", Submap("yard", 0, 0, 4, 4)) +
                           Layer("name=\"airplane.human.carrack\"", Submap("pad", 4, 4, 4, 4)) +
                           "<SpawnPoints><Tile x=\"1\" y=\"1\" alien=\"1\" civilian=\"1\" friendlyAI=\"1\" "
                           "drone=\"1\" ravager=\"1\" alienID=\"3\"/></SpawnPoints>"));
    Write("maps/second.xml", LevelMapText("width=\"7\" height=\"6\""));
    ASSERT_TRUE(loader.LoadLevelMap("first"));
    // Without these checks the test could pass simply because the first map had loaded nothing.
    ASSERT_EQ(PlacedNames(loader).size(), 2u);
    ASSERT_EQ(loader.alienIdSpawnTiles.size(), 1u);

    ASSERT_TRUE(loader.LoadLevelMap("second"));
    EXPECT_EQ(loader.width, 7);
    EXPECT_EQ(loader.height, 6);
    EXPECT_TRUE(loader.defaultSpectre.IsEmpty());
    EXPECT_EQ(loader.numberOfCivilians, -1);
    EXPECT_EQ(loader.numberOfFriendlyAI, -1);
    EXPECT_EQ(loader.turnsBeforeRavagerSpawn, 0);
    // The slots themselves are built anew, 30 without a current campaign, but hold no placements.
    EXPECT_TRUE(PlacedNames(loader).empty());
    EXPECT_EQ(loader.layerSlots.size(), 30u);
    for (const auto* list :
         {&loader.alienSpawnTiles, &loader.civilianSpawnTiles, &loader.friendlyAISpawnTiles,
          &loader.droneSpawnTiles, &loader.ravagerSpawnTiles})
        EXPECT_TRUE(list->empty());
    EXPECT_TRUE(loader.alienIdSpawnTiles.empty());
}

TEST_F(LevelMapTest, OnlyTheFirstTwoCellsOfATeleportIdAreLinked)
{
    MakeBattle(8, 8);
    // The first teleporter has a cell on level 1, so the movement grid needs a second level before
    // the links are made.
    window->movementGrid->AddLevel(8, 8);
    // Cells are given as level, x, y, and their order in the list decides which are linked. Id 4
    // joins its first two cells both ways and leaves the third alone; id 9 has no partner to link
    // to.
    loader.teleporters[4] = {{0, 1, 2}, {1, 5, 6}, {0, 7, 7}};
    loader.teleporters[9] = {{0, 3, 3}};
    loader.LinkTeleporters();

    struct Case
    {
        int32_t level, x, y;
        uint8_t linkLevel, linkX, linkY;
    };
    // A cell without a link holds this value in all three link fields, so it cannot be mistaken
    // for a link to level 0, cell 0,0.
    constexpr uint8_t kNone = tMoveCell::kNoLink;
    const Case cases[] = {
        {0, 1, 2, 1, 5, 6},
        {1, 5, 6, 0, 1, 2},
        {0, 7, 7, kNone, kNone, kNone},
        {0, 3, 3, kNone, kNone, kNone},
    };
    for (const Case& c : cases)
    {
        const tMoveCell& cell = window->movementGrid->GetLevel(c.level)->Cell(c.x, c.y);
        EXPECT_EQ(cell.linkLevel, c.linkLevel) << c.x << "," << c.y;
        EXPECT_EQ(cell.linkX, c.linkX) << c.x << "," << c.y;
        EXPECT_EQ(cell.linkY, c.linkY) << c.x << "," << c.y;
    }
}

TEST_F(LevelMapTest, DefaultGroundCoversOnlyTheEmptyGroundCellsAndStartsDark)
{
    Write("tiles/grass_spectre.xml", "<spectre id=\"grass\"><state id=\"default\"/></spectre>");
    Write("tiles/rock_spectre.xml", "<spectre id=\"rock\" width=\"2\"><state id=\"default\"/></spectre>");
    MakeBattle(4, 3);
    CBattleMap& map = *window->battleMap;
    map.maxBaseLayer = 2;
    // The second level is there to show that the fill stays on the ground level.
    map.AddLevel();
    // The rock is two cells wide and reaches left from its anchor at 3,1, so it covers columns 2
    // and 3 of row 1.
    std::shared_ptr<CTileSprite> rock = CreateTileSprite(nullptr, nullptr, spectres->Get("rock"),
                                                         CTileSprite::kKindMapTile, 1, 0, {3, 1}, true);
    map.PlaceSprite(true, true, rock);

    // An unknown sprite name leaves the ground empty, and the same loader can still fill it
    // afterwards.
    loader.defaultSpectre = "missing";
    loader.FillEmptyGround();
    EXPECT_TRUE(map.GetCell(0, 0, 0).sprites.empty());

    loader.defaultSpectre = "grass";
    loader.FillEmptyGround();
    for (int32_t y = 0; y < 3; ++y)
    {
        for (int32_t x = 0; x < 4; ++x)
        {
            // GetCell takes level, row, column, with y before x. One sprite in each ground cell
            // means that the grass neither left a gap nor went on top of the rock.
            const auto& sprites = map.GetCell(0, y, x).sprites;
            ASSERT_EQ(sprites.size(), 1u) << x << "," << y;
            if (y == 1 && x >= 2)
            {
                EXPECT_EQ(sprites[0], rock);
                continue;
            }
            EXPECT_EQ(sprites[0]->definition, spectres->Get("grass"));
            EXPECT_EQ(sprites[0]->GetDepth(), 2);
            // New ground starts unseen and unlit.
            EXPECT_EQ(sprites[0]->seen, 0);
            EXPECT_EQ(sprites[0]->lightLevel, 0.0f);
            EXPECT_TRUE(map.GetCell(1, y, x).sprites.empty());
        }
    }
}

TEST_F(LevelMapTest, AnAreaIsTakenOnlyByAnotherPlacementsStampInTheFootprintsLayerClass)
{
    MakeBattle(6, 5);
    window->battleMap->maxBaseLayer = 2;
    // The stamp grids are sized from the loader's width and height, so both must be set before the
    // reset. They are indexed by grid, then row, then column.
    loader.width = 6;
    loader.height = 5;
    loader.ResetPlacementStamps();
    ASSERT_EQ(loader.stampGrids[0].size(), 5u);
    ASSERT_EQ(loader.stampGrids[1][4].size(), 6u);
    // Stamp 1 stands for another placement, since the current one is 2. It is put in the base word
    // of grid 0 and the upper word of grid 1, both at column 1, row 2, so a look at the wrong grid
    // or word finds nothing.
    loader.stampGrids[0][2][1].base = 1;
    loader.stampGrids[1][2][1].upper = 1;
    loader.placementStamp = 2;
    auto wide = std::make_unique<CSpectre>("w", "w", 2, 2);

    struct Case
    {
        int32_t grid, layer, x, y;
        bool taken;
    };
    // With maxBaseLayer at 2, layer 2 reads the base word and layer 3 the upper one. The 2 by 2
    // footprint anchored at 2,1 covers columns 1 to 2 and rows 1 to 2 and so meets the stamp;
    // anchored at 3,2 it covers columns 2 to 3 and misses it.
    const Case cases[] = {
        {0, 2, 1, 2, true},  // the anchor itself
        {0, 2, 2, 1, true},  // the footprint reaches a column left and a row down
        {0, 2, 3, 2, false}, // two columns right of the stamp
        {0, 2, 1, 3, false}, // a row below the stamp
        {0, 3, 1, 2, false}, // upper layers read the other word
        {1, 3, 2, 2, true},  {1, 2, 2, 2, false}, {0, 2, 0, 4, false}, // clipped at column 0 and the last row
        {2, 2, 1, 2, false},                                           // no such grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(loader.IsAreaTaken(wide.get(), c.grid, c.layer, c.x, c.y), c.taken)
            << c.grid << " " << c.layer << " " << c.x << "," << c.y;

    // Once the current stamp is 1, the same cell belongs to the placement being made, and a
    // placement does not block itself.
    loader.placementStamp = 1;
    EXPECT_FALSE(loader.IsAreaTaken(wide.get(), 0, 2, 1, 2));
}

TEST_F(LevelMapTest, ASubmapOverlapsOnlyOtherPlacementsOfItsSlot)
{
    loader.ResetLayers(20, 20);
    loader.layerSlots[1].placements = {{"a", 0, 0, 4, 4}, {"b", 10, 10, 2, 2}};
    // This refers into the placements vector, so the vector must not change while it is in use.
    const tSubmapBase& first = loader.layerSlots[1].placements[0];
    struct Case
    {
        int32_t slot;
        tSubmapBase submap;
        bool overlaps;
    };
    // Placement "a" covers columns and rows 0 to 3, so a submap at 3,3 shares a cell with it,
    // while one starting at 4 merely touches its edge. The one at 11,9 is two rows high and meets
    // "b" at 11,10. A slot index outside 0 to 29 counts as an overlap even with nothing there.
    const Case cases[] = {
        {1, {"c", 3, 3, 2, 2}, true},    {1, {"c", 4, 0, 2, 2}, false}, {1, {"c", 0, 4, 2, 2}, false},
        {1, {"c", 11, 9, 1, 2}, true},   {2, {"c", 3, 3, 2, 2}, false}, {-1, {"c", 30, 30, 1, 1}, true},
        {30, {"c", 30, 30, 1, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loader.SubmapOverlaps(c.slot, &c.submap), c.overlaps) << c.slot << " " << c.submap.left;
    // A placement is left out of its own check by address, not by value: the stored one does not
    // overlap itself, but an equal copy does. A caller testing a stored placement must therefore
    // pass the stored object.
    EXPECT_FALSE(loader.SubmapOverlaps(1, &first));
    const tSubmapBase copy = first;
    EXPECT_TRUE(loader.SubmapOverlaps(1, &copy));
}

} // namespace
} // namespace LevelMapTestFile
} // namespace Skarvelans
