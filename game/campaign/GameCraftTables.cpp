// The aircraft and vehicle type tables of the campaign, with the cargo of the alien craft and the
// difficulty scaling of the human aircraft.

#include "engine/foundation/Log.h"
#include "engine/foundation/Rounding.h"
#include "game/campaign/DataText.h"
#include "game/campaign/Game.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/VehicleType.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <type_traits>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kAircraftTypesFile[] = "assets/aircrafts.xml";
constexpr char kVehicleTypesFile[] = "assets/vehicles.xml";
constexpr char kCargoFolder[] = "assets/ufocontents/";
constexpr char kCargoExtension[] = ".xml";
// The alien races, in the order their cargo is read.
constexpr std::array<const char*, 3> kRaces = {"velari", "korrath", "mechanoid"};
constexpr char kListSeparator = ';';
constexpr char kPairSeparator = ',';
constexpr char kRangeSeparator = '-';
// Longest item name a cargo cell gives; the rest of a longer text is cut off.
constexpr size_t kMaxCargoItemLength = 255;
// The bytes of a UTF-8 sequence after its first one: 10xxxxxx.
constexpr unsigned char kUtf8ContinuationMask = 0xC0;
constexpr unsigned char kUtf8ContinuationBits = 0x80;

constexpr char kDefaultText[] = "undefined";
constexpr int32_t kDefaultInt = 1;
constexpr float kDefaultFloat = 1.0f;
constexpr float kDefaultRadarChance = 0.5f;
constexpr int32_t kDefaultSelectionSize = 100;
constexpr int32_t kDefaultCombatArea = 40;
constexpr char kDefaultSeqBackground[] = "ui_screens/ui_soldierequip/carrack";
constexpr char kDefaultGrid[] = "0;0;0;0;0;0";

// The separators between the values of "Grid", "WeaponPositions" and "SlotPositions".
constexpr char kGridSeparators[] = ";;;;;";
constexpr char kWeaponPositionSeparators[] = ",;,;,;,";
constexpr char kSlotPositionSeparators[] = ";;;;;;;";

// Reads values separated by the given characters, one after each value but the last, like a scan with
// the pattern "%d;%d;...": it stops at the first value or separator that is missing, and the values not
// read keep what they held.
template <typename Value, size_t Count>
void ReadSeparatedValues(const str& text, const char* separators, std::array<Value, Count>& values)
{
    const char* p = text.CStr();
    for (size_t i = 0; i < Count; ++i)
    {
        Value value{};
        const char* next = nullptr;
        if constexpr (std::is_same_v<Value, float>)
            next = ReadFloatPrefix(p, value);
        else
            next = ReadIntPrefix(p, value);
        if (!next)
            return;
        values[i] = value;
        if (i + 1 == Count || *next != separators[i])
            return;
        p = next + 1;
    }
}

// Splits the text at each ";": each entry runs up to the next ";" or the end; a ";" at the very end
// starts no further entry.
std::vector<str> SplitList(const str& text)
{
    std::vector<str> names;
    std::string_view rest = text.CStr();
    while (!rest.empty())
    {
        const size_t end = rest.find(kListSeparator);
        const std::string_view name = rest.substr(0, end);
        names.emplace_back(name.data(), static_cast<int>(name.size()));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return names;
}

// The item name of a cargo cell: after any white space, the rest of the line (at least one character),
// cut at a character boundary to the longest name allowed.
bool ReadCargoItemName(const char* p, str& item)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    size_t length = 0;
    while (p[length] && p[length] != '\n')
        ++length;
    if (length == 0)
        return false;
    if (length > kMaxCargoItemLength)
    {
        length = kMaxCargoItemLength;
        // Never split a UTF-8 sequence: drop its continuation bytes together with its lead byte.
        while (length > 0 &&
               (static_cast<unsigned char>(p[length]) & kUtf8ContinuationMask) == kUtf8ContinuationBits)
            --length;
    }
    if (length == 0)
        return false;
    item = str(p, static_cast<int>(length));
    return true;
}

