/*
 * Vector helpers for steering in the fight, working on plain values and keeping no state.
 */
#include "game/aircombat/AirCombatGeometry.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

using KW50::TVec2;

TVec2 AirCombatNormalized(TVec2 vector)
{
    vector.Normalize();
    return vector;
}

float AirCombatAngle(const TVec2& a, const TVec2& b)
{
    // Rounding can push the product of two unit vectors just past 1, where acos would return NaN.
    return std::acos(std::clamp(KW50::Dot(a, b), -1.0f, 1.0f));
}

TVec2 AirCombatRotated(const TVec2& vector, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return TVec2(vector.x * c - vector.y * s, vector.x * s + vector.y * c);
}

TVec2 AirCombatTurnTowards(const TVec2& heading, const TVec2& direction, float maxTurn)
{
    if (AirCombatAngle(direction, heading) <= maxTurn)
        return direction;
    // With heading (1, 0), direction (0, 1) and maxTurn 0.1, positive is about (0.995, 0.1) and
    // wins with a product of 0.1 against -0.1.
    const TVec2 positive = AirCombatNormalized(AirCombatRotated(heading, maxTurn));
    const TVec2 negative = AirCombatNormalized(AirCombatRotated(heading, -maxTurn));
    return KW50::Dot(negative, direction) > KW50::Dot(positive, direction) ? negative : positive;
}

} // namespace Skarvelans
