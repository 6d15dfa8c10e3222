/*
 * Derives an aircraft's size and its combat-circle radius from the campaign aircraft it flies;
 * without one both are 0.
 */
#include "game/aircombat/AirCombatant.h"

#include "game/model/Airplane.h"

namespace Skarvelans
{

namespace
{
// Halves a diameter and turns metres into km at once: 20 m gives 0.01 km.
constexpr float kMetresPerKmDiameter = 2000.0f;
}

float AirCombatant::SizeMetres() const
{
    return airplane ? airplane->length : 0.0f;
}

float AirCombatant::RadiusKm() const
{
    return SizeMetres() / kMetresPerKmDiameter;
}

} // namespace Skarvelans
