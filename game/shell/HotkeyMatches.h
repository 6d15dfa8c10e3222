#pragma once

#include "game/campaign/HotkeyBinding.h"

namespace Skarvelans
{

class KeyboardMessage;

// Whether the keyboard message triggers the binding. Key releases count only with matchReleased. The
// arrow keys always trigger the map-scroll action of their direction, without modifiers, whatever key
// the player bound to it (the bindings of those actions are read from the game's configuration).
bool HotkeyMatches(const HotkeyBinding& binding, const KeyboardMessage& message, bool matchReleased);

} // namespace Skarvelans