// A cargo cell: "min-max name" or "count name"; false for a cell that is neither.
bool ParseCargoCell(const char* text, CargoEntry& entry)
{
    int32_t first = 0;
    const char* p = ReadIntPrefix(text, first);
    if (!p)
        return false;
    if (*p == kRangeSeparator)
    {
        int32_t second = 0;
        const char* q = ReadIntPrefix(p + 1, second);
        if (q && ReadCargoItemName(q, entry.item))
        {
            entry.minimum = first;
            entry.maximum = second;
            return true;
        }
    }
    if (!ReadCargoItemName(p, entry.item))
        return false;
    entry.minimum = first;
    entry.maximum = first;
    return true;
}

// Type and race names become part of a file name: a name that could lead out of the cargo folder is
// refused.
bool IsSafeFileNamePart(const str& name)
{
    const std::string_view text = name.CStr();
    return text.find('/') == std::string_view::npos && text.find('\\') == std::string_view::npos &&
           text.find("..") == std::string_view::npos;
}

// Adds the cargo of one race from its worksheet: every readable cell, column by column.
void ReadRaceCargo(AircraftType& type, const str& race, const SpreadsheetTable& sheet)
{
    const SpreadsheetTable::Row& columns = sheet.GetColumnNames();
    for (size_t column = 0; column < columns.size(); ++column)
        for (const SpreadsheetTable::Row& row : sheet.GetRows())
        {
            if (column >= row.size() || row[column].IsEmpty())
                continue;
            CargoEntry entry;
            if (ParseCargoCell(row[column].CStr(), entry))
                type.cargo[columns[column]][race].push_back(std::move(entry));
        }
}

void ReadCargo(AircraftType& type)
{
    if (!IsSafeFileNamePart(type.name))
    {
        LogWrite(str::Format("Aircraft type \"%s\": no cargo read, the name cannot be part of a file name.",
                             type.name.CStr()));
        return;
    }
    for (const char* raceName : kRaces)
    {
        const str race(raceName);
        if (!IsSafeFileNamePart(race))
        {
            LogWrite(
                str::Format("Aircraft type \"%s\": no cargo read for the race \"%s\", its name cannot be "
                            "part of a file name.",
                            type.name.CStr(), race.CStr()));
            continue;
        }
        SpreadsheetTable sheet;
        sheet.LoadWithMods(str(kCargoFolder) + type.name + str(".") + race + str(kCargoExtension));
        if (sheet.GetRowCount() == 0)
            continue;
        ReadRaceCargo(type, race, sheet);
    }
}

void ReadLoadout(AircraftType& type, const str& text)
{
    std::vector<str> names = SplitList(text);
    const size_t slots = static_cast<size_t>(AircraftType::kWeaponSlotCount);
    for (size_t i = slots; i < names.size(); ++i)
        LogWrite(
            str::Format("Aircraft type \"%s\": the loadout names more than %d weapons; \"%s\" is dropped.",
                        type.name.CStr(), AircraftType::kWeaponSlotCount, names[i].CStr()));
    if (names.size() > slots)
        names.resize(slots);
    type.loadout = std::move(names);
}

