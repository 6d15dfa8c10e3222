#pragma once

#include "engine/foundation/TPoint.h"

#include <array>
#include <cstdint>

namespace Skarvelans
{

// What the "orientation" of a tile-object state covers of its tile, in the numbering of the grids: the
// sub-tiles (bit sx * 3 + sy), the movement-grid steps whose pass value the object merges (bit of the
// grid's direction; each step enters the tile through the covered part), the wall and grass slot, the
// vault side and the door slot.
struct tOrientationCover
{
    static constexpr int32_t kNone = -1;
    // The vault side of an object filling the tile: every side.
    static constexpr int32_t kAllSides = -2;

    uint16_t subTiles = 0;
    uint8_t directions = 0;
    int32_t wallSlot = 0;
    int32_t vaultSide = kNone;
    int32_t doorSlot = kNone;

    bool CoversSubTile(int32_t index) const { return (subTiles >> index & 1u) != 0; }
    bool CoversDirection(int32_t direction) const { return (directions >> direction & 1u) != 0; }
};

// Orientations 0 (the whole tile), 1 to 4 (the sides high-y, low-x, low-y, high-x) and 5 to 8 (the corners
// (+x, -y), (+x, +y), (-x, +y), (-x, -y)).
inline constexpr int32_t kOrientationCount = 9;
extern const std::array<tOrientationCover, kOrientationCount> kOrientationCovers;
// The cover of an orientation; null for a number outside 0..8.
const tOrientationCover* OrientationCover(int32_t orientation);

// Tile offsets of the compass directions 0..7 (0 toward -y, clockwise) and of the unit facings 0..7
// (DirectionFromVector's: 1 toward +y, 3 toward +x, 5 toward -y, 7 toward -x).
inline constexpr int32_t kNeighbourCount = 8;
extern const std::array<KW50::TPoint, kNeighbourCount> kCompassOffsets;
extern const std::array<KW50::TPoint, kNeighbourCount> kFacingOffsets;

// Where a unit may stand to open a door: its own tile and the tiles around it, in the order tried.
inline constexpr int32_t kDoorApproachCount = 9;
extern const std::array<KW50::TPoint, kDoorApproachCount> kDoorApproachOffsets;
// The facing toward a door of orientation 0..4 in the tile at offset (dx, dy) from the unit;
// tOrientationCover::kNone where the door lies on the far side of that tile.
int32_t DoorApproachFacing(int32_t orientation, const KW50::TPoint& offset);

} // namespace Skarvelans
