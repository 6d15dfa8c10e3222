#include "game/model/Vehicle.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "game/model/Base.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The string table's text of the label, or the marker of a missing text before the table exists.
str LocalizedText(const str& label)
{
    TPlatform* platform = TPlatform::Get();
    TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(label) : str(kMissingStringMarker);
}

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
    name = LocalizedText(vehicleType.name);
    if (finished && baseName.IsNotEmpty())
        name += str::Format("-%03d", serial);
}

Vehicle::~Vehicle() = default;

} // namespace Skarvelans
