#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KW50
{
struct TPoint;
}

namespace Skarvelans
{

class AILevelMatrix;
class CMovementGrid;
class CVisionGrid;
struct tTerrainCellChange;

namespace AIUtility
{

// The step test of a flood fill: whether the flood may not go from (fromX, fromY) into the neighbour
// (toX, toY) of the level, carrying value there.
class FloodFillPredicate
{
public:
    FloodFillPredicate() = default;
    FloodFillPredicate(const FloodFillPredicate&) = delete;
    FloodFillPredicate& operator=(const FloodFillPredicate&) = delete;
    virtual ~FloodFillPredicate() = default;

    virtual bool IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                           double value) const = 0;
};

// Blocked where no unit could walk: the target's column is closed, or the step is obstructed, no vault
// is possible over it and no door spans it.
class UnitBlockedPredicate : public FloodFillPredicate
{
public:
    explicit UnitBlockedPredicate(const CMovementGrid& grid) : m_grid(grid) {}
    bool IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                   double value) const override;

private:
    const CMovementGrid& m_grid;
};

// The step answers of a remembering step test, per level (made at its first question), per tile and step
// into it from one of the nine tiles around and on it: 0 not asked yet, else open or blocked. Kept from
// pass to pass (the blackboard keeps one), they are forgotten when the grid asked about is another or its
// terrain changed, and only around the changed cells when the grid noted them.
class StepAnswers
{
public:
    static constexpr uint8_t kStepNotAsked = 0;
    static constexpr uint8_t kStepOpen = 1;
    static constexpr uint8_t kStepBlocked = 2;
    // The steps into a tile from the eight around it and from itself, by rows of three.
    static constexpr uint32_t kStepsPerRow = 3;
    static constexpr uint32_t kStepsPerTile = kStepsPerRow * kStepsPerRow;

    // The answers for the grid as it is now: those kept when they were for it and still hold, else none.
    std::vector<std::vector<uint8_t>>& For(const CMovementGrid& grid);

private:
    // Forgets the answers that the change may have made other.
    void ForgetAround(const CMovementGrid& grid, const tTerrainCellChange& change);

    const CMovementGrid* m_grid = nullptr;
    uint64_t m_terrainStamp = 0;
    std::vector<std::vector<uint8_t>> m_levels;
};

// UnitBlockedPredicate that keeps each answer for a step between neighbouring tiles: the many floods of one
// value-map pass ask about the same steps again and again, and the passes of one turn over terrain that has
// not changed ask about the same steps as the last. Only for a pass over a movement grid that does not change
// while the predicate lives; with kept answers given, they serve (and get) its answers.
class RememberingUnitBlockedPredicate final : public FloodFillPredicate
{
public:
    explicit RememberingUnitBlockedPredicate(const CMovementGrid& grid, StepAnswers* kept = nullptr);
    ~RememberingUnitBlockedPredicate() override;
    // In line: the floods ask it for nearly every step they take, and nearly always the answer is known.
    bool IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                   double value) const override
    {
        if (static_cast<uint32_t>(level) < m_known.size())
        {
            const tKnownLevel& known = m_known[static_cast<size_t>(level)];
            const auto column = static_cast<uint32_t>(fromX - toX + 1);
            const auto row = static_cast<uint32_t>(fromY - toY + 1);
            if (known.answers && column < kStepsPerRow && row < kStepsPerRow &&
                static_cast<uint32_t>(toX) < known.width && static_cast<uint32_t>(toY) < known.height)
            {
                const uint8_t answer =
                    known.answers[(static_cast<size_t>(toY) * known.width + static_cast<uint32_t>(toX)) *
                                      kStepsPerTile +
                                  row * kStepsPerRow + column];
                if (answer != kStepNotAsked)
                    return answer == kStepBlocked;
            }
        }
        return AnswerStep(level, fromX, fromY, toX, toY, value);
    }

private:
    static constexpr uint8_t kStepNotAsked = StepAnswers::kStepNotAsked;
    static constexpr uint8_t kStepOpen = StepAnswers::kStepOpen;
    static constexpr uint8_t kStepBlocked = StepAnswers::kStepBlocked;
    static constexpr uint32_t kStepsPerRow = StepAnswers::kStepsPerRow;
    static constexpr uint32_t kStepsPerTile = StepAnswers::kStepsPerTile;
    // A level's size and its answers, null until the first question about it.
    struct tKnownLevel
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint8_t* answers = nullptr;
    };

    // The step asked about the first time, or one the answers do not cover.
    bool AnswerStep(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, double value) const;

    const CMovementGrid& m_grid;
    UnitBlockedPredicate m_blocked;
    StepAnswers m_own;
    std::vector<std::vector<uint8_t>>& m_answers;
    mutable std::vector<tKnownLevel> m_known;
};

// Whether a blow from (x, y) at the neighbouring target tile (toX, toY) of the level would be blocked: the
// target's column is closed, or something stands in the way (the walking rules forbid the step, or a door
// spans it) and no vault is possible over it. The value (the distance to the target) is not used.
class UnitAttackBlockedPredicate : public FloodFillPredicate
{
public:
    explicit UnitAttackBlockedPredicate(const CMovementGrid& grid) : m_grid(grid) {}
    bool IsBlocked(int32_t level, int32_t x, int32_t y, int32_t toX, int32_t toY, double value) const override;

private:
    const CMovementGrid& m_grid;
};

// Blocked by the values of a channel: with compareFloodValue, when compare(the carried value, the
// target's value) holds; without it, when compare(the source's value, the target's value) holds.
class ValueBlocked : public FloodFillPredicate
{
public:
    using Compare = bool (*)(double first, double second);
    ValueBlocked(const AILevelMatrix& matrix, int32_t channel, bool compareFloodValue, Compare compare)
        : m_matrix(matrix), m_channel(channel), m_compareFloodValue(compareFloodValue), m_compare(compare)
    {
    }
    bool IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                   double value) const override;

private:
    const AILevelMatrix& m_matrix;
    int32_t m_channel;
    bool m_compareFloodValue;
    Compare m_compare;
};

// The comparison the value maps block with: the second value is smaller than the first, so that a flood
// stops where an earlier one left a strictly smaller value.
bool SecondIsSmaller(double first, double second);

// Blocked when the first predicate blocks, or else when the second does; the second is not asked once
// the first has blocked.
class OrFFPred : public FloodFillPredicate
{
public:
    OrFFPred(const FloodFillPredicate& first, const FloodFillPredicate& second) : m_first(first), m_second(second)
    {
    }
    bool IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                   double value) const override;

private:
    const FloodFillPredicate& m_first;
    const FloodFillPredicate& m_second;
};

} // namespace AIUtility

// Whether no level from 0 up to the level has an open movement cell at (x, y): there is nothing to stand
// on there. Whole-map passes of the value maps skip such tiles.
bool IsColumnClosed(const CMovementGrid& grid, int32_t level, int32_t x, int32_t y);

// Whether the straight tile line of the level from one tile to another is clear. At each tile (x, y) of
// the line, the first included, with (px, py) the tile before it (the first tile is its own), the line
// is blocked when the vision sub-tile (3x + px - x, 3y + py - y) stops sight and the step from (px, py)
// is blocked as UnitBlockedPredicate tests a step. False when the line leaves the map.
bool SightLineClear(const CMovementGrid& movement, const CVisionGrid& vision, int32_t level,
                    const KW50::TPoint& from, const KW50::TPoint& to);

} // namespace Skarvelans
