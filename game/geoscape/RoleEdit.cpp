/*
 * Shows the organisation's roles as rows and runs the dialogs that add, rename, re-picture and
 * assign them. PopulateList builds the rows and gives their click actions a number, through which
 * a click calls back into the editor. Making a role is a chain: StartNewRole opens the picture
 * chooser, OnRoleImageSelectFinished keeps the picture and calls RenameRole(-1) for the name
 * dialog, and OnRoleNameEditFinished adds the role. The flag m_creating and the global
 * EditedRoleIndex tell both finish handlers which role is meant, so they must be set before a
 * dialog opens.
 */
#include "game/geoscape/RoleEdit.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/EnterRoleName.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Corporation.h"
#include "game/model/Loadout.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/shell/PlayShellCue.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledButton.h"
#include "game/widgets/WidgetCommon.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRoleList[] = "listcontrol";
constexpr char kRoleRowScript[] = "scripts/roleedititem.lua";
// The row script gives its windows the three fixed names below. AddRow finds them by these names
// and then renames them, so that the next run's search meets the new row and not an earlier one.
constexpr char kRoleRowMade[] = "soldierroleitem";
constexpr char kRoleRowName[] = "soldierrolename";
constexpr char kRoleRowPicture[] = "soldierrolebutton";
constexpr char kRoleRowFormat[] = "roleitem%d";
constexpr char kRoleLabelFormat[] = "label%d";
constexpr char kRoleButtonFormat[] = "button%d";
constexpr char kAddRoleLabel[] = "SEQ.Role.AddRole";
// A role's hovered and pressed pictures are its picture's name with this added.
constexpr char kRolePictureHover[] = "_mouseover";
constexpr char kPictureChooserScript[] = "scripts/changeroleimage.lua";
constexpr char kPictureList[] = "roleimagelist";
constexpr char kNameDialogScript[] = "scripts/enterrolename.lua";
// The Lua global the name dialog's edit starts from.
constexpr char kNameEditValue[] = "rolenameeditvalue";
// Reserved for the picture and name of a role nobody has defined yet.
constexpr char kReservedRoleName[] = "unused";
constexpr char kRefusedCue[] = "Invalid";
constexpr char kSoldierArmourList[] = "armourcombo";

// The window of the name anywhere in the window tree, or null.
TWindow* FindInWindowTree(const char* name)
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    return root ? root->FindChild(str(name), TWindow::kUnlimitedDepth) : nullptr;
}

// The live list, not a copy: a reference into it may not be used after a role is appended, since
// the vector can move its entries.
std::vector<Loadout>& Roles()
{
    return GetGameShell().game.corporation.loadouts;
}

bool IsRoleIndex(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < Roles().size();
}

} // namespace

// The number is the role's index plus one, because 0 is taken by the row that adds a role: number
// 3 looks up "label3" and acts on index 2. The label is needed only to learn which mouse button
// was used.
void RoleEdit::RoleNameClickAction::Execute()
{
    if (m_number == 0)
    {
        m_editor.StartNewRole();
        return;
    }
    ScalingText* label =
        CastToScalingText(m_editor.FindChild(str::Format(kRoleLabelFormat, m_number), kUnlimitedDepth));
    if (!label)
        return;
    if (label->IsRightClick())
        m_editor.RenameRole(m_number - 1);
    else
        m_editor.SelectRole(m_number - 1);
}

void RoleEdit::RoleImageClickAction::Execute(TButton*)
{
    // Tested before the kind of click, so either mouse button on this row starts a new role.
    if (m_number == 0)
    {
        m_editor.StartNewRole();
        return;
    }
    NonUniformScaledButton* picture = CastToNonUniformScaledButton(
        m_editor.FindChild(str::Format(kRoleButtonFormat, m_number), kUnlimitedDepth));
    if (!picture)
        return;
    // A right button's release reaches the button as a click of its own.
    if (picture->IsSyntheticRelease())
        m_editor.ChooseRoleImage(m_number - 1);
    else
        m_editor.SelectRole(m_number - 1);
}

RoleEdit::RoleEdit()
{
    BindLuaMember("OnRoleNameEditFinished", this, &RoleEdit::OnRoleNameEditFinished, m_luaBindings);
    BindLuaMember("OnRoleImageSelectFinished", this, &RoleEdit::OnRoleImageSelectFinished, m_luaBindings);
}

