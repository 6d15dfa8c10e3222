#pragma once

namespace Skarvelans
{

class AircraftType;

// The organisation may buy the type: one of its own, marked buyable, not a stand-in with the placeholder
// troop capacity, and without seats (an interceptor) or with them (a troop carrier) as asked.
bool IsBuyableHumanAircraftType(const AircraftType& type, bool withoutSeats);

} // namespace Skarvelans
