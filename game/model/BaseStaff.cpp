/*
 * Sets up a campaign's first base with its squad, and works out a base's free room, running costs
 * and radar reach. SetupStartingBase has to run before CreateStartingSquad, which puts soldiers
 * aboard the first aircraft if there is one. The free-space methods subtract from a capacity what
 * is present, announced, in manufacture or in transfers. PayRunningCosts charges the same items
 * that GetRunningCost adds up, while vehicle upkeep appears only in GetMonthlyCost. The radar
 * methods take ranges from the current game and cap the level before they ask.
 */
#include "game/model/Base.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Airplane.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/Vehicle.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

struct StartingPlacement
{
    const char* typeName;
    int32_t x;
    int32_t y;
    int32_t rotation;
};

// The first base's layout; the placements may overlap.
constexpr StartingPlacement kStartingLayout[] = {
    {"Hangar", 1, 0, 0},    {"Hangar", 2, 0, 0},          {"Hangar", 3, 0, 0},
    {"Hangar", 4, 0, 0},    {"LivingQuarters", 2, 4, 90}, {"Radar", 1, 4, 0},
    {"Storeroom", 4, 4, 0}, {"Laboratory", 1, 2, 0},      {"Workshop", 4, 2, 0},
};
// Created ahead of the two configured craft, so on a new base it is the front of airplanes, the
// one the squad boards.
constexpr const char* kStartingAirplaneType = "airplane.human.carrack";
// The craft of the first base are finished: no construction left of a whole.
constexpr float kFinishedConstructionLeft = 0.0f;
constexpr float kFinishedConstructionTotal = 1.0f;

// The radar table ends at this level; higher levels read it.
constexpr int32_t kHighestRadarLevel = 3;

// Rank-table entries the starting squad starts at: everybody the second, the first soldier the third.
constexpr int32_t kSquadRankEntry = 1;
// An index from zero: soldierRanks needs at least three entries as soon as the squad has one
// soldier.
constexpr int32_t kSquadLeaderRankEntry = 2;

// The value by which a role picks its soldier; StatOf turns it into the matching getter.
enum class RoleStat
{
    Resilience,
    Accuracy,
    ActionPoints,
    Strength,
};

// One pick from the squad. The label is a text key, and its localized form becomes the soldier's
// loadout name.
struct StartingRole
{
    const char* label;
    RoleStat stat;
};

// The order decides who gets whom, since each role takes its best soldier from those still
// unpicked. The second Assault entry therefore gets the next most resilient soldier left after the
// Sniper was chosen.
constexpr StartingRole kStartingRoles[] = {
    {"SoldierRoles.Assault", RoleStat::Resilience},    {"SoldierRoles.Sniper", RoleStat::Accuracy},
    {"SoldierRoles.Assault", RoleStat::Resilience},    {"SoldierRoles.Rifleman", RoleStat::ActionPoints},
    {"SoldierRoles.HeavyWeapons", RoleStat::Strength}, {"SoldierRoles.Rifleman", RoleStat::ActionPoints},
};

