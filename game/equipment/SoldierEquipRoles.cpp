// The soldier equipment screen's roles: the role button and name, equipping a soldier from his role's
// loadout and saving his kit into it, and the armour list.
#include "game/equipment/SoldierEquipView.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Item.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledButton.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRoleMenuScript[] = "scripts/rolemenu.lua";
constexpr char kRoleEditScript[] = "scripts/roleedit.lua";
constexpr char kArmourCombo[] = "armourcombo";
constexpr char kRoleButton[] = "soldierrolebutton";
constexpr char kRoleName[] = "soldierrolename";
// The pressed and hovered pictures of a role button are its picture's name with this added.
constexpr char kRoleHoverSuffix[] = "_mouseover";
constexpr char kArmourEntryStart[] = "<outline color='000000' size='1'>";
constexpr char kArmourEntryEnd[] = "</outline>";

} // namespace

void SoldierEquipView::RoleClicked()
{
    if (EquipInGroundCombat)
        return;
    DisplayDialogScript(str(kRoleMenuScript));
}

void SoldierEquipView::ChangeLoadout()
{
    // The armour list stays shut while the roles are being edited; the next build enables it again.
    if (TWindow* armour = Child<TWindow>(kArmourCombo))
        armour->SetFlags(armour->GetFlags() & ~kFlagShown);
    DisplayDialogScript(str(kRoleEditScript));
}

bool SoldierEquipView::EquipFromRole(Soldier& soldier, Base& base)
{
    if (!soldier.ApplyLoadout(&base))
    {
        LogWrite(str("SoldierEquipView: no loadout is named ") + soldier.loadoutName + "; the kit stays as it is");
        return false;
    }
    // A shortage leaves the missing items out and is told once.
    base.EquipSoldier(soldier, true);
    soldier.RefreshEquipmentLinks();
    FillArmourCombo();
    BuildUI(GetSelectedSoldierIndex());
    return true;
}

void SoldierEquipView::EquipLoadout()
{
    Soldier* soldier = GetSelectedSoldier();
    Base* base = GetBase();
    if (soldier && base)
        EquipFromRole(*soldier, *base);
}

void SoldierEquipView::EditLoadout()
{
    const Soldier* soldier = GetSelectedSoldier();
    if (!soldier)
        return;
    Loadout* loadout = GetGameShell().game.corporation.FindLoadout(soldier->loadoutName);
    if (!loadout)
    {
        LogWrite(str("SoldierEquipView: no loadout is named ") + soldier->loadoutName + "; nothing saved");
        return;
    }
    Corporation::LoadoutFromEquipment(soldier->carried, *loadout);
}

void SoldierEquipView::SetRole(const str& name)
{
    Soldier* soldier = GetSelectedSoldier();
    Base* base = GetBase();
    if (!soldier || !base)
        return;
    soldier->SetLoadoutName(name);
    EquipFromRole(*soldier, *base);
    // The list shows the role beside the name.
    RefreshSoldierList();
}

void SoldierEquipView::ShowRole(const Soldier& soldier)
{
    const Loadout* loadout = GetGameShell().game.corporation.FindLoadout(soldier.loadoutName);
    TWindow* button = Child<TWindow>(kRoleButton);
    TText* name = Child<TText>(kRoleName);
    for (TWindow* window : {button, static_cast<TWindow*>(name)})
        if (window)
            window->SetVisible(loadout != nullptr);
    if (!loadout)
        return;
    if (NonUniformScaledButton* pictures = CastToNonUniformScaledButton(button))
    {
        const str hovered = loadout->image + kRoleHoverSuffix;
        pictures->LoadStateImages(loadout->image, hovered, hovered);
    }
    if (name)
        name->SetText(loadout->name);
}

void SoldierEquipView::FillArmourCombo()
{
    ComboBox* combo = Child<ComboBox>(kArmourCombo);
    const Base* base = GetBase();
    if (!combo || !base)
        return;
    combo->Clear();
    const Game& game = GetGameShell().game;
    for (const std::shared_ptr<Armour>& armour : game.armours)
    {
        if (!armour)
            continue;
        const bool unlimited = game.IsItemUnlimited(armour->name);
        if (!unlimited && !game.corporation.IsItemInProduction(armour->name))
            continue;
        const int32_t stock = base->GetItemCount(game.FindItem(armour->name));
        str text = str(kArmourEntryStart) + FormatLocalizedText(armour->name);
        if (!unlimited)
            text += str::Format(" (%d)", stock);
        // Closed for every entry, so that no entry's markup runs on.
        text += kArmourEntryEnd;
        combo->AddItem(text, armour->name, false, false, unlimited || stock >= 1);
    }
    combo->SetListener(this);
}

bool SoldierEquipView::SetArmour(Armour* armour)
{
    Soldier* soldier = GetSelectedSoldier();
    if (!soldier || !armour)
        return false;
    std::shared_ptr<Armour> worn = ShareArmour(armour->name);
    if (!worn)
    {
        LogWrite(str("SoldierEquipView: there is no armour named ") + armour->name + "; the soldier keeps his");
        return false;
    }
    // Armour for big guns only sends whatever else the hands hold back to the stores.
    Base::ChangeArmour(*soldier, worn, GetBase());
    KitChanged(*soldier);
    FillArmourCombo();
    BuildUI(GetSelectedSoldierIndex());
    return true;
}

} // namespace Skarvelans
