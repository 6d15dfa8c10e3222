#include "game/groundcombat/combatwindow/TimerDialog.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/IItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <lua.hpp>

namespace Skarvelans
{

namespace
{

// The mouse-event kind of the right button pressed or double-clicked.
constexpr int32_t kTimerRightPressed = 1;

// Timers are counts of turns: a script's number beyond this many either way is taken as this many, so that
// no count of turns overflows.
constexpr lua_Number kLongestTimer = 1000000;

// A script's number as a timer: its integer part toward zero; a value that is no number reads 0.
int32_t TimerFromNumber(lua_Number number)
{
    if (std::isnan(number))
        return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(number, -kLongestTimer, kLongestTimer)));
}

// The scripts' "SetTimer"(turns): no values back.
int LuaSetTimer(lua_State* state)
{
    const lua_Number number = lua_isnumber(state, 1) ? lua_tonumber(state, 1) : 0;
    TimerDialog::SetTimer(TimerFromNumber(number));
    return 0;
}

} // namespace

TimerDialog::TimerDialog()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    KW50::TWindowScript* script = manager ? manager->GetScript() : nullptr;
    lua_State* state = script ? script->GetLuaState() : nullptr;
    if (!state)
        return;
    lua_pushcfunction(state, &LuaSetTimer);
    lua_setglobal(state, kSetTimerGlobal);
}

KW50::TWindow* TimerDialog::Create()
{
    return new TimerDialog;
}

KW50::TWindow::TTypeTag TimerDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&TimerDialog::Create);
}

const char* TimerDialog::GetClassName() const
{
    return "TimerDialog";
}

bool TimerDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool TimerDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool TimerDialog::OnMouseEvent(const KW50::TPoint&, int32_t kind)
{
    if (kind != kTimerRightPressed)
        return false;
    SetTimer(kNoTimer);
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->DoPopModal(KW50::str(kLayerName));
    return true;
}

bool TimerDialog::OnKeyDown(int8_t, int32_t)
{
    return false;
}

bool TimerDialog::SetTimer(int32_t value)
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    const CPlayerControl* player = window ? CPlayerControl::GetInstance() : nullptr;
    auto* soldier = dynamic_cast<CHumanCharacter*>(player ? player->selectedUnit : nullptr);
    IItem* item = soldier ? soldier->GetActiveItem() : nullptr;
    if (!item)
        return false;
    const int32_t current = item->GetTimer();
    // A cleared timer keeps counting below 0 as the turns pass; any such value is no timer.
    if (current == value || (current < 0 && value < 0))
        return false;
    const CConfig* config = CConfig::GetInstance();
    const uint32_t cost = !config ? 0 : (value < 0 ? config->explosiveUnarmingAP : config->explosiveArmingAP);
    constexpr auto kMostAP = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    if (!soldier->SpendAP(static_cast<int32_t>(std::min(cost, kMostAP)), true))
        return false;
    item->SetTimer(value);
    return true;
}

} // namespace Skarvelans
