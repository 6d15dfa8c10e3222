// The base's time step, the service of its aircraft and its healing soldiers.

#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/DeadSoldierInfo.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/shell/NotifyBaseEvents.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

// Moves a base forward by a number of game minutes and settles its soldiers and vehicles after a
// ground battle. Update runs construction, projects, aircraft service, healing and arrivals in a
// fixed order. The wounded list links much of the rest: it is sorted by rank points, and a
// soldier's place in it sets how fast he heals. CheckWounded adds to it after a battle,
// HealWounded shortens it as time passes, and GetRecoveryDays works on a copy to estimate the days
// left.
constexpr float kMinutesPerYear = 525600.0f;
constexpr float kMinutesPerHourOfHealing = 60.0f;
constexpr float kMinutesPerDayOfHealing = 1440.0f;
constexpr float kFullHealthPercent = 100.0f;
// Hours per percent of health: for the patients the medical boost covers, for those the medical space
// covers, and for everybody else.
constexpr int32_t kBoostedHealingHours = 3;
constexpr int32_t kMedicalHealingHours = 5;
constexpr int32_t kDefaultHealingHours = 8;
// A recovered craft comes back with this part of its hull.
constexpr float kRecoveredHullPart = 0.01f;
// The aircraft type that stands for the base itself in a base defence.
const char kBaseDefenceType[] = "airplane.human.base";
// A soldier below this part of his health goes back to the default kit and out of his craft.
constexpr float kBadlyHurt = 0.5f;

// Both limits count from the front of the list, so boosted places lie within the medical space and
// do not add to it. With a boost of 2 and space for 5, places 0 and 1 need 3 hours, 2 to 4 need 5,
// and later ones 8.
int32_t HealingHoursAt(size_t index, int32_t medicalBoost, int32_t medicSpace)
{
    // Signed, so that a negative limit covers nobody; compared with an unsigned index it would
    // turn into a huge number.
    const auto position = static_cast<int64_t>(index);
    if (position < medicalBoost)
        return kBoostedHealingHours;
    if (position < medicSpace)
        return kMedicalHealingHours;
    return kDefaultHealingHours;
}

// Highest rank points first; equal points keep their order.
void SortWounded(std::vector<WoundedEntry>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const WoundedEntry& a, const WoundedEntry& b)
                     { return a.soldier->rankPoints > b.soldier->rankPoints; });
}

// Keeps a soldier from being listed twice, which would heal him twice and use up two places.
bool IsWounded(const std::vector<WoundedEntry>& list, const Soldier* soldier)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const WoundedEntry& entry) { return entry.soldier == soldier; });
}

} // namespace

void Base::Update(float minutes)
{
    // The base's age is kept in minutes, the soldiers' in years.
    age += minutes;
    for (Soldier* soldier : soldiers)
        soldier->age += minutes / kMinutesPerYear;
    AdvanceConstruction(minutes);
    AdvanceProjects(minutes);
    ServiceAirplanes(minutes);
    HealWounded(minutes);
    ReceiveDeliveries(minutes);
    ReceiveRelocations(minutes);
}

void Base::AdvanceConstruction(float minutes)
{
    for (Building* building : buildings)
    {
        // Finished buildings stay at 0 and are skipped, so their capacities are added once.
        if (building->minutesLeft <= 0.0f)
            continue;
        building->minutesLeft -= minutes;
        if (building->minutesLeft > 0.0f)
            continue;
        // Set before the thumbnail is redrawn, because the picture is chosen by the days left.
        // Time beyond the end is dropped: 10 minutes left and a step of 60 give 0.
        building->minutesLeft = 0.0f;
        AddCapacities(*building);
        RefreshThumbnail();
        NotifyBuildingComplete(*this, *building);
    }
}

