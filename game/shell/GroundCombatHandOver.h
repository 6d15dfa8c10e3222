#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

class Airplane;

// Hands the target over to a ground combat with the dropship's troops, under the mission name.
void BeginGroundCombat(Airplane* target, Airplane* dropship, const KW50::str& missionName);

} // namespace Skarvelans
