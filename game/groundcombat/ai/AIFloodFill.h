#pragma once

#include <cstdint>
#include <vector>

namespace KW50
{
struct TPoint;
}

namespace Skarvelans
{

class AILevelMatrix;

namespace AIUtility
{
class FloodFillPredicate;
class RememberingUnitBlockedPredicate;
}

// Breadth-first floods over one channel of one level of a matrix from a start tile. A ring is the
// Chebyshev distance from the start: diagonal steps count like straight ones. An entry is skipped when
// its value is below the threshold, its tile lies off the level, the tile was already written by this
// flood or the predicate blocks the step; otherwise the tile is written once and its neighbours queued
// with the next ring's value. A ring limit of N writes the start tile and N - 1 rings around it; -1 means
// no limit. A flood that starts off the level or on a missing level writes nothing.

// cell = min(cell, value); the next ring carries value + step; no ring limit.
void FloodFillDistance(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                       const AIUtility::FloodFillPredicate& predicate, double value, double step, double threshold);
// FloodFillDistance from every start tile at once, the starts queued in the order given: each tile is
// written once, with value + step × its rings from the start it lies fewest rings from.
void FloodFillDistance(AILevelMatrix& matrix, int32_t level, const std::vector<KW50::TPoint>& starts, int32_t channel,
                       const AIUtility::FloodFillPredicate& predicate, double value, double step, double threshold);
// FloodFillDistance from every start tile at once over the steps that the step test lets through, into
// tiles that hold no value smaller than the one carried there: a tile keeps a shorter distance it had.
void FloodFillNearerDistance(AILevelMatrix& matrix, int32_t level, const std::vector<KW50::TPoint>& starts,
                             int32_t channel, const AIUtility::RememberingUnitBlockedPredicate& steps, double value,
                             double step, double threshold);
// cell = cell + value; the next ring carries value × factor; at most kFloodAccumulateRings rings.
constexpr int32_t kFloodAccumulateRings = 25;
void FloodFillAccumulate(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                         const AIUtility::FloodFillPredicate& predicate, double value, double factor,
                         double threshold);
// cell = value; the next ring carries value × factor.
void FloodFillOverwrite(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                        const AIUtility::FloodFillPredicate& predicate, double value, double factor, double threshold,
                        int32_t ringLimit);
// cell = max(cell, value); the next ring carries value × factor; eight neighbours, or the four straight
// ones when eightNeighbours is false.
void FloodFillMax(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                  const AIUtility::FloodFillPredicate& predicate, double value, double factor, double threshold,
                  int32_t ringLimit, bool eightNeighbours);
// One flood of FloodFillMaxAll: its level, start tile and start value.
struct tMaxFlood
{
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
    double value = 0.0;
};
// FloodFillMax from each flood in turn, without a ring limit, onto a channel that holds less than the
// threshold on every tile of the floods' levels: each tile ends at the largest value any flood brings it.
// The predicate must not read the value carried.
void FloodFillMaxAll(AILevelMatrix& matrix, const std::vector<tMaxFlood>& floods, int32_t channel,
                     const AIUtility::FloodFillPredicate& predicate, double factor, double threshold,
                     bool eightNeighbours);
// cell = min(cell, value), widening [rangeMin, rangeMax] to hold every value written; the next ring
// carries value × factor; at most kFloodSearchRings rings.
constexpr int32_t kFloodSearchRings = 5;
void FloodFillSearch(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                     const AIUtility::FloodFillPredicate& predicate, double value, double factor, double threshold,
                     double& rangeMin, double& rangeMax);

} // namespace Skarvelans
