#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Skarvelans
{

class CSpectre;

// One cell of a tile map: the tile objects standing in it by layer and the marks the map gives it.
struct tTileMapCell
{
    int32_t insideId = -1;
    bool ufoWallOutside = false;
    bool ufoWallInside = false;
    bool ufoWallInternal = false;
    bool ufoRoof = false;
    int32_t spawnPoint = -1;
    int32_t vehiclePoint = -1;
    bool isTargetPoint = false;
    bool isCmdRoomPoint = false;
    // Layer number to the definitions standing in it, in file order; the definition cache owns them.
    std::map<int32_t, std::vector<const CSpectre*>> layers;
    int32_t reserved = 0;
    int32_t teleportId = -1;
    bool isEscapeTeleporter = false;
};

// Rows (the map's y) of cells (its x).
using tTileMapLevel = std::vector<std::vector<tTileMapCell>>;

// A hand-made piece of battlefield: levels of height rows by width cells, read from "assets/maps/".
// Made only by the tile-map cache, which owns it; the map assembly reads it.
class CTileMap
{
public:
    // The level of the index, appending levels of default cells until it exists. Null for a negative index.
    tTileMapLevel* GetOrAddLevel(int32_t index);

    KW50::str fileName;
    KW50::str name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<tTileMapLevel> levels;
};

// The largest side of a tile map: the movement grid stores coordinates in bytes.
inline constexpr int32_t kMaxTileMapSide = 255;
// The most levels a tile map keeps: each level is a full grid of cells made when its element is read, so a
// small file of many level elements could otherwise ask for gigabytes.
inline constexpr int32_t kMaxTileMapLevels = 16;

// Fills the map from "assets/maps/" + name (".xml" appended when missing). A file that cannot be read,
// has no tilemap element or declares a size outside 0..kMaxTileMapSide leaves the map without levels; level
// elements past kMaxTileMapLevels are skipped (logged).
void ReadTileMap(CTileMap& map, const KW50::str& name);
// The declared size of a tile map: from the tile-map cache when it holds the name, else from the file.
// False when the file or its tilemap element is missing or the size lies outside 0..kMaxTileMapSide.
bool ReadTileMapSize(const KW50::str& name, int32_t& width, int32_t& height);

} // namespace Skarvelans
