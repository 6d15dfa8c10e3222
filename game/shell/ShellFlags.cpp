#include "game/shell/ShellFlags.h"

namespace Skarvelans
{

// Constant-initialised: valid before any constructor runs.
bool g_keyCaptureFlag = false;
bool g_shiftHeld = false;
bool g_controlHeld = false;
bool g_clickInvalid = false;

bool g_noVideo = false;
bool g_quickBattle = false;
bool g_groundCombatTest = false;
bool g_airCombatTest = false;
bool g_baseAttackTest = false;
bool g_awardTest = false;

} // namespace Skarvelans