RoleEdit::~RoleEdit()
{
    // Reached through the live screen, not the window tree, which may be coming down around the editor.
    TWindow* armour = CurrentSoldierEquipView
                          ? CurrentSoldierEquipView->FindChild(str(kSoldierArmourList), kUnlimitedDepth)
                          : nullptr;
    if (armour)
        armour->SetFlags(armour->GetFlags() | kFlagShown);
}

TWindow* RoleEdit::Create()
{
    return new RoleEdit;
}

TWindow::TTypeTag RoleEdit::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&RoleEdit::Create);
}

const char* RoleEdit::GetClassName() const
{
    return "RoleEdit";
}

bool RoleEdit::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool RoleEdit::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void RoleEdit::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    PopulateList();
}

// The two numbers agree on a role's row and differ on the adding row: with 4 roles that row's
// windows become "label5" and "button5", while its actions carry 0.
void RoleEdit::AddRow(ListControl& list, int32_t windowNumber, int32_t actionNumber, const str& rowName,
                      const str& text, const str& picture)
{
    TWindowManager* manager = GetWindowManager();
    if (!manager || !manager->RunScriptFile(&list, str(kRoleRowScript)))
        return;
    TWindow* row = list.FindChild(str(kRoleRowMade), WidgetCommon::kDirectChildren);
    if (!row)
    {
        LogWrite(str("RoleEdit: \"") + kRoleRowScript + "\" made no row \"" + kRoleRowMade + "\".");
        return;
    }
    row->SetName(rowName);
    if (ScalingText* name = CastToScalingText(row->FindChild(str(kRoleRowName), kUnlimitedDepth)))
    {
        name->SetText(text);
        // Held by pointer, so an action keeps its address when the vector grows and the texts of
        // earlier rows still point to it.
        m_nameActions.push_back(std::make_unique<RoleNameClickAction>(actionNumber, *this));
        name->SetAction(m_nameActions.back().get());
        name->SetName(str::Format(kRoleLabelFormat, windowNumber));
    }
    if (NonUniformScaledButton* button =
            CastToNonUniformScaledButton(row->FindChild(str(kRoleRowPicture), kUnlimitedDepth)))
    {
        const str hovered = picture + kRolePictureHover;
        button->LoadStateImages(picture, hovered, hovered);
        button->SetAction(new RoleImageClickAction(actionNumber, *this));
        button->SetName(str::Format(kRoleButtonFormat, windowNumber));
    }
}

void RoleEdit::PopulateList()
{
    ListControl* list = CastToListControl(FindChild(str(kRoleList), kUnlimitedDepth));
    if (!list)
        return;
    list->Clear();
    // The rows just cleared are out of the window tree: no click reaches their actions any more.
    m_nameActions.clear();
    const std::vector<Loadout>& roles = Roles();
    const auto count = static_cast<int32_t>(roles.size());
    for (int32_t index = 0; index < count; ++index)
    {
        const Loadout& role = roles[static_cast<size_t>(index)];
        AddRow(*list, index + 1, index + 1, str::Format(kRoleRowFormat, index), role.name, role.image);
    }
    // With 98 roles the adding row is still made, as number 99; with 99 it is left out.
    if (count < kMaxRoles)
        AddRow(*list, count + 1, 0, str(kAddRoleRow), FormatLocalizedText(str(kAddRoleLabel)),
               str(Loadout::kDefaultImage));
    // The rows the script made are laid out once they all stand, each under the one before.
    list->StackChildren();
}

// Adds nothing to the loadouts yet: the role joins them once its name is accepted, so giving up in
// either dialog leaves the list unchanged.
void RoleEdit::StartNewRole()
{
    m_creating = true;
    EditedRoleIndex = -1;
    DoModalScript(str(kPictureChooserScript));
}

void RoleEdit::ChooseRoleImage(int32_t index)
{
    if (!CastToNonUniformScaledButton(FindChild(str::Format(kRoleButtonFormat, index + 1), kUnlimitedDepth)))
        return;
    // Ends a creation that was begun and given up, or the chosen picture would go to a new role.
    m_creating = false;
    EditedRoleIndex = index;
    DoModalScript(str(kPictureChooserScript));
}

