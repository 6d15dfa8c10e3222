#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"

#include <cstdint>

namespace Skarvelans
{

// A unit of size n stands on an n by n square of tiles: from its own tile, FootprintBack(n) tiles back and
// the rest forward along each axis (a size-2 unit's tile is the square's top left one).
constexpr int32_t FootprintBack(int32_t size)
{
    return (size - 1) / 2;
}

// The square of tiles a unit of the size stands on at the tile, corners inclusive.
constexpr KW50::TRect FootprintRect(const KW50::TPoint& tile, int32_t size)
{
    const int32_t left = tile.x - FootprintBack(size);
    const int32_t top = tile.y - FootprintBack(size);
    return KW50::TRect(left, top, left + size - 1, top + size - 1);
}

} // namespace Skarvelans
