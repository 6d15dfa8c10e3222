#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// One alien aboard a craft. The text after the last "_" of the unit type is its order; a dead member's
// unit type ends in "_DEAD".
struct CrewMember
{
    KW50::str race;
    KW50::str unitType;
};

} // namespace Skarvelans
