#pragma once

#include "engine/foundation/str.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace Skarvelans
{

// Orders texts byte by byte, whatever collation the engine's own string comparison uses: keys read from
// data files must never fold together.
struct TextOrder
{
    bool operator()(const KW50::str& a, const KW50::str& b) const
    {
        return std::strcmp(a.CStr(), b.CStr()) < 0;
    }
};

// A possible part of an alien craft's cargo: between minimum and maximum units of an item.
struct CargoEntry
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    KW50::str item;
};

// An aircraft or alien craft type: one row of the aircraft table, held by value in the campaign. Craft
// copy what they need at construction, except the count and the cargo, which they use in place.
class AircraftType
{
public:
    // An aircraft has four weapon slots: its default loadout holds at most that many names.
    static constexpr int32_t kWeaponSlotCount = 4;
    static constexpr int32_t kGridValueCount = 6;
    // Four x, y pairs.
    static constexpr int32_t kPositionValueCount = 8;

    // Cargo of one column (a kind of mission), by race.
    using CargoByRace = std::map<KW50::str, std::vector<CargoEntry>, TextOrder>;

    // A type whose name holds "alien" in any case is an alien craft: it carries cargo and its speed and
    // range do not follow the campaign's difficulty.
    static bool IsAlienTypeName(const KW50::str& typeName);
    bool IsAlien() const { return IsAlienTypeName(name); }

    const KW50::str& GetName() const { return name; }

    KW50::str name = "undefined";
    int32_t hitPoints = 1;
    int32_t armour = 1;
    // The full tank and the top speed as the campaign's difficulty scales them (alien craft: as the table
    // gives them).
    int32_t range = 1;
    int32_t topSpeed = 1;
    // The table's own values, from which every difficulty scales again.
    int32_t tableRange = 1;
    int32_t tableTopSpeed = 1;
    int32_t acceleration = 1;
    int32_t turnRate = 1;
    int32_t cannons = 1;
    int32_t normalWeapons = 1;
    int32_t heavyWeapons = 1;
    int32_t superheavyWeapons = 1;
    int32_t soldiers = 1;
    int32_t vehicles = 1;
    // The craft of this type made so far; kept and saved by the campaign.
    int32_t count = 0;
    int32_t radarRange = 1;
    float radarChance = 0.5f;
    int32_t upkeep = 1;
    float length = 1.0f;
    float width = 1.0f;
    float weight = 1.0f;
    KW50::str powerPlant = "undefined";
    KW50::str airframe = "undefined";
    float serviceCeiling = 1.0f;
    KW50::str image;
    KW50::str acImage;
    int32_t selectionSize = 100;
    bool canEvade = false;
    float weaponLockMod = 1.0f;
    float rotationAcc = 1.0f;
    bool spawnCrashsite = true;
    bool canLand = false;
    bool buyable = false;
    int32_t combatArea = 40;
    int32_t shotDownBonus = 0;
    // Read by the aircraft code when a craft of this type is beaten.
    KW50::str onWinAgainst;
    int32_t autoresolveStrength = 0;
    int32_t airstrikeValue = 0;
    KW50::str seqBackground = "ui_screens/ui_soldierequip/carrack";
    // Aircraft weapon names, one per slot; an empty name leaves its slot empty.
    std::vector<KW50::str> loadout;
    // Where the troop bay is drawn (four values) and its size in cells (two).
    std::array<int32_t, kGridValueCount> grid = {};
    std::array<int32_t, kPositionValueCount> weaponPositions = {};
    std::array<float, kPositionValueCount> slotPositions = {};
    // Alien craft only: cargo column name -> race -> entries.
    std::map<KW50::str, CargoByRace, TextOrder> cargo;
};

} // namespace Skarvelans
