#include "game/model/Base.h"

#include "game/model/Airplane.h"
#include "game/model/Item.h"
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
    for (Airplane* airplane : airplanes)
        delete airplane;
    for (Vehicle* vehicle : vehicles)
        delete vehicle;
}

void Base::ReceiveItem(const Item* item, int32_t count)
{
    if (!item || count == 0)
        return;
    int32_t& stock = stores[item->name];
    stock += count;
    if (stock == 0)
        stores.erase(item->name);
}

int32_t Base::GetItemCount(const KW50::str& itemName) const
{
    const auto entry = stores.find(itemName);
    return entry == stores.end() ? 0 : entry->second;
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

void Base::ReplaceItem(const KW50::str& oldName, const KW50::str& newName)
{
    if (oldName == newName)
        return;
    const auto entry = stores.find(oldName);
    if (entry == stores.end())
        return;
    const int32_t count = entry->second;
    stores.erase(entry);
    int32_t& stock = stores[newName];
    stock += count;
    if (stock == 0)
        stores.erase(newName);
}

} // namespace Skarvelans
