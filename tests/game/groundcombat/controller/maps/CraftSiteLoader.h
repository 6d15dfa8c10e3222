#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Skarvelans
{

// A craft's slot in a level map: its key, and its status (UFO) or orientation (dropship).
struct tCraftSlot
{
    std::string key;
    int32_t status = tLayerSlot::kStatusNone;
    int32_t orientation = tLayerSlot::kOrientationNone;
};

// The first slot of the craft that has places; null when there is none.
inline const tLayerSlot* FindCraftSlot(const CMapLoader& loader, const tCraftSlot& craft)
{
    for (const tLayerSlot& slot : loader.layerSlots)
        if (slot.name == craft.key.c_str() && slot.status == craft.status &&
            slot.orientation == craft.orientation && !slot.placements.empty())
            return &slot;
    return nullptr;
}

// The craft slots of the loaded level map that have places, UFOs and dropships apart.
inline void ListCraftSlots(const CMapLoader& loader, std::vector<tCraftSlot>& ufos,
                           std::vector<tCraftSlot>& dropships)
{
    for (const tLayerSlot& slot : loader.layerSlots)
    {
        const std::string name = slot.name.CStr();
        if (slot.placements.empty() || name.rfind("airplane.", 0) != 0)
            continue;
        if (name.rfind("airplane.alien.", 0) == 0)
            ufos.push_back({name, slot.status, tLayerSlot::kOrientationNone});
        else
            dropships.push_back({name, tLayerSlot::kStatusNone, slot.orientation});
    }
}

inline bool Overlap(const tSubmapBase& a, const tSubmapBase& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// Readies a loaded level map for assembly as the map choice leaves it for a UFO site: the craft folders
// of the keys ("airplane.<side>.<name>") scanned into the candidates, the dropship's orientation folder
// used when it holds maps, and both crafts at the first pair of their slots' places that do not overlap.
// An empty UFO key is a site without a UFO. False when a slot, a folder's maps or such a pair is missing.
inline bool PrepareCraftSite(CMapLoader& loader, const tCraftSlot& ufo, const tCraftSlot& dropship)
{
    static const char* const kOrientationFolders[] = {"", "/NE", "/NW", "/SE", "/SW"};
    const auto craftName = [](const std::string& key)
    { return key.substr(key.find('.', key.find('.') + 1) + 1); };

    const tLayerSlot* dropshipSlot = FindCraftSlot(loader, dropship);
    if (!dropshipSlot)
        return false;
    loader.dropshipPath = ("dropships/" + craftName(dropship.key)).c_str();
    loader.dropshipOrientation = dropship.orientation;
    if (!CMapLoader::ScanFolderMaps(loader.dropshipCandidates,
                                    loader.dropshipPath + kOrientationFolders[dropship.orientation]) ||
        loader.dropshipCandidates.empty())
    {
        loader.dropshipOrientation = tLayerSlot::kOrientationNone;
        CMapLoader::ScanFolderMaps(loader.dropshipCandidates, loader.dropshipPath);
    }
    if (loader.dropshipCandidates.empty())
        return false;

    loader.hasUfo = !ufo.key.empty();
    if (!loader.hasUfo)
    {
        loader.dropshipX = dropshipSlot->placements.front().left;
        loader.dropshipY = dropshipSlot->placements.front().top;
        return true;
    }
    const tLayerSlot* ufoSlot = FindCraftSlot(loader, ufo);
    if (!ufoSlot)
        return false;
    const char* statusFolder = ufo.status == tLayerSlot::kStatusCrashed ? "ufos/Crashed/" : "ufos/Landed/";
    loader.ufoPath = (statusFolder + craftName(ufo.key)).c_str();
    if (!CMapLoader::ScanFolderMaps(loader.ufoCandidates, loader.ufoPath) || loader.ufoCandidates.empty())
        return false;
    for (const tSubmapBase& ufoPlace : ufoSlot->placements)
    {
        for (const tSubmapBase& dropshipPlace : dropshipSlot->placements)
        {
            if (Overlap(ufoPlace, dropshipPlace))
                continue;
            loader.ufoX = ufoPlace.left;
            loader.ufoY = ufoPlace.top;
            loader.dropshipX = dropshipPlace.left;
            loader.dropshipY = dropshipPlace.top;
            return true;
        }
    }
    return false;
}

} // namespace Skarvelans
