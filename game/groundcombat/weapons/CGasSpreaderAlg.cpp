/*
 * Walks the tiles around a centre breadth first and calls the algorithm's hooks for the tiles it
 * takes from the queue inside the radius. Run holds the queue and one visited square per level.
 * IsStepOpenForBlast decides whether a neighbour is joined by an open way, asking the movement
 * grid first and the tile sprites, through IsLineOpenForBlast, only when the grid finds no wall
 * between the two. Map and grid are fetched from the combat window on each call, so a change a
 * hook makes to them counts for the steps tested after it.
 */
#include "game/groundcombat/weapons/CGasSpreaderAlg.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CExplosionBase.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Skarvelans
{

namespace
{

// A door the movement grid reports open lets the blast through.
constexpr int32_t kOpenDoor = tMoveCell::kDoorOpen;

// The tile on a side of a tile (the way back to where a through-obstacle entry came from).
KW50::TPoint BehindSide(int32_t x, int32_t y, int32_t side)
{
    // Undoes a step of kSpreadSteps. The step to the left carries side 4, so a tile at x = 4
    // reached from x = 5 gives x + 1 = 5 again; side 4 is handled by the default branch.
    switch (side)
    {
    case 1:
        return {x, y + 1};
    case 2:
        return {x - 1, y};
    case 3:
        return {x, y - 1};
    default:
        return {x + 1, y};
    }
}

// The visited marks of one level: the square around the centre that the walk can reach, clipped to the map.
class tVisitedSquare
{
public:
    tVisitedSquare(const CBattleMap& map, const KW50::TPoint& centre, int32_t reach)
        : m_left(std::max(0, centre.x - reach)), m_top(std::max(0, centre.y - reach)),
          m_right(std::min(map.width - 1, centre.x + reach)),
          m_bottom(std::min(map.height - 1, centre.y + reach))
    {
        // An empty square gets no marks. IsMarked then answers true from the bounds alone and
        // never indexes the vector.
        if (m_right >= m_left && m_bottom >= m_top)
            m_marks.assign(static_cast<size_t>((m_right - m_left + 1) * (m_bottom - m_top + 1)), 0);
    }
    // Tiles outside the square count as marked.
    bool IsMarked(int32_t x, int32_t y) const
    {
        // The bounds are tested first because Index is valid only inside the square.
        return x < m_left || x > m_right || y < m_top || y > m_bottom || m_marks[Index(x, y)] != 0;
    }
    // True when the tile was not marked yet (it is marked now).
    bool Mark(int32_t x, int32_t y)
    {
        if (IsMarked(x, y))
            return false;
        m_marks[Index(x, y)] = 1;
        return true;
    }

private:
    size_t Index(int32_t x, int32_t y) const
    {
        // Row by row from the top left corner: with left 3, right 9 and top 5 a row holds 7 marks,
        // and tile (4, 6) lands on 1 * 7 + 1 = 8.
        return static_cast<size_t>((y - m_top) * (m_right - m_left + 1) + (x - m_left));
    }

    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
    std::vector<uint8_t> m_marks;
};

const tSpectreState* BlastState(const CTileSprite& sprite)
{
    return sprite.definition ? sprite.definition->GetState(sprite.GetStateName(0)) : nullptr;
}

bool HasUfoWall(const tMapCell& cell)
{
    return cell.ufoWallOutside || cell.ufoWallInside || cell.ufoWallInternal;
}

// Whether a plain map object above the base layers stops bullets; its state then comes out.
const tSpectreState* BulletProofObject(const CBattleMap& map, const CTileSprite& sprite)
{
    if (sprite.kind != CTileSprite::kKindMapTile || sprite.GetDepth() <= map.maxBaseLayer)
        return nullptr;
    const tSpectreState* state = BlastState(sprite);
    // Only a score of exactly 0 blocks; an object with any other score is treated as if it were
    // not there.
    return state && state->bulletScore == 0.0f ? state : nullptr;
}

// Whether an edge object stands on the rectangle's outer side, where it cannot be in the way.
bool StandsOutside(int32_t orientation, int32_t x, int32_t y, const KW50::TRect& rect)
{
    auto any = [orientation](std::initializer_list<int32_t> sides)
    { return std::find(sides.begin(), sides.end(), orientation) != sides.end(); };
    // Orientations 1 to 4 stand for one side and 5 to 8 for two adjoining ones, so the latter
    // appear in two lists. Between (3, 4) and (4, 4), an object of orientation 2 on the left tile
    // is outside, while one of orientation 4 there stands between the tiles and blocks.
    // Orientation 0 is in no list and blocks from any tile.
    return (x == rect.left && any({2, 7, 8})) || (x == rect.right && any({4, 5, 6})) ||
           (y == rect.top && any({3, 5, 8})) || (y == rect.bottom && any({1, 6, 7}));
}

CBattleMap* WalkMap()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->battleMap.get() : nullptr;
}

} // namespace

bool IsLineOpenForBlast(int32_t level, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const CBattleMap* map = WalkMap();
    if (!map || !map->IsInside(level, x0, y0) || !map->IsInside(level, x1, y1))
        return false;
    // Right and bottom inclusive.
    const KW50::TRect rect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    // A diagonal step spans 2 by 2 tiles, so the two tiles beside the diagonal can block it as
    // well.
    for (int32_t y = rect.top; y <= rect.bottom; ++y)
    {
        for (int32_t x = rect.left; x <= rect.right; ++x)
        {
            const tMapCell& cell = map->GetCell(level, y, x);
            if (HasUfoWall(cell))
                return false;
            for (const TTileSpriteHandle& sprite : cell.sprites)
            {
                const tSpectreState* state = BulletProofObject(*map, *sprite);
                if (state && !StandsOutside(state->orientation, x, y, rect))
                    return false;
            }
        }
    }
    return true;
}

