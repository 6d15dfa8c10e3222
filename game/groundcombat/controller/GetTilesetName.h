#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// The lower-case tileset name of a battle terrain index ("arctic" for 0 .. "finalmission" for 10). An index
// outside the table (a damaged save's crash site, say) gives an empty name and a log line.
KW50::str GetTilesetName(int32_t index);

} // namespace Skarvelans
