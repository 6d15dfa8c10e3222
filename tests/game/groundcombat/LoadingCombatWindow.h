#pragma once

#include "game/groundcombat/combatwindow/CCombatWindow.h"

namespace Skarvelans
{

// A combat window that loads its battle as the battle screen's window does; each frame only polls the
// loader.
class LoadingCombatWindow : public CCombatWindow
{
public:
    static KW50::TWindow* Create()
    {
        auto* window = new LoadingCombatWindow;
        window->PrepareForBattle();
        return window;
    }
    // The loader calls into this window: it stops before the window's own parts go.
    ~LoadingCombatWindow() override { StopLoader(); }

    bool Update() override
    {
        PollLoader();
        return true;
    }
    void RefreshPlayerUnitsView() override {}
};

} // namespace Skarvelans
