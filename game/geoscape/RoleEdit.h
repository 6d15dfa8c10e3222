#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/ScalingText.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class ListControl;

// The role whose name or picture is being changed (its index in the organisation's loadouts); -1 while a
// new role is made. The picture chooser opens on this role's picture.
inline int32_t EditedRoleIndex = -1;

// The organisation's roles (its loadouts), one row each with the role's name and picture, and a row that
// adds a role while there is room. A left click on a role gives it to the soldier shown on the soldier
// equipment screen and closes "roleeditor"; a right click on the name renames the role, on the picture
// changes it. A new role takes a picture first, then a name. Binds "OnRoleNameEditFinished" and
// "OnRoleImageSelectFinished", which the name dialog and the picture chooser call.
class RoleEdit : public GSDialog
{
public:
    // Beyond this many roles no row adds one.
    static constexpr int32_t kMaxRoles = 99;
    static constexpr char kDialogName[] = "roleeditor";
    static constexpr char kAddRoleRow[] = "addNewRole";

    // The click on a row's name: role n (from 1), 0 for the row that adds a role.
    class RoleNameClickAction : public ScalingText::Action
    {
    public:
        RoleNameClickAction(int32_t number, RoleEdit& editor) : m_number(number), m_editor(editor) {}
        void Execute() override;

    private:
        int32_t m_number;
        RoleEdit& m_editor;
    };

    // The click on a row's picture: role n (from 1), 0 for the row that adds a role.
    class RoleImageClickAction : public KW50::TButton::Action
    {
    public:
        RoleImageClickAction(int32_t number, RoleEdit& editor) : m_number(number), m_editor(editor) {}
        void Execute(KW50::TButton* button) override;

    private:
        int32_t m_number;
        RoleEdit& m_editor;
    };

    RoleEdit();
    // Gives the soldier screen's armour list its input back.
    ~RoleEdit() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The frame, then the rows.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Fills "listcontrol" from the organisation's roles; nothing without that list.
    void PopulateList();
    // Opens the picture chooser for a new role.
    void StartNewRole();
    // Opens the name dialog on the role's name; with index -1 during the making of a role, on the
    // suggested name of a new one.
    void RenameRole(int32_t index);
    // Opens the picture chooser on the role's picture.
    void ChooseRoleImage(int32_t index);
    // The soldier shown on the soldier equipment screen takes the role; the editor closes.
    void SelectRole(int32_t index);
    // The name dialog's confirmation: a refused name plays "Invalid" and leaves the dialog open.
    void OnRoleNameEditFinished();
    // The picture chooser's confirmation: nothing when no picture is selected.
    void OnRoleImageSelectFinished();

    bool IsCreating() const { return m_creating; }
    const KW50::str& GetNewRoleImage() const { return m_newRoleImage; }

    // Whether a role may take the name: not empty, not "unused" in any case, and no other role's name in
    // any case (the role at `keep` may keep its own in other letters; -1 keeps none).
    static bool IsRoleNameFree(const KW50::str& name, int32_t keep);

private:
    // Runs the row script into the list and fills the new row: the windows' number (label%d, button%d),
    // the number the actions carry, the row's name, its text and its picture.
    void AddRow(ListControl& list, int32_t windowNumber, int32_t actionNumber, const KW50::str& rowName,
                const KW50::str& text, const KW50::str& picture);
    // Brings the soldier equipment screen's list and shown soldier in line with the roles.
    static void RefreshSoldierScreen();

    bool m_creating = false;
    KW50::str m_newRoleName;
    KW50::str m_newRoleImage;
    // The name texts refer to their actions without owning them; the rows of the last fill use these.
    std::vector<std::unique_ptr<RoleNameClickAction>> m_nameActions;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