void RoleEdit::RenameRole(int32_t index)
{
    str suggested;
    // Index -1 is accepted only during a creation; at other times it falls to the branch below,
    // which refuses it. An existing role's index takes that branch even during a creation and ends
    // it.
    if (m_creating && index < 0)
        suggested = Loadout::kDefaultName;
    else
    {
        if (!CastToScalingText(FindChild(str::Format(kRoleLabelFormat, index + 1), kUnlimitedDepth)) ||
            !IsRoleIndex(index))
            return;
        m_creating = false;
        EditedRoleIndex = index;
        suggested = Roles()[static_cast<size_t>(index)].name;
    }
    TWindowManager* manager = GetWindowManager();
    // Set before the dialog's script runs, because the edit reads its starting text from this
    // global.
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->SetGlobalString(str(kNameEditValue), suggested);
    DoModalScript(str(kNameDialogScript));
}

void RoleEdit::SelectRole(int32_t index)
{
    if (!IsRoleIndex(index))
        return;
    // A copy: the soldier screen's rebuild may not refer into the list it reads from.
    const str name = Roles()[static_cast<size_t>(index)].name;
    if (SoldierEquipView* view = FindSoldierEquipView())
        view->SetRole(name);
    // The editor closes even when no soldier screen was found to take the role.
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(str(kDialogName));
}

// With roles "Scout" and "Medic", "SCOUT" is free for keep 0 but taken for keep -1, and "medic" is
// taken for both.
bool RoleEdit::IsRoleNameFree(const str& name, int32_t keep)
{
    // A role without a name could not be told from no role at all.
    if (name.IsEmpty() || name.Compare(str(kReservedRoleName), kStrIgnoreCase) == 0)
        return false;
    const std::vector<Loadout>& roles = Roles();
    for (size_t index = 0; index < roles.size(); ++index)
    {
        if (static_cast<int32_t>(index) != keep && name.Compare(roles[index].name, kStrIgnoreCase) == 0)
            return false;
    }
    return true;
}

void RoleEdit::OnRoleNameEditFinished()
{
    TWindow* found = FindInWindowTree(EnterRoleName::kEditName);
    if (!found || !found->IsKindOf(ClearingTextEdit::GetCreateFn()))
        return;
    const str name = static_cast<ClearingTextEdit*>(found)->GetText();
    // A new role has no entry of its own to skip, so its name is checked against all roles.
    if (!IsRoleNameFree(name, m_creating ? -1 : EditedRoleIndex))
    {
        PlayShellCue(str(kRefusedCue), kCueStart);
        return;
    }
    // Closed only once the name is accepted; the text was copied out of the edit beforehand, so it
    // outlasts the dialog.
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(str(EnterRoleName::kDialogName));
    Corporation& organisation = GetGameShell().game.corporation;
    if (m_creating)
    {
        m_newRoleName = name;
        // An index past the end appends a default role under the name.
        const auto added = static_cast<int32_t>(organisation.loadouts.size());
        // With 5 roles the index is 5, which becomes valid through this append. The picture is set
        // afterwards because it needs that entry.
        organisation.RenameLoadout(added, m_newRoleName);
        if (m_newRoleImage.IsNotEmpty())
            organisation.SetLoadoutImage(m_newRoleImage, added);
        m_creating = false;
        m_newRoleImage = str();
    }
    else
    {
        organisation.RenameLoadout(EditedRoleIndex, name);
        // The renamed role may be the one on show there, so that screen is rebuilt as well as the
        // rows.
        RefreshSoldierScreen();
    }
    PopulateList();
}

void RoleEdit::OnRoleImageSelectFinished()
{
    ListControl* pictures = CastToListControl(FindInWindowTree(kPictureList));
    if (!pictures)
        return;
    const str picture = pictures->GetSelectedItem();
    // An empty chooser selects nothing and has nothing to confirm.
    if (picture.IsEmpty())
        return;
    // During a creation there is no loadout to change yet, so the picture waits in m_newRoleImage
    // while the name dialog opens.
    if (m_creating)
    {
        m_newRoleImage = picture;
        RenameRole(-1);
        return;
    }
    GetGameShell().game.corporation.SetLoadoutImage(picture, EditedRoleIndex);
    // The soldier screen's role button shows the new picture at once.
    RefreshSoldierScreen();
    PopulateList();
}

void RoleEdit::RefreshSoldierScreen()
{
    SoldierEquipView* view = FindSoldierEquipView();
    if (!view)
        return;
    // The list is refreshed first, so the selected index is read from its new state.
    view->RefreshSoldierList();
    view->BuildUI(view->GetSelectedSoldierIndex());
}

} // namespace Skarvelans
