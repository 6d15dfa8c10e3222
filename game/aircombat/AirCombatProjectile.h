#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TVec2.h"

#include <cstdint>

namespace Skarvelans
{

class AircraftWeapon;
struct AirCombatant;

// A shot in flight: a cannon shell or a homing missile, aimed at an aircraft or, for missile defence, at
// another missile. Exactly one of target and targetProjectile is set.
struct AirCombatProjectile
{
    KW50::TVec2 position;
    KW50::TVec2 heading;
    AirCombatant* shooter = nullptr;
    AirCombatant* target = nullptr;
    AirCombatProjectile* targetProjectile = nullptr;
    // Km/h.
    float speed = 0.0f;
    // Degrees per second.
    float turnRate = 0.0f;
    // Metres; falls as it flies and goes below 0 on the way to 125 % of the range.
    float rangeLeft = 0.0f;
    float range = 0.0f;
    int32_t damage = 0;
    // Fired by a weapon that is not automatic: a missile, which carries a name label on screen and which
    // missile defence may shoot at.
    bool missile = false;
    KW50::TColor colour;
    // The hit roll of the current approach has been made.
    bool rolled = false;
    const AircraftWeapon* weapon = nullptr;
    // Taken out of the flight during the current step; freed at its end.
    bool removed = false;
};

} // namespace Skarvelans
