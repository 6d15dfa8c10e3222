#pragma once

#include "engine/foundation/TVec2.h"

namespace Skarvelans
{

// An explosion picture growing old where an aircraft was hit.
struct AirCombatExplosion
{
    KW50::TVec2 position;
    // The selection size of the aircraft hit.
    float size = 0.0f;
    // Deleted at 1.0.
    float age = 0.0f;
    // One of the two explosion pictures, by the side of the aircraft that caused it.
    const char* picture = nullptr;
};

} // namespace Skarvelans
