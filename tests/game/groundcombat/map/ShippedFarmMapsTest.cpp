#include "engine/foundation/FileTable.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Skarvelans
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
        KW50::ClearFileTable();
        KW50::InitFileTable();
    }

    // The ".xml" files of a folder under "assets/maps", sub-folders left out, as map names without ".xml".
    static std::vector<std::string> MapsIn(const std::string& folder)
    {
        std::vector<std::string> names;
        const fs::path path = fs::path("assets/maps") / folder;
        if (!fs::is_directory(path))
            return names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                names.push_back(folder + "/" + entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The size every map of a folder has; false when the folder has none or two of them differ.
    static bool FolderSize(const std::string& folder, std::pair<int32_t, int32_t>& size)
    {
        const std::vector<std::string> names = MapsIn(folder);
        for (size_t i = 0; i < names.size(); ++i)
        {
            std::pair<int32_t, int32_t> own;
            if (!ReadTileMapSize(str(names[i].c_str()), own.first, own.second) || (i > 0 && own != size))
                return false;
            size = own;
        }
        return !names.empty();
    }

    static const TiXmlElement* Root(TiXmlDocument& document, const fs::path& path)
    {
        return document.LoadFile(path.string().c_str()) ? document.RootElement() : nullptr;
    }
};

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
        if (std::strcmp(root->Value(), "tilemap") != 0)
        {
            EXPECT_STREQ(root->Value(), "levelmap") << entry.path();
            continue;
        }
        ++tileMapCount;
        const std::string name =
            fs::relative(entry.path(), "assets/maps").replace_extension().generic_string();
        SCOPED_TRACE(name);
        const CTileMap* map = tileMaps->Get(str(name.c_str()));
        ASSERT_NE(map, nullptr);
        EXPECT_GT(map->width, 0);
        EXPECT_GT(map->height, 0);
        std::pair<int32_t, int32_t> size;
        EXPECT_TRUE(FolderSize(fs::path(name).parent_path().generic_string(), size));
        EXPECT_EQ(size, std::make_pair(map->width, map->height));

        // Each cell holds as many tile objects as its file names: no name failed to resolve.
        size_t levelIndex = 0;
        for (const TiXmlElement* level = root->FirstChildElement("level"); level;
             level = level->NextSiblingElement("level"), ++levelIndex)
        {
            int32_t y = 0;
            for (const TiXmlElement* row = level->FirstChildElement("row"); row;
                 row = row->NextSiblingElement("row"), ++y)
            {
                y += row->Attribute("offset") ? std::atoi(row->Attribute("offset")) : 0;
                int32_t x = 0;
                for (const TiXmlElement* cell = row->FirstChildElement("cell"); cell;
                     cell = cell->NextSiblingElement("cell"), ++x)
                {
                    x += cell->Attribute("offset") ? std::atoi(cell->Attribute("offset")) : 0;
                    ASSERT_LT(levelIndex, map->levels.size());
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
    EXPECT_GT(tileMapCount, 0);
}

// The layer slots every farm level map fills, with the folder whose maps its places take.
struct tRequiredSlot
{
    const char* name;
    const char* status;
    const char* orientation;
    const char* folder;
};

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
                slots.insert(slotName + "/" + status + "/" + orientation);
                for (const tRequiredSlot& slot : kRequiredSlots)
                    if (slotName == slot.name && status == slot.status && orientation == slot.orientation)
                        folder = slot.folder;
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
                int32_t left = -1, top = -1, w = 0, h = 0;
                submap->QueryIntAttribute("left", &left);
                submap->QueryIntAttribute("top", &top);
                submap->QueryIntAttribute("width", &w);
                submap->QueryIntAttribute("height", &h);
                EXPECT_TRUE(left >= 0 && top >= 0 && left + w <= width && top + h <= height)
                    << slotName << " at " << left << ", " << top;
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
                    const auto* source = static_cast<const CTileMap*>(sprite->userData);
                    if (source && std::string(source->fileName.CStr()).rfind(folder + "/", 0) == 0)
                        return source;
                }
    return nullptr;
}

TEST_F(ShippedFarmMapsTest, EveryFarmLevelMapAssemblesWithEachPairOfTheCraftSlotsItOffers)
{
    for (const std::string& name : MapsIn("farm"))
    {
        std::vector<tCraftSlot> ufos;
        std::vector<tCraftSlot> dropships;
        {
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
                CMapLoader loader(7);
                ASSERT_TRUE(loader.LoadLevelMap(str(name.c_str())));
                ASSERT_TRUE(PrepareCraftSite(loader, ufo, dropship));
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
                    EXPECT_EQ(PlacedObjectsOf(map, craft), TileMapObjects(*craft, x, y)) << path.CStr();
                }
                for (int32_t y = 0; y < map.height; ++y)
                    for (int32_t x = 0; x < map.width; ++x)
                        EXPECT_FALSE(map.GetCell(0, y, x).sprites.empty()) << x << ", " << y;
                EXPECT_EQ(window.movementGrid->GetLevelCount(), map.GetLevelCount());
                EXPECT_EQ(static_cast<int32_t>(window.visionGrid->GetLevelCount()), map.GetLevelCount());
                EXPECT_EQ(window.aiBlackboard->levelCount, map.GetLevelCount());
                window.aiBlackboard.reset();
                window.visionGrid.reset();
                window.movementGrid.reset();
                window.battleMap.reset();
            }
        }
    }
}

} // namespace
} // namespace Skarvelans
