#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/combatwindow/tSetupAlien.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// One soldier that a level set-up file places instead of the squad's own, with the equipment by item name.
struct tSetupSoldier
{
    KW50::str name;
    KW50::str primaryWeapon;
    KW50::str secondaryWeapon;
    KW50::str armour;
    std::vector<KW50::str> beltItems;
    std::vector<KW50::str> backpackItems;
};

// A battle fixed in advance by a level set-up file: the tileset and level map, where the squad and the target
// sub-maps go, the dropship, UFO and alien base, and the aliens and soldiers to place. Empty strings and -1
// positions leave the choice to the random map choice and unit creation.
struct tLevelSetup
{
    static constexpr int32_t kUfoNone = 0;
    static constexpr int32_t kUfoLanded = 1;
    static constexpr int32_t kUfoCrashed = 2;

    KW50::str tileset;
    KW50::str mapName;
    KW50::str dropshipType;
    KW50::str ufoType;
    int32_t ufoLandStatus = kUfoNone;
    KW50::str alienBase;
    int32_t spawnMapX = -1;
    int32_t spawnMapY = -1;
    int32_t targetMapX = -1;
    int32_t targetMapY = -1;
    std::vector<tSetupAlien> aliens;
    std::vector<tSetupSoldier> soldiers;
};

// The level set-up file of a battle: the quick battle's own when the game was started for one, the final
// mission's for its tileset, else the general one (which, while it exists, fixes every other battle).
const char* LevelSetupFileName(bool quickBattle, int32_t tilesetIndex);

// Reads the file into the record; false, leaving the record as it was, when the file is missing, cannot be
// parsed or its first element is not "LevelSetup". A missing "Map" or "SpawnTarget" empties its fields, a
// missing "AlienBase" keeps the name; the file's aliens replace the list, its soldiers are appended.
bool ReadLevelSetupFile(const KW50::str& fileName, tLevelSetup& setup);

} // namespace Skarvelans
