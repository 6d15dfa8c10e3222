#pragma once

#include "game/shell/DialogScripts.h"

#include <cstdint>
#include <vector>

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

// Opens a geoscape dialog: its script with the table, then the dialog flags (resumeAtSpeed1: closing it
// starts the clock at speed 1) and the time lock. A missing script is logged once and opens nothing, so no
// dialog that can never close holds the notices and the clock: false then.
bool OpenNotice(GameShell& shell, const char* script, const std::vector<DialogField>& fields,
                bool resumeAtSpeed1);

// The number of lines of a list text: two plus each "<br/>" after its first character.
int32_t CountListLines(const char* list);

} // namespace Skarvelans