bool IsStepOpenForBlast(int32_t level, int32_t x, int32_t y, int32_t nx, int32_t ny, bool leavingSolid)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    int32_t doorValue = 0;
    uint8_t playerOnly = 0;
    // A wall found here has the last word: if it is not an open door the step fails even with
    // leavingSolid, and if it is, the sprites are not looked at.
    if (grid && grid->FindSpanningWall(level, x, y, nx, ny, doorValue, playerOnly))
        return doorValue == kOpenDoor;
    // The rectangle includes the start tile, so a solid start tile would fail the line test in
    // every direction; leavingSolid is the way round that.
    return IsLineOpenForBlast(level, x, y, nx, ny) || (leavingSolid && IsTileSolid(level, x, y));
}

bool IsTileSolid(int32_t level, int32_t x, int32_t y)
{
    const CBattleMap* map = WalkMap();
    if (!map || !map->IsInside(level, x, y))
        return false;
    const tMapCell& cell = map->GetCell(level, y, x);
    if (HasUfoWall(cell))
        return true;
    return std::any_of(cell.sprites.begin(), cell.sprites.end(),
                       [map](const TTileSpriteHandle& sprite)
                       {
                           const tSpectreState* state = BulletProofObject(*map, *sprite);
                           return state && state->orientation == 0;
                       });
}

void CGasSpreaderAlg::Run(CGasSpreaderAlg& alg, int32_t level, const KW50::TPoint& centre, float radius,
                          bool vertical)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    if (!map || !map->IsInside(level, centre.x, centre.y) || radius < 0.0f)
        return;
    // Only entries within the radius are expanded, so every queued tile lies within trunc(r) + 1.
    const int32_t reach = static_cast<int32_t>(radius) + 1;
    // Index 0 is the level below, 1 the centre's level and 2 the level above. With radius 2 the
    // reach is 3: a tile 2 away is still expanded and may queue a neighbour 3 away.
    std::array<tVisitedSquare, 3> visited{tVisitedSquare(*map, centre, reach),
                                          tVisitedSquare(*map, centre, reach),
                                          tVisitedSquare(*map, centre, reach)};
    auto visitedOf = [&](int32_t onLevel) -> tVisitedSquare&
    { return visited[static_cast<size_t>(onLevel - level + 1)]; };

    std::vector<tTile> queue;
    queue.push_back(tTile{level, centre.x, centre.y, false, 0});
    visitedOf(level).Mark(centre.x, centre.y);
    for (size_t head = 0; head < queue.size(); ++head)
    {
        // A copy, because the push_back calls below can move the queue's storage.
        const tTile entry = queue[head];
        const float distance = TileDistance(KW50::TPoint(entry.x, entry.y), centre);
        // Neighbours are queued without a distance test, so tiles beyond the radius turn up here
        // and are dropped without a hook.
        if (distance > radius)
            continue;
        if (entry.throughObstacle)
        {
            // The hook runs before the line test because it may clear the way. If the way stays
            // shut, the entry ends here: it spreads no further, and its mark keeps other tiles
            // from queuing it again.
            alg.OnObstacle(entry, distance, entry.side);
            const KW50::TPoint from = BehindSide(entry.x, entry.y, entry.side);
            if (!IsLineOpenForBlast(entry.level, entry.x, entry.y, from.x, from.y))
                continue;
            alg.OnTileBehindObstacle(entry, distance, entry.side);
        }
        else
        {
            alg.OnTile(entry, distance);
        }

        // A blast always leaves the solid tile it starts in; later solid tiles get no such way out.
        const bool first = head == 0;
        for (const tSpreadStep& step : kSpreadSteps)
        {
            const int32_t nx = entry.x + step.dx;
            const int32_t ny = entry.y + step.dy;
            if (!map->IsInside(entry.level, nx, ny) || visitedOf(entry.level).IsMarked(nx, ny))
                continue;
            const bool open = IsStepOpenForBlast(entry.level, entry.x, entry.y, nx, ny, first);
            // A closed diagonal has no single facing side and is never an obstacle. Leaving before
            // Mark keeps the tile free to be reached from another neighbour.
            if (!open && (step.side == 0 || !alg.CanBreakObstacles()))
                continue;
            // Marking on queuing, not on taking, keeps a tile from entering the queue twice; the
            // first way to reach it decides whether it counts as behind an obstacle.
            visitedOf(entry.level).Mark(nx, ny);
            queue.push_back(tTile{entry.level, nx, ny, !open, open ? 0 : step.side});
        }

        // Only entries on the centre's level go up or down, which keeps the walk within the three
        // visited squares. Tiles queued on the other levels still spread sideways.
        if (!vertical || entry.level != level || !grid)
            continue;
        // Going up tests the cell above, going down the entry's own cell. Mark stands last in both
        // conditions, so a tile is marked only if it is also queued.
        if (level + 1 < map->GetLevelCount() && !grid->IsCellOpen(level + 1, entry.x, entry.y) &&
            visitedOf(level + 1).Mark(entry.x, entry.y))
            queue.push_back(tTile{level + 1, entry.x, entry.y, false, 0});
        if (level > 0 && !grid->IsCellOpen(level, entry.x, entry.y) &&
            visitedOf(level - 1).Mark(entry.x, entry.y))
            queue.push_back(tTile{level - 1, entry.x, entry.y, false, 0});
    }
}

} // namespace Skarvelans