AircraftType ReadAircraftType(const SpreadsheetTable& sheet, int32_t row)
{
    AircraftType type;
    type.name = sheet.GetString(row, "Name", kDefaultText);
    type.hitPoints = sheet.GetInt(row, "HitPoints", kDefaultInt);
    type.armour = sheet.GetInt(row, "Armour", kDefaultInt);
    type.tableRange = sheet.GetInt(row, "Range", kDefaultInt);
    type.tableTopSpeed = sheet.GetInt(row, "TopSpeed", kDefaultInt);
    type.range = type.tableRange;
    type.topSpeed = type.tableTopSpeed;
    type.acceleration = sheet.GetInt(row, "Acceleration", kDefaultInt);
    type.turnRate = sheet.GetInt(row, "TurnRate", kDefaultInt);
    type.cannons = sheet.GetInt(row, "Cannons", kDefaultInt);
    type.normalWeapons = sheet.GetInt(row, "NormalWeapons", kDefaultInt);
    type.heavyWeapons = sheet.GetInt(row, "HeavyWeapons", kDefaultInt);
    type.superheavyWeapons = sheet.GetInt(row, "SuperheavyWeapons", kDefaultInt);
    type.soldiers = sheet.GetInt(row, "Soldiers", kDefaultInt);
    type.vehicles = sheet.GetInt(row, "Vehicles", kDefaultInt);
    type.radarRange = sheet.GetInt(row, "RadarRange", kDefaultInt);
    type.radarChance = sheet.GetFloat(row, "RadarChance", kDefaultRadarChance);
    type.upkeep = sheet.GetInt(row, "Upkeep", kDefaultInt);
    type.length = sheet.GetFloat(row, "Length", kDefaultFloat);
    type.width = sheet.GetFloat(row, "Width", kDefaultFloat);
    type.weight = sheet.GetFloat(row, "Weight", kDefaultFloat);
    type.powerPlant = sheet.GetString(row, "PowerPlant", kDefaultText);
    type.airframe = sheet.GetString(row, "Airframe", kDefaultText);
    type.serviceCeiling = sheet.GetFloat(row, "ServiceCeiling", kDefaultFloat);
    type.image = sheet.GetString(row, "Image", str());
    type.acImage = sheet.GetString(row, "ACImage", str());
    type.selectionSize = sheet.GetInt(row, "SelectionSize", kDefaultSelectionSize);
    type.canEvade = sheet.GetBool(row, "CanEvade", false);
    type.weaponLockMod = sheet.GetFloat(row, "WeaponLockMod", kDefaultFloat);
    type.rotationAcc = sheet.GetFloat(row, "RotationAcc", kDefaultFloat);
    type.spawnCrashsite = sheet.GetBool(row, "SpawnCrashsite", true);
    type.canLand = sheet.GetBool(row, "CanLand", false);
    type.buyable = sheet.GetBool(row, "Buyable", false);
    type.combatArea = sheet.GetInt(row, "CombatArea", kDefaultCombatArea);
    type.shotDownBonus = sheet.GetInt(row, "ShotDownBonus", 0);
    type.onWinAgainst = sheet.GetString(row, "OnWinAgainst", str());
    type.autoresolveStrength = sheet.GetInt(row, "AutoresolveStrength", 0);
    type.airstrikeValue = sheet.GetInt(row, "AirstrikeValue", 0);
    type.seqBackground = sheet.GetString(row, "SEQBackground", kDefaultSeqBackground);
    ReadLoadout(type, sheet.GetString(row, "Loadout", str()));
    ReadSeparatedValues(sheet.GetString(row, "Grid", kDefaultGrid), kGridSeparators, type.grid);
    for (int32_t side = Airplane::kBayLayoutCount; side < Airplane::kBayLayoutCount + 2; ++side)
    {
        int32_t& cells = type.grid[static_cast<size_t>(side)];
        if (cells >= 0 && cells <= Airplane::kMaxBaySide)
            continue;
        LogWrite(str::Format("Aircraft type \"%s\": a troop bay %d cells %s is outside 0 to %d; it has no bay.",
                             type.name.CStr(), cells, side == Airplane::kBayLayoutCount ? "wide" : "deep",
                             Airplane::kMaxBaySide));
        type.grid[Airplane::kBayLayoutCount] = 0;
        type.grid[Airplane::kBayLayoutCount + 1] = 0;
        break;
    }
    ReadSeparatedValues(sheet.GetString(row, "WeaponPositions", str()), kWeaponPositionSeparators,
                        type.weaponPositions);
    ReadSeparatedValues(sheet.GetString(row, "SlotPositions", str()), kSlotPositionSeparators,
                        type.slotPositions);
    return type;
}

