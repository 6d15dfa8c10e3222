#include "game/groundcombat/controller/GroundCombatWindowTypes.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowTypes.h"
#include "game/groundcombat/combatwindow/CAIMoveWindow.h"
#include "game/groundcombat/combatwindow/CAPReservedMsg.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/combatwindow/hud/CQuickThrowButton.h"
#include "game/groundcombat/combatwindow/hud/CUnitToggleButton.h"
#include "game/groundcombat/combatwindow/hud/CWeaponButton.h"

namespace Skarvelans
{

namespace
{
struct tGroundCombatWindowType
{
    const char* name;
    KW50::TWindow* (*create)();
};

// In the order the battle registers them: "GameWindow", "MainMenu", "UnitToggleButton",
// "QuickThrowButton", "WeaponButton", "AIMove", "EndCombat", "PanickingFleeingMsg", "ReactionFireMsg",
// "APReservedMsg". Each window's class adds its row here once it is a window.
constexpr tGroundCombatWindowType kGroundCombatWindowTypes[] = {
    {CGameGUI::kTypeName, &CGameGUI::Create},
    {CUnitToggleButton::kTypeName, &CUnitToggleButton::Create},
    {CQuickThrowButton::kTypeName, &CQuickThrowButton::Create},
    {CWeaponButton::kTypeName, &CWeaponButton::Create},
    // The hidden-movement window of the aliens' turn.
    {CAIMoveWindow::kTypeName, &CAIMoveWindow::Create},
    {CPanickingFleeingMsg::kTypeName, &CPanickingFleeingMsg::Create},
    // The reaction-fire window and the reserved-AP message.
    {CReactionFireWnd::kTypeName, &CReactionFireWnd::Create},
    {CAPReservedMsg::kTypeName, &CAPReservedMsg::Create},
    // The debriefing.
    {CEndCombatWindow::kTypeName, &CEndCombatWindow::Create},
};
} // namespace

void RegisterGroundCombatWindowTypes(KW50::TWindowManager& manager)
{
    // The battlefield window is registered once: a host that gave the type its own window keeps it.
    static constexpr char kBattleWindowType[] = "GameWindow";
    const KW50::TWindowScript* script = manager.GetScript();
    if (!script || !script->GetWindowTypes().FindWindowType(KW50::str(kBattleWindowType)))
        manager.AddWindowType(KW50::str(kBattleWindowType), &CCombatWindow::Create);
    for (const tGroundCombatWindowType& type : kGroundCombatWindowTypes)
        manager.AddWindowType(KW50::str(type.name), type.create);
}

} // namespace Skarvelans
