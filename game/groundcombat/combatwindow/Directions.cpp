#include "game/groundcombat/combatwindow/Directions.h"

#include <array>
#include <cmath>

namespace Skarvelans
{

namespace
{
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kFullCircle = 360.0f;
// The facings by angle: +x is facing 3 across the 0-degree line, then every 45 degrees one facing less
// (wrapping), with the sector borders rounded to whole degrees.
constexpr float kFacing3Above = 338.0f;
constexpr float kFacing3Below = 23.0f;
constexpr int32_t kFacingPlusX = 3;
constexpr int32_t kLastFacing = 4;
struct tSector
{
    float above;
    int32_t facing;
};
constexpr tSector kSectors[] = {{293.0f, 2}, {248.0f, 1}, {203.0f, 0}, {158.0f, 7}, {113.0f, 6}, {68.0f, 5}};
} // namespace

int32_t DirectionFromVector(float vx, float vy)
{
    const float length = std::sqrt(vx * vx + vy * vy);
    if (length > 0.0f)
    {
        vx /= length;
        vy /= length;
    }
    float angle = std::atan2(-vy, vx) * kDegreesPerRadian;
    if (angle < 0.0f)
        angle += kFullCircle;
    if (angle > kFacing3Above || angle < kFacing3Below)
        return kFacingPlusX;
    for (const tSector& sector : kSectors)
    {
        if (angle > sector.above)
            return sector.facing;
    }
    return kLastFacing;
}

int32_t DirectionBetweenTiles(const KW50::TPoint& from, const KW50::TPoint& to)
{
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    // Steps to a neighbouring tile, which the path search asks for most, come from a table of the same
    // answers.
    static const std::array<int32_t, 9> kNeighbourFacings = [] {
        std::array<int32_t, 9> facings{};
        for (int32_t y = -1; y <= 1; ++y)
            for (int32_t x = -1; x <= 1; ++x)
                facings[static_cast<size_t>((y + 1) * 3 + x + 1)] =
                    DirectionFromVector(static_cast<float>(x), static_cast<float>(y));
        return facings;
    }();
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
        return kNeighbourFacings[static_cast<size_t>((dy + 1) * 3 + dx + 1)];
    return DirectionFromVector(static_cast<float>(dx), static_cast<float>(dy));
}

} // namespace Skarvelans
