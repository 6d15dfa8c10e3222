#include "game/groundcombat/controller/GroundCombatWindowTypes.h"

#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/CAPReservedMsg.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/combatwindow/hud/CQuickThrowButton.h"
#include "game/groundcombat/combatwindow/hud/CUnitToggleButton.h"
#include "game/groundcombat/combatwindow/hud/CWeaponButton.h"

#include <array>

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
constexpr std::array<tGroundCombatWindowType, 8> kGroundCombatWindowTypes = {{
    // The battlefield window.
    {"GameWindow", &CCombatWindow::Create},
    {CGameGUI::kTypeName, &CGameGUI::Create},
    {CUnitToggleButton::kTypeName, &CUnitToggleButton::Create},
    {CQuickThrowButton::kTypeName, &CQuickThrowButton::Create},
    {CWeaponButton::kTypeName, &CWeaponButton::Create},
    {CPanickingFleeingMsg::kTypeName, &CPanickingFleeingMsg::Create},
    // The reaction-fire window and the reserved-AP message.
    {CReactionFireWnd::kTypeName, &CReactionFireWnd::Create},
    {CAPReservedMsg::kTypeName, &CAPReservedMsg::Create},
}};
} // namespace

void RegisterGroundCombatWindowTypes(KW50::TWindowManager& manager)
{
    for (const tGroundCombatWindowType& type : kGroundCombatWindowTypes)
        manager.AddWindowType(KW50::str(type.name), type.create);
}

} // namespace Skarvelans
