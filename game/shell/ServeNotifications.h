#pragma once

#include <cstdint>

namespace Skarvelans
{

class GameShell;

// The most lines the building-complete notice lists; the rest are counted in one more line.
inline constexpr int32_t kMostCompletedBuildingLines = 16;

// The geoscape's notification chain: looks at the notification queues in their fixed order and turns the
// first waiting notice into a dialog, with campaign time locked while it is open. At most one dialog per
// frame, none while one is open and none before a campaign runs; a notice whose craft, city or base has
// gone is dropped without one.
void ServeNotifications(GameShell& shell);

// The number of lines of a list text: two plus each "<br/>" after its first character.
int32_t CountListLines(const char* list);

} // namespace Skarvelans
