#pragma once

namespace Skarvelans
{

// True when the air-combat screen (the window "aircombat" under the screen window) exists and carries its
// visible flag. Campaign time stands still and Escape does nothing meanwhile.
bool IsAirCombatVisible();

} // namespace Skarvelans
