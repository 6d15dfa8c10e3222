#include "game/groundcombat/ai/AIGlobalValues.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIValueFunctions.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CFireSmoke.h"

#include <cstdint>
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

// One ray of a tile's sight: the offsets from the tile's centre of the sub-tiles it crosses on its way to its
// end (the end itself left out), in the order it crosses them. A line drawn by integer steps from the
// centre has the same shape wherever the centre lies, so the rays are drawn once.
struct tSightRay
{
    std::vector<int16_t> x;
    std::vector<int16_t> y;
};

tSightRay DrawSightRay(int32_t targetX, int32_t targetY)
{
    tSightRay ray;
    const int32_t deltaX = std::abs(targetX);
    const int32_t deltaY = std::abs(targetY);
    const int32_t stepX = targetX > 0 ? 1 : -1;
    const int32_t stepY = targetY > 0 ? 1 : -1;
    int32_t error = 2 * (deltaX - deltaY);
    int32_t x = 0;
    int32_t y = 0;
    while (x != targetX || y != targetY)
    {
        ray.x.push_back(static_cast<int16_t>(x));
        ray.y.push_back(static_cast<int16_t>(y));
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
    return ray;
}

// The rays to the centres of the tiles on the border of the square around a tile: the left and right
// columns, then the top and bottom rows without their corners.
const std::vector<tSightRay>& SightRays()
{
    static const std::vector<tSightRay> rays = []
    {
        std::vector<tSightRay> made;
        for (int32_t side : {-kSightRayReach, kSightRayReach})
            for (int32_t dy = -kSightRayReach; dy <= kSightRayReach; ++dy)
                made.push_back(DrawSightRay(kSightSubTiles * side, kSightSubTiles * dy));
        for (int32_t side : {-kSightRayReach, kSightRayReach})
            for (int32_t dx = -kSightRayReach + 1; dx <= kSightRayReach - 1; ++dx)
                made.push_back(DrawSightRay(kSightSubTiles * dx, kSightSubTiles * side));
        return made;
    }();
    return rays;
}

// One vision-grid level as the rays read it: for every sub-tile, how far (in steps of one sub-tile across,
// along or diagonally) the nearest sub-tile that stops sight lies; 0 on such a sub-tile. A ray moves at most
// one such step a sub-tile, so it may leap that far without meeting anything that stops it.
struct tSightField
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> clear;

    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

tSightField MakeSightField(const CVisionGrid& vision, uint32_t level)
{
    constexpr uint16_t kFar = 0xFFFF;
    tSightField field;
    field.width = vision.GetWidth();
    field.height = vision.GetHeight();
    const int32_t width = field.width;
    field.clear.assign(static_cast<size_t>(width) * static_cast<size_t>(field.height), kFar);
    auto at = [&](int32_t x, int32_t y) -> uint16_t& { return field.clear[static_cast<size_t>(y * width + x)]; };
    auto nearer = [](uint16_t& value, uint16_t neighbour)
    {
        if (neighbour != kFar && neighbour + 1 < value)
            value = static_cast<uint16_t>(neighbour + 1);
    };
    for (int32_t y = 0; y < field.height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (vision.Cell(level, x, y).openness == 0.0f)
                at(x, y) = 0;
    // Two sweeps over the eight neighbours give the exact distance of that kind.
    for (int32_t y = 0; y < field.height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint16_t& value = at(x, y);
            if (x > 0)
                nearer(value, at(x - 1, y));
            if (y > 0)
            {
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (field.Inside(x + dx, y - 1))
                        nearer(value, at(x + dx, y - 1));
            }
        }
    for (int32_t y = field.height - 1; y >= 0; --y)
        for (int32_t x = width - 1; x >= 0; --x)
        {
            uint16_t& value = at(x, y);
            if (x + 1 < width)
                nearer(value, at(x + 1, y));
            if (y + 1 < field.height)
            {
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (field.Inside(x + dx, y + 1))
                        nearer(value, at(x + dx, y + 1));
            }
        }
    return field;
}

// The sub-tiles a ray from (startX, startY) crosses before it meets a sub-tile that stops sight, the grid's
// edge or its end; the start counts when it does not stop sight itself. The ray leaps over the sub-tiles
// that the field shows clear; a ray's steps only ever go one way along each axis, so once it has left the
// grid it stays out, and the first sub-tile outside is found between the last two it stood on.
int32_t CountSightRay(const tSightField& field, const tSightRay& ray, int32_t startX, int32_t startY)
{
    const auto count = static_cast<int32_t>(ray.x.size());
    const auto outside = [&](int32_t step)
    {
        const size_t i = static_cast<size_t>(step);
        return !field.Inside(startX + ray.x[i], startY + ray.y[i]);
    };
    const auto firstOutside = [&](int32_t low, int32_t high)
    {
        while (low < high)
        {
            const int32_t middle = low + (high - low) / 2;
            if (outside(middle))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    int32_t last = -1;
    int32_t step = 0;
    while (step < count)
    {
        if (outside(step))
            return firstOutside(last + 1, step);
        const size_t i = static_cast<size_t>(step);
        const uint16_t clear =
            field.clear[static_cast<size_t>((startY + ray.y[i]) * field.width + startX + ray.x[i])];
        if (clear == 0)
            return step;
        last = step;
        step += clear;
    }
    if (last + 1 < count && outside(count - 1))
        return firstOutside(last + 1, count - 1);
    return count;
}

// The sight value of the tile: the counts of all its rays.
double CountTileSight(const tSightField& field, int32_t x, int32_t y)
{
    const int32_t startX = kSightSubTiles * x + 1;
    const int32_t startY = kSightSubTiles * y + 1;
    int32_t total = 0;
    for (const tSightRay& ray : SightRays())
        total += CountSightRay(field, ray, startX, startY);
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
        const tSightField field = MakeSightField(*vision, static_cast<uint32_t>(level));
        for (int32_t y = 0; y < static_cast<int32_t>(matrix.GetHeight()); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(matrix.GetWidth()); ++x)
                if (!IsColumnClosed(*movement, level, x, y))
                    matrix.Value(level, x, y, channel) = CountTileSight(field, x, y);
    }
}

} // namespace Skarvelans
