#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// A named equipment set ("role") that a soldier's equipment template is filled from. A default one is the
// role a player adds before choosing its items.
class Loadout
{
public:
    static constexpr char kDefaultName[] = "Unused";
    static constexpr char kDefaultImage[] = "uitextures/roles/unused";
    static constexpr char kDefaultArmour[] = "armour.basic";

    struct Entry
    {
        KW50::str itemName;
        int32_t x = 0;
        int32_t y = 0;
    };

    KW50::str name = kDefaultName;
    KW50::str image = kDefaultImage;
    KW50::str armour = kDefaultArmour;
    KW50::str leftHand;
    KW50::str rightHand;
    std::vector<Entry> belt;
    std::vector<Entry> backpack;
};

} // namespace Skarvelans
