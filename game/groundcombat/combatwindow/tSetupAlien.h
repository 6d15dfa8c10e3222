#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// One alien that a level set-up file places instead of the generated crew.
struct tSetupAlien
{
    KW50::str name;
    KW50::str race;
    KW50::str rank;
    KW50::str script;
    bool isKilled = false;
    // -1 when the file gives none.
    int32_t id = -1;
};

} // namespace Skarvelans