VehicleType ReadVehicleType(const SpreadsheetTable& sheet, int32_t row)
{
    VehicleType type;
    type.name = sheet.GetString(row, "Name", kDefaultText);
    type.length = sheet.GetFloat(row, "Length", kDefaultFloat);
    type.width = sheet.GetFloat(row, "Width", kDefaultFloat);
    type.combatWeight = sheet.GetFloat(row, "CombatWeight", kDefaultFloat);
    type.powerplant = sheet.GetString(row, "Powerplant", kDefaultText);
    type.topSpeed = sheet.GetFloat(row, "TopSpeed", kDefaultFloat);
    type.chassis = sheet.GetString(row, "Chassis", kDefaultText);
    type.aps = sheet.GetInt(row, "Aps", kDefaultInt);
    type.hitPoints = sheet.GetInt(row, "HitPoints", kDefaultInt);
    type.frontArmour = sheet.GetInt(row, "FrontArmour", kDefaultInt);
    type.sideArmour = sheet.GetInt(row, "SideArmour", kDefaultInt);
    type.rearArmour = sheet.GetInt(row, "RearArmour", kDefaultInt);
    type.accuracy = sheet.GetInt(row, "Accuracy", kDefaultInt);
    type.reflexes = sheet.GetInt(row, "Reflexes", kDefaultInt);
    type.heavy = sheet.GetBool(row, "Heavy", false);
    type.image = sheet.GetString(row, "Image", str());
    type.boardingWidth = sheet.GetInt(row, "BoardingWidth", kDefaultInt);
    type.boardingHeight = sheet.GetInt(row, "BoardingHeight", kDefaultInt);
    type.boardingSpace = sheet.GetInt(row, "BoardingSpace", kDefaultInt);
    type.gcWidth = sheet.GetInt(row, "GCWidth", kDefaultInt);
    type.upkeep = sheet.GetInt(row, "Upkeep", VehicleType::kDefaultUpkeep);
    type.buyable = sheet.GetBool(row, "Buyable", false);
    type.primaryWeapons = SplitList(sheet.GetString(row, "PrimaryWeapons", str()));
    type.secondaryWeapons = SplitList(sheet.GetString(row, "SecondaryWeapons", str()));
    return type;
}

} // namespace

void Game::LoadAircraftTypes()
{
    // A second read (the game started again in one process) replaces the table instead of adding to it.
    aircraftTypes.clear();
    SpreadsheetTable sheet;
    sheet.LoadWithMods(kAircraftTypesFile);
    for (int32_t row = 0; row < sheet.GetRowCount(); ++row)
    {
        AircraftType type = ReadAircraftType(sheet, row);
        if (type.IsAlien())
            ReadCargo(type);
        aircraftTypes.push_back(std::move(type));
    }
    // The table keeps its own values; the speed and range in use follow the campaign's difficulty, and a
    // new or loaded campaign scales them again for its own.
    ScaleAircraftTypesForDifficulty(difficulty);
}

void Game::LoadVehicleTypes()
{
    // A second read (the game started again in one process) replaces the table instead of adding to it.
    vehicleTypes.clear();
    SpreadsheetTable sheet;
    sheet.LoadWithMods(kVehicleTypesFile);
    for (int32_t row = 0; row < sheet.GetRowCount(); ++row)
        vehicleTypes.push_back(ReadVehicleType(sheet, row));
}

void Game::ScaleAircraftTypesForDifficulty(int32_t forDifficulty)
{
    int32_t level = forDifficulty;
    if (level < kDifficultyEasy || level >= kDifficultyCount)
    {
        LogWrite(str::Format("Difficulty %d is unknown: aircraft speed and range use the Normal multipliers.",
                             forDifficulty));
        level = kDifficultyNormal;
    }
    const float speedMultiplier = m_config.humanAirplaneSpeed[level];
    const float rangeMultiplier = m_config.humanAirplaneRange[level];
    for (AircraftType& type : aircraftTypes)
    {
        if (type.IsAlien())
        {
            type.topSpeed = type.tableTopSpeed;
            type.range = type.tableRange;
            continue;
        }
        // The product is a float, as the multipliers are, before it is rounded down.
        type.topSpeed = FloorToInt(static_cast<float>(type.tableTopSpeed) * speedMultiplier);
        type.range = FloorToInt(static_cast<float>(type.tableRange) * rangeMultiplier);
    }
}

} // namespace Skarvelans
