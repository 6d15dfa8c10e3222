#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/LevelSetup.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/controller/maps/MapFolders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <utility>

using KW50::str;

namespace Skarvelans
{

namespace
{

// The tilesets "arctic" (0) to "finalmission" (10).
constexpr char kAircraftKeySeparator = '.';
constexpr char kChoiceHumanSide[] = "human";
constexpr char kChoiceAlienSide[] = "alien";
constexpr char kChoiceUfoMapsFolder[] = "UFOMaps";
constexpr char kChoiceUfosFolder[] = "ufos";
constexpr char kChoiceCrashedFolder[] = "Crashed";
constexpr char kChoiceLandedFolder[] = "Landed";
constexpr char kChoiceDropshipsFolder[] = "dropships";
// The dropship's folder itself for orientation 0, its sub-folders for NE, NW, SE and SW.
constexpr std::array<const char*, 5> kChoiceOrientationFolders = {"", "NE", "NW", "SE", "SW"};
constexpr char kChoiceBaseMapsFolder[] = "BaseMaps";
constexpr char kChoiceSpawnMapsFolder[] = "SpawnMaps";
constexpr char kChoiceHumanSpawnSlot[] = "HumanSpawn";
constexpr char kChoiceCommandRoomSlot[] = "AlienCommandRoom";
constexpr char kChoiceFinalMissionFolder[] = "finalmission";
constexpr char kChoiceSpawnMapName[] = "spawnTileMap";
constexpr char kChoiceTargetMapName[] = "targetTileMap";
// A UFO key naming an alien base is its own folder of town level maps.
constexpr char kChoiceAlienBaseKeyPart[] = "alienbase";

using tDropshipLists = std::array<std::vector<tSubmapBase>, kChoiceOrientationFolders.size()>;

// A set-up map name without a final ".xml" (kept whole when that would leave nothing).
str SetupMapNameWithoutXml(const str& name)
{
    const char* text = name.CStr();
    const char* found = nullptr;
    for (const char* at = std::strstr(text, kMapFileExtension); at;
         at = std::strstr(at + 1, kMapFileExtension))
        found = at;
    if (!found || found == text)
        return name;
    return str(text, static_cast<int32_t>(found - text));
}

// Whether the rectangles at (ax, ay) and (bx, by) of the sizes of the two entries overlap.
bool SetupRectanglesOverlap(int32_t ax, int32_t ay, const tSubmapBase& a, int32_t bx, int32_t by,
                            const tSubmapBase& b)
{
    return ax + a.width > bx && ax < bx + b.width && ay + a.height > by && ay < by + b.height;
}

// Keeps a set-up position on the map: below -1 it becomes 0, beyond limit the limit.
int32_t ChoiceClampSetupPosition(int32_t value, int32_t limit)
{
    if (value < -1)
        value = 0;
    return value > limit ? limit : value;
}

bool ChoiceSameSizeAs(const tSubmapBase& a, const tSubmapBase& b)
{
    return a.width == b.width && a.height == b.height;
}

size_t ChoiceDrawIndex(KW50::TMersenneTwister& random, size_t count)
{
    return std::min(static_cast<size_t>(random.NextDouble() * static_cast<double>(count)), count - 1);
}

// The folder's maps when there is at least one and all have one size; else an empty list and false.
bool ChoiceScanUsableCandidates(std::vector<tSubmapBase>& candidates, const str& folder)
{
    if (CMapLoader::ScanFolderMaps(candidates, folder) && !candidates.empty() &&
        CMapLoader::VariantsSameSize(candidates))
        return true;
    candidates.clear();
    return false;
}

const tLayerSlot* ChoiceFirstSlotNamed(const std::vector<tLayerSlot>& slots, const char* name)
{
    for (const tLayerSlot& slot : slots)
        if (slot.name == str(name))
            return &slot;
    return nullptr;
}

// Slots drawn at random, each dropped unless it has the key's name and a place; -1 when none has.
int32_t ChoiceDrawSlotNamed(KW50::TMersenneTwister& random, const std::vector<tLayerSlot>& slots,
                            const str& key)
{
    std::vector<int32_t> left(slots.size());
    std::iota(left.begin(), left.end(), 0);
    while (!left.empty())
    {
        const size_t drawn = ChoiceDrawIndex(random, left.size());
        const tLayerSlot& slot = slots[static_cast<size_t>(left[drawn])];
        if (slot.name == key && !slot.placements.empty())
            return left[drawn];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(drawn));
    }
    return -1;
}

// Pairs of places drawn at random until one whose rectangles lie apart; false when every pair overlaps.
bool ChoiceDrawPlacesApart(KW50::TMersenneTwister& random, const std::vector<tSubmapBase>& first,
                           const std::vector<tSubmapBase>& second, tSubmapBase& firstPlace,
                           tSubmapBase& secondPlace)
{
    // The pairs are drawn as from a list of every pair in order, a failed one struck out, without making the
    // list: a count tree over the pairs finds the drawn one among those left, in memory linear in the pairs
    // and time logarithmic per draw (a mod's slots may hold a thousand placements each).
    const size_t total = first.size() * second.size();
    std::vector<uint32_t> tree(total + 1);
    for (size_t i = 1; i <= total; ++i)
        tree[i] = static_cast<uint32_t>(i & (~i + 1));
    size_t highBit = 1;
    while (highBit * 2 <= total)
        highBit *= 2;
    for (size_t left = total; left > 0; --left)
    {
        // The position of the drawn pair among those left, 0-based, found by descending the tree.
        size_t rank = ChoiceDrawIndex(random, left);
        size_t at = 0;
        for (size_t step = highBit; step > 0; step /= 2)
        {
            if (at + step <= total && tree[at + step] <= rank)
            {
                at += step;
                rank -= tree[at];
            }
        }
        const tSubmapBase& a = first[at / second.size()];
        const tSubmapBase& b = second[at % second.size()];
        if (!SetupRectanglesOverlap(a.left, a.top, a, b.left, b.top, b))
        {
            firstPlace = a;
            secondPlace = b;
            return true;
        }
        for (size_t i = at + 1; i <= total; i += i & (~i + 1))
            --tree[i];
    }
    return false;
}

// The dropship's folder and its orientation sub-folders; false for a key not of the human side or a
// folder that itself holds no usable maps.
bool ChoiceScanDropshipLists(CMapLoader& loader, const str& dropshipKey, tDropshipLists& lists)
{
    int32_t side = -1;
    str name;
    if (!CMapLoader::ParseAircraftKey(dropshipKey, side, name) || side != CMapLoader::kSideHuman ||
        !CMapLoader::IsSafeMapFolderName(name, "dropship kind"))
        return false;
    loader.dropshipPath = JoinMapPath({kChoiceDropshipsFolder, name});
    for (size_t orientation = 0; orientation < lists.size(); ++orientation)
        ChoiceScanUsableCandidates(
            lists[orientation], JoinMapPath({loader.dropshipPath, kChoiceOrientationFolders[orientation]}));
    loader.dropshipOrientation = tLayerSlot::kOrientationNone;
    loader.dropshipCandidates = lists[0];
    return !lists[0].empty();
}

// A dropship slot of the loaded level map drawn at random, with the maps of its orientation (the folder's
// own, orientation 0, when that sub-folder has none); null when none is drawn or its first place is not of
// the maps' size.
const tLayerSlot* ChoiceDrawDropshipSlot(CMapLoader& loader, const str& dropshipKey,
                                         const tDropshipLists& lists)
{
    const int32_t index = ChoiceDrawSlotNamed(loader.random, loader.layerSlots, dropshipKey);
    if (index < 0)
        return nullptr;
    const tLayerSlot& slot = loader.layerSlots[static_cast<size_t>(index)];
    const bool turned = slot.orientation > tLayerSlot::kOrientationNone &&
                        slot.orientation < static_cast<int32_t>(lists.size()) &&
                        !lists[static_cast<size_t>(slot.orientation)].empty();
    loader.dropshipOrientation = turned ? slot.orientation : tLayerSlot::kOrientationNone;
    loader.dropshipCandidates = lists[static_cast<size_t>(loader.dropshipOrientation)];
    if (loader.dropshipCandidates.empty() ||
        !ChoiceSameSizeAs(slot.placements.front(), loader.dropshipCandidates.front()))
        return nullptr;
    return &slot;
}

// Whether the slot has places, the first of the size given.
bool ChoiceSlotFits(const tLayerSlot* slot, const tSubmapBase& size)
{
    return slot && !slot->placements.empty() && ChoiceSameSizeAs(slot->placements.front(), size);
}

// A pair of places apart drawn from the target's slot (UFO, command room, target map) and the squad's
// (dropship, spawn map); the target's and the squad's positions set from it. False when every pair
// overlaps.
bool ChoicePlaceApart(CMapLoader& loader, const tLayerSlot& target, const tLayerSlot& squad)
{
    tSubmapBase targetPlace;
    tSubmapBase squadPlace;
    if (!ChoiceDrawPlacesApart(loader.random, target.placements, squad.placements, targetPlace, squadPlace))
        return false;
    loader.ufoX = targetPlace.left;
    loader.ufoY = targetPlace.top;
    loader.dropshipX = squadPlace.left;
    loader.dropshipY = squadPlace.top;
    return true;
}

} // namespace

