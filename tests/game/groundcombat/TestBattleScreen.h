#pragma once

#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

namespace Skarvelans
{

// The heads-up display of the tests: a window with the grenade selector as its child.
class TestHud : public CGameGUI
{
public:
    TestHud()
    {
        auto* selector = new KW50::TWindow;
        selector->SetName("grenadeselector_tile");
        selector->SetFlags(selector->GetFlags() | kFlagShownBits);
        AddChild(selector, true);
    }
    static KW50::TWindow* Create() { return new TestHud; }
    KW50::TWindow* GetCachedWindow(const KW50::str& name) const override { return FindChild(name, 1); }
    void HighlightSoldierNumber(int32_t) override {}
    void HighlightVehicleNumber(int32_t) override {}
    void SetCrouchToggle(bool) override {}
    void SelectReserveButton(int32_t) override {}
    void SetWeaponButtonToggles(bool, bool) override {}
    void CloseGrenadeSelector() override {}
    void RefreshFireModeButtons(int32_t, int32_t) override {}
};

inline KW50::TWindow* CreateRecordingCombatWindow()
{
    return new RecordingGroundCombatWindow;
}

// The battle screen's two window types as the tests have them: a recording combat window and the test
// display, under the names the battle screen scripts use.
inline void RegisterTestBattleScreenTypes(KW50::TWindowManager& manager)
{
    manager.AddWindowType("GameWindow", &CreateRecordingCombatWindow);
    manager.AddWindowType("MainMenu", &TestHud::Create);
}

} // namespace Skarvelans
