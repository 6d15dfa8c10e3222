/*
 * Answers whether a flood, a blow or a line of sight can cross from one tile to the next, working
 * from the movement and vision grids. Walking floods and sight lines share one obstruction test,
 * while blows treat doors differently. Walking answers do not depend on the value a flood carries,
 * so they can be remembered per step; the terrain stamp decides how long they hold. The
 * remembering predicate keeps raw pointers into the answer tables, so the tables must not be
 * refreshed for another grid or terrain while it lives.
 */
#include "game/groundcombat/ai/AIUtility.h"

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/ai/AILevelMatrix.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"

#include <algorithm>
#include <cstdlib>

namespace Skarvelans
{

namespace
{
// A step that no unit can take: obstructed by the walking rules, with neither a vault over it nor a door
// spanning it.
bool IsStepImpassable(const CMovementGrid& grid, int32_t level, int32_t fromX, int32_t fromY, int32_t toX,
                      int32_t toY)
{
    // CanMoveBetween returns true when the walking rules obstruct the step, so false here means
    // open ground. IsAreaClear then reports a possible vault, and a spanning door also leaves the
    // step passable.
    if (!grid.CanMoveBetween(level, fromX, fromY, toX, toY))
        return false;
    if (grid.IsAreaClear(level, fromX, fromY, toX, toY))
        return false;
    int32_t doorValue = 0;
    uint8_t playerOnly = 0;
    return !grid.FindSpanningWall(level, fromX, fromY, toX, toY, doorValue, playerOnly);
}
} // namespace

namespace AIUtility
{

bool UnitBlockedPredicate::IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                                     double /*value*/) const
{
    return IsColumnClosed(m_grid, level, toX, toY) || IsStepImpassable(m_grid, level, fromX, fromY, toX, toY);
}

std::vector<std::vector<uint8_t>>& StepAnswers::For(const CMovementGrid& grid)
{
    const size_t levels = static_cast<size_t>(std::max(grid.GetLevelCount(), 0));
    const uint64_t stamp = grid.GetTerrainStamp();
    if (m_grid == &grid && m_levels.size() == levels && m_terrainStamp == stamp)
        return m_levels;
    const tTerrainCellChange* changes = nullptr;
    size_t changeCount = 0;
    // The noted changes count from the stamp the answers were made at, so m_terrainStamp may only
    // be moved on after they have been applied.
    if (m_grid == &grid && m_levels.size() == levels &&
        grid.GetCellChangesSince(m_terrainStamp, changes, changeCount))
    {
        for (size_t change = 0; change < changeCount; ++change)
            ForgetAround(grid, changes[change]);
    }
    else
    {
        // Emptied levels take no table space until AnswerStep is first asked about them.
        m_levels.assign(levels, {});
    }
    m_grid = &grid;
    m_terrainStamp = stamp;
    return m_levels;
}

void StepAnswers::ForgetAround(const CMovementGrid& grid, const tTerrainCellChange& change)
{
    // A step's answer reads the cells of the step's rectangle on its level, whose target tile lies within a
    // tile of each of them, and the floors of the target's column from level 0 up: the answers into the
    // tiles within a tile of the changed cells, on their level and every level above, are all that the
    // change may have made other.
    for (size_t level = static_cast<size_t>(std::max(change.level, 0)); level < m_levels.size(); ++level)
    {
        std::vector<uint8_t>& answers = m_levels[level];
        const tMoveLevel* cells = grid.GetLevel(static_cast<int32_t>(level));
        if (answers.empty() || !cells)
            continue;
        const int32_t left = std::max(change.left - 1, 0);
        const int32_t right = std::min(change.right + 1, cells->width - 1);
        const int32_t top = std::max(change.top - 1, 0);
        const int32_t bottom = std::min(change.bottom + 1, cells->height - 1);
        // A change beyond this level's width leaves nothing to forget: with width 20 and
        // change.left 25, left is 24 and right 19. Without this check the negative count would
        // turn into a huge size_t in the fill. A change below the last row needs no check, as the
        // loop then runs zero times.
        if (left > right)
            continue;
        for (int32_t y = top; y <= bottom; ++y)
        {
            const size_t first =
                (static_cast<size_t>(y) * static_cast<size_t>(cells->width) + static_cast<size_t>(left)) *
                kStepsPerTile;
            std::fill_n(answers.begin() + static_cast<std::ptrdiff_t>(first),
                        static_cast<size_t>(right - left + 1) * kStepsPerTile, kStepNotAsked);
        }
    }
}

// m_own is declared before m_answers and so is already built when For is called on it. Without
// kept answers, the remembered steps last only as long as this predicate.
RememberingUnitBlockedPredicate::RememberingUnitBlockedPredicate(const CMovementGrid& grid, StepAnswers* kept)
    : m_grid(grid), m_blocked(grid), m_answers(kept ? kept->For(grid) : m_own.For(grid))
{
    // The answers hold a level for each of the grid's levels.
    m_known.resize(m_answers.size());
    for (size_t level = 0; level < m_known.size(); ++level)
    {
        const tMoveLevel* cells = m_grid.GetLevel(static_cast<int32_t>(level));
        if (!cells)
            continue;
        m_known[level].width = static_cast<uint32_t>(cells->width);
        m_known[level].height = static_cast<uint32_t>(cells->height);
        // Levels without a table keep a null pointer, which sends their first question from the
        // inline IsBlocked to AnswerStep.
        if (!m_answers[level].empty())
            m_known[level].answers = m_answers[level].data();
    }
}

RememberingUnitBlockedPredicate::~RememberingUnitBlockedPredicate() = default;

bool RememberingUnitBlockedPredicate::AnswerStep(int32_t level, int32_t fromX, int32_t fromY, int32_t toX,
                                                 int32_t toY, double value) const
{
    const tMoveLevel* cells = m_grid.GetLevel(level);
    const int32_t dx = fromX - toX;
    const int32_t dy = fromY - toY;
    // Steps longer than one tile or into a tile off the level have no slot in the table, so they
    // are worked out afresh each time and not stored.
    if (!cells || std::abs(dx) > 1 || std::abs(dy) > 1 || !cells->IsInside(toX, toY) ||
        level >= static_cast<int32_t>(m_answers.size()))
        return m_blocked.IsBlocked(level, fromX, fromY, toX, toY, value);
    std::vector<uint8_t>& answers = m_answers[static_cast<size_t>(level)];
    if (answers.empty())
        answers.assign(static_cast<size_t>(cells->width) * static_cast<size_t>(cells->height) * kStepsPerTile,
                       kStepNotAsked);
    // The table may just have been allocated, so its address is published here for the inline
    // lookup to use from the next question on.
    m_known[static_cast<size_t>(level)].answers = answers.data();
    // The index must match the one in the inline IsBlocked. On a level 20 tiles wide, the step
    // from (4, 5) into (5, 5) has dx -1 and dy 0, hence slot 3 of its tile and index (5 * 20 + 5)
    // * 9 + 3 = 948.
    uint8_t& answer = answers[(static_cast<size_t>(toY) * static_cast<size_t>(cells->width) +
                               static_cast<size_t>(toX)) * kStepsPerTile +
                              static_cast<size_t>((dy + 1) * static_cast<int32_t>(kStepsPerRow) + dx + 1)];
    if (answer == kStepNotAsked)
        answer = m_blocked.IsBlocked(level, fromX, fromY, toX, toY, value) ? kStepBlocked : kStepOpen;
    return answer == kStepBlocked;
}

bool UnitAttackBlockedPredicate::IsBlocked(int32_t level, int32_t x, int32_t y, int32_t toX, int32_t toY,
                                           double /*value*/) const
{
    if (IsColumnClosed(m_grid, level, toX, toY))
        return true;
    int32_t doorValue = 0;
    uint8_t playerOnly = 0;
    // A door counts as an obstacle to a blow even where the walking rules allow the step, whereas
    // for walking it makes an obstructed step passable.
    const bool obstructed = m_grid.CanMoveBetween(level, x, y, toX, toY) ||
                            m_grid.FindSpanningWall(level, x, y, toX, toY, doorValue, playerOnly);
    return obstructed && !m_grid.IsAreaClear(level, x, y, toX, toY);
}

bool ValueBlocked::IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                             double value) const
{
    // With SecondIsSmaller, a carried 5 is blocked by a target holding 3 but passes into one
    // holding 5, since equal values do not block.
    const double target = m_matrix.Value(level, toX, toY, m_channel);
    if (m_compareFloodValue)
        return m_compare(value, target);
    return m_compare(m_matrix.Value(level, fromX, fromY, m_channel), target);
}

