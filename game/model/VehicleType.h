#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// A ground vehicle type: one row of the vehicle table, held by value in the campaign.
class VehicleType
{
public:
    static constexpr int32_t kDefaultUpkeep = 10000;

    const KW50::str& GetName() const { return name; }

    KW50::str name = "undefined";
    float length = 1.0f;
    float width = 1.0f;
    float combatWeight = 1.0f;
    KW50::str powerplant = "undefined";
    float topSpeed = 1.0f;
    KW50::str chassis = "undefined";
    int32_t aps = 1;
    int32_t hitPoints = 1;
    int32_t frontArmour = 1;
    int32_t sideArmour = 1;
    int32_t rearArmour = 1;
    int32_t accuracy = 1;
    int32_t reflexes = 1;
    bool heavy = false;
    KW50::str image;
    int32_t boardingWidth = 1;
    int32_t boardingHeight = 1;
    int32_t boardingSpace = 1;
    int32_t gcWidth = 1;
    int32_t upkeep = kDefaultUpkeep;
    bool buyable = false;
    std::vector<KW50::str> primaryWeapons;
    std::vector<KW50::str> secondaryWeapons;
    // The finished vehicles of this type made so far (their serial numbers); kept and saved by the campaign.
    int32_t count = 0;
};

} // namespace Skarvelans
