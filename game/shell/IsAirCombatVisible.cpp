/*
 * Looks the air-combat window up by name on each call rather than keeping a pointer, so a missing
 * manager, screen window or air-combat window simply answers false.
 */
#include "game/shell/IsAirCombatVisible.h"

#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kAirCombatWindowName[] = "aircombat";
} // namespace

bool IsAirCombatVisible()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!root)
        return false;
    TWindow* airCombat = root->FindChild(str(kAirCombatWindowName), TWindow::kUnlimitedDepth);
    return airCombat && (airCombat->GetFlags() & TWindow::kFlagVisible) != 0;
}

} // namespace Skarvelans
