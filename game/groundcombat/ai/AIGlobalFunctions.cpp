#include "game/groundcombat/ai/AIGlobalValues.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIValueFunctions.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CFireSmoke.h"

#include <cstdlib>
#include <vector>

namespace Skarvelans
{

namespace
{

// A fire costs a whole point; smoke only a little, in the single-precision step the maps have always
// taken.
constexpr double kEnvironmentFireCost = 1.0;
constexpr float kEnvironmentSmokeCost = 0.01f;

// The sight rays end on the centres of the tiles on the border of the square this many tiles around.
constexpr int32_t kSightRayReach = 30;
constexpr int32_t kSightSubTiles = CVisionGrid::kSubTilesPerTile;

// The hazard of one object in a cell: a fire or a smoke cloud; 0 for any other object.
double EnvironmentCostOf(IGameObject* object)
{
    IGameObject* found = nullptr;
    if (!object || !object->IsKindOf(IGameObject::kTypeFireSmoke, &found) || !found)
        return 0.0;
    return static_cast<CFireSmoke*>(found)->kind == CFireSmoke::kKindFire ? kEnvironmentFireCost
                                                                         : kEnvironmentSmokeCost;
}

// The sub-tiles of one vision-grid level that stop sight, one byte each, so that the 240 rays of every tile
// read a dense grid rather than the full sub-tile records.
std::vector<uint8_t> OpaqueSubTiles(const CVisionGrid& vision, uint32_t level)
{
    const int32_t width = vision.GetWidth();
    const int32_t height = vision.GetHeight();
    std::vector<uint8_t> opaque(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            opaque[static_cast<size_t>(y * width + x)] = vision.Cell(level, x, y).openness == 0.0f ? 1 : 0;
    return opaque;
}

// The sub-tiles a ray from (x, y) to (targetX, targetY) crosses before it meets an opaque sub-tile, the
// grid's edge or its target; the start counts when it is not opaque itself.
int32_t CountSightRay(const std::vector<uint8_t>& opaque, int32_t width, int32_t height, int32_t x, int32_t y,
                      int32_t targetX, int32_t targetY)
{
    const int32_t deltaX = std::abs(targetX - x);
    const int32_t deltaY = std::abs(targetY - y);
    const int32_t stepX = targetX > x ? 1 : -1;
    const int32_t stepY = targetY > y ? 1 : -1;
    int32_t error = 2 * (deltaX - deltaY);
    int32_t count = 0;
    while (x >= 0 && y >= 0 && x < width && y < height && !opaque[static_cast<size_t>(y * width + x)] &&
           !(x == targetX && y == targetY))
    {
        ++count;
        const int32_t before = error;
        if (before > -deltaY)
        {
            error -= 2 * deltaY;
            x += stepX;
        }
        if (before < deltaX)
        {
            error += 2 * deltaX;
            y += stepY;
        }
    }
    return count;
}

// The sight value of the tile: the counts of the rays to the border of the square around it, the left and
// right columns first, then the top and bottom rows without their corners.
double CountTileSight(const std::vector<uint8_t>& opaque, int32_t width, int32_t height, int32_t x, int32_t y)
{
    const int32_t startX = kSightSubTiles * x + 1;
    const int32_t startY = kSightSubTiles * y + 1;
    const auto ray = [&](int32_t dx, int32_t dy)
    { return CountSightRay(opaque, width, height, startX, startY, startX + kSightSubTiles * dx, startY + kSightSubTiles * dy); };
    int32_t total = 0;
    for (int32_t side : {-kSightRayReach, kSightRayReach})
        for (int32_t dy = -kSightRayReach; dy <= kSightRayReach; ++dy)
            total += ray(side, dy);
    for (int32_t side : {-kSightRayReach, kSightRayReach})
        for (int32_t dx = -kSightRayReach + 1; dx <= kSightRayReach - 1; ++dx)
            total += ray(dx, side);
    return static_cast<double>(total);
}

} // namespace

AIEnvironmentFunction::AIEnvironmentFunction()
    : AITValueFunction(kAIEventFactionTurnStart, AIGlobalValues::Environment, false, Pathing::Environment)
{
}

void AIEnvironmentFunction::onFactionTurnStart(CCombatWindow* window, AILevelMatrix& matrix, int32_t /*faction*/)
{
    matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!movement || !map)
        return;
    const int32_t levels = std::min(matrix.GetLevelCount(), map->GetLevelCount());
    const int32_t width = std::min(static_cast<int32_t>(matrix.GetWidth()), map->width);
    const int32_t height = std::min(static_cast<int32_t>(matrix.GetHeight()), map->height);
    for (int32_t level = 0; level < levels; ++level)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                std::vector<IGameObject*>* objects = nullptr;
                if (IsColumnClosed(*movement, level, x, y) || !map->GetCellObjects({x, y}, level, objects) ||
                    !objects)
                    continue;
                double& value = matrix.Value(level, x, y, channel);
                for (IGameObject* object : *objects)
                    value -= EnvironmentCostOf(object);
            }
}

AISightFunction::AISightFunction()
    : AITValueFunction(kAIEventMapAlteration, AIGlobalValues::Sight, false, Pathing::Sight)
{
}

void AISightFunction::onMapAlteration(CCombatWindow* window, AILevelMatrix& matrix, int32_t /*a*/, int32_t /*b*/,
                                      int32_t /*c*/)
{
    matrix.Fill(channel, 0.0);
    const CMovementGrid* movement = GetMovementGridOf(window);
    const CVisionGrid* vision = window ? window->GetVisionGrid() : nullptr;
    if (!movement || !vision)
        return;
    const int32_t levels = std::min(matrix.GetLevelCount(), static_cast<int32_t>(vision->GetLevelCount()));
    for (int32_t level = 0; level < levels; ++level)
    {
        const std::vector<uint8_t> opaque = OpaqueSubTiles(*vision, static_cast<uint32_t>(level));
        for (int32_t y = 0; y < static_cast<int32_t>(matrix.GetHeight()); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(matrix.GetWidth()); ++x)
                if (!IsColumnClosed(*movement, level, x, y))
                    matrix.Value(level, x, y, channel) =
                        CountTileSight(opaque, vision->GetWidth(), vision->GetHeight(), x, y);
    }
}

} // namespace Skarvelans
