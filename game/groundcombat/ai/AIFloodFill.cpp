#include "game/groundcombat/ai/AIFloodFill.h"

#include "engine/foundation/TPoint.h"

#include "game/groundcombat/ai/AILevelMatrix.h"
#include "game/groundcombat/ai/AIUtility.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace Skarvelans
{

namespace
{
constexpr int32_t kFloodNoRingLimit = -1;

struct tFloodEntry
{
    int32_t x;
    int32_t y;
    double value;
    int32_t rings;
};

struct tFloodStep
{
    int32_t dx;
    int32_t dy;
};

// The order in which a tile's neighbours are queued; which of two equally distant arrivals wins depends
// on it.
constexpr std::array<tFloodStep, 8> kFloodEightSteps{
    {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
constexpr std::array<tFloodStep, 4> kFloodFourSteps{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// The queue every flood runs on. A flood may queue every tile of a level, and the AI floods hundreds of
// times a turn: one kept buffer spares each flood the allocation and the first touch of its pages. Floods run
// one at a time on the main thread, and no predicate starts a flood of its own.
std::vector<tFloodEntry>& KeptFloodQueue()
{
    thread_local std::vector<tFloodEntry> queue;
    return queue;
}

// The common flood: write(cell, value) updates a tile, next(value) gives the next ring's value. The first
// arrival (fewest rings, then queue order) that the predicate lets in wins the tile. A tile is taken into
// the queue only by that arrival, with the step asked about when it is queued: the predicates read nothing
// the flood writes but the written source tile and the unwritten target, so the answer is the one the
// arrival would get when taken, and every later arrival would find the tile written already. A tile is so
// queued once, not once per neighbour that reaches it.
// The flood may start from several tiles at once: their entries are queued first, in the order given, so
// that every tile is reached first from the start it lies fewest rings from. Starts off the level are
// passed over.
// With onlyFromRaised, the flood goes on only from the tiles whose value it raised.
// The predicate is a FloodFillPredicate or a class of one known when compiled, whose test is then made in
// line: a flood asks it about nearly every step it takes.
template <class Predicate, class Write, class Next>
void RunFlood(AILevelMatrix& matrix, int32_t level, const std::vector<KW50::TPoint>& starts, int32_t channel,
              const Predicate& predicate, double value, double threshold, int32_t ringLimit, bool eightNeighbours,
              Write write, Next next, bool onlyFromRaised = false)
{
    if (level < 0 || level >= matrix.GetLevelCount() || channel < 0 || channel >= matrix.GetChannelCount())
        return;
    const int32_t width = static_cast<int32_t>(matrix.GetWidth());
    const int32_t height = static_cast<int32_t>(matrix.GetHeight());
    uint8_t* visited = matrix.VisitedGrid(level, channel);
    const auto queuedAt = [&](int32_t x, int32_t y) -> uint8_t&
    { return visited[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; };
    // Every tile is queued at most once, so the queue is made at its largest size and never grows while the
    // flood runs; its entries are written through a pointer and a count kept in locals, which the stores
    // of the visited bytes would otherwise have the compiler read again at every step.
    const size_t tiles = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<tFloodEntry>& queue = KeptFloodQueue();
    if (queue.size() < tiles)
        queue.resize(tiles);
    tFloodEntry* const entries = queue.data();
    size_t queued = 0;
    std::memset(visited, 0, tiles);
    // A start is a step from its own tile into it.
    if (value >= threshold)
        for (const KW50::TPoint& start : starts)
        {
            if (!matrix.Contains(level, start.x, start.y))
                continue;
            uint8_t& seen = queuedAt(start.x, start.y);
            if (seen || predicate.IsBlocked(level, start.x, start.y, start.x, start.y, value))
                continue;
            seen = 1;
            entries[queued++] = {start.x, start.y, value, ringLimit};
        }
    // Every queued tile is written: the plane is taken (and the channel marked written) only then.
    double* const plane = queued == 0 ? nullptr : matrix.TilePlane(level, channel);
    for (size_t head = 0; head < queued; ++head)
    {
        const tFloodEntry entry = entries[head];
        double& cell = plane[static_cast<size_t>(entry.y) * static_cast<size_t>(width) + static_cast<size_t>(entry.x)];
        const double before = cell;
        cell = write(cell, entry.value);
        const double carried = next(entry.value);
        int32_t rings = entry.rings;
        if (rings > 0)
            --rings;
        if (rings == 0 || carried < threshold || (onlyFromRaised && !(entry.value > before)))
            continue;
        auto expand = [&](const auto& steps)
        {
            for (const tFloodStep& step : steps)
            {
                const int32_t x = entry.x + step.dx;
                const int32_t y = entry.y + step.dy;
                if (x < 0 || x >= width || y < 0 || y >= height)
                    continue;
                uint8_t& seen = queuedAt(x, y);
                if (seen || predicate.IsBlocked(level, entry.x, entry.y, x, y, carried))
                    continue;
                seen = 1;
                entries[queued++] = {x, y, carried, rings};
            }
        };
        if (eightNeighbours)
            expand(kFloodEightSteps);
        else
            expand(kFloodFourSteps);
    }
}

template <class Write, class Next>
void Flood(AILevelMatrix& matrix, int32_t level, const std::vector<KW50::TPoint>& starts, int32_t channel,
           const AIUtility::FloodFillPredicate& predicate, double value, double threshold, int32_t ringLimit,
           bool eightNeighbours, Write write, Next next, bool onlyFromRaised = false)
{
    // The remembering step test is the one nearly every flood of the value maps asks.
    if (const auto* remembering = dynamic_cast<const AIUtility::RememberingUnitBlockedPredicate*>(&predicate))
        RunFlood(matrix, level, starts, channel, *remembering, value, threshold, ringLimit, eightNeighbours, write,
                 next, onlyFromRaised);
    else
        RunFlood(matrix, level, starts, channel, predicate, value, threshold, ringLimit, eightNeighbours, write,
                 next, onlyFromRaised);
}

template <class Write, class Next>
void Flood(AILevelMatrix& matrix, int32_t level, int32_t x0, int32_t y0, int32_t channel,
           const AIUtility::FloodFillPredicate& predicate, double value, double threshold, int32_t ringLimit,
           bool eightNeighbours, Write write, Next next, bool onlyFromRaised = false)
{
    if (!matrix.Contains(level, x0, y0))
        return;
    Flood(matrix, level, std::vector<KW50::TPoint>{KW50::TPoint(x0, y0)}, channel, predicate, value,
          threshold, ringLimit, eightNeighbours, write, next, onlyFromRaised);
}

// What the nearest-enemy flood asks of a step: whether the target holds a smaller value than the one
// carried there, or else whether the step is blocked to walkers.
class NearerOrStepBlocked
{
public:
    // For the floods of the level's plane of the channel, which the matrix has.
    NearerOrStepBlocked(const double* plane, size_t width, const AIUtility::RememberingUnitBlockedPredicate& steps)
        : m_plane(plane), m_width(width), m_steps(steps)
    {
    }
    bool IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, double value) const
    {
        const double target = m_plane[static_cast<size_t>(toY) * m_width + static_cast<size_t>(toX)];
        return AIUtility::SecondIsSmaller(value, target) || m_steps.IsBlocked(level, fromX, fromY, toX, toY, value);
    }

private:
    const double* m_plane;
    size_t m_width;
    const AIUtility::RememberingUnitBlockedPredicate& m_steps;
};
} // namespace

void FloodFillDistance(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                       const AIUtility::FloodFillPredicate& predicate, double value, double step,
                       double threshold)
{
    Flood(
        matrix, level, x, y, channel, predicate, value, threshold, kFloodNoRingLimit, true,
        [](double cell, double carried) { return std::min(cell, carried); },
        [step](double carried) { return carried + step; });
}

void FloodFillDistance(AILevelMatrix& matrix, int32_t level, const std::vector<KW50::TPoint>& starts,
                       int32_t channel, const AIUtility::FloodFillPredicate& predicate, double value,
                       double step, double threshold)
{
    Flood(
        matrix, level, starts, channel, predicate, value, threshold, kFloodNoRingLimit, true,
        [](double cell, double carried) { return std::min(cell, carried); },
        [step](double carried) { return carried + step; });
}

void FloodFillNearerDistance(AILevelMatrix& matrix, int32_t level, const std::vector<KW50::TPoint>& starts,
                             int32_t channel, const AIUtility::RememberingUnitBlockedPredicate& steps, double value,
                             double step, double threshold)
{
    if (level < 0 || level >= matrix.GetLevelCount() || channel < 0 || channel >= matrix.GetChannelCount())
        return;
    const AILevelMatrix& values = matrix;
    const NearerOrStepBlocked nearer(values.TilePlane(level, channel), static_cast<size_t>(matrix.GetWidth()), steps);
    RunFlood(
        matrix, level, starts, channel, nearer, value, threshold, kFloodNoRingLimit, true,
        [](double cell, double carried) { return std::min(cell, carried); },
        [step](double carried) { return carried + step; });
}

void FloodFillAccumulate(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                         const AIUtility::FloodFillPredicate& predicate, double value, double factor,
                         double threshold)
{
    Flood(
        matrix, level, x, y, channel, predicate, value, threshold, kFloodAccumulateRings, true,
        [](double cell, double carried) { return cell + carried; },
        [factor](double carried) { return carried * factor; });
}

void FloodFillOverwrite(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                        const AIUtility::FloodFillPredicate& predicate, double value, double factor,
                        double threshold, int32_t ringLimit)
{
    Flood(
        matrix, level, x, y, channel, predicate, value, threshold, ringLimit, true,
        [](double, double carried) { return carried; },
        [factor](double carried) { return carried * factor; });
}

void FloodFillMax(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                  const AIUtility::FloodFillPredicate& predicate, double value, double factor,
                  double threshold, int32_t ringLimit, bool eightNeighbours)
{
    Flood(
        matrix, level, x, y, channel, predicate, value, threshold, ringLimit, eightNeighbours,
        [](double cell, double carried) { return std::max(cell, carried); },
        [factor](double carried) { return carried * factor; });
}

void FloodFillMaxAll(AILevelMatrix& matrix, const std::vector<tMaxFlood>& floods, int32_t channel,
                     const AIUtility::FloodFillPredicate& predicate, double factor, double threshold,
                     bool eightNeighbours)
{
    const auto max = [](double cell, double carried) { return std::max(cell, carried); };
    const auto decay = [factor](double carried) { return carried * factor; };
    // A factor in [0, 1] never raises a value, whatever the rounding: a flood's value on a tile is the
    // start's decayed once per ring of the shortest way there, and it can only fall further on. A tile
    // that an earlier flood left at least as high as this one reaches it, that flood also left at least as
    // high as this one would make them on every tile it could reach through it, so this one need not go on
    // from there. The maximum does not depend on the order of the floods; the strongest first leave the
    // weaker the least to do.
    if (!(factor >= 0.0 && factor <= 1.0))
    {
        for (const tMaxFlood& flood : floods)
            Flood(matrix, flood.level, flood.x, flood.y, channel, predicate, flood.value, threshold,
                  kFloodNoRingLimit, eightNeighbours, max, decay);
        return;
    }
    std::vector<tMaxFlood> strongestFirst = floods;
    std::stable_sort(strongestFirst.begin(), strongestFirst.end(),
                     [](const tMaxFlood& a, const tMaxFlood& b) { return a.value > b.value; });
    for (const tMaxFlood& flood : strongestFirst)
        Flood(matrix, flood.level, flood.x, flood.y, channel, predicate, flood.value, threshold,
              kFloodNoRingLimit, eightNeighbours, max, decay, true);
}

void FloodFillSearch(AILevelMatrix& matrix, int32_t level, int32_t x, int32_t y, int32_t channel,
                     const AIUtility::FloodFillPredicate& predicate, double value, double factor,
                     double threshold, double& rangeMin, double& rangeMax)
{
    Flood(
        matrix, level, x, y, channel, predicate, value, threshold, kFloodSearchRings, true,
        [&rangeMin, &rangeMax](double cell, double carried)
        {
            const double written = std::min(cell, carried);
            rangeMin = std::min(rangeMin, written);
            rangeMax = std::max(rangeMax, written);
            return written;
        },
        [factor](double carried) { return carried * factor; });
}

} // namespace Skarvelans