int32_t CMapLoader::ResolveTilesetIndex(const str& setupTileset, int32_t missionTilesetIndex,
                                        int32_t ownIndex)
{
    if (setupTileset.IsEmpty())
        return ownIndex;
    int32_t index = kTilesetFarm;
    for (int32_t i = 0; i < kTilesetCount; ++i)
    {
        if (KW50::CompareText(setupTileset.CStr(), GetTilesetName(i).CStr(), true) == 0)
        {
            index = i;
            break;
        }
    }
    // The player's base is only fought over in a base defence: its map needs the base under attack.
    if (index == kTilesetPlayerBase && missionTilesetIndex != kTilesetPlayerBase)
        return ownIndex;
    return index;
}

bool CMapLoader::ParseAircraftKey(const str& key, int32_t& side, str& name)
{
    const char* text = key.CStr();
    const char* first = std::strchr(text, kAircraftKeySeparator);
    if (!first)
        return false;
    const char* second = std::strchr(first + 1, kAircraftKeySeparator);
    if (!second)
        return false;
    const str sideWord(first + 1, static_cast<int32_t>(second - first - 1));
    if (sideWord == str(kChoiceHumanSide))
        side = kSideHuman;
    else if (sideWord == str(kChoiceAlienSide))
        side = kSideAlien;
    else
        return false;
    name = str(second + 1);
    return true;
}

