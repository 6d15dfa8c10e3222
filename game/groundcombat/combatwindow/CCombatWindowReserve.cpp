#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/CAPReservedMsg.h"
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/shell/DialogScripts.h"

#include <algorithm>
#include <array>

namespace Skarvelans
{

namespace
{

constexpr int32_t kReserveSnap = 1;
constexpr int32_t kReserveNormal = 2;
constexpr int32_t kReserveAimed = 3;
constexpr int32_t kReserveBurst = 4;
// The single-shot fire modes whose costs the reserves hold back.
constexpr int32_t kSnapFireMode = 0;
constexpr int32_t kNormalFireMode = 1;
constexpr int32_t kAimedFireModes[] = {2, 3};

constexpr char kNotEnoughAPLabel[] = "GC.APReservedMsg.NotEnoughAP";
constexpr char kNoBurstLabel[] = "GC.APReservedMsg.FuncNotSupported";
constexpr char kPromptLabel[] = "GC.APReservedMsg.Msg";
// The shot each reserve kind holds back, by kind 1 to 4.
constexpr std::array<const char*, 4> kReserveKindLabels = {"GC.APReservedMsg.Snap", "GC.APReservedMsg.Normal",
                                                           "GC.APReservedMsg.Aimed", "GC.APReservedMsg.Auto"};

// The text of a label with the argument put in; the label itself without a string table.
KW50::str ReserveText(const char* label, const KW50::str& argument = KW50::str())
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    const KW50::TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(KW50::str(label), argument) : KW50::str(label);
}

// Opens the message with the finished text. The text goes to the script as a Lua string, never as
// source: a label that a mod wrote with quotes or line breaks shows as written and runs nothing.
void OpenAPReservedMsg(const KW50::str& text)
{
    if (!DisplayDialogScript(KW50::str(CAPReservedMsg::kScript), {{CAPReservedMsg::kTextField, text}}))
        KW50::LogWrite(KW50::str::Format("CCombatWindow: the reserved-AP message %s could not open.",
                                         CAPReservedMsg::kScript));
}

// The HUD's reserve buttons show the unit's mode again after a refused reserve.
void RestoreReserveButtons(const ICombatObject& unit)
{
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->SelectReserveButton(unit.reserveMode);
}

} // namespace

void CCombatWindow::ClearReserve()
{
    CPlayerControl* side = CPlayerControl::GetInstance();
    ICombatObject* unit = side ? side->selectedUnit : nullptr;
    if (!unit)
        return;
    unit->reservedAP = 0;
    unit->reserveMode = ICombatObject::kReserveNone;
    // The reachable area shows the points that are free again.
    unit->ShowPathPreview(unit->path);
    if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
        groundCombat->UpdateReservePanel();
}

void CCombatWindow::ReserveSnapShot()
{
    ReserveMode(kReserveSnap);
}

void CCombatWindow::ReserveNormalShot()
{
    ReserveMode(kReserveNormal);
}

void CCombatWindow::ReserveAimedShot()
{
    ReserveMode(kReserveAimed);
}

void CCombatWindow::ReserveBurst()
{
    ReserveMode(kReserveBurst);
}

void CCombatWindow::ReserveMode(int32_t mode)
{
    CPlayerControl* side = CPlayerControl::GetInstance();
    ICombatObject* unit = side ? side->selectedUnit : nullptr;
    if (!unit)
        return;
    CWeapon* weapon = dynamic_cast<CWeapon*>(CPlayerControl::GetHandItem(unit, true));
    if (weapon && weapon->props)
    {
        const tWeaponProps* props = weapon->props;
        if (mode == kReserveBurst && !props->hasBurst)
        {
            ShowAPReservedText(KW50::str(kNoBurstLabel));
            RestoreReserveButtons(*unit);
        }
        else
        {
            int32_t cost = 0;
            if (mode == kReserveSnap)
                cost = CWeapon::GetFireModeAPCost(props, unit, kSnapFireMode);
            else if (mode == kReserveNormal)
                cost = CWeapon::GetFireModeAPCost(props, unit, kNormalFireMode);
            else if (mode == kReserveAimed)
            {
                for (int32_t fireMode : kAimedFireModes)
                    cost = std::max(cost, CWeapon::GetFireModeAPCost(props, unit, fireMode));
            }
            else
                cost = weapon->GetBurstAPCost(unit);
            if (unit->ap < cost)
            {
                ShowAPReservedText(KW50::str(kNotEnoughAPLabel));
                RestoreReserveButtons(*unit);
            }
            else
            {
                unit->reservedAP = cost;
                unit->reserveMode = mode;
                // The reachable area shrinks to the points left free.
                unit->ShowPathPreview(unit->path);
            }
        }
    }
    if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
        groundCombat->UpdateReservePanel();
}

bool CCombatWindow::IsAPReservedMsgOpen()
{
    return FindScreenWindow(KW50::str(CAPReservedMsg::kWindowName), true) != nullptr;
}

void CCombatWindow::ShowAPReservedText(const KW50::str& label)
{
    if (IsAPReservedMsgOpen())
        return;
    OpenAPReservedMsg(ReserveText(label.CStr()));
}

void CCombatWindow::ShowAPReservedPrompt(int32_t reserveKind)
{
    if (reserveKind < 1 || reserveKind > static_cast<int32_t>(kReserveKindLabels.size()) ||
        IsAPReservedMsgOpen())
        return;
    const KW50::str shot = ReserveText(kReserveKindLabels[static_cast<size_t>(reserveKind - 1)]);
    OpenAPReservedMsg(ReserveText(kPromptLabel, shot));
}

void CCombatWindow::ShowReactionFirePrompt(bool show)
{
    if ((reactionPromptShown != 0) == show)
        return;
    reactionPromptShown = show ? 1 : 0;
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    if (show)
    {
        if (!DoModalScript(KW50::str(kReactionFireScript)))
            KW50::LogWrite(KW50::str::Format("CCombatWindow: the reaction-fire window %s could not open.",
                                             kReactionFireScript));
        KW50::TWindow* window = FindScreenWindow(KW50::str(kReactionFireWindow), true);
        reactionFireWnd = window && window->IsKindOf(CReactionFireWnd::GetCreateFn())
                              ? static_cast<CReactionFireWnd*>(window)
                              : nullptr;
        if (!reactionFireWnd)
        {
            // Without the window no shooter could be queued and the prompt would never close: the next
            // reaction tries again, and a layer the script made anyway does not hold the player's input.
            KW50::LogWrite(KW50::str::Format("CCombatWindow: %s made no %s window.", kReactionFireScript,
                                             kReactionFireWindow));
            reactionPromptShown = 0;
            if (manager)
                manager->DoPopModal(KW50::str(kReactionFireLayer));
            return;
        }
        // The camera holds still under the window: keys held when it opened would scroll on.
        scrollKeys.fill(0);
        return;
    }
    if (reactionFireWnd)
        reactionFireWnd->SetFlags(reactionFireWnd->GetFlags() & ~KW50::TWindow::kFlagVisible);
    if (manager)
        manager->DoPopModal(KW50::str(kReactionFireLayer));
    reactionFireWnd = nullptr;
}

} // namespace Skarvelans