void Base::AdvanceProjects(float minutes)
{
    for (size_t index = 0; index < projects.size();)
    {
        // A true result ends the project. Erasing moves the next one to this index, so the index
        // advances only for a project that stays.
        if (!projects[index].Update(minutes, *this))
        {
            ++index;
            continue;
        }
        // Frees the engineers while the entry still exists; the erase below destroys it.
        techniciansBusy -= projects[index].engineers;
        projects.erase(projects.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// A craft passes through at most one stage per call, and minutes left over from a finished stage
// are not carried into the next. Recovery leads to refuelling and that to rearming; a finished
// repair makes it ready. The way out of rearming is not in this switch.
void Base::ServiceAirplanes(float minutes)
{
    const GameConfig& config = GetCurrentConfig();
    for (Airplane* airplane : airplanes)
    {
        if (!airplane)
            continue;
        const auto maxHull = static_cast<float>(airplane->maxHull);
        switch (airplane->status)
        {
        case Airplane::kRecovering:
            airplane->recoveryMinutes -= minutes;
            if (airplane->recoveryMinutes < 0.0f)
            {
                airplane->recoveryMinutes = 0.0f;
                airplane->status = Airplane::kRefuelling;
                // A craft with a full hull of 300 comes back with about 3.
                airplane->hull =
                    static_cast<float>(airplane->maxHull * static_cast<double>(kRecoveredHullPart));
            }
            break;
        case Airplane::kRefuelling:
            // The rate is a part of the tank per minute, so at 0.01 an empty tank takes 100
            // minutes whatever its size. Repair below works the same way on the hull.
            airplane->fuel += airplane->maxFuel * config.refuelRate * minutes;
            if (airplane->fuel >= airplane->maxFuel)
            {
                airplane->fuel = airplane->maxFuel;
                airplane->status = Airplane::kRearming;
                airplane->lowFuel = false;
            }
            break;
        case Airplane::kRearming:
            airplane->Rearm(minutes);
            break;
        case Airplane::kRepairing:
            airplane->hull += maxHull * config.repairRate * minutes;
            if (airplane->hull >= maxHull)
            {
                airplane->hull = maxHull;
                airplane->status = Airplane::kReady;
            }
            break;
        default:
            break;
        }
    }
}

// Each patient's rate is worked out anew from his current place. When one leaves the list, those
// behind move up and may heal faster within the same call.
void Base::HealWounded(float minutes)
{
    for (size_t index = 0; index < wounded.size();)
    {
        WoundedEntry& entry = wounded[index];
        Soldier& soldier = *entry.soldier;
        const int32_t maximum = soldier.GetResilience();
        // Nobody can heal towards no health at all.
        if (maximum <= 0)
        {
            wounded.erase(wounded.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        // Minutes per point. A maximum of 50 at 8 hours per percent gives 8 * 60 * 2 = 960, so
        // full healing from 0 takes the same time for any maximum.
        const float period = static_cast<float>(HealingHoursAt(index, medicalBoost, medicSpace)) *
                             kMinutesPerHourOfHealing * (kFullHealthPercent / static_cast<float>(maximum));
        // A patient who has moved up does not sit out his old, longer wait: with 900 minutes to go
        // and a new period of 360, he continues from 360.
        entry.minutesToNextPoint = std::min(entry.minutesToNextPoint, period);
        entry.minutesToNextPoint -= minutes;
        // A long step can give several points. With a period of 960, 100 minutes to go and a step
        // of 2000, the wait runs -1900, -940, 20 and he gains 2.
        while (entry.minutesToNextPoint <= 0.0f && soldier.recoveringHitPoints < maximum)
        {
            entry.minutesToNextPoint += period;
            soldier.recoveringHitPoints = std::min(soldier.recoveringHitPoints + 1, maximum);
        }
        if (soldier.recoveringHitPoints >= maximum)
        {
            soldier.recoveringHitPoints = std::min(soldier.recoveringHitPoints, maximum);
            wounded.erase(wounded.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        ++index;
    }
}

// Refills his kit from the stores and lists him if any health is missing. With 20 of 50 points he
// is at 0.4 and loses kit and seat; with 30 of 50 he keeps both. The airplane may be null for a
// soldier without one.
void Base::CheckWounded(Airplane* airplane, Soldier* soldier)
{
    if (!soldier)
        return;
    const int32_t maximum = soldier->GetResilience();
    // Without any health to have, he counts as whole.
    const float health =
        maximum > 0 ? static_cast<float>(soldier->recoveringHitPoints) / static_cast<float>(maximum) : 1.0f;
    if (health < kBadlyHurt)
    {
        soldier->ClearTemplateEquipment();
        soldier->ReturnEquipmentToBase(this);
        soldier->GiveDefaultKit();
        // Fills him from his template, so the steps that change his kit come first. A shortage
        // shows no message here or below.
        EquipSoldier(*soldier, false);
        soldier->RefreshEquipmentLinks();
        soldier->aircraftName = KW50::str();
        // The bay's own removal frees his seat.
        if (airplane)
            airplane->RemoveSoldier(soldier);
    }
    else
    {
        EquipSoldier(*soldier, false);
    }
    if (health < 1.0f && !IsWounded(wounded, soldier))
    {
        wounded.push_back(WoundedEntry{soldier});
        // His rank may put him ahead of others, who then slip to a slower rate.
        SortWounded(wounded);
    }
}

void Base::AfterGroundMission(Airplane* airplane)
{
    if (!airplane)
        return;
    // A base defence fought with everybody at the base: nobody aboard a craft in the air or on his way.
    const bool wholeBase = airplane->typeName == KW50::str(kBaseDefenceType);
    const KW50::str airplaneName = airplane->GetName();
    // A copy, since RemoveSoldier below takes soldiers off the base while the loop runs. The
    // vehicles are copied for the same reason.
    const std::vector<Soldier*> crew = soldiers;
    for (Soldier* soldier : crew)
    {
        if (wholeBase ? IsAwayFromBase(*soldier) : soldier->aircraftName != airplaneName)
            continue;
        soldier->battleActionPoints = soldier->GetActionPointsAfterWeight();
        soldier->battleBravery = soldier->GetBravery();
        if (soldier->recoveringHitPoints > 0)
        {
            // His own craft is looked up by name, because in a base defence the soldiers may
            // belong to different craft or to none.
            CheckWounded(FindAirplane(soldier->aircraftName), soldier);
            continue;
        }
        // Reads the soldier's record, so it has to come before his removal.
        AddFallenSoldier(soldier->GetRankedName(), soldier->kills, soldier->battles, soldier->deathMission,
                         soldier->deathLocation, soldier->missionSucceeded, soldier->missingInAction, false,
                         name);
        RemoveSoldier(soldier, true);
    }
    const std::vector<Vehicle*> cargo = vehicles;
    for (Vehicle* vehicle : cargo)
    {
        if (wholeBase ? IsAboardFlyingAirplane(vehicle->aircraftName) : vehicle->aircraftName != airplaneName)
            continue;
        if (vehicle->hitPoints > 0)
        {
            // A surviving vehicle is whole again at once; only soldiers need time to heal.
            vehicle->hitPoints = vehicle->type.hitPoints;
            vehicle->actionPoints = vehicle->type.aps;
            continue;
        }
        RemoveVehicle(vehicle, true);
    }
}

// Appends one number per entry of the list, in the same order. Listed soldiers not yet wounded are
// ranked among the patients as if already admitted, and the real list stays unchanged. The
// estimate keeps each at his present place, though he may move up later.
void Base::GetRecoveryDays(const std::vector<Soldier*>& list, std::vector<int32_t>& days) const
{
    std::vector<WoundedEntry> order = wounded;
    for (Soldier* soldier : list)
    {
        if (soldier && !IsWounded(order, soldier))
            order.push_back(WoundedEntry{soldier});
    }
    SortWounded(order);
    for (const Soldier* soldier : list)
    {
        const int32_t maximum = soldier ? soldier->GetResilience() : 0;
        if (maximum <= 0)
        {
            // A null or a soldier without health still gets an entry, so that both lists stay in
            // step.
            days.push_back(0);
            continue;
        }
        const auto found = std::find_if(order.begin(), order.end(),
                                        [&](const WoundedEntry& entry) { return entry.soldier == soldier; });
        // The search always finds him, as everyone on the list was added to the order above.
        const int32_t hours =
            HealingHoursAt(static_cast<size_t>(found - order.begin()), medicalBoost, medicSpace);
        const auto missing = static_cast<float>(maximum - soldier->recoveringHitPoints);
        // Rounded up to whole days. A maximum of 50 with 20 points missing at 8 hours gives 2 * 8
        // * 20 = 320 hours, or 13.3 days, reported as 14.
        days.push_back(static_cast<int32_t>(std::ceil((kFullHealthPercent / static_cast<float>(maximum)) *
                                                      static_cast<float>(hours) * missing *
                                                      kMinutesPerHourOfHealing / kMinutesPerDayOfHealing)));
    }
}

// Their health stays as it is; they just stop healing, and the patients behind them move up.
void Base::RemoveCrewFromWounded(const Airplane* airplane)
{
    if (!airplane)
        return;
    const KW50::str airplaneName = airplane->GetName();
    std::erase_if(wounded,
                  [&](const WoundedEntry& entry) { return entry.soldier->aircraftName == airplaneName; });
}

bool Base::IsAboardFlyingAirplane(const KW50::str& airplaneName) const
{
    // An empty name means that he or the vehicle has no craft.
    if (airplaneName.IsEmpty())
        return false;
    const Game* game = GetCurrentGame();
    const Airplane* airplane = FindAirplane(airplaneName);
    return game && airplane && game->flightControl.HasFlight(airplane);
}

// A soldier still travelling to the base counts as away as well.
bool Base::IsAwayFromBase(const Soldier& soldier) const
{
    return IsAboardFlyingAirplane(soldier.aircraftName) || GetHoursToArrive(&soldier) > 0;
}

bool Base::HasDefenders() const
{
    for (const Soldier* soldier : soldiers)
    {
        // Needs more than half, with the half rounded down: 26 points are enough for a maximum of
        // 50 or 51, 25 only for less than 50. For vehicles being at the base is enough.
        if (soldier->recoveringHitPoints > soldier->GetResilience() / 2 && !IsAwayFromBase(*soldier))
            return true;
    }
    return std::any_of(vehicles.begin(), vehicles.end(),
                       [&](const Vehicle* vehicle) { return !IsAboardFlyingAirplane(vehicle->aircraftName); });
}

int32_t Base::GetDefaultHealingHours() const
{
    return kDefaultHealingHours;
}

} // namespace Skarvelans
