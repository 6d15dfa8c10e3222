#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// The shell's own sounds ("Click", "Invalid", "Message") are started and forgotten; they all go through
// one player so that a test can hear which one was asked for.
// The value a cue starts its music from.
inline constexpr float kCueStart = 0.0f;

using ShellCuePlayer = void (*)(const KW50::str& name, float value);

void PlayShellCue(const KW50::str& name, float value);
// Answers the previous player; null puts the game's own back.
ShellCuePlayer SetShellCuePlayer(ShellCuePlayer player);

} // namespace Skarvelans
