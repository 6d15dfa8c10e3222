#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>

namespace Skarvelans
{

// The compass facing 0..7 of a vector in tile coordinates: 3 points to +x, 5 to -y, 7 to -x, 1 to +y,
// the even facings to the diagonals between them. A zero vector faces 3.
int32_t DirectionFromVector(float vx, float vy);
// The facing from one tile toward another.
int32_t DirectionBetweenTiles(const KW50::TPoint& from, const KW50::TPoint& to);

} // namespace Skarvelans
