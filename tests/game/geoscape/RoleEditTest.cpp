/*
 * Drives the role editor, its picture chooser and its name dialog over the soldier equipment
 * screen. A test opens the editor through the screen's Lua functions, "ChangeLoadout" to edit
 * roles or "RoleClicked" to pick one, clicks a row and compares the dialogs, the organisation's
 * roles and the soldiers. A new role asks for its picture first and its name second, while a right
 * click on an existing row changes one of the two. Labels and buttons are numbered from 1, the
 * roles behind them from 0. Roles, picture folder and edited index outlive the fixture, so they
 * are saved and put back.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "game/basescreens/EnterRoleName.h"
#include "game/geoscape/ChangeRoleImage.h"
#include "game/geoscape/RoleEdit.h"
#include "game/model/Corporation.h"
#include "game/model/Loadout.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledButton.h"
#include "tests/game/equipment/SoldierEquipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace RoleEditTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The first of the bundled pictures in sorted order. The chooser preselects it for a new role and
// for one that still has the default picture.
constexpr char kFirstBundledPicture[] = "uitextures/roles/assault";

// The soldier equipment screen of a base whose soldiers Ada and Bo play "Assault" and Cy "Sniper"; the
// organisation's roles are "Assault", "Sniper" (with their pictures) and "Spare" (still the default
// picture). The role pictures are the bundled ones unless a test points the chooser elsewhere.
class RoleEditTest : public SoldierEquipTest
{
protected:
    void SetUp() override
    {
        SoldierEquipTest::SetUp();
        // Gives the row that adds a role a known caption, which a test can then compare with its
        // label.
        AddFile("test/role-strings.xml",
                "<Workbook>\n" + StringRow("SEQ.Role.AddRole", "Add a role") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/role-strings.xml"));
        m_savedFolder = RolePicturesFolder;
        m_savedIndex = EditedRoleIndex;
        RolePicturesFolder = RepositoryPath("assets/uitextures/roles").c_str();
        m_savedRoles = Roles();
        // With three roles the row that adds one is number 4, which is the number the tests click
        // to create a role.
        Roles() = {Role("Assault", "uitextures/roles/assault"), Role("Sniper", "uitextures/roles/sniper"),
                   Role("Spare", Loadout::kDefaultImage)};
        // The initial picks out Cy as the sniper. The order of adding counts too: Ada is shown
        // first and Bo is the base's soldier 1.
        for (const char* name : {"Ada", "Bo", "Cy"})
            AddSoldier(name)->loadoutName = name[0] == 'C' ? "Sniper" : "Assault";
    }
    void TearDown() override
    {
        // The two dialogs that open above the editor are popped before the editor itself, and all
        // of it happens before the roles they work on are replaced.
        for (const char* modal : {"enterrolenamedlg", "changeroleimagedlg", "roleeditor"})
            m_manager->DoPopModal(modal);
        Pump();
        Roles() = m_savedRoles;
        RolePicturesFolder = m_savedFolder;
        EditedRoleIndex = m_savedIndex;
        SoldierEquipTest::TearDown();
    }

    // A reference to the campaign's own vector, so a change made here is what the next editor
    // shows. Adding a role can move the elements, so keep no pointer to one across it.
    static std::vector<Loadout>& Roles() { return GetGameShell().game.corporation.loadouts; }
    static Loadout Role(const char* name, const char* picture)
    {
        Loadout role;
        role.name = name;
        role.image = picture;
        return role;
    }

    // The screen with the editor of the script ("roleedit" or "rolemenu") open over it, opened by the
    // screen's own Lua function.
    RoleEdit* OpenEditor(const char* opener)
    {
        // Each call opens the screen anew and replaces m_view; a pointer to an earlier view must
        // not be kept. Without a screen the result is null, which the tests assert against.
        m_view = OpenScreen();
        if (!m_view)
            return nullptr;
        Lua(std::string(opener) + "()");
        Pump();
        EXPECT_EQ(TopModal(), RoleEdit::kDialogName);
        return Editor();
    }
    RoleEdit* Editor() const
    {
        // The search starts at the screen window and not at the top modal, so it does not depend
        // on which dialog is on top. The kind is checked before the cast because the lookup goes
        // by name alone.
        TWindow* found = m_manager->GetScreenWindow()->FindChild(str("roleedit"), TWindow::kUnlimitedDepth);
        return found && found->IsKindOf(RoleEdit::GetCreateFn()) ? static_cast<RoleEdit*>(found) : nullptr;
    }
    std::vector<std::string> RowNames(const char* listName) const
    {
        // A missing list and an empty one both give no names, so a test that expects none first
        // has to make sure that the right dialog is on top.
        std::vector<std::string> names;
        if (const ListControl* list = CastToListControl(FindInTopModal(listName)))
            for (const TWindow* row : list->GetRows())
                names.emplace_back(row->GetName().CStr());
        return names;
    }
    std::string LabelText(int32_t number) const
    {
        // Numbers start at 1, so "label1" belongs to role 0. A missing label yields a text of its
        // own, which makes the comparison fail instead of crashing.
        const ScalingText* label = CastToScalingText(FindInTopModal(str::Format("label%d", number).CStr()));
        return label ? label->GetRawText().CStr() : "(no label)";
    }
    // A click on row n's name or picture with the left or the right button, as the widgets take it.
    void ClickName(int32_t number, bool right)
    {
        ScalingText* label = CastToScalingText(FindInTopModal(str::Format("label%d", number).CStr()));
        ASSERT_NE(label, nullptr) << number;
        label->HandleClick(right, KW50::TPoint(1, 1));
        Pump();
    }
    void ClickPicture(int32_t number, bool right)
    {
        NonUniformScaledButton* button =
            CastToNonUniformScaledButton(FindInTopModal(str::Format("button%d", number).CStr()));
        ASSERT_NE(button, nullptr) << number;
        // The centre is taken from the button's actual size, so that the press and the release
        // both fall inside it whatever the layout.
        const KW50::TPoint centre(button->GetWidth() / 2, button->GetHeight() / 2);
        if (right)
        {
            button->OnMouseEvent(centre, KW50::kButtonRightDown);
            button->OnMouseEvent(centre, KW50::kButtonRightUp);
        }
        else
        {
            button->OnMouseDown(centre);
            button->OnMouseUp(centre);
        }
        Pump();
    }
    void Press(const char* button)
    {
        auto* found = dynamic_cast<KW50::TButton*>(FindInTopModal(button));
        ASSERT_NE(found, nullptr) << button;
        found->DoCommand();
        // A dialog opened from a button's command runs inside that command's screen: closing it takes a
        // few more rounds of messages before the command ends.
        for (int round = 0; round < 4; ++round)
            Pump();
    }
    std::string SelectedPicture() const
    {
        // An empty text means that the chooser is open with nothing selected, while "(no chooser)"
        // means that there is no list. The test with an empty folder relies on the difference.
        const ListControl* list = CastToListControl(FindInTopModal("roleimagelist"));
        return list ? list->GetSelectedItem().CStr() : "(no chooser)";
    }
    std::string NameEditText() const
    {
        const auto* edit = dynamic_cast<const ClearingTextEdit*>(FindInTopModal(EnterRoleName::kEditName));
        return edit ? edit->GetText().CStr() : "(no name dialog)";
    }
    // Types the name into the open name dialog and confirms it with its "ok".
    void ConfirmName(const char* name)
    {
        auto* edit = dynamic_cast<ClearingTextEdit*>(FindInTopModal(EnterRoleName::kEditName));
        ASSERT_NE(edit, nullptr) << "no name dialog";
        edit->SetText(str(name));
        // Drops what was recorded while the dialogs were opened, so that the cues read afterwards
        // come from the "ok" alone.
        TakeSeen();
        Press("ok");
    }
    std::vector<std::string> RoleNames() const
    {
        std::vector<std::string> names;
        for (const Loadout& role : Roles())
            names.emplace_back(role.name.CStr());
        return names;
    }

    SoldierEquipView* m_view = nullptr;
    str m_savedFolder;
    int32_t m_savedIndex = -1;
    std::vector<Loadout> m_savedRoles;
};

TEST_F(RoleEditTest, TheRowThatAddsARoleIsOfferedOnlyBelowTheLimit)
{
    struct Case
    {
        int32_t roles;
        bool addRow;
    };
    for (const Case& test : {Case{98, true}, Case{99, false}})
    {
        // The second pass goes on from the first: three roles are filled up to 98, then one more
        // makes 99.
        while (static_cast<int32_t>(Roles().size()) < test.roles)
            Roles().push_back(Role(str::Format("Role %zu", Roles().size()).CStr(), Loadout::kDefaultImage));
        ASSERT_NE(OpenEditor("ChangeLoadout"), nullptr);
        const std::vector<std::string> rows = RowNames("listcontrol");
        // Both passes expect 99 rows, 98 roles with the adding row or 99 roles without it. The
        // count alone cannot tell them apart, so the name of the last row is checked as well.
        ASSERT_EQ(rows.size(), static_cast<size_t>(test.roles + (test.addRow ? 1 : 0))) << test.roles;
        EXPECT_EQ(rows.front(), "roleitem0");
        EXPECT_EQ(LabelText(1), "Assault");
        EXPECT_EQ(rows.back() == RoleEdit::kAddRoleRow, test.addRow) << test.roles;
        if (test.addRow)
        {
            EXPECT_EQ(LabelText(test.roles + 1), "Add a role");
        }
        // Closed here so that the next pass builds its rows from the longer list of roles.
        m_manager->DoPopModal(RoleEdit::kDialogName);
        Pump();
    }
}

TEST_F(RoleEditTest, ANewRoleTakesTheSuggestedPictureAndNameStepByStep)
{
    ASSERT_NE(OpenEditor("ChangeLoadout"), nullptr);
    EXPECT_FALSE(Enabled(ViewChild(*m_view, "armourcombo"))) << "the armour list waits for the editor";
    // Row 4 follows the three existing roles and is the one that adds a role.
    ClickName(4, false);
    ASSERT_EQ(TopModal(), "changeroleimagedlg");
    EXPECT_EQ(SelectedPicture(), kFirstBundledPicture) << "a new role is offered the first picture";
    Press("ok");
    ASSERT_EQ(TopModal(), "enterrolenamedlg") << "the name follows the picture, above the editor";
    EXPECT_EQ(NameEditText(), Loadout::kDefaultName);

    ConfirmName("Medic");
    EXPECT_EQ(TopModal(), RoleEdit::kDialogName);
    ASSERT_EQ(RoleNames(), (std::vector<std::string>{"Assault", "Sniper", "Spare", "Medic"}));
    EXPECT_EQ(Roles().back().image, str(kFirstBundledPicture));
    // The new role has taken over number 4, and the adding row has moved down behind it.
    EXPECT_EQ(LabelText(4), "Medic");
    ASSERT_FALSE(RowNames("listcontrol").empty());
    EXPECT_EQ(RowNames("listcontrol").back(), RoleEdit::kAddRoleRow);
    EXPECT_FALSE(Editor()->IsCreating());

    m_manager->DoPopModal(RoleEdit::kDialogName);
    Pump();
    EXPECT_TRUE(Enabled(ViewChild(*m_view, "armourcombo"))) << "the closed editor gives the armour list back";
}

TEST_F(RoleEditTest, NamesAreRefusedWithTheInvalidCueByTheRules)
{
    // Letter case is ignored when names are compared. "sNIPER" collides with "Sniper" and
    // "assault" with an existing role, but "ASSAULT" passes when renaming "Assault", since a role
    // does not collide with itself. "Unused" is reserved in any spelling, and an empty name is
    // refused.
    struct Case
    {
        const char* name;
        bool creating;
        bool accepted;
    };
    // Renaming is of the first role, "Assault".
    const Case cases[] = {
        {"ASSAULT", false, true},  {"assault", true, false}, {"sNIPER", false, false}, {"Sniper", true, false},
        {"UNUSED", false, false},  {"unUsed", true, false},  {"", false, false},       {"Medic", true, true},
        {"Vanguard", false, true},
    };
    for (const Case& test : cases)
    {
        // Undoes what an accepted case left behind: the resize drops an added "Medic", and the
        // first role gets back the name that the next case starts from.
        Roles().resize(3);
        Roles()[0].name = "Assault";
        ASSERT_NE(OpenEditor("ChangeLoadout"), nullptr);
        if (test.creating)
        {
            // A new role goes through the chooser first; its "ok" takes the preselected picture
            // and brings up the name dialog.
            ClickPicture(4, false);
            Press("ok");
        }
        else
            ClickName(1, true);
        ConfirmName(test.name);
        const std::vector<std::string> cues = Cues();
        if (test.accepted)
        {
            EXPECT_TRUE(cues.empty()) << test.name;
            EXPECT_EQ(TopModal(), RoleEdit::kDialogName) << test.name;
            // The name is stored as typed, so "ASSAULT" replaces "Assault" although the two count
            // as the same name.
            EXPECT_EQ(test.creating ? Roles().back().name : Roles()[0].name, str(test.name));
        }
        else
        {
            EXPECT_EQ(cues, std::vector<std::string>{"cue:Invalid"}) << test.name;
            EXPECT_EQ(TopModal(), EnterRoleName::kDialogName) << test.name << ": the dialog stays for another try";
            EXPECT_EQ(Roles().size(), 3u) << test.name;
            EXPECT_EQ(Roles()[0].name, str("Assault")) << test.name;
        }
        m_manager->DoPopModal(RoleEdit::kDialogName);
        Pump();
    }
}

TEST_F(RoleEditTest, RenamingARoleRenamesItForEverySoldierWhoHadIt)
{
    ASSERT_NE(OpenEditor("ChangeLoadout"), nullptr);
    ClickName(1, true);
    EXPECT_EQ(NameEditText(), "Assault") << "the dialog starts from the role's name";
    ConfirmName("Vanguard");

    std::vector<std::string> roles;
    for (const Soldier* soldier : m_base->soldiers)
        roles.emplace_back(soldier->loadoutName.CStr());
    // Soldiers hold their role by name, so a rename has to be carried over to them: Ada and Bo
    // follow, and Cy keeps "Sniper".
    EXPECT_EQ(roles, (std::vector<std::string>{"Vanguard", "Vanguard", "Sniper"}));
    EXPECT_EQ(LabelText(1), "Vanguard");
    EXPECT_EQ(Text(*m_view, "soldierrolename"), "Vanguard") << "the screen shows its soldier's role again";
}

TEST_F(RoleEditTest, ThePictureChooserOpensOnTheRolesPictureOrTheFirstForADefaultRole)
{
    struct Case
    {
        int32_t number;
        const char* opened;
    };
    ASSERT_NE(OpenEditor("ChangeLoadout"), nullptr);
    for (const Case& test : {Case{2, "uitextures/roles/sniper"}, Case{3, kFirstBundledPicture}})
    {
        // Row 2 has a picture of its own and opens on it; row 3 still has the default picture,
        // which the chooser does not offer, so it opens on the first one.
        ClickPicture(test.number, true);
        ASSERT_EQ(TopModal(), "changeroleimagedlg") << test.number;
        EXPECT_EQ(SelectedPicture(), test.opened) << test.number;
        const std::vector<std::string> offered = RowNames("roleimagelist");
        EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
        for (const std::string& picture : offered)
            EXPECT_TRUE(picture != "uitextures/roles/unused" && picture.find("_mouseover") == std::string::npos)
                << picture;
        m_manager->DoPopModal("changeroleimagedlg");
        Pump();
    }

    // Row 3 is Roles()[2]. For an existing role the "ok" leads straight back to the editor and
    // leaves the name alone.
    ClickPicture(3, true);
    CastToListControl(FindInTopModal("roleimagelist"))->SelectItem(str("uitextures/roles/vanguard"));
    Press("ok");
    EXPECT_EQ(TopModal(), RoleEdit::kDialogName);
    EXPECT_EQ(Roles()[2].image, str("uitextures/roles/vanguard"));
    EXPECT_EQ(Roles()[2].name, str("Spare"));
}

TEST_F(RoleEditTest, ThePictureListIsSortedWithoutTheDefaultAndHoverPictures)
{
    TempFolder folder;
    // Three of the nine files remain. The extension counts in any letter case, but "png" without a
    // dot is no picture, and a file in a subfolder is not listed.
    for (const char* file : {"b.png", "A.PNG", "c.Png", "unused.png", "unused_mouseover.png", "b_mouseover.png",
                             "notes.txt", "png", "inner/d.png"})
        folder.Write(file, "x");
    // The results carry the game's texture path without the extension, whichever folder was read.
    EXPECT_EQ(ListRolePictures(str(folder.Path().c_str())),
              (std::vector<str>{str("uitextures/roles/A"), str("uitextures/roles/b"), str("uitextures/roles/c")}));
    // A folder that does not exist gives an empty list, just like one without pictures.
    EXPECT_TRUE(ListRolePictures(str((folder / "missing").c_str())).empty());
}

TEST_F(RoleEditTest, AChooserWithoutPicturesSelectsNothingAndConfirmsNothing)
{
    TempFolder empty;
    // Set before the editor opens, so that the chooser finds the empty folder; TearDown puts the
    // former one back.
    RolePicturesFolder = empty.Path().c_str();
    ASSERT_NE(OpenEditor("ChangeLoadout"), nullptr);
    ClickName(4, false);
    ASSERT_EQ(TopModal(), "changeroleimagedlg");
    EXPECT_TRUE(RowNames("roleimagelist").empty());
    EXPECT_EQ(SelectedPicture(), "");
    Press("ok");
    // The name dialog depends on a chosen picture, so creation ends here and the number of roles
    // stays at three.
    EXPECT_EQ(TopModal(), RoleEdit::kDialogName) << "no name dialog follows";
    EXPECT_EQ(Roles().size(), 3u);
}

TEST_F(RoleEditTest, TheRoleMenuGivesTheShownSoldierThePickedRoleAndCloses)
{
    RoleEdit* menu = OpenEditor("RoleClicked");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(m_view->GetSelectedSoldier()->name, str("Ada"));
    EXPECT_EQ(LabelText(1), "Assault");
    EXPECT_EQ(LabelText(2), "Sniper");
    EXPECT_EQ(LabelText(3), "Spare");

    // In the menu a left click on a picture assigns the role at once and closes the menu, with no
    // further dialog.
    ClickPicture(2, false);
    EXPECT_NE(TopModal(), RoleEdit::kDialogName);
    EXPECT_EQ(m_view->GetSelectedSoldier()->loadoutName, str("Sniper"));
    EXPECT_EQ(Text(*m_view, "soldierrolename"), "Sniper");
    EXPECT_EQ(m_base->soldiers[1]->loadoutName, str("Assault")) << "only the shown soldier";

    // The closed menu's Lua functions reach nothing.
    Lua("OnRoleNameEditFinished() OnRoleImageSelectFinished()");
    EXPECT_EQ(Roles().size(), 3u);
}

} // namespace
} // namespace RoleEditTestFile
} // namespace Skarvelans
