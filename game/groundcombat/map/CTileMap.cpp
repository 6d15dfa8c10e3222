/*
 * Reads tile maps from XML into grids of cells and answers questions about their size. ReadTileMap
 * checks the name and the declared size, then goes through levels, rows and cells; each cell asks
 * the definition cache for the objects its layer attributes name, so without that cache a cell
 * gets its marks but no objects. Rows and cells stand at running positions that offsets move on,
 * which lets a file leave out empty stretches. ReadTileMapSize uses a map the cache already holds
 * and otherwise reads just the root element's size.
 */
#include "game/groundcombat/map/CTileMap.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/DataText.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/TileAssetName.h"
#include "game/groundcombat/map/TileFileNames.h"
#include "game/groundcombat/weapons/TableAttributes.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kMapsFolder[] = "assets/maps/";
constexpr char kMapExtension[] = ".xml";
constexpr char kLayerPrefix[] = "layer";
// The terminating null is not counted, so this is 5.
constexpr size_t kLayerPrefixLength = sizeof(kLayerPrefix) - 1;
constexpr char kTrueText[] = "true";

// Opens the tile map's file and gives its tilemap element; null (logged by the file layer or here) when
// there is none.
const TiXmlElement* OpenTileMap(TiXmlDocument& document, const str& name)
{
    const str path = str(kMapsFolder) + str(WithExtension(name.CStr(), kMapExtension).c_str());
    if (!KW50::LoadXmlDocument(document, path))
        return nullptr;
    const TiXmlElement* root = document.FirstChildElement("tilemap");
    if (!root)
        KW50::LogWrite(str::Format("Tile map %s has no tilemap element.", path.CStr()));
    // The element belongs to the document, so the caller must keep the document alive as long as
    // it uses the result.
    return root;
}

// The declared size, refused when a side is negative or beyond what the movement grid can address.
bool ReadDeclaredSize(const TiXmlElement& root, const str& name, int32_t& width, int32_t& height)
{
    const int32_t declaredWidth = IntAttribute(root, "width");
    const int32_t declaredHeight = IntAttribute(root, "height");
    if (declaredWidth < 0 || declaredWidth > kMaxTileMapSide || declaredHeight < 0 ||
        declaredHeight > kMaxTileMapSide)
    {
        KW50::LogWrite(str::Format("Tile map %s declares the size %d x %d, outside 0 to %d; it is refused.",
                                   name.CStr(), declaredWidth, declaredHeight, kMaxTileMapSide));
        return false;
    }
    // Written only once both sides have passed, so a refused size leaves the caller's values as
    // they were.
    width = declaredWidth;
    height = declaredHeight;
    return true;
}

// A missing or empty attribute gives -1, which keeps it apart from a real id of 0.
int32_t IdAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text && *text ? TextToInt(text) : -1;
}

// Any number but 0 sets the mark, unlike TrueAttribute, which wants the word itself.
bool MarkAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text && *text && TextToInt(text) != 0;
}

// "true" in any letter case; "1" and everything else is false.
bool TrueAttribute(const TiXmlElement& element, const char* name)
{
    return EqualsIgnoringCase(element.Attribute(name), kTrueText);
}

// The layer an attribute names ("layer2_floor" is layer 2, "Layer" layer 0), or false for another attribute.
bool LayerOfAttribute(const char* attribute, int32_t& layer)
{
    // Guarantees that the loop below stays inside the text. For a name of exactly five letters,
    // the number pointer then rests on the terminating null and the layer is 0.
    if (std::strlen(attribute) < kLayerPrefixLength)
        return false;
    for (size_t i = 0; i < kLayerPrefixLength; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(attribute[i])) != kLayerPrefix[i])
            return false;
    }
    const char* number = attribute + kLayerPrefixLength;
    layer = std::isdigit(static_cast<unsigned char>(*number)) ? TextToInt(number) : 0;
    return true;
}

// A negative offset can lead back to a cell that was already read: its marks are then overwritten,
// while its objects are added to those already there.
void ReadCell(const TiXmlElement& element, tTileMapCell& cell)
{
    cell.insideId = IdAttribute(element, "insideID");
    cell.teleportId = IdAttribute(element, "teleportID");
    cell.ufoWallOutside = MarkAttribute(element, "ufoWallOutside");
    cell.ufoWallInside = MarkAttribute(element, "ufoWallInside");
    cell.ufoWallInternal = MarkAttribute(element, "ufoWallInternal");
    cell.ufoRoof = MarkAttribute(element, "ufoRoof");
    cell.isEscapeTeleporter = MarkAttribute(element, "escapeTeleporter");
    const char* vaskPoint = element.Attribute("vaskPoint");
    // A vaskPoint with text takes precedence; spawnPoint is read only without it.
    cell.spawnPoint = vaskPoint && *vaskPoint ? TextToInt(vaskPoint) : IdAttribute(element, "spawnPoint");
    cell.vehiclePoint = IdAttribute(element, "vaskVehiclePoint");
    cell.isTargetPoint = TrueAttribute(element, "targetPoint");
    cell.isCmdRoomPoint = TrueAttribute(element, "cmdRoomPoint");

    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    // Attributes are taken in file order, and several may name the same layer: "layer" and
    // "layer0" both add to layer 0. An empty value places nothing, and a name without a definition
    // is dropped without creating a layer entry.
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
    {
        int32_t layer = 0;
        if (!LayerOfAttribute(attribute->Name(), layer) || !*attribute->Value())
            continue;
        const CSpectre* spectre = definitions ? definitions->Get(attribute->Value()) : nullptr;
        if (spectre)
            cell.layers[layer].push_back(spectre);
    }
}

