#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// The battle tilesets by index, in the order of the name table: missions, saves and scripts carry the number.
enum TilesetIndex : int32_t
{
    kTilesetArctic = 0,
    kTilesetFarm = 1,
    kTilesetDesert = 2,
    kTilesetMiddleEast = 3,
    kTilesetIndustrial = 4,
    // The last of the tilesets a downed or landed craft is fought over.
    kTilesetTundra = 5,
    kTilesetAlienBase = 6,
    // The player's own base, fought over in a base defence.
    kTilesetPlayerBase = 7,
    kTilesetTown = 8,
    kTilesetSovietTown = 9,
    kTilesetFinalMission = 10,
};
inline constexpr int32_t kTilesetCount = 11;

// The lower-case tileset name of a battle terrain index ("arctic" for 0 .. "finalmission" for 10), which the
// scripts and the map names use. An index outside the table (a damaged save's crash site, say) gives an
// empty name and a log line.
KW50::str GetTilesetName(int32_t index);
// The capitalised name of the same tileset's atlas ("Arctic" .. "FinalMission"), which the battle loader
// loads and the debriefing releases; empty with a log line as above.
KW50::str GetTilesetAtlasName(int32_t index);

} // namespace Skarvelans
