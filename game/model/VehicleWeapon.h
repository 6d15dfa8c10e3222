#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class SpreadsheetTable;

// A weapon a ground vehicle can carry: one row of the vehicle weapons table.
class VehicleWeapon
{
public:
    VehicleWeapon() = default;
    // Reads one row of the worksheet; a missing cell gives 0 or an empty text.
    VehicleWeapon(const SpreadsheetTable& sheet, int32_t row);

    const KW50::str& GetName() const { return name; }
    const KW50::str& GetImage() const { return image; }
    const KW50::str& GetPostFix() const { return postFix; }

    KW50::str name;
    KW50::str weaponType;
    // Fractions: the table holds them as percentages.
    float fireCost = 0.0f;
    float accuracy = 0.0f;
    int32_t range = 0;
    int32_t ammoCapacity = 0;
    int32_t rateOfFire = 0;
    KW50::str typeOfDamage;
    int32_t damage = 0;
    KW50::str image;
    // The suffix this weapon adds to a vehicle's picture names.
    KW50::str postFix;
};

} // namespace Skarvelans
