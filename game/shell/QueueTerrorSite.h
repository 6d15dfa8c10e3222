#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// Queues the notice that a terror attack began at the city; the geoscape shows it later. Nothing while a
// save is being restored.
void QueueTerrorSite(const KW50::str& cityName);

} // namespace Skarvelans
