#include "game/campaign/Game.h"
#include "game/campaign/BuyableAircraftType.h"

#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/BuildingTech.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Research.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/model/VehicleWeapon.h"
#include "game/model/Weapon.h"

#include <algorithm>

namespace Skarvelans
{

using KW50::str;

namespace
{

// Aircraft types whose name holds this are the organisation's own; the others are alien craft.
const char kHumanMarker[] = "human";
// A seat count that marks a human type as no craft the player buys (a placeholder row).
constexpr int32_t kPlaceholderSeats = 9999;
constexpr int32_t kRadarLevelShort = 1;
constexpr int32_t kRadarLevelMedium = 2;

// The first definition of the name in a list of owned or shared pointers, or null.
template <class List>
auto FindByName(const List& list, const str& name) -> decltype(&*list.front())
{
    for (const auto& entry : list)
    {
        if (entry->name == name)
            return &*entry;
    }
    return nullptr;
}

// The first definition of the name in a list of shared pointers, as a shared equipment reference.
template <class T>
std::shared_ptr<Equipable> ShareByName(const std::vector<std::shared_ptr<T>>& list, const str& name)
{
    for (const auto& entry : list)
    {
        if (entry->name == name)
            return entry;
    }
    return nullptr;
}

bool IsHumanType(const AircraftType& type)
{
    return type.name.Find(kHumanMarker) >= 0;
}

} // namespace

Armour* Game::FindArmour(const str& name) const
{
    return FindByName(armours, name);
}

Weapon* Game::FindWeapon(const str& name) const
{
    return FindByName(weapons, name);
}

Ammo* Game::FindAmmo(const str& name) const
{
    return FindByName(ammos, name);
}

Weapon* Game::FindEquipment(const str& name) const
{
    return FindByName(equipment, name);
}

Equipable* Game::FindEquipable(const str& name) const
{
    // Ammunition first: a name that is both ammunition and something else is the ammunition.
    if (Equipable* found = FindAmmo(name))
        return found;
    if (Equipable* found = FindWeapon(name))
        return found;
    if (Equipable* found = FindArmour(name))
        return found;
    return FindEquipment(name);
}

Item* Game::FindItem(const str& name) const
{
    return FindByName(items, name);
}

Research* Game::FindResearch(const str& name) const
{
    return FindByName(researches, name);
}

VehicleWeapon* Game::FindVehicleWeapon(const str& name) const
{
    return FindByName(vehicleWeapons, name);
}

AircraftWeapon* Game::FindAircraftWeapon(const str& name) const
{
    // The aliases apply in list order, so that a replaced weapon's replacement is followed too.
    str current = name;
    for (const auto& [from, to] : aircraftWeaponAliases)
    {
        if (current == from)
            current = to;
    }
    return FindByName(aircraftWeapons, current);
}

BuildingTech* Game::FindBuildingTech(const str& name) const
{
    return FindByName(buildingTechs, name);
}

AircraftType* Game::FindAircraftType(const str& name)
{
    // Aircraft records name their type; an empty one names none.
    if (name.IsEmpty())
        return nullptr;
    for (AircraftType& type : aircraftTypes)
    {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

VehicleType* Game::FindVehicleType(const str& name)
{
    for (VehicleType& type : vehicleTypes)
    {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

std::shared_ptr<Equipable> Game::GetArmour(const str& name) const
{
    return ShareByName(armours, name);
}

std::shared_ptr<Equipable> Game::GetWeapon(const str& name) const
{
    return ShareByName(weapons, name);
}

std::shared_ptr<Equipable> Game::GetAmmo(const str& name) const
{
    return ShareByName(ammos, name);
}

std::shared_ptr<Equipable> Game::GetEquipment(const str& name) const
{
    return ShareByName(equipment, name);
}

BuildingTech* Game::FindCommandCenterType() const
{
    for (const auto& type : buildingTechs)
    {
        if (type->commandCenter)
            return type.get();
    }
    return nullptr;
}

Airplane* Game::CreateAirplane(const str& typeName, Base* base, float value1, float value2)
{
    AircraftType* type = FindAircraftType(typeName);
    return type ? new Airplane(*type, base, value1, value2) : nullptr;
}

Vehicle* Game::CreateVehicle(const str& typeName, Base* base, float value1, float value2)
{
    VehicleType* type = FindVehicleType(typeName);
    return type ? new Vehicle(*type, base, value1, value2) : nullptr;
}

std::vector<Loadout> Game::GetLoadouts() const
{
    return loadouts;
}

bool Game::IsItemUnlimited(const str& name) const
{
    const Item* item = FindItem(name);
    if (!item)
        return false;
    if (item->type == Item::kUnlimited)
        return true;
    return item->type == Item::kUnlimitedOnResearch && corporation.IsItemUnlocked(name);
}

bool Game::UnlockResearchesFor(const str& name)
{
    bool unlockedAny = false;
    // By index: an unlock text may call back into the campaign.
    for (size_t index = 0; index < researches.size(); ++index)
    {
        Research* research = researches[index];
        std::vector<Research*>& available = corporation.availableResearches;
        if (std::find(available.begin(), available.end(), research) != available.end())
            continue;
        if (!research->IsRequirementFulfilledBy(name))
            continue;
        // Listed before its text runs, so that a text that unlocks it again does nothing.
        available.push_back(research);
        research->Unlock();
        unlockedAny = true;
    }
    return unlockedAny;
}

int32_t Game::GetFirstNonHumanAircraftTypeIndex() const
{
    for (size_t index = 0; index < aircraftTypes.size(); ++index)
    {
        if (!IsHumanType(aircraftTypes[index]))
            return static_cast<int32_t>(index);
    }
    return static_cast<int32_t>(aircraftTypes.size());
}

int32_t Game::CountBuyableHumanAircraftTypes(bool withoutSeats) const
{
    int32_t count = 0;
    for (const AircraftType& type : aircraftTypes)
        if (IsBuyableHumanAircraftType(type, withoutSeats))
            ++count;
    return count;
}

bool IsBuyableHumanAircraftType(const AircraftType& type, bool withoutSeats)
{
    if (!IsHumanType(type) || type.soldiers == kPlaceholderSeats || !type.buyable)
        return false;
    return withoutSeats ? type.soldiers == 0 : type.soldiers >= 1;
}

float Game::GetDamageBonus(const str& key) const
{
    const auto entry = damageBonuses.find(key);
    return entry == damageBonuses.end() ? 0.0f : entry->second;
}

float Game::GetRadarRange(int32_t level) const
{
    if (level < kRadarLevelShort)
        return 0.0f;
    if (level == kRadarLevelShort)
        return m_config.radarRange1;
    if (level == kRadarLevelMedium)
        return m_config.radarRange2;
    return m_config.radarRange3;
}

} // namespace Skarvelans
