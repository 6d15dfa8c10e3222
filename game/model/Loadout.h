#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// A named equipment set for a soldier.
class Loadout
{
public:
    struct Entry
    {
        KW50::str itemName;
        int32_t x = 0;
        int32_t y = 0;
    };

    KW50::str name;
    KW50::str image;
    KW50::str armour;
    KW50::str leftHand;
    KW50::str rightHand;
    std::vector<Entry> belt;
    std::vector<Entry> backpack;
};

} // namespace Skarvelans
