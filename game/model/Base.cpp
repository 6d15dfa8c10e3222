#include "game/model/Base.h"

#include "game/model/Airplane.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"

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
    for (Soldier* soldier : soldiers)
        delete soldier;
    for (Airplane* airplane : airplanes)
        delete airplane;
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

} // namespace Skarvelans
