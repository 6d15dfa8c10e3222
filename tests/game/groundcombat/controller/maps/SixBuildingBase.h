#pragma once

#include "game/model/Base.h"
#include "game/model/Building.h"

namespace Skarvelans
{

// A defended base of six buildings of the shipped kinds around the command centre: a hangar to its left, a
// laboratory to its right, a storeroom below, a radar above and living quarters still being built. The
// base owns the buildings.
inline void AddSixBuildingBase(Base& base)
{
    const struct
    {
        const char* kind;
        int32_t x, y, width, height;
        float minutesLeft;
    } buildings[] = {
        {"CommandCenter", 2, 2, 2, 2, 0.0f}, {"Hangar", 0, 2, 2, 1, 0.0f},
        {"Laboratory", 4, 2, 1, 1, 0.0f},    {"Storeroom", 2, 4, 1, 1, 0.0f},
        {"Radar", 3, 1, 1, 1, 0.0f},         {"LivingQuarters", 0, 3, 1, 1, 600.0f},
    };
    for (const auto& b : buildings)
    {
        auto* building = new Building;
        building->techName = b.kind;
        building->x = b.x;
        building->y = b.y;
        building->width = b.width;
        building->height = b.height;
        building->minutesLeft = b.minutesLeft;
        base.buildings.push_back(building);
    }
}

} // namespace Skarvelans