int32_t StatOf(const Soldier& soldier, RoleStat stat)
{
    switch (stat)
    {
    case RoleStat::Resilience:
        return soldier.GetResilience();
    case RoleStat::Accuracy:
        return soldier.GetAccuracy();
    case RoleStat::ActionPoints:
        return soldier.GetActionPoints();
    case RoleStat::Strength:
        return soldier.GetStrength();
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

// Units of the base's manufacture projects of the category still to be made.
int32_t UnitsToMake(const std::vector<ManufactureProject>& projects, int32_t category)
{
    int32_t units = 0;
    for (const ManufactureProject& project : projects)
    {
        // Projects without a definition are passed over. An order of 5 with 2 done adds 3, so the
        // unit in work still counts.
        if (project.definition && project.definition->category == category)
            units += project.quantity - project.done;
    }
    return units;
}

float RadarRangeAt(int32_t level)
{
    const Game* game = GetCurrentGame();
    return game ? game->GetRadarRange(level) : 0.0f;
}

} // namespace

// Places every building first and finishes them in a second pass. A missing building or aircraft
// type is logged and skipped, and the rest of the setup goes on.
void Base::SetupStartingBase()
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    for (const StartingPlacement& placement : kStartingLayout)
    {
        const BuildingTech* type =
            FindBuildingTech(placement.typeName, game->corporation.availableBuildingTypes);
        if (!type)
        {
            LogWrite(str::Format("Base %s: no building type %s for the starting base", name.CStr(),
                                 placement.typeName));
            continue;
        }
        PlaceBuilding(*type, placement.x, placement.y, placement.rotation, true);
    }
    for (Building* building : buildings)
    {
        // A building already at zero is passed over, so this loop adds capacities only for those
        // it finishes itself.
        if (building->minutesLeft > 0.0f)
        {
            building->minutesLeft = 0.0f;
            AddCapacities(*building);
        }
    }
    RefreshThumbnail();
    const GameConfig& config = game->GetConfig();
    // An empty configured name means no aircraft for that place and is skipped without a log line.
    for (const str& typeName :
         {str(kStartingAirplaneType), config.startingAirplane1, config.startingAirplane2})
    {
        if (typeName.IsEmpty())
            continue;
        Airplane* airplane =
            game->CreateAirplane(typeName, this, kFinishedConstructionLeft, kFinishedConstructionTotal);
        if (!airplane)
        {
            LogWrite(str::Format("Base %s: no aircraft type %s for the starting base", name.CStr(),
                                 typeName.CStr()));
            continue;
        }
        airplanes.push_back(airplane);
    }
    scientists = config.startingScientists;
    technicians = config.startingTechnicians;
}

// Creates the soldiers, ranks them, gives out roles and kit, and fills the first aircraft. The
// order of soldiers changes twice on the way: by id first, then by role.
void Base::CreateStartingSquad()
{
    const GameConfig& config = GetCurrentConfig();
    SetForcedPreNamedList(config.customSoldierList);
    ForcedPreNamedIndex() = 0;
    for (int32_t i = 0; i < config.startingSoldiers; ++i)
    {
        CreateRandomSoldier();
        // Moves on with each soldier, so the index is 0 while the first is made and 1 for the
        // second.
        ++ForcedPreNamedIndex();
    }
    // By id: reproducible, and independent of what the soldiers are like.
    std::sort(soldiers.begin(), soldiers.end(),
              [](const Soldier* a, const Soldier* b) { return a->id < b->id; });
    for (Soldier* soldier : soldiers)
        soldier->rankPoints = config.soldierRanks[kSquadRankEntry].rankPoints;
    // After the sort the front is the soldier with the lowest id. This must come after the loop
    // above, which would otherwise overwrite his points.
    if (!soldiers.empty())
        soldiers.front()->rankPoints = config.soldierRanks[kSquadLeaderRankEntry].rankPoints;
    for (Soldier* soldier : soldiers)
        soldier->recoveringHitPoints = soldier->GetResilience();

    // A copy in id order, so equal values go to the lower id: with accuracies 60, 72, 72 the
    // second soldier becomes the sniper.
    std::vector<Soldier*> rest = soldiers;
    std::vector<Soldier*> picked;
    for (const StartingRole& role : kStartingRoles)
    {
        if (rest.empty())
            break;
        // max_element keeps the first of equal values.
        const auto best = std::max_element(rest.begin(), rest.end(),
                                           [&](const Soldier* a, const Soldier* b)
                                           { return StatOf(*a, role.stat) < StatOf(*b, role.stat); });
        // Taken out before the erase, which makes best invalid.
        Soldier* soldier = *best;
        rest.erase(best);
        picked.push_back(soldier);
        soldier->SetLoadoutName(FormatLocalizedText(role.label));
        soldier->ApplyLoadout(this);
        // A role whose weapon the new base's stores lack (a scattergun, a launcher) would send the soldier
        // to his first battle empty-handed: he takes the default kit instead, as a soldier does whose
        // loadout cannot be filled on arriving at a base.
        if (!EquipSoldier(*soldier, false) && !soldier->carried.hand1 && !soldier->carried.hand2)
        {
            // Reached only when the equipping failed and both hands are empty. A soldier who lacks
            // other things but holds something keeps his role's loadout.
            soldier->ClearTemplateEquipment();
            soldier->ReturnEquipmentToBase(this);
            soldier->GiveDefaultKit();
            EquipSoldier(*soldier, false);
        }
        soldier->RefreshEquipmentLinks();
    }
    // The picked soldiers come first in role order, then the rest by id. With eight soldiers the
    // six with roles board ahead of the other two.
    soldiers = picked;
    soldiers.insert(soldiers.end(), rest.begin(), rest.end());

    if (!airplanes.empty())
    {
        Airplane* airplane = airplanes.front();
        if (!vehicles.empty())
        {
            vehicles.front()->aircraftName = airplane->GetName();
            airplane->AddVehicle(vehicles.front());
        }
        for (Soldier* soldier : soldiers)
        {
            // The first refusal ends the boarding; those left over stay in the base's list without
            // this aircraft's name.
            if (!airplane->AddSoldier(soldier))
                break;
            soldier->aircraftName = airplane->GetName();
        }
    }
    // The forced names belong to the starting squad only.
    ForcedPreNamedIndex() = -1;
}