bool CMapLoader::IsSafeMapFolderName(const str& name, const char* what)
{
    const char* text = name.CStr();
    if (!std::strstr(text, "..") && text[0] != '/' && !std::strchr(text, '\\'))
        return true;
    KW50::LogWrite(
        str::Format("Map choice: the %s \"%s\" is refused as a map folder name (it holds \"..\", a "
                    "backslash or a leading \"/\").",
                    what, text));
    return false;
}

bool CMapLoader::ListLevelMaps(std::vector<str>& names, const str& folder)
{
    if (folder.IsEmpty() || !IsSafeMapFolderName(folder, "level-map folder"))
        return false;
    names.clear();
    return ListXmlFiles(JoinMapPath({kMapsFolder, folder}), names);
}

bool CMapLoader::ListUfoLevelMaps(std::vector<str>& names, const str& ufoFolder, const str& tileset)
{
    if (ufoFolder.IsEmpty() || !IsSafeMapFolderName(ufoFolder, "UFO kind") ||
        !IsSafeMapFolderName(tileset, "tileset"))
        return false;
    names.clear();
    return ListXmlFiles(JoinMapPath({kMapsFolder, tileset, kChoiceUfoMapsFolder, ufoFolder}), names);
}

bool CMapLoader::ChooseLevelMap(const str& folder, std::vector<str>& names, const tLevelSetup* setup,
                                int32_t tilesetIndex, const std::function<bool()>& fits)
{
    int32_t setupIndex = -1;
    if (setup && setup->mapName.IsNotEmpty())
    {
        const str wanted = SetupMapNameWithoutXml(setup->mapName);
        const auto found = std::find(names.begin(), names.end(), wanted);
        if (found != names.end())
            setupIndex = static_cast<int32_t>(found - names.begin());
    }
    CGroundCombat* combat = CGroundCombat::GetInstance();
    while (!names.empty())
    {
        const int32_t count = static_cast<int32_t>(names.size());
        int32_t index = setupIndex;
        setupIndex = -1;
        if (index < 0)
            index = combat ? combat->PickMapIndex(tilesetIndex, names, random) : -1;
        // Without the controller's recently-used lists (or with a tileset outside them) a plain draw.
        if (index < 0 || index >= count)
            index = std::min(static_cast<int32_t>(random.NextDouble() * count), count - 1);
        const str& name = names[static_cast<size_t>(index)];
        if (LoadLevelMap(JoinMapPath({folder, name})))
        {
            if (setup)
            {
                ApplySetupPositions(*setup);
                if (dropshipX != -1 || (hasUfo && ufoX != -1))
                    return true;
            }
            if (fits())
                return true;
        }
        names.erase(names.begin() + index);
    }
    dropshipX = -1;
    dropshipY = -1;
    ufoX = -1;
    ufoY = -1;
    return false;
}

