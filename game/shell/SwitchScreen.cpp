#include "game/shell/SwitchScreen.h"

#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/basescreens/Vaskpedia.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/MainMenu.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kPauseMenuScript[] = "scripts/pausemenu.lua";
constexpr char kBattlePauseMenuScript[] = "scripts/pausemenu_gc.lua";

// The screens that Escape closes (or leaves alone) instead of opening the pause menu over them.
constexpr const char* kMenuScreens[] = {"pausemenu", "saveload", "mainmenu", "options", "diffselector",
                                        "vaskpedia", "buttonlistWnd", "victory", "eradicated", "bankrupt"};
// Of those, the screens that Escape pops.
constexpr const char* kPoppedScreens[] = {"saveload", "pausemenu", "options", "diffselector", "buttonlistWnd"};

template <size_t N>
bool IsOneOf(const str& name, const char* const (&names)[N])
{
    for (const char* candidate : names)
    {
        if (name == str(candidate))
            return true;
    }
    return false;
}

// The encyclopedia shows its next pending entry or closes; a layer without its window is only popped.
void CloseEncyclopedia(TModalWindow& layer)
{
    TWindow* window = layer.FindChild(str(Vaskpedia::kWindowName), TWindow::kUnlimitedDepth);
    const bool isEncyclopedia = window && window->IsKindOf(Vaskpedia::GetCreateFn());
    Vaskpedia::CloseVaskpedia(isEncyclopedia ? static_cast<Vaskpedia*>(window) : nullptr);
}

// Leaves the Earth view's base placement or waypoint mode; true when it did. The first base must be
// placed: until it stands, base placement stays on.
bool LeaveEarthViewMode(const GameShell& shell)
{
    EarthView* view = FindEarthView();
    if (!view)
        return false;
    const bool leaveBasePlacement = view->IsBuildBaseMode() && !shell.game.corporation.bases.empty();
    if (!leaveBasePlacement && !view->IsWaypointMode())
        return false;
    view->CancelModes();
    return true;
}

} // namespace

void SwitchScreen()
{
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    GameShell& shell = GetGameShell();
    TModalWindow* top = manager->GetTopModal();
    const str name = top ? top->GetName() : str();

    if (top && name == str(Vaskpedia::kModalName))
    {
        CloseEncyclopedia(*top);
        return;
    }
    if (shell.dialogOpen)
        return;
    if (LeaveEarthViewMode(shell))
        return;
    if (!top || !IsOneOf(name, kMenuScreens))
    {
        DoModalScript(str(shell.IsBattleRunning() ? kBattlePauseMenuScript : kPauseMenuScript));
        return;
    }
    if (IsOneOf(name, kPoppedScreens))
        manager->DoPopModal(name);
    else if (MainMenu* menu = FindTopMainMenu())
        menu->ScrollBack();
    // The end-of-campaign screens are left only through their own buttons.
}

} // namespace Skarvelans