// A row or column moved on by an offset, held far enough within the integers that the next offset cannot
// wrap it: offsets that add up beyond any map only place the rest outside it.
int32_t AddOffset(int32_t at, int32_t offset)
{
    // The sum is made in 64 bits and held within 2^30 either way, which leaves room for the
    // callers' increment. A row at 2^30 with an offset of 2147483647 stays at 2^30.
    constexpr int64_t kFar = int64_t{1} << 30;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{at} + offset, -kFar, kFar));
}

void ReadLevel(const TiXmlElement& levelElement, tTileMapLevel& level, const CTileMap& map, const str& path)
{
    int32_t row = 0;
    for (const TiXmlElement* rowElement = levelElement.FirstChildElement("row"); rowElement;
         rowElement = rowElement->NextSiblingElement("row"))
    {
        // The offset is added to the place after the previous row: two rows with offsets 2 and 0
        // land in rows 2 and 3.
        row = AddOffset(row, IntAttribute(*rowElement, "offset"));
        if (row < 0 || row >= map.height)
        {
            KW50::LogWrite(str::Format("Tile map %s: row %d lies outside its height %d and is ignored.",
                                       path.CStr(), row, map.height));
            // An ignored row still takes up its place, so the rows after it keep their positions,
            // and a negative offset can bring them back inside.
            ++row;
            continue;
        }
        int32_t column = 0;
        for (const TiXmlElement* cellElement = rowElement->FirstChildElement("cell"); cellElement;
             cellElement = cellElement->NextSiblingElement("cell"))
        {
            column = AddOffset(column, IntAttribute(*cellElement, "offset"));
            // Keeps the indices within the grid, which holds only if the level was made with this
            // map's current width and height.
            if (column < 0 || column >= map.width)
                KW50::LogWrite(
                    str::Format("Tile map %s: cell %d of row %d lies outside its width %d and is ignored.",
                                path.CStr(), column, row, map.width));
            else
                ReadCell(*cellElement, level[static_cast<size_t>(row)][static_cast<size_t>(column)]);
            // Counted for ignored cells as well, just as with rows.
            ++column;
        }
        ++row;
    }
}

} // namespace

tTileMapLevel* CTileMap::GetOrAddLevel(int32_t index)
{
    if (index < 0)
        return nullptr;
    // New levels take the width and height of this moment, so both must be set before the first
    // call. Growing the list can move the levels, so a pointer from an earlier call must not be
    // used after a later one.
    while (levels.size() <= static_cast<size_t>(index))
        levels.emplace_back(static_cast<size_t>(height),
                            std::vector<tTileMapCell>(static_cast<size_t>(width)));
    return &levels[static_cast<size_t>(index)];
}

void ReadTileMap(CTileMap& map, const str& name)
{
    const std::string requested = name.CStr();
    // Set before any check, so a map that fails to load still carries its file name; "farm.xml"
    // becomes "farm".
    map.fileName = requested.substr(0, FindIgnoringCase(requested, kMapExtension, false)).c_str();
    if (!CheckTileAssetName(name, "tile map"))
        return;
    TiXmlDocument document;
    const TiXmlElement* root = OpenTileMap(document, name);
    if (!root)
        return;
    map.name = TextAttribute(*root, "name");
    // Must come before the levels, whose grids are made from this size.
    if (!ReadDeclaredSize(*root, name, map.width, map.height))
        return;
    int32_t levelIndex = 0;
    for (const TiXmlElement* levelElement = root->FirstChildElement("level"); levelElement;
         levelElement = levelElement->NextSiblingElement("level"))
    {
        if (levelIndex >= kMaxTileMapLevels)
        {
            KW50::LogWrite(str::Format("Tile map %s has more than %d levels; the rest are skipped.", name.CStr(),
                                       kMaxTileMapLevels));
            break;
        }
        // The index is never negative here, so the pointer is not null. A level element without
        // rows still adds a level of default cells.
        ReadLevel(*levelElement, *map.GetOrAddLevel(levelIndex++), map, name);
    }
}

bool ReadTileMapSize(const str& name, int32_t& width, int32_t& height)
{
    // Has is asked first, so Get is called just for a name the cache already holds, and a question
    // about size does not bring a whole map into it.
    if (CTileMapContainer* maps = CTileMapContainer::GetInstance(); maps && maps->Has(name))
    {
        const CTileMap* map = maps->Get(name);
        width = map->width;
        height = map->height;
        return true;
    }
    if (!CheckTileAssetName(name, "tile map"))
        return false;
    TiXmlDocument document;
    const TiXmlElement* root = OpenTileMap(document, name);
    return root && ReadDeclaredSize(*root, name, width, height);
}

} // namespace Skarvelans
