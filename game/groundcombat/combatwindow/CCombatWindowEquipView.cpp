#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/model/Soldier.h"
#include "game/widgets/NonUniformScaledButton.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
constexpr char kEquipViewScript[] = "scripts/gcsequipview.lua";
constexpr char kEquipViewHostName[] = "gcsequipview";
constexpr char kEquipViewName[] = "sequipview";
constexpr char kHudCoverName[] = "gui_disabling_cover";
constexpr char kHudBackgroundName[] = "gui_background";
constexpr const char* kHiddenVehicleButtons[] = {"vehicle1", "vehicle2", "vehicle3"};
constexpr char kDeploymentScript[] = "scripts/unitsrearrangingmsg.lua";
constexpr char kDeploymentMessageName[] = "UnitsRearrangingMsg";

// The enabled bit only: the strip keeps the visible bit of an empty vehicle slot cleared, and showing the
// buttons again must not bring such a slot back.
void SetVehicleButtonsShown(CGameGUI& hud, bool shown)
{
    for (const char* name : kHiddenVehicleButtons)
    {
        if (KW50::TWindow* button = hud.GetCachedWindow(KW50::str(name)))
        {
            const uint32_t flags = button->GetFlags();
            button->SetFlags(shown ? flags | KW50::TWindow::kFlagShown : flags & ~KW50::TWindow::kFlagShown);
        }
    }
}
} // namespace

bool CCombatWindow::IsSetupSoldierRecord(const Soldier* soldier) const
{
    return soldier && std::any_of(setupSoldierRecords.begin(), setupSoldierRecords.end(),
                                  [soldier](const std::unique_ptr<Soldier>& own) { return own.get() == soldier; });
}

bool CCombatWindow::HasEquipmentScreen(const ICombatObject* unit)
{
    if (!unit)
        return true;
    const auto* character = dynamic_cast<const ICharacter*>(unit);
    return !unit->isVehicle && character && character->soldier;
}

void CCombatWindow::OpenEquipView()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    KW50::TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!manager || !root)
        return;
    // The host counts too: without it a screen whose own script failed would be opened again over itself,
    // and a second cover would stay on the HUD for good.
    if (root->FindChild(KW50::str(kEquipViewName), kUnlimitedDepth) ||
        FindChild(KW50::str(kEquipViewHostName), 1))
        return;
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (player && (shotInProgress || player->mode == CPlayerControl::kModeAim))
        player->LeaveAimMode(false);
    if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
        groundCombat->PrepareEquipView();
    combatSetupSquad.clear();
    for (const std::unique_ptr<Soldier>& record : setupSoldierRecords)
        combatSetupSquad.push_back(record.get());
    frozen = 1;

    CGameGUI* hud = CGameGUI::GetInstance();
    if (hud)
    {
        SetVehicleButtonsShown(*hud, false);
        auto* cover = new NonUniformScaledButton;
        cover->SetName(KW50::str(kHudCoverName));
        if (const KW50::TWindow* background = hud->GetCachedWindow(KW50::str(kHudBackgroundName)))
        {
            const KW50::TRect& rect = background->GetRect();
            cover->SetPosition(rect.left, rect.top);
            cover->SetSize(rect.right - rect.left, rect.bottom - rect.top);
        }
        hud->AddChild(cover, true);
    }

    if (!manager->RunScriptFile(this, KW50::str(kEquipViewScript)))
        KW50::LogWrite(KW50::str::Format("CCombatWindow: the equipment view %s did not run.", kEquipViewScript));
    // Behind the battle window the HUD is drawn before the view, which then lies over it.
    if (KW50::TWindow* host = FindChild(KW50::str(kEquipViewHostName), 1); host && hud)
        hud->MoveNextTo(host);
}

void CCombatWindow::CloseEquipView()
{
    frozen = 0;
    combatSetupSquad.clear();
    if (CGameGUI* hud = CGameGUI::GetInstance())
    {
        SetVehicleButtonsShown(*hud, true);
        KW50::TWindow* cover = hud->FindChild(KW50::str(kHudCoverName), 1);
        KW50::TWindowManager* manager = KW50::GetWindowManager();
        if (cover && cover != hud)
        {
            hud->RemoveChild(cover);
            if (manager)
                manager->SafeDestroyWindow(cover);
            else
                delete cover;
        }
        // In front of the battle window again, where the battle screen put it: behind it the battlefield
        // would cover the HUD and take its clicks.
        if (hud->GetParent() && hud->GetParent() == GetParent())
            hud->MoveNextTo(this);
    }
    if (KW50::TModalWindow* modal = FindModalAncestor())
        modal->SetFocusChild(this);
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetFocus(this);
}

void CCombatWindow::ShowSelectedSoldierInEquipView(int32_t index)
{
    SoldierEquipView* view = CastToSoldierEquipView(FindChild(KW50::str(kEquipViewName), kUnlimitedDepth));
    CPlayerControl* player = CPlayerControl::GetInstance();
    auto* unit = player ? dynamic_cast<ICharacter*>(player->selectedUnit) : nullptr;
    if (!view || !unit || !unit->soldier)
        return;
    view->ApplyItemMoveCost();
    Soldier* soldier = unit->soldier;
    SoldierToEquip = soldier;
    if (EquipInGroundCombat && soldier->battleUnit)
        soldier->battleActionPoints = soldier->battleUnit->ap;
    view->RebuildForSoldier();
    // The screen lists the carrier's boarding places, where vehicles may stand between the soldiers: the
    // soldier's own row there, else the place among the player's soldiers.
    int32_t row = index;
    for (int32_t i = 0; i < view->GetSoldierCount(); ++i)
    {
        if (view->GetSoldierAt(i) == soldier)
        {
            row = i;
            break;
        }
    }
    view->BuildUI(row);
}

void CCombatWindow::SetDeploymentPhase(bool on)
{
    if ((deploymentPhase != 0) == on)
        return;
    deploymentPhase = on ? 1 : 0;
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    if (on)
    {
        if (!manager || !manager->RunScriptFile(this, KW50::str(kDeploymentScript)))
            KW50::LogWrite(KW50::str::Format("CCombatWindow: the deployment message %s did not run.",
                                             kDeploymentScript));
        return;
    }
    KW50::TWindow* message = FindChild(KW50::str(kDeploymentMessageName), 1);
    if (!message || message == this)
        return;
    RemoveChild(message);
    if (manager)
        manager->SafeDestroyWindow(message);
    else
        delete message;
}

} // namespace Skarvelans
