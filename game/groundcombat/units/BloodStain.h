#pragma once

#include "engine/foundation/str.h"

#include <vector>

namespace Skarvelans
{

class ICombatObject;

// Lays one of the stains, drawn with the combat window's generator, over the floor of the cell the unit
// stands on (the first map object of the cell that is a floor). Nothing without a configuration, a map,
// a floor or stains.
void PlaceBloodStainUnder(const ICombatObject& unit, const std::vector<KW50::str>& stains);

} // namespace Skarvelans