void CMapLoader::ApplySetupPositions(const tLevelSetup& setup)
{
    const tSubmapBase noCandidate;
    const tSubmapBase& dropship = dropshipCandidates.empty() ? noCandidate : dropshipCandidates.front();
    const tSubmapBase& ufo = ufoCandidates.empty() ? noCandidate : ufoCandidates.front();
    dropshipX = ChoiceClampSetupPosition(setup.spawnMapX, width - dropship.width);
    dropshipY = ChoiceClampSetupPosition(setup.spawnMapY, height - dropship.height);
    if (hasUfo)
    {
        ufoX = ChoiceClampSetupPosition(setup.targetMapX, width - ufo.width);
        ufoY = ChoiceClampSetupPosition(setup.targetMapY, height - ufo.height);
    }
    if (dropshipX != -1 && dropshipY != -1 && ufoX != -1 && ufoY != -1 &&
        SetupRectanglesOverlap(dropshipX, dropshipY, dropship, ufoX, ufoY, ufo))
    {
        dropshipX = -1;
        dropshipY = -1;
        ufoX = -1;
        ufoY = -1;
    }
}

bool CMapLoader::ChooseUfoSiteMap(const str& tileset, const str& ufoKey, int32_t status,
                                  const str& dropshipKey, const tLevelSetup* setup, int32_t tilesetIndex)
{
    hasUfo = ufoKey.IsNotEmpty();
    int32_t side = -1;
    str name;
    if (hasUfo && ParseAircraftKey(ufoKey, side, name))
    {
        if (side != kSideAlien || !IsSafeMapFolderName(name, "UFO kind"))
            return false;
        if (status != tLayerSlot::kStatusCrashed)
            status = tLayerSlot::kStatusLanded;
        ufoPath = JoinMapPath(
            {kChoiceUfosFolder,
             status == tLayerSlot::kStatusCrashed ? kChoiceCrashedFolder : kChoiceLandedFolder, name});
        if (!ChoiceScanUsableCandidates(ufoCandidates, ufoPath))
            return false;
    }
    tDropshipLists dropshipLists;
    std::vector<str> names;
    if (!ChoiceScanDropshipLists(*this, dropshipKey, dropshipLists) || !ListLevelMaps(names, tileset))
        return false;
    mapMode = kModeUfoSite;
    auto fits = [&]()
    {
        const tLayerSlot* dropship = ChoiceDrawDropshipSlot(*this, dropshipKey, dropshipLists);
        if (!dropship)
            return false;
        if (!hasUfo)
        {
            const int32_t count = static_cast<int32_t>(dropship->placements.size());
            const tSubmapBase& place =
                dropship->placements[static_cast<size_t>(random.RandRange(0, count - 1))];
            dropshipX = place.left;
            dropshipY = place.top;
            return true;
        }
        const tLayerSlot* ufo = nullptr;
        for (const tLayerSlot& slot : layerSlots)
        {
            if (slot.name == ufoKey && slot.status == status)
            {
                ufo = &slot;
                break;
            }
        }
        return !ufoCandidates.empty() && ChoiceSlotFits(ufo, ufoCandidates.front()) &&
               ChoicePlaceApart(*this, *ufo, *dropship);
    };
    return ChooseLevelMap(tileset, names, setup, tilesetIndex, fits);
}

