#include "game/model/Base.h"

#include "game/model/Airplane.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

// The construction values of a vehicle that is ready at once: no build time left, the whole build done.
constexpr int32_t kFinishedBuildTimeLeft = 0;
constexpr int32_t kFinishedBuildTime = 1;

} // namespace

Base::Base(const KW50::str& baseName) : name(baseName) {}

Base::~Base()
{
    // The aircraft go first, out of the list: a craft's destruction still reaches its troops here.
    const std::vector<Airplane*> ownAirplanes = std::move(airplanes);
    airplanes.clear();
    for (Airplane* airplane : ownAirplanes)
        delete airplane;
    for (Soldier* soldier : soldiers)
        delete soldier;
    for (Vehicle* vehicle : vehicles)
        delete vehicle;
}

void Base::AddVehicle(VehicleType* type, bool inTransfer)
{
    if (!type)
        return;
    if (inTransfer)
    {
        incomingVehicleTypes.push_back(type->name);
        return;
    }
    vehicles.push_back(new Vehicle(*type, this, kFinishedBuildTimeLeft, kFinishedBuildTime));
}

Airplane* Base::FindAirplane(const KW50::str& airplaneName) const
{
    const auto found =
        std::find_if(airplanes.begin(), airplanes.end(),
                     [&](const Airplane* airplane) { return airplane->GetName() == airplaneName; });
    return found == airplanes.end() ? nullptr : *found;
}

Soldier* Base::RemoveSoldier(Soldier* soldier, bool deleteSoldier)
{
    if (!soldier)
        return nullptr;
    if (soldier->aircraftName.IsNotEmpty())
        if (Airplane* airplane = FindAirplane(soldier->aircraftName))
            airplane->RemoveSoldier(soldier);
    wounded.erase(std::remove_if(wounded.begin(), wounded.end(),
                                 [&](const WoundedEntry& entry) { return entry.soldier == soldier; }),
                  wounded.end());
    soldier->ClearTemplateEquipment();
    soldier->ReturnEquipmentToBase(this);
    soldiers.erase(std::remove(soldiers.begin(), soldiers.end(), soldier), soldiers.end());
    if (!deleteSoldier)
        return soldier;
    delete soldier;
    return nullptr;
}

void Base::RemoveVehicle(Vehicle* vehicle, bool deleteVehicle)
{
    if (!vehicle)
        return;
    if (vehicle->aircraftName.IsNotEmpty())
        if (Airplane* airplane = FindAirplane(vehicle->aircraftName))
            airplane->RemoveVehicle(vehicle);
    const auto found = std::find(vehicles.begin(), vehicles.end(), vehicle);
    if (found != vehicles.end())
        vehicles.erase(found);
    if (deleteVehicle)
        delete vehicle;
}

} // namespace Skarvelans
