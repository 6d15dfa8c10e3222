/*
 * Finds the bar by name in the window tree and tests its visible flag; a missing manager, screen
 * window or bar gives the same answer as a hidden bar.
 */
#include "game/campaign/IsNavigationBarVisible.h"

#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kNavigationBarName[] = "navigationBar";
} // namespace

bool IsNavigationBarVisible()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!root)
        return false;
    TWindow* bar = root->FindChild(str(kNavigationBarName), TWindow::kUnlimitedDepth);
    return bar && (bar->GetFlags() & TWindow::kFlagVisible) != 0;
}

} // namespace Skarvelans
