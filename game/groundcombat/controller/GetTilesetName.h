#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// The lower-case tileset name of a battle terrain index ("arctic" for 0 .. "finalmission" for 10), which the
// scripts and the map names use. An index outside the table (a damaged save's crash site, say) gives an
// empty name and a log line.
KW50::str GetTilesetName(int32_t index);
// The capitalised name of the same tileset's atlas ("Arctic" .. "FinalMission"), which the battle loader
// loads and the debriefing releases; empty with a log line as above.
KW50::str GetTilesetAtlasName(int32_t index);

} // namespace Skarvelans
