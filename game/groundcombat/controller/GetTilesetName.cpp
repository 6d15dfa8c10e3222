/*
 * Turns a tileset index into its lower-case name or its atlas name. Both lookups go through one
 * bounds-checked search of one table and answer an empty string when it finds no row.
 */
#include "game/groundcombat/controller/GetTilesetName.h"

#include "engine/foundation/Log.h"

#include <array>
#include <cstddef>

namespace Skarvelans
{

namespace
{
struct tTilesetNames
{
    const char* name;
    const char* atlasName;
};

// The position of a row is the tileset's index, so the order must match TilesetIndex: row 7,
// "skarvelanbase", is kTilesetPlayerBase.
constexpr std::array<tTilesetNames, kTilesetCount> kTilesetNames = {{
    {"arctic", "Arctic"},
    {"farm", "Farm"},
    {"desert", "Desert"},
    {"middleeast", "MiddleEast"},
    {"industrial", "Industrial"},
    {"tundra", "Tundra"},
    {"alienbase", "AlienBase"},
    {"skarvelanbase", "SkarvelanBase"},
    {"town", "Town"},
    {"soviettown", "SovietTown"},
    {"finalmission", "FinalMission"},
}};

// The names of the index; null, with a log line naming the asker, outside the table.
const tTilesetNames* FindTilesetNames(int32_t index, const char* asker)
{
    // With 11 rows, 0 to 10 pass; -1 and 11 are logged and give null.
    if (index < 0 || index >= static_cast<int32_t>(kTilesetNames.size()))
    {
        KW50::LogWrite(KW50::str::Format("%s: there is no tileset %d.", asker, index));
        return nullptr;
    }
    return &kTilesetNames[static_cast<std::size_t>(index)];
}
} // namespace

KW50::str GetTilesetName(int32_t index)
{
    const tTilesetNames* names = FindTilesetNames(index, "GetTilesetName");
    return names ? KW50::str(names->name) : KW50::str();
}

KW50::str GetTilesetAtlasName(int32_t index)
{
    const tTilesetNames* names = FindTilesetNames(index, "GetTilesetAtlasName");
    return names ? KW50::str(names->atlasName) : KW50::str();
}

} // namespace Skarvelans
