#pragma once

#include "game/groundcombat/combatwindow/CCombatWindow.h"

namespace Skarvelans
{

// A combat window that loads its battle as the battle screen's window does; the turn, reserve and prompt
// operations that loading never reaches do nothing, and each frame only polls the loader.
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
    bool CheckBattleOver() override
    {
        ++battleOverChecks;
        return false;
    }
    void ReserveSnapShot() override {}
    void ReserveNormalShot() override {}
    void ReserveAimedShot() override {}
    void ReserveBurst() override {}
    void ShowReactionFirePrompt(bool) override {}
    void ShowAPReservedPrompt(int32_t) override {}

    int32_t battleOverChecks = 0;
};

} // namespace Skarvelans
