/*
 * Builds the list of layer slots that a kind of battle can use and fills it with the sub-map
 * placements of a level map. LoadLevelMap checks the file's root and size first, then ResetLayers
 * makes empty slots according to mapMode, which must therefore be set before loading. Each layer
 * of the file is matched to one slot by name, kind, status and orientation, and its usable
 * placements are appended there. A layer without a slot is passed over, and a bad placement costs
 * only itself. Spawn points are read last.
 */
#include "game/groundcombat/controller/maps/CMapLayout.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/DataText.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/controller/maps/MapFolders.h"
#include "game/groundcombat/weapons/TableAttributes.h"
#include "game/model/AircraftType.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstring>

using KW50::str;

namespace Skarvelans
{

namespace
{

using tSlot = tLayerSlot;

constexpr char kMainSlot[] = "main";
constexpr char kHumanSpawnSlot[] = "HumanSpawn";
constexpr char kCommandRoomSlot[] = "AlienCommandRoom";
constexpr char kSpawnTileMapSlot[] = "spawnTileMap";
constexpr char kTargetTileMapSlot[] = "targetTileMap";
constexpr std::array<const char*, 3> kDropshipKeys = {"airplane.human.carrack", "airplane.human.petrel",
                                                      "airplane.human.halberd"};
constexpr std::array<const char*, 7> kUfoKeys = {"airplane.alien.lightscout", "airplane.alien.scout",
                                                 "airplane.alien.corvette",   "airplane.alien.landingship",
                                                 "airplane.alien.cruiser",    "airplane.alien.carrier",
                                                 "airplane.alien.battleship"};
// NE comes first, so a dropship layer without an orientation goes to the NE slot, the first that
// the search in LoadLevelMap meets.
constexpr std::array<int32_t, 4> kOrientations = {tSlot::kOrientationNE, tSlot::kOrientationNW,
                                                  tSlot::kOrientationSE, tSlot::kOrientationSW};
// The four slots share the name "main", so a main layer finds its slot by its kind.
constexpr std::array<int32_t, 4> kMainKinds = {tSlot::kKindBuilding, tSlot::kKindProps, tSlot::kKindWalls,
                                               tSlot::kKindGround};
// A count below this reads as "not given".
constexpr int32_t kNoCount = -1;

struct tNamedValue
{
    const char* name;
    int32_t value;
};

constexpr std::array<tNamedValue, 2> kStatusNames = {
    {{"landed", tSlot::kStatusLanded}, {"crashed", tSlot::kStatusCrashed}}};
constexpr std::array<tNamedValue, 4> kOrientationNames = {{{"NE", tSlot::kOrientationNE},
                                                           {"NW", tSlot::kOrientationNW},
                                                           {"SE", tSlot::kOrientationSE},
                                                           {"SW", tSlot::kOrientationSW}}};
// Kinds of a layer's "type" outside an alien base; other names, and none, are ground.
constexpr std::array<tNamedValue, 3> kKindNames = {
    {{"walls", tSlot::kKindWalls}, {"props", tSlot::kKindProps}, {"building", tSlot::kKindBuilding}}};
// In an alien base only the doors have their own kind.
constexpr char kAlienBaseDoorsType[] = "doors";
// A "doors" layer named "main" therefore lands in the main walls slot of an alien base.
constexpr int32_t kAlienBaseDoorsKind = tSlot::kKindWalls;

// The value of the exactly matching name, or the fallback.
template <size_t Count>
int32_t ValueOfName(const char* text, const std::array<tNamedValue, Count>& table, int32_t fallback)
{
    if (!text)
        return fallback;
    for (const tNamedValue& entry : table)
    {
        // The match is case-sensitive: "NE" is found, "ne" takes the fallback.
        if (std::strcmp(text, entry.name) == 0)
            return entry.value;
    }
    return fallback;
}

int32_t LayerKind(const char* type, int32_t mapMode)
{
    // The same type reads differently by mode: "props" is ground in an alien base, and "doors" is
    // ground anywhere else.
    if (mapMode == CMapLayout<tSubmapBase>::kModeAlienBase)
        return type && std::strcmp(type, kAlienBaseDoorsType) == 0 ? kAlienBaseDoorsKind : tSlot::kKindGround;
    return ValueOfName(type, kKindNames, tSlot::kKindGround);
}

// An integer attribute that must be present; fallback when it is missing.
int32_t RequiredInt(const TiXmlElement& element, const char* name, int32_t fallback)
{
    const char* text = element.Attribute(name);
    // Callers pass a fallback they can recognise: -1 fails the size check and, for the unit
    // counts, means not given.
    return text ? TextToInt(text) : fallback;
}

tSlot MakeSlot(const char* name, int32_t kind, int32_t status = tSlot::kStatusNone,
               int32_t orientation = tSlot::kOrientationNone)
{
    tSlot slot;
    slot.name = name;
    slot.kind = kind;
    slot.status = status;
    slot.orientation = orientation;
    return slot;
}

void AddUfoSlots(std::vector<tSlot>& slots, const str& key)
{
    // Two slots for one key, told apart by status; a UFO layer whose status is neither "landed"
    // nor "crashed" matches neither.
    slots.push_back(MakeSlot(key.CStr(), tSlot::kKindGround, tSlot::kStatusLanded));
    slots.push_back(MakeSlot(key.CStr(), tSlot::kKindGround, tSlot::kStatusCrashed));
}

// The alien craft of the campaign's aircraft table that the fixed UFO keys leave out, in table order: their
// crash and landing sites need slots too, or no level map could ever hold them.
std::vector<str> FurtherUfoKeys()
{
    std::vector<str> keys;
    const Game* game = GetCurrentGame();
    if (!game)
        return keys;
    for (const AircraftType& type : game->aircraftTypes)
    {
        if (!type.IsAlien())
            continue;
        const str& key = type.GetName();
        // A key already fixed or collected is left out, since the slot search stops at the first
        // match and a second pair would stay empty.
        const bool fixed = std::any_of(kUfoKeys.begin(), kUfoKeys.end(),
                                       [&key](const char* ufoKey) { return key == str(ufoKey); });
        // A copy of its own: the loader thread keeps no text of the campaign's table.
        if (!fixed && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(str(key.CStr()));
    }
    return keys;
}

template <class TSubmap>
bool ReachesIntoMap(const TSubmap& placement, int32_t mapWidth, int32_t mapHeight)
{
    // The rectangle must overlap the map by at least one tile. On a map 50 wide, left -10 with
    // width 10 has its right edge at 0 and is outside; width 11 covers column 0 and counts; left
    // 50 is outside.
    return placement.left < mapWidth && placement.top < mapHeight && placement.left + placement.width > 0 &&
           placement.top + placement.height > 0;
}

} // namespace

template <class TSubmap>
void CMapLayout<TSubmap>::ResetLayers(int32_t mapWidth, int32_t mapHeight)
{
    // The slots of an earlier map go first, with their placements, so a layout can be loaded again
    // without mixing two maps.
    layerSlots.clear();
    width = mapWidth;
    height = mapHeight;
    numberOfCivilians = kNoCount;
    numberOfFriendlyAI = kNoCount;
    turnsBeforeRavagerSpawn = 0;

    // Every mode gets these four; a mode outside the cases below has no others.
    for (int32_t kind : kMainKinds)
        layerSlots.push_back(MakeSlot(kMainSlot, kind));
    switch (mapMode)
    {
    case kModeAlienBase:
        layerSlots.push_back(MakeSlot(kHumanSpawnSlot, tSlot::kKindGround));
        layerSlots.push_back(MakeSlot(kCommandRoomSlot, tSlot::kKindGround));
        break;
    case kModeFinalMission:
        layerSlots.push_back(MakeSlot(kSpawnTileMapSlot, tSlot::kKindGround));
        layerSlots.push_back(MakeSlot(kTargetTileMapSlot, tSlot::kKindGround));
        break;
    // With the four main slots this makes 4 + 3 x 4 + 7 x 2 = 30 slots, plus two for each further
    // alien craft of the campaign.
    case kModeUfoSite:
        for (const char* key : kDropshipKeys)
        {
            for (int32_t orientation : kOrientations)
                layerSlots.push_back(MakeSlot(key, tSlot::kKindGround, tSlot::kStatusNone, orientation));
        }
        for (const char* key : kUfoKeys)
            AddUfoSlots(layerSlots, key);
        for (const str& key : FurtherUfoKeys())
            AddUfoSlots(layerSlots, key);
        break;
    default:
        break;
    }
}

template <class TSubmap>
bool CMapLayout<TSubmap>::LoadLevelMap(const str& name)
{
    const str path = JoinMapPath({kMapsFolder, name + kMapFileExtension});
    TiXmlDocument document;
    if (!KW50::LoadXmlDocument(document, path))
        return false;
    const TiXmlElement* root = document.FirstChildElement("levelmap");
    if (!root)
    {
        KW50::LogWrite(str::Format("Level map %s has no levelmap element; it is skipped.", path.CStr()));
        return false;
    }
    const int32_t mapWidth = RequiredInt(*root, "width", -1);
    const int32_t mapHeight = RequiredInt(*root, "height", -1);
    if (mapWidth <= 0 || mapHeight <= 0 || mapWidth > kMaxMapSide || mapHeight > kMaxMapSide)
    {
        KW50::LogWrite(
            str::Format("Level map %s gives the size %d x %d, not 1 to %d tiles a side; it is skipped.",
                        path.CStr(), mapWidth, mapHeight, kMaxMapSide));
        return false;
    }

    // The layout is unchanged up to here, so a load that answers false leaves the previous map in
    // place. The reset must come before the layers are read, as they are matched against its slots
    // and tested against its size.
    ResetLayers(mapWidth, mapHeight);
    defaultSpectre = TextAttribute(*root, "defaultSpectre");
    // Any negative count becomes -1, not given: -5 is stored as -1, while 0 stays a real count of
    // none.
    numberOfCivilians = std::max(RequiredInt(*root, "numberOfCivilians", kNoCount), kNoCount);
    numberOfFriendlyAI = std::max(RequiredInt(*root, "numberOfFriendlyAI", kNoCount), kNoCount);
    turnsBeforeRavagerSpawn = std::max(IntAttribute(*root, "turnsBeforeRavagerSpawn"), 0);

    for (const TiXmlElement* layer = root->FirstChildElement("layer"); layer;
         layer = layer->NextSiblingElement("layer"))
    {
        const str layerName = TextAttribute(*layer, "name");
        const int32_t status = ValueOfName(layer->Attribute("status"), kStatusNames, tSlot::kStatusNone);
        const int32_t orientation =
            ValueOfName(layer->Attribute("orientation"), kOrientationNames, tSlot::kOrientationNone);
        const int32_t kind = LayerKind(layer->Attribute("type"), mapMode);
        // A layer without an orientation accepts any; one that names an orientation needs a slot
        // holding the same one, so a main or UFO layer marked "NE" finds no slot and is dropped.
        auto slot =
            std::find_if(layerSlots.begin(), layerSlots.end(),
                         [&](const tSlot& s)
                         {
                             return s.name == layerName && s.status == status && s.kind == kind &&
                                    (orientation == tSlot::kOrientationNone || s.orientation == orientation);
                         });
        // No log line here: a UFO layer in an alien-base map, for instance, is simply skipped.
        if (slot == layerSlots.end())
            continue;
        for (const TiXmlElement* submap = layer->FirstChildElement("submap"); submap;
             submap = submap->NextSiblingElement("submap"))
        {
            TSubmap placement;
            placement.name = TextAttribute(*submap, "name");
            placement.left = IntAttribute(*submap, "left");
            placement.top = IntAttribute(*submap, "top");
            placement.width = IntAttribute(*submap, "width");
            placement.height = IntAttribute(*submap, "height");
            // A placement is a part of the map: one larger than a map, or placed further off it than a map
            // is wide, is no part of it, and its edges would not even be numbers.
            if (placement.width <= 0 || placement.height <= 0 || placement.width > kMaxMapSide ||
                placement.height > kMaxMapSide || std::abs(placement.left) > kMaxMapSide ||
                std::abs(placement.top) > kMaxMapSide)
            {
                KW50::LogWrite(str::Format("Level map %s: the sub-map \"%s\" at %d, %d of %d x %d lies beyond any "
                                           "map; that placement is skipped.",
                                           path.CStr(), placement.name.CStr(), placement.left, placement.top,
                                           placement.width, placement.height));
                continue;
            }
            // A placement that only misses this map's area is dropped without a log line, unlike
            // one beyond any map.
            if (!ReachesIntoMap(placement, width, height))
                continue;
            // The name becomes part of a path: one that could lead out of the map folders is not placed.
            if (!IsMapName(placement.name))
            {
                KW50::LogWrite(str::Format("Level map %s: the sub-map name \"%s\" leads outside the map "
                                           "folders; that placement is skipped.",
                                           path.CStr(), placement.name.CStr()));
                continue;
            }
            // The limit is per slot, so two layers matching one slot share it. The break ends this
            // layer only; the next layer is still read.
            if (slot->placements.size() >= kMaxPlacements)
            {
                KW50::LogWrite(str::Format("Level map %s: the layer \"%s\" has more than %d placements; the "
                                           "rest are skipped.",
                                           path.CStr(), layerName.CStr(), static_cast<int32_t>(kMaxPlacements)));
                break;
            }
            slot->placements.push_back(placement);
        }
    }

    // Runs once the size, the slots and their placements are set.
    ReadSpawnPoints(*root);
    return true;
}

// The member bodies stand in this file, not in a header, so a further sub-map type used with
// CMapLayout needs its own instantiation here, or ResetLayers and LoadLevelMap fail to link for
// it.
template class CMapLayout<tSubmapBase>;

} // namespace Skarvelans
