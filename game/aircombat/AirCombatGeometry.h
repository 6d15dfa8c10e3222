#pragma once

#include "engine/foundation/TVec2.h"

namespace Skarvelans
{

// Degrees to radians, as the fight's data gives angles in degrees.
inline constexpr float kAirCombatDegToRad = 0.017453292f;
// Speeds are km/h and steps seconds; ranges are metres and positions km.
inline constexpr float kAirCombatSecondsPerHour = 3600.0f;
inline constexpr float kAirCombatMetresPerKm = 1000.0f;

// The normalized vector, zero for a zero vector.
KW50::TVec2 AirCombatNormalized(KW50::TVec2 vector);
// acos of the dot product of two unit vectors, the product clamped to [-1, 1].
float AirCombatAngle(const KW50::TVec2& a, const KW50::TVec2& b);
// A positive angle turns from +x towards +y: clockwise on the screen, where y grows downwards.
KW50::TVec2 AirCombatRotated(const KW50::TVec2& vector, float radians);
// The heading turned towards the direction by at most maxTurn radians: the direction itself within
// reach, else whichever of the two turns by maxTurn ends nearer to it (the positive one on a tie).
KW50::TVec2 AirCombatTurnTowards(const KW50::TVec2& heading, const KW50::TVec2& direction, float maxTurn);

} // namespace Skarvelans
