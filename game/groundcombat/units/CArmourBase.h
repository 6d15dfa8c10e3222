#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// What every armour gives its wearer, a character's suit or a vehicle's plating. So far the flags that
// movement reads; the armour tables fill the rest.
class CArmourBase
{
public:
    CArmourBase() = default;
    explicit CArmourBase(const KW50::str& armourName) : name(armourName) {}
    virtual ~CArmourBase() = default;

    KW50::str name;
    // The wearer hovers.
    uint8_t hovering = 0;
};

} // namespace Skarvelans
