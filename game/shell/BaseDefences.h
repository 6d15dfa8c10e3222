#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Airplane;
class Base;

namespace AlienMission
{
class Mission;
}

// The finished defence buildings of the attacked base fire once each, in the base's order, at the UFO that
// reached it, until its hull is gone; then the attack is queued for the geoscape's notice with one entry per
// shot (the building's name, the damage done, the UFO's hull left in percent). The UFO's overkill flag is
// left as it was: a craft that only the base's defences brought down can still come down as a crash site.
void ResolveBaseDefences(Airplane& ufo, Base& base, AlienMission::Mission* mission);

// Copies the shots of the first queued base attack into the three lists (replacing what they held) and
// answers their number; 0 when no attack waits.
int32_t BaseAttackEntries(std::vector<KW50::str>& names, std::vector<int32_t>& damages,
                          std::vector<int32_t>& healths);

} // namespace Skarvelans