// The new soldier is added to the base's list at once; the pointer returned is the same one.
Soldier* Base::CreateRandomSoldier()
{
    Soldier* soldier = CreateGeneratedSoldier(true, this);
    soldiers.push_back(soldier);
    return soldier;
}

// Soldiers in transfers are also in the soldiers list, so they are taken out of it before being
// counted as people in transfers. With room for 50, 12 listed soldiers, 2 incoming, one transfer
// of 3 soldiers and 5 scientists, and 10 scientists and 10 technicians here, 7 soldiers are here
// and 50 - 7 - 2 - 10 - 10 - 8 = 13 places are free.
int32_t Base::GetFreeLivingSpace() const
{
    int32_t soldiersInTransfers = 0;
    int32_t peopleInTransfers = 0;
    for (const Transfer& transfer : transfers)
    {
        soldiersInTransfers += static_cast<int32_t>(transfer.soldiers.size());
        peopleInTransfers +=
            static_cast<int32_t>(transfer.soldiers.size()) + transfer.scientists + transfer.technicians;
    }
    // Kept at zero or above, so that counts that disagree cannot create extra room.
    const int32_t soldiersHere =
        std::max(0, static_cast<int32_t>(soldiers.size()) - incomingSoldiers - soldiersInTransfers);
    return livingSpace - soldiersHere - incomingSoldiers - scientists - technicians - peopleInTransfers;
}

// Aircraft still to be built take their place in advance: 4 places, 2 aircraft and an order of 3
// with 1 done leave 0. The result can be negative when more is ordered than fits.
int32_t Base::GetFreeHangarSpace() const
{
    int32_t ordered = 0;
    for (const Transfer& transfer : transfers)
        ordered += static_cast<int32_t>(transfer.airplaneTypes.size());
    return hangarSpace - static_cast<int32_t>(airplanes.size()) - incomingAirplanes -
           UnitsToMake(projects, kAircraftManufactureCategory) - ordered;
}

int32_t Base::GetFreeGarageSpace() const
{
    const int32_t ordered = CountTransferEntries();
    return garageSpace - static_cast<int32_t>(vehicles.size()) - incomingVehicles -
           UnitsToMake(projects, kVehicleManufactureCategory) - ordered;
}

int32_t Base::GetBuildingUpkeep() const
{
    int32_t sum = 0;
    for (const Building* building : buildings)
        sum += building->upkeep;
    return sum;
}

int32_t Base::GetAirplaneUpkeep() const
{
    int32_t sum = 0;
    for (const Airplane* airplane : airplanes)
        sum += airplane->upkeep;
    return sum;
}

