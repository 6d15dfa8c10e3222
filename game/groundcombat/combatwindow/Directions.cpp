#include "game/groundcombat/combatwindow/Directions.h"

#include <cmath>

namespace Skarvelans
{

namespace
{
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kFullCircle = 360.0f;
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
    if (angle > 338.0f || angle < 23.0f)
        return 3;
    if (angle > 293.0f)
        return 2;
    if (angle > 248.0f)
        return 1;
    if (angle > 203.0f)
        return 0;
    if (angle > 158.0f)
        return 7;
    if (angle > 113.0f)
        return 6;
    if (angle > 68.0f)
        return 5;
    return 4;
}

int32_t DirectionBetweenTiles(const KW50::TPoint& from, const KW50::TPoint& to)
{
    return DirectionFromVector(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y));
}

} // namespace Skarvelans
