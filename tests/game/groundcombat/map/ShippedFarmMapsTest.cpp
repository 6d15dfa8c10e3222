/*
 * Checks that the bundled map files fit together as the battle needs them: object names resolve,
 * the variants of a folder share one size, sub-maps lie inside their level map, crafts can stand
 * apart and starting places can be walked to. The fixture copies maps and tiles into a test world
 * and rebuilds the file table over them. Tests then read the raw XML or the tables beside it and
 * compare it with what the tile-map cache or the map loader makes of the same files; one test goes
 * further and builds whole scenes for a window.
 */
#include "engine/foundation/FileTable.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/controller/maps/MapFolders.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/controller/maps/CraftSiteLoader.h"
#include "tests/game/groundcombat/map/TileDataFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace ShippedFarmMapsTestFile
{
namespace
{

namespace fs = std::filesystem;
using KW50::str;

// The bundled maps and tile objects copied into the tile-data world (pictures become test pictures there),
// read by the battle's own caches.
class ShippedFarmMapsTest : public TileDataTest
{
protected:
    void SetUp() override
    {
        TileDataTest::SetUp();
        for (const char* tree : {"maps", "tiles"})
            fs::copy(RepositoryPath(std::string("assets/") + tree), fs::path("assets") / tree,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The battle's configuration gives the movement grid its step costs.
        fs::copy_file(RepositoryPath("assets/config.xml"), "assets/config.xml",
                      fs::copy_options::overwrite_existing);
        // The table has to be rebuilt after the copying, or the files just added would not be
        // found through it.
        KW50::ClearFileTable();
        KW50::InitFileTable();
    }

    // The ".xml" files of a folder under "assets/maps", sub-folders left out, as map names without ".xml".
    static std::vector<std::string> MapsIn(const std::string& folder)
    {
        // A folder that does not exist gives an empty list, not a failure; the town test relies on
        // this to see whether a dropship has maps for its turn.
        std::vector<std::string> names;
        const fs::path path = fs::path("assets/maps") / folder;
        if (!fs::is_directory(path))
            return names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                names.push_back(folder + "/" + entry.path().stem().string());
        // Directory order is unspecified, so the names are sorted to give the same order on every
        // run.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The size every map of a folder has; false when the folder has none or two of them differ.
    static bool FolderSize(const std::string& folder, std::pair<int32_t, int32_t>& size)
    {
        const std::vector<std::string> names = MapsIn(folder);
        for (size_t i = 0; i < names.size(); ++i)
        {
            // The first map sets the size and later ones must equal it. On a false result the
            // caller's size keeps whatever earlier maps gave, so it means nothing by itself.
            std::pair<int32_t, int32_t> own;
            if (!ReadTileMapSize(str(names[i].c_str()), own.first, own.second) || (i > 0 && own != size))
                return false;
            size = own;
        }
        return !names.empty();
    }

    // The element belongs to the document and dies with it, so callers keep the document beside
    // the pointer. Null when the file cannot be parsed or has no root.
    static const TiXmlElement* Root(TiXmlDocument& document, const fs::path& path)
    {
        return document.LoadFile(path.string().c_str()) ? document.RootElement() : nullptr;
    }
};

constexpr char kNamedMapsFolder[] = "finalmission";

// Counts the objects a cell's file entry names: attributes whose name begins with "layer" and
// whose value is not empty. A cell with two such attributes, one of them empty, counts 1.
int32_t LayerAttributeCount(const TiXmlElement& cell)
{
    int32_t count = 0;
    for (const TiXmlAttribute* a = cell.FirstAttribute(); a; a = a->Next())
        if (std::strncmp(a->Name(), "layer", 5) == 0 && *a->Value())
            ++count;
    return count;
}

TEST_F(ShippedFarmMapsTest, EveryTileMapLoadsWithAllItsTileObjectsAndEachFolderHasOneSize)
{
    int32_t tileMapCount = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator("assets/maps"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        TiXmlDocument document;
        const TiXmlElement* root = Root(document, entry.path());
        ASSERT_NE(root, nullptr) << entry.path();
        // Level maps share the folders with tile maps; they are told apart by the root element,
        // and a root of another kind fails here.
        if (std::strcmp(root->Value(), "tilemap") != 0)
        {
            EXPECT_STREQ(root->Value(), "levelmap") << entry.path();
            continue;
        }
        ++tileMapCount;
        // The cache takes names relative to "assets/maps", without extension and with forward
        // slashes on each platform: "assets/maps/farm/props/a.xml" becomes "farm/props/a".
        const std::string name =
            fs::relative(entry.path(), "assets/maps").replace_extension().generic_string();
        SCOPED_TRACE(name);
        const CTileMap* map = tileMaps->Get(str(name.c_str()));
        ASSERT_NE(map, nullptr);
        EXPECT_GT(map->width, 0);
        EXPECT_GT(map->height, 0);
        // The final mission's spawn and target maps are looked up by name beside its level map, not picked
        // from the variants of a folder.
        const std::string folder = fs::path(name).parent_path().generic_string();
        if (folder != kNamedMapsFolder)
        {
            std::pair<int32_t, int32_t> size;
            EXPECT_TRUE(FolderSize(folder, size));
            EXPECT_EQ(size, std::make_pair(map->width, map->height));
        }

        // Each cell holds as many tile objects as its file names: no name failed to resolve.
        size_t levelIndex = 0;
        for (const TiXmlElement* level = root->FirstChildElement("level"); level;
             level = level->NextSiblingElement("level"), ++levelIndex)
        {
            int32_t y = 0;
            for (const TiXmlElement* row = level->FirstChildElement("row"); row;
                 row = row->NextSiblingElement("row"), ++y)
            {
                // Offsets skip empty places on top of the usual step: after a cell at x = 0, a
                // next cell with offset 3 stands at 0 + 1 + 3 = 4. Rows count y the same way.
                // Without this the file's cells would be compared with the wrong ones.
                y += row->Attribute("offset") ? std::atoi(row->Attribute("offset")) : 0;
                int32_t x = 0;
                for (const TiXmlElement* cell = row->FirstChildElement("cell"); cell;
                     cell = cell->NextSiblingElement("cell"), ++x)
                {
                    x += cell->Attribute("offset") ? std::atoi(cell->Attribute("offset")) : 0;
                    ASSERT_LT(levelIndex, map->levels.size());
                    // Here at() throws for a row or cell outside the loaded map, which fails the
                    // test instead of reading past the end.
                    int32_t placed = 0;
                    for (const auto& [layer, objects] :
                         map->levels[levelIndex].at(static_cast<size_t>(y)).at(static_cast<size_t>(x)).layers)
                        placed += static_cast<int32_t>(objects.size());
                    EXPECT_EQ(placed, LayerAttributeCount(*cell))
                        << "level " << levelIndex << " cell " << x << ", " << y;
                }
            }
        }
    }
    // Guards against an empty walk, in which the loop would pass without having checked a map.
    EXPECT_GT(tileMapCount, 0);
}

// A cell with a hull flag blocks as a whole and stops every shot. A craft's hull is one cell thick, so each
// of its cells carries both flags and shuts sight from both sides too: no line of sight slips past a corner
// of a closed craft where no shot can follow, and no floor inside is a ring that hides what stands on it.
TEST_F(ShippedFarmMapsTest, EveryCraftHullCellShutsSightFromBothSides)
{
    int32_t hullCells = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator("assets/maps"))
    {
        TiXmlDocument document;
        // Only ".xml" files are parsed; other entries leave the root null and are passed over
        // together with level maps.
        const TiXmlElement* root =
            entry.is_regular_file() && entry.path().extension() == ".xml" ? Root(document, entry.path()) : nullptr;
        if (!root || std::strcmp(root->Value(), "tilemap") != 0)
            continue;
        const std::string name = fs::relative(entry.path(), "assets/maps").replace_extension().generic_string();
        const CTileMap* map = tileMaps->Get(str(name.c_str()));
        ASSERT_NE(map, nullptr) << name;
        for (size_t level = 0; level < map->levels.size(); ++level)
            for (size_t y = 0; y < map->levels[level].size(); ++y)
                for (size_t x = 0; x < map->levels[level][y].size(); ++x)
                {
                    const tTileMapCell& cell = map->levels[level][y][x];
                    // A cell with neither flag is no hull. One with a single flag gets past this
                    // line and fails the check below.
                    if (!cell.ufoWallOutside && !cell.ufoWallInside)
                        continue;
                    ++hullCells;
                    EXPECT_TRUE(cell.ufoWallOutside && cell.ufoWallInside)
                        << name << " level " << level << " cell " << x << ", " << y;
                }
    }
    EXPECT_GT(hullCells, 0);
}

// The layer slots every farm level map fills, with the folder whose maps its places take.
struct tRequiredSlot
{
    const char* name;
    // Status and orientation are compared with the layer's attributes as text, and TextOf reads an
    // absent attribute as "", so an empty entry stands for a layer that gives none.
    const char* status;
    const char* orientation;
    const char* folder;
};

// A farm layer other than "main" that matches no row is reported as a failure, so a new craft
// layer in a farm map needs a row here.
constexpr tRequiredSlot kRequiredSlots[] = {
    {"airplane.human.carrack", "", "NE", "dropships/carrack/NE"},
    {"airplane.human.carrack", "", "SW", "dropships/carrack"},
    {"airplane.alien.lightscout", "landed", "", "ufos/Landed/lightscout"},
    {"airplane.alien.lightscout", "crashed", "", "ufos/Crashed/lightscout"},
    {"airplane.alien.corvette", "landed", "", "ufos/Landed/corvette"},
    {"airplane.alien.corvette", "crashed", "", "ufos/Crashed/corvette"},
    {"airplane.alien.fighter", "crashed", "", "ufos/Crashed/fighter"},
};

// The battle keeps the dropship's and the UFO's areas in signed bytes, so no level map may be larger.
constexpr int32_t kLevelMapMaxSide = 127;
// These are also folder names: a main layer's sub-maps come from "farm/", the type and the
// sub-map's name.
constexpr const char* kMainTypes[] = {"building", "props", "walls", "ground"};
constexpr const char* kSpawnFlags[] = {"alien", "civilian", "friendlyAI"};

std::string TextOf(const TiXmlElement& element, const char* attribute)
{
    const char* text = element.Attribute(attribute);
    return text ? text : "";
}

TEST_F(ShippedFarmMapsTest, EveryFarmLevelMapPlacesBundledSubMapsOfTheirFolderSize)
{
    // Craft keys are the first cells of the aircraft table's rows.
    const std::string aircraftTable = ReadWholeFile(RepositoryPath("assets/aircrafts.xml")).value_or("");
    // The brackets make the match cover a cell's whole text, so a key that only begins with the
    // slot's name does not count.
    for (const tRequiredSlot& slot : kRequiredSlots)
        EXPECT_NE(aircraftTable.find(std::string(">") + slot.name + "<"), std::string::npos) << slot.name;

    const std::vector<std::string> levelMaps = MapsIn("farm");
    EXPECT_GE(levelMaps.size(), 2u);
    for (const std::string& name : levelMaps)
    {
        SCOPED_TRACE(name);
        TiXmlDocument document;
        const TiXmlElement* root = Root(document, fs::path("assets/maps") / (name + ".xml"));
        ASSERT_NE(root, nullptr);
        ASSERT_STREQ(root->Value(), "levelmap");
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_EQ(root->QueryIntAttribute("width", &width), TIXML_SUCCESS);
        ASSERT_EQ(root->QueryIntAttribute("height", &height), TIXML_SUCCESS);
        EXPECT_TRUE(width > 0 && width <= kLevelMapMaxSide && height > 0 && height <= kLevelMapMaxSide);
        EXPECT_NE(spectres->Get(str(TextOf(*root, "defaultSpectre").c_str())), nullptr);

        std::set<std::string> mainTypes;
        std::set<std::string> slots;
        for (const TiXmlElement* layer = root->FirstChildElement("layer"); layer;
             layer = layer->NextSiblingElement("layer"))
        {
            const std::string slotName = TextOf(*layer, "name");
            const std::string type = TextOf(*layer, "type");
            const std::string status = TextOf(*layer, "status");
            const std::string orientation = TextOf(*layer, "orientation");
            std::string folder;
            if (slotName == "main")
                mainTypes.insert(type);
            else
            {
                // Remembered as name/status/orientation, for example
                // "airplane.alien.corvette/landed/", the same form the check for required slots
                // builds below.
                slots.insert(slotName + "/" + status + "/" + orientation);
                for (const tRequiredSlot& slot : kRequiredSlots)
                    if (slotName == slot.name && status == slot.status && orientation == slot.orientation)
                        folder = slot.folder;
                // Without a row there is no folder to measure against, so the layer is reported
                // and its sub-maps are skipped.
                if (folder.empty())
                {
                    ADD_FAILURE() << "a layer for no craft slot: " << slotName << " " << status << " "
                                  << orientation;
                    continue;
                }
            }
            for (const TiXmlElement* submap = layer->FirstChildElement("submap"); submap;
                 submap = submap->NextSiblingElement("submap"))
            {
                // An attribute left out keeps its starting value and fails: -1 breaks the bounds
                // check, and a width or height of 0 differs from the size of a real map.
                int32_t left = -1, top = -1, w = 0, h = 0;
                submap->QueryIntAttribute("left", &left);
                submap->QueryIntAttribute("top", &top);
                submap->QueryIntAttribute("width", &w);
                submap->QueryIntAttribute("height", &h);
                EXPECT_TRUE(left >= 0 && top >= 0 && left + w <= width && top + h <= height)
                    << slotName << " at " << left << ", " << top;
                // For a main layer of type "props" and a sub-map named "a" this gives
                // "farm/props/a"; craft layers take the folder of their table row.
                const std::string from =
                    slotName == "main" ? "farm/" + type + "/" + TextOf(*submap, "name") : folder;
                std::pair<int32_t, int32_t> size;
                EXPECT_TRUE(FolderSize(from, size)) << from;
                EXPECT_EQ(size, std::make_pair(w, h)) << from;
            }
        }
        for (const char* type : kMainTypes)
            EXPECT_TRUE(mainTypes.count(type)) << type;
        for (const tRequiredSlot& slot : kRequiredSlots)
            EXPECT_TRUE(slots.count(std::string(slot.name) + "/" + slot.status + "/" + slot.orientation))
                << slot.name << " " << slot.status << " " << slot.orientation;

        // Reading spawns[flag] for a flag that was never counted gives 0, so a map without such a
        // tile fails the last check.
        std::map<std::string, int32_t> spawns;
        const TiXmlElement* points = root->FirstChildElement("SpawnPoints");
        ASSERT_NE(points, nullptr);
        for (const TiXmlElement* tile = points->FirstChildElement("Tile"); tile;
             tile = tile->NextSiblingElement("Tile"))
        {
            int32_t x = -1, y = -1;
            EXPECT_EQ(tile->QueryIntAttribute("x", &x), TIXML_SUCCESS);
            EXPECT_EQ(tile->QueryIntAttribute("y", &y), TIXML_SUCCESS);
            EXPECT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << x << ", " << y;
            for (const char* flag : kSpawnFlags)
                if (std::atoi(TextOf(*tile, flag).c_str()) != 0)
                    ++spawns[flag];
        }
        for (const char* flag : kSpawnFlags)
            EXPECT_GT(spawns[flag], 0) << flag;
    }
}

// The definitions of a tile map's cells, level by level, as "level:x,y name" on the battle map when the map
// stands at (left, top); from the battle map, only the sprites that came from that tile map.
std::multiset<std::string> TileMapObjects(const CTileMap& tiles, int32_t left, int32_t top)
{
    // A multiset, because one cell may hold the same definition twice and the count matters. With
    // the map at (10, 20), an object in cell (2, 1) of level 0 is recorded as "0:12,21" and its
    // name.
    std::multiset<std::string> objects;
    for (size_t level = 0; level < tiles.levels.size(); ++level)
        for (int32_t y = 0; y < tiles.height; ++y)
            for (int32_t x = 0; x < tiles.width; ++x)
                for (const auto& [layer, definitions] :
                     tiles.levels[level][static_cast<size_t>(y)][static_cast<size_t>(x)].layers)
                    for (const CSpectre* definition : definitions)
                        objects.insert(std::to_string(level) + ":" + std::to_string(left + x) + "," +
                                       std::to_string(top + y) + " " + definition->GetId().CStr());
    return objects;
}

std::multiset<std::string> PlacedObjectsOf(const CBattleMap& map, const CTileMap* tiles)
{
    // userData names the tile map a sprite was made from, which tells two sub-maps using the same
    // definitions apart. The test on the sprite's own tile counts it in its home cell only, should
    // other cells list it too.
    std::multiset<std::string> objects;
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
                for (const auto& sprite : map.GetCell(level, y, x).sprites)
                    if (sprite->userData == tiles && sprite->tile == KW50::TPoint(x, y) && sprite->definition)
                        objects.insert(std::to_string(level) + ":" + std::to_string(x) + "," +
                                       std::to_string(y) + " " + sprite->definition->GetId().CStr());
    return objects;
}

// The tile map under the folder that some placed sprite came from; null when none did.
const CTileMap* SourceMapIn(const CBattleMap& map, const std::string& folder)
{
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
                for (const auto& sprite : map.GetCell(level, y, x).sprites)
                {
                    // The cast holds because placed sprites carry their tile map as userData.
                    // rfind from position 0 is a prefix test, and the added slash keeps a folder
                    // from matching another whose name merely begins alike; sub-folders still
                    // match.
                    const auto* source = static_cast<const CTileMap*>(sprite->userData);
                    if (source && std::string(source->fileName.CStr()).rfind(folder + "/", 0) == 0)
                        return source;
                }
    return nullptr;
}

TEST_F(ShippedFarmMapsTest, EveryFarmLevelMapAssemblesWithEachPairOfTheCraftSlotsItOffers)
{
    // Not named again below: it must live through the test because the movement grid takes its
    // step costs from the configuration.
    const CConfig config(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
    for (const std::string& name : MapsIn("farm"))
    {
        std::vector<tCraftSlot> ufos;
        std::vector<tCraftSlot> dropships;
        {
            // The probe only lists the craft places and ends with this block; each pair then loads
            // the level map afresh, since preparing a site changes the loader.
            CMapLoader probe(0);
            ASSERT_TRUE(probe.LoadLevelMap(str(name.c_str()))) << name;
            ListCraftSlots(probe, ufos, dropships);
        }
        ASSERT_FALSE(ufos.empty()) << name;
        ASSERT_FALSE(dropships.empty()) << name;
        for (const tCraftSlot& ufo : ufos)
        {
            for (const tCraftSlot& dropship : dropships)
            {
                SCOPED_TRACE(name + " " + ufo.key + " status " + std::to_string(ufo.status) + ", " +
                             dropship.key + " orientation " + std::to_string(dropship.orientation));
                RecordingGroundCombatWindow window;
                // A fixed seed keeps the random choices, and so a failure, repeatable.
                CMapLoader loader(7);
                ASSERT_TRUE(loader.LoadLevelMap(str(name.c_str())));
                ASSERT_TRUE(PrepareCraftSite(loader, ufo, dropship));
                // The order matters: the size is known once the level map is loaded, and the grids
                // must exist before BuildScene adds the map's levels to them.
                window.CreateGrids(loader.width, loader.height);
                ASSERT_TRUE(loader.BuildScene("farm"));

                // Both crafts stand whole at their places, the ground is covered everywhere and every level
                // of the map reached every grid.
                EXPECT_EQ(window.ufoArea[0], loader.ufoX);
                EXPECT_EQ(window.ufoArea[1], loader.ufoY);
                EXPECT_EQ(window.dropshipArea[0], loader.dropshipX);
                EXPECT_EQ(window.dropshipArea[1], loader.dropshipY);
                const CBattleMap& map = *window.battleMap;
                for (const auto& [path, x, y] :
                     {std::tuple{loader.ufoPath, loader.ufoX, loader.ufoY},
                      std::tuple{loader.dropshipPath, loader.dropshipX, loader.dropshipY}})
                {
                    const CTileMap* craft = SourceMapIn(map, path.CStr());
                    ASSERT_NE(craft, nullptr) << path.CStr();
                    // Comparing the two multisets catches objects lost as well as objects doubled
                    // or put on the wrong cell.
                    EXPECT_EQ(PlacedObjectsOf(map, craft), TileMapObjects(*craft, x, y)) << path.CStr();
                }
                for (int32_t y = 0; y < map.height; ++y)
                    for (int32_t x = 0; x < map.width; ++x)
                        EXPECT_FALSE(map.GetCell(0, y, x).sprites.empty()) << x << ", " << y;
                // The open ground between the sub-maps is not one floor repeated: outside every sub-map of
                // more than one cell and outside both craft, grass stays the most common floor and the
                // clover, dry grass and stony earth lie on some cells.
                std::vector<std::vector<bool>> covered(static_cast<size_t>(map.height),
                                                       std::vector<bool>(static_cast<size_t>(map.width)));
                auto cover = [&covered, &map](int32_t left, int32_t top, int32_t w, int32_t h)
                {
                    // Clipped to the map, so a rectangle over the edge marks only cells inside:
                    // left = -2 and w = 5 mark x = 0 to 2.
                    for (int32_t y = std::max(top, 0); y < std::min(top + h, map.height); ++y)
                        for (int32_t x = std::max(left, 0); x < std::min(left + w, map.width); ++x)
                            covered[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
                };
                // Sub-maps of a single cell are left out, so the cells they stand on still count
                // as open ground.
                for (const auto& slot : loader.layerSlots)
                    if (slot.name == str("main"))
                        for (const tSubmapBase& place : slot.placements)
                            if (place.width * place.height > 1)
                                cover(place.left, place.top, place.width, place.height);
                for (const std::array<int8_t, 4>& area : {window.ufoArea, window.dropshipArea})
                    cover(area[0], area[1], area[2], area[3]);
                // Counts ground-level sprites up to maxBaseLayer, the floors; anything placed on a
                // higher layer stays out of the comparison.
                std::map<std::string, int32_t> openFloors;
                for (int32_t y = 0; y < map.height; ++y)
                    for (int32_t x = 0; x < map.width; ++x)
                        if (!covered[static_cast<size_t>(y)][static_cast<size_t>(x)])
                            for (const auto& sprite : map.GetCell(0, y, x).sprites)
                                if (sprite->definition && sprite->GetDepth() <= map.maxBaseLayer)
                                    ++openFloors[sprite->definition->GetFileName().CStr()];
                // A variant that lies nowhere reads as 0 from the map and fails the first check.
                for (const char* variant : {"farm/grass_clover", "farm/grass_dry", "farm/dirt_stony"})
                {
                    EXPECT_GT(openFloors[variant], 0) << variant;
                    EXPECT_GT(openFloors["farm/grass"], openFloors[variant]) << variant;
                }
                EXPECT_EQ(window.movementGrid->GetLevelCount(), map.GetLevelCount());
                EXPECT_EQ(static_cast<int32_t>(window.visionGrid->GetLevelCount()), map.GetLevelCount());
                EXPECT_EQ(window.aiBlackboard->levelCount, map.GetLevelCount());

                // A soldier walks from the dropship's deck to every place where the aliens, civilians and
                // friendly units outside the alien craft start, the whole map explored: no fence, tree or
                // building shuts one in.
                for (int32_t y = 0; y < map.height; ++y)
                    for (int32_t x = 0; x < map.width; ++x)
                        window.battleMap->GetCell(0, y, x).flags[0] = 1;
                // One cell in from the corner of the dropship's area in both directions, so that
                // the walk starts inside the craft, not on its edge.
                const KW50::TPoint deck(loader.dropshipX + 1, loader.dropshipY + 1);
                const std::array<int8_t, 4>& ufoArea = window.ufoArea;
                for (const std::vector<KW50::TPoint>* tiles :
                     {&loader.alienSpawnTiles, &loader.civilianSpawnTiles, &loader.friendlyAISpawnTiles})
                    for (const KW50::TPoint& tile : *tiles)
                    {
                        // The area is left, top, width, height with the far edge excluded: left 10
                        // and width 5 cover x = 10 to 14. Starts in there are exempt from the
                        // walk.
                        if (tile.x >= ufoArea[0] && tile.x < ufoArea[0] + ufoArea[2] && tile.y >= ufoArea[1] &&
                            tile.y < ufoArea[1] + ufoArea[3])
                            continue;
                        EXPECT_TRUE(window.movementGrid->FindPath(0, deck.x, deck.y, 0, tile.x, tile.y, false,
                                                                  false, false, false, 1, nullptr, true, false))
                            << "no way to the start at " << tile.x << ", " << tile.y;
                    }
                // Let go while the window is still whole, the map last, since objects on it may
                // still call the window as they are destroyed.
                window.aiBlackboard.reset();
                window.visionGrid.reset();
                window.movementGrid.reset();
                window.battleMap.reset();
            }
        }
    }
}

// The other kinds of battle, read with the map loader as the battle reads them.
using ShippedBattleMapsTest = ShippedFarmMapsTest;

// Indexed by a slot's kind, so the order must stay that of the kind values.
constexpr const char* kKindFolders[] = {"building", "props", "walls", "ground"};
// The crew races of the campaign's alien bases: an alien-base type is the base's key and its crew's race.
constexpr const char* kCrewRaces[] = {"velari", "korrath", "mechanoid"};

// The names in the table's first column that match the pattern's group.
std::vector<std::string> TableKeys(const char* table, const char* pattern)
{
    // The pattern must hold one group, whose text becomes the key: "airplane\.alien\.([a-z]+)"
    // yields just "corvette" for airplane.alien.corvette. As the expression starts at the row tag,
    // later columns cannot match. An unreadable table gives no keys, which callers must check for.
    const std::string text = ReadWholeFile(RepositoryPath(std::string("assets/") + table)).value_or("");
    std::vector<std::string> keys;
    const std::regex key(std::string("<Row><Cell><Data ss:Type=\"String\">") + pattern + "</Data>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1].str());
    return keys;
}

// The variants of the folder: at least one, all of the placement's size.
void ExpectFolderFits(const std::string& folder, const tSubmapBase& placement)
{
    // An ASSERT here ends only this helper, not the calling test, so the caller goes on to its
    // next placement.
    std::vector<tSubmapBase> variants;
    ASSERT_TRUE(CMapLoader::ScanFolderMaps(variants, str(folder.c_str()))) << folder;
    ASSERT_FALSE(variants.empty()) << folder;
    EXPECT_TRUE(CMapLoader::VariantsSameSize(variants)) << folder;
    EXPECT_EQ(std::make_pair(variants.front().width, variants.front().height),
              std::make_pair(placement.width, placement.height))
        << folder << " for " << placement.name.CStr() << " at " << placement.left << ", " << placement.top;
}

// Skips a slot of that name without placements, so a result that is not null has at least one. The
// pointer leads into the loader's own list and must not outlive it.
const tLayerSlot* FindSlot(const CMapLoader& loader, const char* name)
{
    for (const tLayerSlot& slot : loader.layerSlots)
        if (slot.name == str(name) && !slot.placements.empty())
            return &slot;
    return nullptr;
}

// Some placement of the first slot lies apart from some placement of the second.
bool HasPairApart(const tLayerSlot& first, const tLayerSlot& second)
{
    for (const tSubmapBase& a : first.placements)
        for (const tSubmapBase& b : second.placements)
            if (!Overlap(a, b))
                return true;
    return false;
}

// Every "main" placement of the loaded level map fits its folder: tileset/kind folder/name, or in an alien
// base doors/name for slot 2 and rooms/name for slot 3.
void ExpectMainSlotsFit(const CMapLoader& loader, const std::string& tileset)
{
    for (size_t index = 0; index < loader.layerSlots.size(); ++index)
    {
        const tLayerSlot& slot = loader.layerSlots[index];
        if (slot.name != str("main"))
            continue;
        for (const tSubmapBase& placement : slot.placements)
        {
            // In alien-base mode the position in the list decides, not the kind, so the caller
            // must have set mapMode before. Otherwise kind 1, for example, gives "props".
            const std::string kindFolder = loader.mapMode == CMapLoader::kModeAlienBase
                                               ? (index == 2 ? "doors" : "rooms")
                                               : kKindFolders[slot.kind];
            ExpectFolderFits(tileset + "/" + kindFolder + "/" + placement.name.CStr(), placement);
        }
    }
}

TEST_F(ShippedBattleMapsTest, EveryUfoKindHasTownLevelMapsWithTheDropshipAndTheirSubMaps)
{
    // The kinds come from the aircraft table, so an alien craft added there needs town maps of its
    // own.
    const std::vector<std::string> ufoKinds = TableKeys("aircrafts.xml", "airplane\\.alien\\.([a-z]+)");
    ASSERT_FALSE(ufoKinds.empty());
    for (const std::string& kind : ufoKinds)
    {
        const std::vector<std::string> levelMaps = MapsIn("town/UFOMaps/" + kind);
        EXPECT_FALSE(levelMaps.empty()) << kind;
        for (const std::string& name : levelMaps)
        {
            SCOPED_TRACE(name);
            CMapLoader loader(1);
            ASSERT_TRUE(loader.LoadLevelMap(str(name.c_str())));
            ExpectMainSlotsFit(loader, "town");
            // Set by a placement, not by the layer, so a dropship layer without places does not
            // count.
            bool dropshipPlaced = false;
            for (const tLayerSlot& slot : loader.layerSlots)
            {
                if (slot.name != str("airplane.human.carrack"))
                    continue;
                // Indexed by the slot's orientation; 0 has no name of its own and leads to the
                // unturned folder. A turn whose folder holds no maps falls back to that folder
                // too.
                static const char* const kTurns[] = {"", "NE", "NW", "SE", "SW"};
                const std::string turned = std::string("dropships/carrack/") + kTurns[slot.orientation];
                for (const tSubmapBase& placement : slot.placements)
                {
                    dropshipPlaced = true;
                    ExpectFolderFits(MapsIn(turned).empty() ? "dropships/carrack" : turned, placement);
                }
            }
            EXPECT_TRUE(dropshipPlaced);
            EXPECT_GT(loader.numberOfCivilians, 0);
            EXPECT_FALSE(loader.civilianSpawnTiles.empty());
            EXPECT_FALSE(loader.alienSpawnTiles.empty());
        }
    }
}

TEST_F(ShippedBattleMapsTest, EveryAlienBaseTypeHasALevelMapWithItsSpawnAndCommandRoomPlaces)
{
    const std::vector<std::string> baseKeys = TableKeys("aircrafts.xml", "(alienbase\\.[a-z]+)");
    ASSERT_FALSE(baseKeys.empty());
    for (const std::string& key : baseKeys)
        for (const char* race : kCrewRaces)
        {
            // For example "alienbase/BaseMaps/alienbase.medium.korrath"; a pair of base and race
            // without maps fails, so a base added to the table needs maps for the three races.
            const std::string folder = "alienbase/BaseMaps/" + key + "." + race;
            const std::vector<std::string> levelMaps = MapsIn(folder);
            EXPECT_FALSE(levelMaps.empty()) << folder;
            for (const std::string& name : levelMaps)
            {
                SCOPED_TRACE(name);
                CMapLoader loader(1);
                // The mode is set before loading, and ExpectMainSlotsFit reads it again to tell
                // doors from rooms.
                loader.mapMode = CMapLoader::kModeAlienBase;
                ASSERT_TRUE(loader.LoadLevelMap(str(name.c_str())));
                const tLayerSlot* spawn = FindSlot(loader, "HumanSpawn");
                const tLayerSlot* room = FindSlot(loader, "AlienCommandRoom");
                ASSERT_TRUE(spawn && room);
                for (const tSubmapBase& placement : spawn->placements)
                    ExpectFolderFits("alienbase/SpawnMaps", placement);
                for (const tSubmapBase& placement : room->placements)
                    ExpectFolderFits(folder + "/AlienCommandRoom", placement);
                // The squad's start must be able to lie clear of the command room for at least one
                // choice of places.
                EXPECT_TRUE(HasPairApart(*room, *spawn));
                ExpectMainSlotsFit(loader, "alienbase");
                // Slots 2 and 3 are the doors and the rooms by their position in the list.
                EXPECT_FALSE(loader.layerSlots[2].placements.empty());
                EXPECT_FALSE(loader.layerSlots[3].placements.empty());
                EXPECT_FALSE(loader.alienSpawnTiles.empty());
            }
        }
}

TEST_F(ShippedBattleMapsTest, TheFinalMissionPlacesItsNamedSpawnAndTargetMapsWithAlienIdsAndRavagers)
{
    CMapLoader loader(1);
    loader.mapMode = CMapLoader::kModeFinalMission;
    ASSERT_TRUE(loader.LoadLevelMap("finalmission/finalmission"));
    for (const char* name : {"spawnTileMap", "targetTileMap"})
    {
        SCOPED_TRACE(name);
        tSubmapBase entry;
        // Reads the size of the map with exactly this name; whichever place is chosen, that one
        // map must fit it.
        ASSERT_TRUE(MakeSubmapEntry(str("finalmission/") + name + ".xml", entry));
        const tLayerSlot* slot = FindSlot(loader, name);
        ASSERT_NE(slot, nullptr);
        for (const tSubmapBase& placement : slot->placements)
            EXPECT_EQ(std::make_pair(placement.width, placement.height),
                      std::make_pair(entry.width, entry.height));
    }
    // The loop above has asserted both slots, so neither result is null here.
    EXPECT_TRUE(HasPairApart(*FindSlot(loader, "targetTileMap"), *FindSlot(loader, "spawnTileMap")));
    ExpectMainSlotsFit(loader, "finalmission");
    EXPECT_GT(loader.turnsBeforeRavagerSpawn, 0);
    EXPECT_FALSE(loader.ravagerSpawnTiles.empty());
    EXPECT_FALSE(loader.alienIdSpawnTiles.empty());

    // The squad's landing zones carry its spawn points.
    for (const char* zone : {"finalmission/spawnTileMap", "alienbase/SpawnMaps/landingzone"})
    {
        const CTileMap* map = tileMaps->Get(zone);
        ASSERT_NE(map, nullptr) << zone;
        // Landing zones are checked on their lowest level only; a negative number marks a cell
        // without a spawn point.
        bool spawnPoint = false;
        for (const auto& row : map->levels.at(0))
            for (const tTileMapCell& cell : row)
                spawnPoint = spawnPoint || cell.spawnPoint >= 0;
        EXPECT_TRUE(spawnPoint) << zone;
    }
}

TEST_F(ShippedBattleMapsTest, EveryKindOfBattleChoosesItsBundledMapsWithTheCraftPlacesApart)
{
    struct tChoice
    {
        const char* what;
        // Runs one of the loader's choosing methods; some lambdas hold the craft key by reference,
        // so it is declared before the table.
        std::function<bool(CMapLoader&)> choose;
        // The folder expected in the loader's ufoPath, empty where none is chosen; for an alien
        // base it is the command room's folder.
        const char* ufoPath;
    };
    const char* carrack = "airplane.human.carrack";
    const tChoice choices[] = {
        {"farm, crashed light scout",
         [&](CMapLoader& l)
         {
             return l.ChooseUfoSiteMap("farm", "airplane.alien.lightscout", tLayerSlot::kStatusCrashed,
                                       carrack, nullptr, 1);
         },
         "ufos/Crashed/lightscout"},
        {"farm, landed corvette",
         [&](CMapLoader& l)
         {
             return l.ChooseUfoSiteMap("farm", "airplane.alien.corvette", tLayerSlot::kStatusNone, carrack,
                                       nullptr, 1);
         },
         "ufos/Landed/corvette"},
        {"farm without a UFO",
         [&](CMapLoader& l) { return l.ChooseUfoSiteMap("farm", "", 0, carrack, nullptr, 1); }, ""},
        {"town, fighter",
         [&](CMapLoader& l)
         { return l.ChooseMissionMap("airplane.alien.fighter", "town", carrack, nullptr, 8); },
         ""},
        {"alien base",
         [](CMapLoader& l)
         { return l.ChooseAlienBaseMaps("alienbase", "alienbase.medium.korrath", nullptr, 6); },
         "alienbase/BaseMaps/alienbase.medium.korrath/AlienCommandRoom"},
        {"final mission", [](CMapLoader& l) { return l.ChooseFinalMissionMaps(nullptr); }, "finalmission"},
    };
    for (const tChoice& choice : choices)
    {
        // Several seeds, as the loader picks map and places at random and one lucky draw could
        // hide an overlap.
        for (uint32_t seed = 1; seed < 5; ++seed)
        {
            SCOPED_TRACE(std::string(choice.what) + " seed " + std::to_string(seed));
            CMapLoader loader(seed);
            ASSERT_TRUE(choice.choose(loader));
            EXPECT_EQ(loader.ufoPath, str(choice.ufoPath));
            ASSERT_FALSE(loader.dropshipCandidates.empty());
            // The size comes from the first candidate, which can stand for the others because a
            // folder's variants share one size.
            const tSubmapBase dropship{str(), loader.dropshipX, loader.dropshipY,
                                       loader.dropshipCandidates.front().width,
                                       loader.dropshipCandidates.front().height};
            EXPECT_TRUE(dropship.left >= 0 && dropship.top >= 0 &&
                        dropship.left + dropship.width <= loader.width &&
                        dropship.top + dropship.height <= loader.height);
            // Without a UFO there is no second rectangle to compare.
            if (!loader.hasUfo)
                continue;
            ASSERT_FALSE(loader.ufoCandidates.empty());
            const tSubmapBase ufo{str(), loader.ufoX, loader.ufoY, loader.ufoCandidates.front().width,
                                  loader.ufoCandidates.front().height};
            EXPECT_TRUE(ufo.left >= 0 && ufo.top >= 0 && ufo.left + ufo.width <= loader.width &&
                        ufo.top + ufo.height <= loader.height);
            EXPECT_FALSE(Overlap(ufo, dropship));
        }
    }
}

// Whether the cell holds an object above the floor (a wall).
bool HasWall(const CTileMap& map, int32_t x, int32_t y)
{
    // Looks at the ground level alone, and takes any object on a layer above 0 for a wall,
    // whatever it is.
    const tTileMapCell& cell = map.levels.at(0).at(static_cast<size_t>(y)).at(static_cast<size_t>(x));
    for (const auto& [layer, objects] : cell.layers)
        if (layer > 0 && !objects.empty())
            return true;
    return false;
}

TEST_F(ShippedBattleMapsTest, EveryBuildingKindHasMapsWithClosedAndOpenWallsAndTheBreachesTheirSizes)
{
    TiXmlDocument config;
    const TiXmlElement* base = Root(config, RepositoryPath("assets/config.xml"));
    ASSERT_NE(base, nullptr);
    base = base->FirstChildElement("SkarvelanBase");
    ASSERT_NE(base, nullptr);
    // Tiles per building cell; the table below gives sizes in cells.
    const int32_t cellTiles = std::atoi(base->FirstChildElement("BuildingSizeMul")->GetText());
    const std::string alienEntry = TextOf(*base->FirstChildElement("AlienSpawnBuilding"), "name");
    const std::string squadStart = TextOf(*base->FirstChildElement("HumanSpawnBuilding"), "name");

    // Folder to the size of its maps in tiles; for buildings also the inside size W x H.
    std::map<std::string, std::pair<int32_t, int32_t>> buildingFolders;
    bool alienEntryFound = false;
    bool squadStartFound = false;
    const std::string table = ReadWholeFile(RepositoryPath("assets/buildings.xml")).value_or("");
    // Matches a kind in the first column, skips seven cells, empty or with text, and takes the
    // ninth as "W;H" with both parts 1 or 2. Rows of another shape do not match and are passed
    // over.
    const std::regex row(
        "<Row><Cell><Data ss:Type=\"String\">([A-Za-z]+)</Data></Cell>(?:<Cell[^>]*?/>|<Cell><Data "
        "ss:Type=\"String\">[^<]*</Data></Cell>){7}<Cell><Data ss:Type=\"String\">([12]);([12])<");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it)
    {
        const std::string kind = (*it)[1].str();
        const int32_t wide = std::stoi((*it)[2].str()) * cellTiles;
        const int32_t high = std::stoi((*it)[3].str()) * cellTiles;
        alienEntryFound = alienEntryFound || kind.find(alienEntry) != std::string::npos;
        squadStartFound = squadStartFound || kind.find(squadStart) != std::string::npos;
        // With 10 tiles to a cell, "2;1" gives 20 x 10. Such a kind needs two folders, NW for the
        // long side along x and NE for it along y, whichever way round the table writes it; a
        // square kind keeps its maps in one.
        if (wide == high)
            buildingFolders["skarvelanbase/" + kind] = {wide, high};
        else
        {
            buildingFolders["skarvelanbase/" + kind + "/NW"] = {std::max(wide, high), std::min(wide, high)};
            buildingFolders["skarvelanbase/" + kind + "/NE"] = {std::min(wide, high), std::max(wide, high)};
        }
    }
    // Guards against the pattern quietly matching next to nothing after a change to the table's
    // layout.
    EXPECT_GE(buildingFolders.size(), 10u);
    EXPECT_TRUE(alienEntryFound) << alienEntry;
    EXPECT_TRUE(squadStartFound) << squadStart;
    // Building sites are added by hand, in the square size and the two turns of the double one.
    buildingFolders["skarvelanbase/underconstruction_small"] = {cellTiles, cellTiles};
    buildingFolders["skarvelanbase/underconstruction_large/NW"] = {2 * cellTiles, cellTiles};
    buildingFolders["skarvelanbase/underconstruction_large/NE"] = {cellTiles, 2 * cellTiles};

    for (const auto& [folder, inside] : buildingFolders)
    {
        SCOPED_TRACE(folder);
        const auto [w, h] = inside;
        // A map is three tiles larger than the inside. For an inside of 10 the columns run 0 to
        // 12: closed walls on 0 and 12, open ones on 1 and 11. The loops test 2 to 10 and so leave
        // out the corners, where the walls of two sides meet.
        ExpectFolderFits(folder, tSubmapBase{str(), 0, 0, w + 3, h + 3});
        for (const std::string& name : MapsIn(folder))
        {
            const CTileMap* map = tileMaps->Get(str(name.c_str()));
            ASSERT_NE(map, nullptr) << name;
            // Closed forms on the outer rows and columns, open forms (no wall) just inside them.
            for (int32_t x = 2; x <= w; ++x)
            {
                EXPECT_TRUE(HasWall(*map, x, 0) && HasWall(*map, x, h + 2)) << name << " column " << x;
                EXPECT_FALSE(HasWall(*map, x, 1) || HasWall(*map, x, h + 1)) << name << " column " << x;
            }
            for (int32_t y = 2; y <= h; ++y)
            {
                EXPECT_TRUE(HasWall(*map, 0, y) && HasWall(*map, w + 2, y)) << name << " row " << y;
                EXPECT_FALSE(HasWall(*map, 1, y) || HasWall(*map, w + 1, y)) << name << " row " << y;
            }
        }
    }

    // Opposite sides share a size, and the other pair has it turned: 6 x 5 against 5 x 6.
    const std::pair<const char*, std::pair<int32_t, int32_t>> breaches[] = {
        {"SW", {6, 5}}, {"NE", {6, 5}}, {"NW", {5, 6}}, {"SE", {5, 6}}};
    for (const auto& [side, size] : breaches)
        ExpectFolderFits(std::string("skarvelanbase/BaseWallBreaches/") + side,
                         tSubmapBase{str(side), 0, 0, size.first, size.second});
}

} // namespace
} // namespace ShippedFarmMapsTestFile
} // namespace Skarvelans
