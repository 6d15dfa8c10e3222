#include "game/model/Corporation.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/BuildingTech.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Vehicle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Skarvelans
{

namespace
{

constexpr int32_t kLowestBackgroundLevel = 0;
constexpr int32_t kHighestBackgroundLevel = 3;

// An objective key's number: the int read from its first decimal digit on, 0 without a digit.
int ObjectiveNumber(const KW50::str& key)
{
    const char* digits = std::strpbrk(key.CStr(), "1234567890");
    if (!digits)
        return 0;
    // A run of digits too long for an int counts as the largest objective rather than overflowing.
    const long long number = std::strtoll(digits, nullptr, 10);
    return static_cast<int>(std::min<long long>(number, std::numeric_limits<int>::max()));
}

} // namespace

Corporation::Corporation() = default;
Corporation::~Corporation() = default;

void Corporation::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
}

void Corporation::MonthlyUpdate()
{
    if (probe)
        probe("MonthlyUpdate", 0.0f);
}

void Corporation::InitFromTables(int32_t startingMoney,
                                 const std::vector<std::shared_ptr<BuildingTech>>& buildingTypes,
                                 const std::vector<Loadout>& campaignLoadouts)
{
    funds = startingMoney;
    // Copies: an upgrade changes the organisation's types, not the campaign's table.
    availableBuildingTypes.clear();
    for (const std::shared_ptr<BuildingTech>& type : buildingTypes)
    {
        if (type && type->startingTech)
            availableBuildingTypes.push_back(std::make_shared<BuildingTech>(*type));
    }
    loadouts = campaignLoadouts;
    upgradedBuildings.clear();
    lockedResearches.clear();
}

Base* Corporation::FindBase(const KW50::str& name) const
{
    const auto found = std::find_if(bases.begin(), bases.end(),
                                    [&](const Base* base) { return base && base->name == name; });
    return found == bases.end() ? nullptr : *found;
}

void Corporation::AddAirCombatSpoil(const KW50::str& name)
{
    const Game* game = GetCurrentGame();
    const Item* item = game ? game->FindItem(name) : nullptr;
    if (!item)
        return;
    if (!bases.empty() && bases.front())
    {
        int32_t remaining = 0, usedForResearch = 0, sold = 0, discarded = 0;
        bases.front()->ReceiveItem(item, 1, remaining, usedForResearch, sold, discarded);
    }
    const KW50::str text = FormatLocalizedText(item->name);
    const auto spoil = std::find_if(airCombatSpoils.begin(), airCombatSpoils.end(),
                                    [&](const auto& entry) { return entry.first == text; });
    if (spoil != airCombatSpoils.end())
        ++spoil->second;
    else
        airCombatSpoils.emplace_back(text, 1);
}

bool Corporation::OnLowFuel(Airplane*)
{
    return true;
}

void Corporation::OnTargetReached(Airplane*, Airplane*) {}

void Corporation::OnWaypointReached(Airplane*, bool) {}

void Corporation::OnReachedHome(Airplane*) {}

Loadout* Corporation::FindLoadout(const KW50::str& name)
{
    for (Loadout& loadout : loadouts)
    {
        if (loadout.name == name)
            return &loadout;
    }
    return nullptr;
}

bool Corporation::IsItemDisabled(const KW50::str& name) const
{
    return std::find(disabledItems.begin(), disabledItems.end(), name) != disabledItems.end();
}

bool Corporation::IsItemUnlocked(const KW50::str& name) const
{
    return std::find(unlockedItems.begin(), unlockedItems.end(), name) != unlockedItems.end();
}

void Corporation::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
    // The project lists point into the campaign's tables, which are freed right after this.
    availableResearches.clear();
    availableManufactures.clear();
    lockedResearches.clear();
    unlockedItems.clear();
    disabledItems.clear();
    knowledge.clear();
    availableBuildingTypes.clear();
    loadouts.clear();
    upgradedBuildings.clear();
    fallenSoldiers.clear();
    for (Base* base : bases)
    {
        for (Vehicle* vehicle : base->vehicles)
            vehicle->ReleasePictures();
        base->Empty();
    }
}

void Corporation::SetCurrentBackgroundLevel(int32_t level)
{
    backgroundLevel = std::clamp(level, kLowestBackgroundLevel, kHighestBackgroundLevel);
}

void Corporation::UpgradeBuilding(const KW50::str& oldType, const KW50::str& newType)
{
    if (!findBuildingTech || !findBuildingTech(oldType) || !findBuildingTech(newType))
        return;
    upgradedBuildings.insert(oldType);
}

void Corporation::OnAureliteResearched()
{
    aureliteResearched = true;
}

void Corporation::SetGameObjective(const KW50::str& key)
{
    // The objective only moves forward.
    if (ObjectiveNumber(key) > ObjectiveNumber(objective))
        objective = key;
}

} // namespace Skarvelans
