#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/LevelSetup.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/controller/maps/MapFolders.h"

#include <algorithm>
#include <cstring>

using KW50::str;

namespace Skarvelans
{

namespace
{

// The tilesets "arctic" (0) to "finalmission" (10).
constexpr int32_t kChoiceTilesetCount = 11;
constexpr int32_t kChoiceFarmTileset = 1;
constexpr int32_t kChoicePlayerBaseTileset = 7;
constexpr char kAircraftKeySeparator = '.';
constexpr char kHumanSide[] = "human";
constexpr char kAlienSide[] = "alien";
constexpr char kUfoMapsFolder[] = "UFOMaps";

// A set-up map name without a final ".xml" (kept whole when that would leave nothing).
str SetupMapNameWithoutXml(const str& name)
{
    const char* text = name.CStr();
    const char* found = nullptr;
    for (const char* at = std::strstr(text, kMapFileExtension); at; at = std::strstr(at + 1, kMapFileExtension))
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
int32_t ClampSetupPosition(int32_t value, int32_t limit)
{
    if (value < -1)
        value = 0;
    return value > limit ? limit : value;
}

} // namespace

int32_t CMapLoader::ResolveTilesetIndex(const str& setupTileset, int32_t missionTilesetIndex, int32_t ownIndex)
{
    if (setupTileset.IsEmpty())
        return ownIndex;
    int32_t index = kChoiceFarmTileset;
    for (int32_t i = 0; i < kChoiceTilesetCount; ++i)
    {
        if (KW50::CompareText(setupTileset.CStr(), GetTilesetName(i).CStr(), true) == 0)
        {
            index = i;
            break;
        }
    }
    // The player's base is only fought over in a base defence: its map needs the base under attack.
    if (index == kChoicePlayerBaseTileset && missionTilesetIndex != kChoicePlayerBaseTileset)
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
    if (sideWord == str(kHumanSide))
        side = kSideHuman;
    else if (sideWord == str(kAlienSide))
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
    KW50::LogWrite(str::Format("Map choice: the %s \"%s\" is refused as a map folder name (it holds \"..\", a "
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
    return ListXmlFiles(JoinMapPath({kMapsFolder, tileset, kUfoMapsFolder, ufoFolder}), names);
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
    dropshipX = ClampSetupPosition(setup.spawnMapX, width - dropship.width);
    dropshipY = ClampSetupPosition(setup.spawnMapY, height - dropship.height);
    if (hasUfo)
    {
        ufoX = ClampSetupPosition(setup.targetMapX, width - ufo.width);
        ufoY = ClampSetupPosition(setup.targetMapY, height - ufo.height);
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

} // namespace Skarvelans
