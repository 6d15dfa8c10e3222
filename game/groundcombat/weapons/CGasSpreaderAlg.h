#pragma once

#include "engine/foundation/TPoint.h"

#include <array>
#include <cstdint>

namespace Skarvelans
{

// The walk of a blast that spreads from its centre tile outwards, the way a blast or a gas cloud fills
// rooms: a tile is reached only through an opening (an open door, or a way no wall or solid object
// blocks); a closed side met on the way is an obstacle that the blast may hit and pass once it has broken
// it. The walk knows no damage: the algorithm's four hooks say what reaching a tile does. Every tile is
// visited at most once per level; the visited marks cover the square of trunc(2r) + 3 tiles a side around
// the centre on the level and the two next to it (clipped to the map). Main thread.
class CGasSpreaderAlg
{
public:
    // One entry of the walk, and of a highlighted area.
    struct tTile
    {
        int32_t level = 0;
        int32_t x = 0;
        int32_t y = 0;
        // Reached across a closed side; the obstacle is dealt with when the entry is taken from the queue.
        bool throughObstacle = false;
        // For such an entry, its side facing the tile it was reached from: 1 the y = 2 side, 2 the x = 0
        // side, 3 the y = 0 side, 4 the x = 2 side; 0 otherwise.
        int32_t side = 0;
    };

    virtual ~CGasSpreaderAlg() = default;

    // Whether closed straight neighbours are queued as obstacles.
    virtual bool CanBreakObstacles() = 0;
    // A tile reached through an opening.
    virtual void OnTile(const tTile& tile, float distance) = 0;
    // The obstacle on the side of a tile reached across it.
    virtual void OnObstacle(const tTile& tile, float distance, int32_t side) = 0;
    // The tile behind an obstacle that has become passable.
    virtual void OnTileBehindObstacle(const tTile& tile, float distance, int32_t side) = 0;

    // Walks from the centre tile over the tiles within the radius (levels ignored in the distance); with
    // vertical, tiles of the centre's level also reach the level above through a cell nobody can stand in
    // and the level below through their own such cell. Nothing for a centre off the map or a negative
    // radius.
    static void Run(CGasSpreaderAlg& alg, int32_t level, const KW50::TPoint& centre, float radius,
                    bool vertical);
};

// The eight neighbours of a tile in the order blasts and suppression spread to them: the four straight ones
// with the side of the neighbour that faces the tile, then the diagonals (side 0).
struct tSpreadStep
{
    int32_t dx;
    int32_t dy;
    int32_t side;
};
inline constexpr std::array<tSpreadStep, 8> kSpreadSteps{{
    {-1, 0, 4},
    {0, -1, 1},
    {1, 0, 2},
    {0, 1, 3},
    {-1, -1, 0},
    {-1, 1, 0},
    {1, -1, 0},
    {1, 1, 0},
}};

// Whether a blast passes from a tile to its neighbour: through an open door when the movement grid has a
// door spanning the two, else when the way is open, or (leavingSolid) when it starts in a solid tile it
// must leave.
bool IsStepOpenForBlast(int32_t level, int32_t x, int32_t y, int32_t nx, int32_t ny, bool leavingSolid);

// Whether nothing blocks the straight way between two tiles of the level: no UFO wall in the rectangle they
// span, and no bullet-proof object above the base layers there, edge objects on the rectangle's outer sides
// aside. False off the map.
bool IsLineOpenForBlast(int32_t level, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Whether a tile is solid to a blast: a UFO wall, or a bullet-proof object above the base layers covering
// the whole tile.
bool IsTileSolid(int32_t level, int32_t x, int32_t y);

} // namespace Skarvelans
