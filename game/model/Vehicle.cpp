#include "game/model/Vehicle.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/model/Base.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
str FirstOrEmpty(const std::vector<str>& names)
{
    return names.empty() ? str() : names.front();
}
} // namespace

Vehicle::Vehicle(VehicleType& vehicleType, Base* base, int32_t left, int32_t total)
    : type(vehicleType), baseName(base ? base->name : str()),
      primaryWeapon(FirstOrEmpty(vehicleType.primaryWeapons)),
      secondaryWeapon(FirstOrEmpty(vehicleType.secondaryWeapons)), actionPoints(vehicleType.aps),
      hitPoints(vehicleType.hitPoints), buildTimeLeft(static_cast<float>(left)),
      buildTime(static_cast<float>(total))
{
    const bool finished = left == 0;
    serial = finished && base ? ++vehicleType.count : vehicleType.count + 1;
    name = FormatLocalizedText(vehicleType.name);
    if (finished && baseName.IsNotEmpty())
        name += str::Format("-%03d", serial);
}

Vehicle::~Vehicle() = default;

} // namespace Skarvelans
