#pragma once

namespace Skarvelans
{

// The shell's global flags, false at start.
// The options screen waits for a key to bind: key presses reach the windows only as keyboard messages.
extern bool g_keyCaptureFlag;
extern bool g_shiftHeld;
extern bool g_controlHeld;
// Set by a window during event dispatch to make the click sound "Invalid".
extern bool g_clickInvalid;

// The debug switches of the command line.
extern bool g_noVideo;
extern bool g_quickBattle;
extern bool g_groundCombatTest;
extern bool g_airCombatTest;
extern bool g_baseAttackTest;
extern bool g_awardTest;

} // namespace Skarvelans