bool SecondIsSmaller(double first, double second)
{
    return second < first;
}

bool OrFFPred::IsBlocked(int32_t level, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, double value) const
{
    // Both predicates are held by reference, so they must outlive this one.
    return m_first.IsBlocked(level, fromX, fromY, toX, toY, value) ||
           m_second.IsBlocked(level, fromX, fromY, toX, toY, value);
}

} // namespace AIUtility

bool IsColumnClosed(const CMovementGrid& grid, int32_t level, int32_t x, int32_t y)
{
    // One open cell at or below the level is enough, so a tile above a lower floor counts as open.
    // A negative level runs no iteration and is closed.
    for (int32_t below = 0; below <= level; ++below)
    {
        if (grid.IsCellOpen(below, x, y))
            return false;
    }
    return true;
}

bool SightLineClear(const CMovementGrid& movement, const CVisionGrid& vision, int32_t level,
                    const KW50::TPoint& from, const KW50::TPoint& to)
{
    if (level < 0 || static_cast<uint32_t>(level) >= vision.GetLevelCount())
        return false;
    const int32_t dx = std::abs(to.x - from.x);
    const int32_t dy = std::abs(to.y - from.y);
    const int32_t stepX = from.x < to.x ? 1 : -1;
    const int32_t stepY = from.y < to.y ? 1 : -1;
    int32_t error = dx - dy;
    int32_t x = from.x;
    int32_t y = from.y;
    int32_t previousX = x;
    int32_t previousY = y;
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    while (true)
    {
        if (!vision.Contains(kSub * x, kSub * y))
            return false;
        // The sub-tile read lies on the side the line comes from: going from (4, 5) to (5, 5)
        // reads (14, 15). On the first tile the offset is zero.
        const int32_t subX = kSub * x + (previousX - x);
        const int32_t subY = kSub * y + (previousY - y);
        const bool opaque = vision.Cell(static_cast<uint32_t>(level), subX, subY).openness <= 0.0f;
        // An opaque sub-tile alone does not end the line; where a vault or a door makes the step
        // passable, sight goes on.
        if (opaque && IsStepImpassable(movement, level, previousX, previousY, x, y))
            return false;
        // Tested after the opacity check, so the target tile can block the line too.
        if (x == to.x && y == to.y)
            return true;
        previousX = x;
        previousY = y;
        // Both axes are decided from the same doubled error, which allows diagonal steps. From (0,
        // 0) to (2, 1) the error starts at 1 and the line visits (0, 0), (1, 0) and (2, 1).
        const int32_t doubled = 2 * error;
        if (doubled > -dy)
        {
            error -= dy;
            x += stepX;
        }
        if (doubled < dx)
        {
            error += dx;
            y += stepY;
        }
    }
}

} // namespace Skarvelans