// Any aircraft with soldier seats counts as a dropship. The sums for true and false together give
// the total of the overload without an argument.
int32_t Base::GetAirplaneUpkeep(bool dropships) const
{
    int32_t sum = 0;
    for (const Airplane* airplane : airplanes)
    {
        if ((airplane->soldierSeats > 0) == dropships)
            sum += airplane->upkeep;
    }
    return sum;
}

// Upkeep is read from the vehicle's type, whereas buildings and aircraft carry their own value.
int32_t Base::GetVehicleUpkeep() const
{
    int32_t sum = 0;
    for (const Vehicle* vehicle : vehicles)
        sum += vehicle->type.upkeep;
    return sum;
}

int32_t Base::GetVehicleUpkeep(const str& typeName) const
{
    int32_t sum = 0;
    for (const Vehicle* vehicle : vehicles)
    {
        if (vehicle->type.name == typeName)
            sum += vehicle->type.upkeep;
    }
    return sum;
}

int32_t Base::GetMonthlyCost() const
{
    return GetRunningCost() + GetVehicleUpkeep();
}

// Every listed soldier costs, including those still in a transfer; scientists and technicians in
// transfers are not in these sums.
int32_t Base::GetRunningCost() const
{
    const GameConfig& config = GetCurrentConfig();
    return GetBuildingUpkeep() + GetAirplaneUpkeep() + scientists * config.scientistCost +
           technicians * config.technicianCost + static_cast<int32_t>(soldiers.size()) * config.soldierCost;
}

// False when some charge exceeded the funds left at that point, and also without a game, when
// nothing is charged.
bool Base::PayRunningCosts()
{
    Game* game = GetCurrentGame();
    if (!game)
        return false;
    const GameConfig& config = game->GetConfig();
    std::vector<int32_t> charges;
    for (const Building* building : buildings)
        charges.push_back(building->upkeep);
    for (const Airplane* airplane : airplanes)
        charges.push_back(airplane->upkeep);
    charges.push_back(scientists * config.scientistCost);
    charges.push_back(technicians * config.technicianCost);
    charges.push_back(static_cast<int32_t>(soldiers.size()) * config.soldierCost);
    bool covered = true;
    // A reference, so each subtraction changes the organisation's funds directly.
    int32_t& funds = game->corporation.funds;
    for (const int32_t charge : charges)
    {
        if (funds < charge)
            covered = false;
        // Taken even when the funds fall short, so they can go below zero: 100 with charges of 60
        // and 50 goes to 40, then to -10, and covered is false.
        funds -= charge;
    }
    return covered;
}

// Strength 0 gives no range without asking the table; a strength of 5 is read at level 3.
float Base::GetRadarRange() const
{
    return radarStrength == 0 ? 0.0f : RadarRangeAt(std::min(radarStrength, kHighestRadarLevel));
}

// Adds a level for each building with at least a day left whose spareValue1 is not negative. The
// result is not capped; callers do that before reading the range.
int32_t Base::GetProjectedRadarLevel() const
{
    int32_t level = radarStrength;
    for (const Building* building : buildings)
    {
        if (building->GetDaysLeft() >= 1 && building->spareValue1 >= 0)
            ++level;
    }
    return level;
}

// At a projected level of 3 or more this is the range of level 3 again, as there is no higher
// entry.
float Base::GetNextRadarRange() const
{
    return RadarRangeAt(std::min(GetProjectedRadarLevel() + 1, kHighestRadarLevel));
}

// Compares the projected level with the one above it: ranges of 1000 and 1500 give 50. From level
// 3 on both read the same entry, so the gain is 0 if that range is not zero. The check for zero
// also keeps the division below from dividing by it.
float Base::GetRadarRangeGainPercent() const
{
    constexpr float kPercent = 100.0f;
    const int32_t level = GetProjectedRadarLevel();
    const float now = RadarRangeAt(std::min(level, kHighestRadarLevel));
    const float next = RadarRangeAt(std::min(level + 1, kHighestRadarLevel));
    // No range yet: any radar is all gain.
    if (now == 0.0f)
        return kPercent;
    return (next / now - 1.0f) * kPercent;
}

} // namespace Skarvelans
