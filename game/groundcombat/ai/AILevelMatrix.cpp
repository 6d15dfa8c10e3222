/*
 * Holds per-level value planes, one per channel, and hands world events to the value functions
 * that fill them. Functions go in through SetFunction before Resize appends levels, because Resize
 * takes each plane's starting value from its function. An event passes through Dispatch to the
 * subscribed functions, which get the matrix itself to write into. Writes to tile values mark
 * their channel stale, and RefreshRanges later rescans the marked channels to renew their minimum
 * and maximum.
 */
#include "game/groundcombat/ai/AILevelMatrix.h"

#include "game/groundcombat/ai/AITValueFunction.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <limits>

namespace Skarvelans
{

// Every function slot starts null and every refresh flag set, so a channel without a function
// still has its range refreshed.
AILevelMatrix::AILevelMatrix(uint32_t width, uint32_t height, int32_t channelCount)
    : m_channelCount(channelCount), m_width(width), m_height(height),
      m_fineWidth(static_cast<int32_t>(width) * kFineCellsPerTile),
      m_fineHeight(static_cast<int32_t>(height) * kFineCellsPerTile), m_functions(Index(channelCount)),
      m_rangeMax(Index(channelCount), 0.0), m_rangeMin(Index(channelCount), 0.0),
      m_refreshFlags(Index(channelCount), 1)
{
    // The stale mask keeps one bit per channel in 64 bits, and shifting by 64 or more would be
    // undefined.
    assert(channelCount >= 0 && channelCount <= kMaxChannels);
}

// Defined here because destroying the owned functions needs the complete AITValueFunction type,
// which the header only declares.
AILevelMatrix::~AILevelMatrix() = default;

void AILevelMatrix::Resize()
{
    // Indexed by the function's own channel; channels without a function keep 0.
    std::vector<double> initial(Index(m_channelCount), 0.0);
    for (const std::unique_ptr<AITValueFunction>& function : m_functions)
    {
        if (function)
            initial[Index(function->channel)] = function->initialValue;
    }
    const size_t tiles = TileCount();
    const size_t fineCells = FineCellCount();
    tLevel level;
    level.visited.assign(tiles * Index(m_channelCount), 0);
    level.tiles.resize(tiles * Index(m_channelCount));
    level.fine.resize(fineCells * Index(m_channelCount));
    for (size_t channel = 0; channel < initial.size(); ++channel)
    {
        // Planes lie one after another: on a 10 by 8 map a level has 80 tiles and 720 fine cells,
        // so channel 2 starts at tile value 160 and fine value 1440.
        std::fill_n(level.tiles.begin() + static_cast<std::ptrdiff_t>(channel * tiles), tiles, initial[channel]);
        std::fill_n(level.fine.begin() + static_cast<std::ptrdiff_t>(channel * fineCells), fineCells,
                    initial[channel]);
    }
    m_levels.push_back(std::move(level));
    // The new tiles can widen the range of any channel, so all are rescanned at the next refresh.
    m_staleChannels = kAllChannelsStale;
}

// Without a function that uses the fine grid, the fine plane keeps its old values. The channel
// must be valid, since only the function lookup checks it.
void AILevelMatrix::Fill(int32_t channel, double value)
{
    const AITValueFunction* function = GetFunction(channel);
    const bool fine = function && function->usesFineGrid;
    const size_t tiles = TileCount();
    const size_t fineCells = FineCellCount();
    MarkStale(channel);
    for (tLevel& level : m_levels)
    {
        std::fill_n(level.tiles.begin() + static_cast<std::ptrdiff_t>(Index(channel) * tiles), tiles, value);
        if (fine)
            std::fill_n(level.fine.begin() + static_cast<std::ptrdiff_t>(Index(channel) * fineCells), fineCells,
                        value);
    }
}

namespace
{

// Running ranges that take turns over the values, so that a comparison need not wait for the one before it:
// two pairs, each pair compared in one instruction.
constexpr size_t kRangeLanes = 4;
using tRangePair = double __attribute__((vector_size(2 * sizeof(double))));
constexpr size_t kPairLanes = 2;

// The end of a range as a walk from the start value through the values would hold it: the first of them
// equal to it. Equal values have equal bits but for zeros, where the walk keeps whichever of 0.0 and -0.0
// it met first.
double FirstEqual(double start, const double* values, size_t count, double end)
{
    // Only zero has two representations that compare equal, so any other end is already exact.
    if (end != 0.0)
        return end;
    // An equal value does not replace the start, so a zero start stays as it was.
    if (start == end)
        return start;
    // With 3, 0.0, 7, 9, -0.0 the first lane ends at -0.0 and wins the merge, yet a plain walk
    // would have kept the 0.0 met earlier; this search restores it.
    for (size_t at = 0; at < count; ++at)
        if (values[at] == end)
            return values[at];
    return end;
}

// Widens the range by the values as a walk from the first to the last would, keeping the earlier of two
// equal values (a NaN never replaces either end), through lanes that each take every fourth value. Each
// lane keeps its end as "value < end ? value : end" (and the mirror for the top), the comparison the
// processor's packed minimum and maximum make, so that the pairs need no branch.
void WidenRange(const double* values, size_t count, double& minimum, double& maximum)
{
    tRangePair lowPairs[kRangeLanes / kPairLanes];
    tRangePair highPairs[kRangeLanes / kPairLanes];
    for (size_t pair = 0; pair < kRangeLanes / kPairLanes; ++pair)
    {
        // Each lane starts from the incoming range, which lets calls chain over several levels and
        // leaves the range unchanged for an empty plane.
        lowPairs[pair] = tRangePair{minimum, minimum};
        highPairs[pair] = tRangePair{maximum, maximum};
    }
    // Of 10 values, 8 go through the pairs and the last 2 into lane 0 below.
    const size_t whole = count - count % kRangeLanes;
    for (size_t at = 0; at < whole; at += kRangeLanes)
        for (size_t pair = 0; pair < kRangeLanes / kPairLanes; ++pair)
        {
            tRangePair taken;
            // Copied rather than read through a pair pointer, because a plane may start at an odd
            // count of doubles and so miss the pair's alignment.
            std::memcpy(&taken, values + at + kPairLanes * pair, sizeof(taken));
            lowPairs[pair] = taken < lowPairs[pair] ? taken : lowPairs[pair];
            highPairs[pair] = highPairs[pair] < taken ? taken : highPairs[pair];
        }
    std::array<double, kRangeLanes> low;
    std::array<double, kRangeLanes> high;
    for (size_t lane = 0; lane < kRangeLanes; ++lane)
    {
        low[lane] = lowPairs[lane / kPairLanes][lane % kPairLanes];
        high[lane] = highPairs[lane / kPairLanes][lane % kPairLanes];
    }
    for (size_t at = whole; at < count; ++at)
    {
        // The running end must stay the first argument: std::min and std::max return it on a tie
        // or when the value is NaN.
        low[0] = std::min(low[0], values[at]);
        high[0] = std::max(high[0], values[at]);
    }
    double lowest = low[0];
    double highest = high[0];
    for (size_t lane = 1; lane < kRangeLanes; ++lane)
    {
        lowest = std::min(lowest, low[lane]);
        highest = std::max(highest, high[lane]);
    }
    // The references still hold the incoming ends here, which FirstEqual needs as the walk's
    // start.
    minimum = FirstEqual(minimum, values, count, lowest);
    maximum = FirstEqual(maximum, values, count, highest);
}

} // namespace

// Starts from an inverted range so that the first ordinary value replaces both ends, then carries
// it through the levels: 2 and 5 on one level, -1 and 3 on the next, give -1 to 5.
void AILevelMatrix::RefreshRange(int32_t channel)
{
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    const size_t tiles = TileCount();
    for (const tLevel& level : m_levels)
        WidenRange(level.tiles.data() + Index(channel) * tiles, tiles, minimum, maximum);
    SetRange(channel, minimum, maximum);
}

void AILevelMatrix::RefreshRanges()
{
    // Tested from a copy because RefreshRange ends in SetRange, which sets bits in the member
    // during the loop. A mask of 5 selects channels 0 and 2.
    const uint64_t stale = m_staleChannels;
    for (int32_t channel = 0; channel < m_channelCount; ++channel)
    {
        if ((stale >> static_cast<uint32_t>(channel) & 1) != 0 && ShouldRefreshRange(channel))
            RefreshRange(channel);
    }
    // Cleared only after the loop; clearing earlier would leave each refreshed channel marked by
    // its own SetRange. A reference or plane pointer fetched before this point no longer marks its
    // channel, so fetch it again before writing.
    m_staleChannels = 0;
}

// Marks the channel so that a range set by a function lasts only until the next RefreshRanges,
// which measures the tiles again.
void AILevelMatrix::SetRange(int32_t channel, double minimum, double maximum)
{
    m_rangeMin[Index(channel)] = minimum;
    m_rangeMax[Index(channel)] = maximum;
    MarkStale(channel);
}

// Leaves the channel unmarked, as visited bytes do not enter the range.
uint8_t* AILevelMatrix::VisitedGrid(int32_t level, int32_t channel)
{
    assert(level >= 0 && level < GetLevelCount() && channel >= 0 && channel < m_channelCount);
    return m_levels[Index(level)].visited.data() + TileCount() * Index(channel);
}

AITValueFunction* AILevelMatrix::GetFunction(int32_t channel) const
{
    if (channel < 0 || channel >= m_channelCount)
        return nullptr;
    return m_functions[Index(channel)].get();
}

// A null function or one with a channel outside the matrix is dropped and destroyed. Levels that
// already exist keep their values, as the initial value is read only in Resize.
void AILevelMatrix::SetFunction(std::unique_ptr<AITValueFunction> function)
{
    if (!function || function->channel < 0 || function->channel >= m_channelCount)
        return;
    const int32_t channel = function->channel;
    m_functions[Index(channel)] = std::move(function);
}

// A function on a lower channel finishes before a higher one starts, so the higher one can read
// values just written for the same event.
template <class Call>
void AILevelMatrix::Dispatch(int32_t bit, Call call)
{
    for (const std::unique_ptr<AITValueFunction>& function : m_functions)
    {
        if (function && (function->eventMask & bit) != 0)
            call(*function);
    }
}

void AILevelMatrix::onFactionTurnStart(CCombatWindow* window, int32_t faction)
{
    Dispatch(kAIEventFactionTurnStart,
             [&](AITValueFunction& function) { function.onFactionTurnStart(window, *this, faction); });
}

void AILevelMatrix::onCharacterTurnStart(CCombatWindow* window, ICombatObject* unit)
{
    Dispatch(kAIEventCharacterTurnStart,
             [&](AITValueFunction& function) { function.onCharacterTurnStart(window, *this, unit); });
}

void AILevelMatrix::onCharacterTurnEnd(CCombatWindow* window, ICombatObject* unit)
{
    Dispatch(kAIEventCharacterTurnEnd,
             [&](AITValueFunction& function) { function.onCharacterTurnEnd(window, *this, unit); });
}

void AILevelMatrix::onMapAlteration(CCombatWindow* window, int32_t a, int32_t b, int32_t c)
{
    Dispatch(kAIEventMapAlteration,
             [&](AITValueFunction& function) { function.onMapAlteration(window, *this, a, b, c); });
}

void AILevelMatrix::onMove(CCombatWindow* window, ICombatObject* unit, int32_t fromLevel, int32_t fromX,
                           int32_t fromY, int32_t toLevel, int32_t toX, int32_t toY)
{
    Dispatch(kAIEventMove,
             [&](AITValueFunction& function)
             { function.onMove(window, *this, unit, fromLevel, fromX, fromY, toLevel, toX, toY); });
}

void AILevelMatrix::onProjectileMove(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                     int32_t f, int32_t g)
{
    Dispatch(kAIEventProjectileMove,
             [&](AITValueFunction& function) { function.onProjectileMove(window, *this, a, b, c, d, e, f, g); });
}

void AILevelMatrix::onImpact(CCombatWindow* window, int32_t a, int32_t b, int32_t c, int32_t d)
{
    Dispatch(kAIEventImpact, [&](AITValueFunction& function) { function.onImpact(window, *this, a, b, c, d); });
}

} // namespace Skarvelans
