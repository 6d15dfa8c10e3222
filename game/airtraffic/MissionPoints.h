#pragma once

#include "engine/foundation/TVec2.h"

namespace Skarvelans
{

namespace AlienMission
{

// Map pixels per km: the map's 8184 pixels are the Earth's 40075 km.
inline constexpr float kMapPixelsPerKm = 8184.0f / 40075.0f;

// A random map point between half the radius and the radius (map pixels) from the centre, anywhere on land
// or sea; (0, 0) without an Earth view.
KW50::TVec2 PointNear(const KW50::TVec2& centre, float radius);

} // namespace AlienMission

} // namespace Skarvelans
