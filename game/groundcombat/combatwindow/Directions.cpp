#include "game/groundcombat/combatwindow/Directions.h"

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
    return DirectionFromVector(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y));
}

} // namespace Skarvelans
