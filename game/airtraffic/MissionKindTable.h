#pragma once

#include "game/airtraffic/AlienDirector.h"

namespace Skarvelans
{

// Puts each mission kind's creation function into its entry of the director's wave table and into the
// "-aircmbt" test switch. An entry left without a kind is never drawn.
void WireMissionKinds(AlienDirector& director);

} // namespace Skarvelans