bool CMapLoader::ChooseMissionMap(const str& ufoKey, const str& tileset, const str& dropshipKey,
                                  const tLevelSetup* setup, int32_t tilesetIndex)
{
    hasUfo = false;
    str ufoFolder;
    str lowered = ufoKey;
    lowered.ToLower();
    int32_t side = -1;
    str name;
    if (lowered.Find(str(kChoiceAlienBaseKeyPart)) >= 0)
        ufoFolder = ufoKey;
    else if (ParseAircraftKey(ufoKey, side, name))
    {
        if (side == kSideHuman)
            return false;
        ufoFolder = name;
    }
    tDropshipLists dropshipLists;
    std::vector<str> names;
    if (!ChoiceScanDropshipLists(*this, dropshipKey, dropshipLists) ||
        !ListUfoLevelMaps(names, ufoFolder, tileset))
        return false;
    mapMode = kModeUfoSite;
    auto fits = [&]()
    {
        const tLayerSlot* dropship = ChoiceDrawDropshipSlot(*this, dropshipKey, dropshipLists);
        if (!dropship)
            return false;
        const tSubmapBase& place = dropship->placements[ChoiceDrawIndex(random, dropship->placements.size())];
        dropshipX = place.left;
        dropshipY = place.top;
        return true;
    };
    return ChooseLevelMap(JoinMapPath({tileset, kChoiceUfoMapsFolder, ufoFolder}), names, setup, tilesetIndex,
                          fits);
}

bool CMapLoader::ChooseAlienBaseMaps(const str& tileset, const str& baseType, const tLevelSetup* setup,
                                     int32_t tilesetIndex)
{
    hasUfo = true;
    if (!IsSafeMapFolderName(baseType, "alien-base type") || !IsSafeMapFolderName(tileset, "tileset"))
        return false;
    const str baseFolder = JoinMapPath({tileset, kChoiceBaseMapsFolder, baseType});
    ufoPath = JoinMapPath({baseFolder, kChoiceCommandRoomSlot});
    dropshipPath = JoinMapPath({tileset, kChoiceSpawnMapsFolder});
    dropshipOrientation = tLayerSlot::kOrientationNone;
    std::vector<str> names;
    if (!ChoiceScanUsableCandidates(ufoCandidates, ufoPath) ||
        !ChoiceScanUsableCandidates(dropshipCandidates, dropshipPath) || !ListLevelMaps(names, baseFolder))
        return false;
    mapMode = kModeAlienBase;
    auto fits = [&]()
    {
        const tLayerSlot* spawn = ChoiceFirstSlotNamed(layerSlots, kChoiceHumanSpawnSlot);
        const tLayerSlot* room = ChoiceFirstSlotNamed(layerSlots, kChoiceCommandRoomSlot);
        return ChoiceSlotFits(spawn, dropshipCandidates.front()) &&
               ChoiceSlotFits(room, ufoCandidates.front()) && ChoicePlaceApart(*this, *room, *spawn);
    };
    return ChooseLevelMap(baseFolder, names, setup, tilesetIndex, fits);
}

bool CMapLoader::ChooseFinalMissionMaps(const tLevelSetup* setup)
{
    ufoPath = kChoiceFinalMissionFolder;
    dropshipPath = kChoiceFinalMissionFolder;
    tSubmapBase target;
    tSubmapBase spawn;
    hasUfo = MakeSubmapEntry(
        JoinMapPath({kChoiceFinalMissionFolder, str(kChoiceTargetMapName) + kMapFileExtension}), target);
    ufoCandidates.clear();
    if (hasUfo)
        ufoCandidates.push_back(target);
    if (!MakeSubmapEntry(
            JoinMapPath({kChoiceFinalMissionFolder, str(kChoiceSpawnMapName) + kMapFileExtension}), spawn))
        return false;
    dropshipCandidates = {spawn};
    dropshipOrientation = tLayerSlot::kOrientationNone;
    mapMode = kModeFinalMission;
    // There is one final mission map and it enters no recently-used list.
    if (!LoadLevelMap(JoinMapPath({kChoiceFinalMissionFolder, kChoiceFinalMissionFolder})))
        return false;
    if (setup)
    {
        ApplySetupPositions(*setup);
        if (dropshipX != -1 || (hasUfo && ufoX != -1))
            return true;
    }
    const tLayerSlot* spawnSlot = ChoiceFirstSlotNamed(layerSlots, kChoiceSpawnMapName);
    if (!ChoiceSlotFits(spawnSlot, spawn))
        return false;
    if (!hasUfo)
    {
        const tSubmapBase& place =
            spawnSlot->placements[ChoiceDrawIndex(random, spawnSlot->placements.size())];
        dropshipX = place.left;
        dropshipY = place.top;
        return true;
    }
    const tLayerSlot* targetSlot = ChoiceFirstSlotNamed(layerSlots, kChoiceTargetMapName);
    return ChoiceSlotFits(targetSlot, target) && ChoicePlaceApart(*this, *targetSlot, *spawnSlot);
}

} // namespace Skarvelans
