// The soldiers, aircraft and workshop projects of a base.

#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Manufacture.h"
#include "game/model/Soldier.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

// No project takes more technicians than this.
constexpr int32_t kMaxProjectEngineers = 99;
constexpr float kRecoveryMinutesPerHour = 60.0f;

// At half his health or below (integer halving) a soldier does not fly.
bool IsUnfit(const Soldier& soldier)
{
    // With a resilience of 55 the limit is 27: a soldier at 27 stays behind, one at 28 may fly.
    return soldier.recoveringHitPoints <= soldier.GetResilience() / 2;
}

} // namespace

// Tries the soldier's loadout against this base first. If EquipSoldier reports failure, his gear
// is dropped and the default kit is equipped instead; the result of that second try is not looked
// at. The links are refreshed last, on either path, when his final equipment is settled.
void Base::EquipArrivedSoldier(Soldier& soldier)
{
    soldier.ApplyLoadout(this);
    if (!EquipSoldier(soldier, false))
    {
        // What he carries stays where he came from.
        soldier.ClearTemplateEquipment();
        soldier.ReturnEquipmentToBase(nullptr);
        soldier.GiveDefaultKit();
        EquipSoldier(soldier, false);
    }
    soldier.RefreshEquipmentLinks();
}

// The flags mark two ways in. With equip the soldier has arrived, which undoes the count
// RelocateSoldier raised, and he is equipped now. With inTransfer he is listed at full health but
// waits in the open transfer, and ReceiveDeliveries equips him later.
void Base::AddSoldier(Soldier* soldier, bool equip, bool inTransfer)
{
    if (!soldier)
        return;
    soldiers.push_back(soldier);
    if (equip)
    {
        --incomingSoldiers;
        EquipArrivedSoldier(*soldier);
        CheckWounded(nullptr, soldier);
    }
    if (inTransfer)
    {
        soldier->recoveringHitPoints = soldier->GetResilience();
        GetOpenTransfer().soldiers.push_back(soldier);
    }
}

// With 10 soldiers listed, 1 incoming, 2 in deliveries and 3 present ones aboard craft, the count
// starts at 10 - 1 - 2 = 7 and ends at 4.
int32_t Base::GetAvailableSoldierCount() const
{
    int32_t inDeliveries = 0;
    for (const Transfer& transfer : transfers)
        inDeliveries += static_cast<int32_t>(transfer.soldiers.size());
    int32_t count = std::max(0, static_cast<int32_t>(soldiers.size()) - incomingSoldiers - inDeliveries);
    for (const Soldier* soldier : soldiers)
    {
        // Soldiers in a delivery were subtracted above, so the hours test keeps them from being
        // taken off twice. One who is both assigned and unfit also counts once.
        if (GetHoursToArrive(soldier) <= 0 && (soldier->aircraftName.IsNotEmpty() || IsUnfit(*soldier)))
            --count;
    }
    return count;
}

int32_t Base::CountUnassignedSoldiers() const
{
    return static_cast<int32_t>(std::count_if(soldiers.begin(), soldiers.end(), [](const Soldier* soldier) {
        return soldier && soldier->aircraftName.IsEmpty();
    }));
}

// Flight control and the marker let go of the craft before it may be deleted. With
// airplaneRecovery configured it stays in airplanes with hull 0 and a recovery time given in
// hours, so 24 becomes 1440 minutes; otherwise the pointer is dead on return.
void Base::RemoveAirplane(Airplane* airplane)
{
    if (!airplane)
        return;
    Game* game = GetCurrentGame();
    if (game)
        game->flightControl.RemoveAirplane(airplane);
    airplane->SetMarker(nullptr);
    if (game && game->GetConfig().airplaneRecovery)
    {
        airplane->status = Airplane::kRecovering;
        airplane->recoveryMinutes =
            static_cast<float>(game->GetConfig().recoverTime) * kRecoveryMinutesPerHour;
        airplane->hull = 0.0f;
        return;
    }
    std::erase(airplanes, airplane);
    delete airplane;
}

// Takes the first match out of the list without deleting it, so the caller has to keep the
// returned craft.
Airplane* Base::TakeAirplaneOfType(const KW50::str& typeTitle)
{
    const auto found =
        std::find_if(airplanes.begin(), airplanes.end(),
                     [&](const Airplane* airplane) { return airplane && airplane->typeTitle == typeTitle; });
    if (found == airplanes.end())
        return nullptr;
    Airplane* airplane = *found;
    airplanes.erase(found);
    return airplane;
}

// Staffs the project one technician at a time until workshop space, free technicians or the
// project limit runs out. With space 50, 30 busy and 45 technicians, it adds 15. The returned
// pointer is good only until projects changes.
ManufactureProject* Base::StartProject(Manufacture* definition)
{
    ManufactureProject& project = projects.emplace_back();
    project.definition = definition;
    while (workshopSpace - techniciansBusy > 0 && techniciansBusy < technicians &&
           project.engineers < kMaxProjectEngineers)
    {
        ++techniciansBusy;
        ++project.engineers;
    }
    return &project;
}

void Base::StopProject(const KW50::str& projectName)
{
    ManufactureProject* project = FindProject(projectName);
    if (!project)
        return;
    // The engineers are handed back before the erase, which ends the life of the object that
    // project points to.
    techniciansBusy -= project->engineers;
    projects.erase(projects.begin() + (project - projects.data()));
}

ManufactureProject* Base::FindProject(const KW50::str& projectName)
{
    const auto found =
        std::find_if(projects.begin(), projects.end(),
                     [&](const ManufactureProject& project) { return ProjectHasName(project, projectName); });
    return found == projects.end() ? nullptr : &*found;
}

// Checks room only for vehicles and aircraft; other categories pass. The label is written only on
// refusal.
bool Base::CanStartProject(const Manufacture& definition, KW50::str& messageLabel) const
{
    if (definition.category == kVehicleManufactureCategory && GetFreeGarageSpace() <= 0)
    {
        messageLabel = "NoFreeGarage";
        return false;
    }
    if (definition.category == kAircraftManufactureCategory && GetFreeHangarSpace() <= 0)
    {
        messageLabel = "NoFreeHangar";
        return false;
    }
    return true;
}

} // namespace Skarvelans
