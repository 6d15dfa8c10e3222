/*
 * Tests the role and armour parts of a soldier's equipment screen against a small invented base.
 * The fixture fills the stores, the armour table and one loadout, and ties the soldier to that
 * loadout by name. A test then puts a kit on the soldier, opens the screen and drives it through
 * its Lua functions or its own methods. What is read back is the kit, the equipment template, the
 * stock counts and the widgets. Tests that run through a table of cases close the screen at the
 * end of each case, so the next one opens a new screen.
 */
#include "game/model/Corporation.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Loadout.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/NonUniformScaledButton.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/equipment/SoldierEquipFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace Skarvelans
{
namespace SoldierEquipRolesTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// A base that stocks a two-handed rifle, a pistol and their clips, a grenade, and four armours: the basic
// one (unlimited), plated and a big-guns-only frame (both produced) and one nobody makes. The soldier
// Ada plays the role "Assault".
class SoldierEquipRolesTest : public SoldierEquipTest
{
protected:
    void SetUp() override
    {
        SoldierEquipTest::SetUp();
        // Later expectations match these two strings: the message for missing kit and the caption
        // of the plated armour.
        AddFile("test/roles-strings.xml", "<Workbook>\n" + StringRow("NotEnoughEquipment", "Short of kit") +
                                              StringRow("armour.plated", "Plates") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/roles-strings.xml"));
        AddWeapon("weapon.rifle", Equipable::kBallistics, "ammo.rifle", 20, true);
        AddWeapon("weapon.pistol", Equipable::kBallistics, "ammo.pistol", 12);
        // AddWeapon hands back the new record, so the big-gun mark can be set on it directly. The
        // pistol stays without the mark, and the test of the big-guns-only armour relies on that
        // difference.
        AddWeapon("weapon.launcher", Equipable::kBallistics, "ammo.rocket", 1, true)->isBigGun = true;
        AddAmmo("ammo.rifle");
        AddAmmo("ammo.pistol");
        AddEquipment("weapon.grenade", Equipable::kGrenade, Equipable::kGrenades);
        for (const char* name : {"weapon.rifle", "weapon.pistol", "weapon.launcher", "ammo.rifle", "ammo.pistol",
                                 "weapon.grenade", "armour.plated", "armour.frame"})
            AddStoresItem(name);
        AddStoresItem("armour.basic", true);
        // The weave gets an item record here and an armour record below, but no stores entry. The
        // armour list is expected to leave it out for that reason.
        GetGameShell().game.items.push_back(new Item);
        GetGameShell().game.items.back()->name = "armour.weave";
        AddArmour("armour.basic");
        AddArmour("armour.plated");
        AddArmour("armour.weave");
        AddArmour("armour.frame")->bigGunsOnly = true;
        // The launcher gets no stock, because the one test that uses it puts a copy straight into
        // the soldier's hand. The basic armour is unlimited and needs no count.
        for (const char* name : {"weapon.rifle", "weapon.pistol", "ammo.rifle", "ammo.pistol", "weapon.grenade",
                                 "armour.plated", "armour.frame"})
            SetStock(name, 3);

        // Items are named by string, with the clip at belt cell 0,0 and the grenade at 1,0. The
        // left hand is left unset although the rifle needs two hands, so equipping has to fill the
        // second hand by looking at the weapon.
        Loadout assault;
        assault.name = "Assault";
        assault.image = "uitextures/roles/assault";
        assault.armour = "armour.plated";
        assault.rightHand = "weapon.rifle";
        assault.belt = {{"ammo.rifle", 0, 0}, {"weapon.grenade", 1, 0}};
        GetGameShell().game.corporation.loadouts = {assault};
        ada = AddSoldier("Ada");
        ada->SetLoadoutName("Assault");
    }
    void TearDown() override
    {
        // The game shell outlives a single test, so loadouts and queued messages are emptied
        // before the shared teardown.
        GetGameShell().game.corporation.loadouts.clear();
        GetGameShell().messageBoxQueue.clear();
        SoldierEquipTest::TearDown();
    }

    // Appends an armour record to the game's table; the armour list shows its rows in this order.
    // The caller gets the same shared object that the table holds, so a flag such as bigGunsOnly
    // set on the result applies to the table's entry as well.
    std::shared_ptr<Armour> AddArmour(const char* name)
    {
        auto armour = std::make_shared<Armour>();
        armour->name = name;
        armour->kind = Equipable::kArmour;
        GetGameShell().game.armours.push_back(armour);
        return armour;
    }
    static std::shared_ptr<Equipable> Copy(const char* name) { return CloneEquipableByName(str(name)); }
    // Gives "-" for an empty hand, so one string comparison covers both a named item and nothing
    // at all.
    static std::string NameOf(const std::shared_ptr<Equipable>& item) { return item ? item->name.CStr() : "-"; }
    ComboBox* Armours(const SoldierEquipView& view) const
    {
        return dynamic_cast<ComboBox*>(ViewChild(view, "armourcombo"));
    }

    Soldier* ada = nullptr;
};

// Equips the same loadout with three rifles in stock and then with none. Without a rifle both
// hands must end empty and one message must appear, yet the belt and the armour are still handed
// out.
TEST_F(SoldierEquipRolesTest, AnEquippedLoadoutTakesWhatTheStoresHoldAndTellsOnceOfWhatIsMissing)
{
    struct Case
    {
        int32_t rifles;
        const char* hand;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {3, "weapon.rifle", {}},
        {0, "-", {"Short of kit"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rifles);
        GetGameShell().messageBoxQueue.clear();
        ada->carried.Clear();
        ada->carried.hand2 = Copy("weapon.pistol");
        // Equipping moves these three counts, so they are set again for each case. The grenades
        // and the plated armour are not reset: the set-up's three of each are enough for the one
        // that each case takes.
        SetStock("weapon.rifle", c.rifles);
        SetStock("ammo.rifle", 3);
        SetStock("weapon.pistol", 2);
        SoldierEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);

        Lua("EquipLoadout()");
        EXPECT_EQ(NameOf(ada->carried.hand1), c.hand);
        EXPECT_EQ(NameOf(ada->carried.hand2), c.hand) << "a two-handed rifle fills both hands, else neither";
        ASSERT_EQ(ada->carried.belt.size(), 2u) << "the rest of the kit is taken";
        EXPECT_EQ(NameOf(ada->carried.belt[1].item), "weapon.grenade");
        EXPECT_EQ(ada->carried.armour ? ada->carried.armour->name : str(), str("armour.plated"));
        // One clip leaves the stores in both cases, 3 - 1 = 2. The clip on the belt is thus the
        // whole draw, whether or not a rifle was handed out.
        EXPECT_EQ(Stock("ammo.rifle"), 2);
        EXPECT_EQ(Stock("weapon.pistol"), 3) << "the pistol held before went back";
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(NameOf(ada->equipmentTemplate.hand1), c.hand) << "the template follows what he got";
        EXPECT_EQ(Armours(*view)->GetSelectedName(), str("armour.plated"));
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
}

// EditLoadout writes the soldier's kit into the loadout of his role. Whether the left hand is
// saved empty depends on the weapon needing two hands, not on both hands holding the same object:
// the second case uses two separate copies and must save the same way. Two pistols are saved in
// both hands.
TEST_F(SoldierEquipRolesTest, ASavedKitNamesATwoHandedWeaponOnceAndBasicArmourForNone)
{
    const std::shared_ptr<Equipable> rifle = Copy("weapon.rifle");
    struct Case
    {
        const char* what;
        std::shared_ptr<Equipable> right, left;
        const char* armour;
        const char* savedLeft;
        const char* savedArmour;
    };
    const Case cases[] = {
        {"one rifle in both hands", rifle, rifle, nullptr, "", "armour.basic"},
        {"a copy of the rifle in each hand", Copy("weapon.rifle"), Copy("weapon.rifle"), "armour.plated", "",
         "armour.plated"},
        {"two pistols", Copy("weapon.pistol"), Copy("weapon.pistol"), nullptr, "weapon.pistol", "armour.basic"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ada->carried.Clear();
        ada->carried.hand1 = c.right;
        ada->carried.hand2 = c.left;
        ada->carried.armour = c.armour ? ShareArmour(str(c.armour)) : nullptr;
        ada->carried.backpack = {SlotItem{2, 1, Copy("weapon.grenade")}};
        SoldierEquipView* view = OpenScreen();
        ASSERT_NE(view, nullptr);

        Lua("EditLoadout()");
        const Loadout* saved = GetGameShell().game.corporation.FindLoadout(str("Assault"));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->rightHand, c.right->name);
        EXPECT_EQ(saved->leftHand, str(c.savedLeft));
        EXPECT_EQ(saved->armour, str(c.savedArmour));
        // The loadout started with a clip and a grenade on the belt. The soldier's belt is empty,
        // so an empty list here shows that saving replaces the old contents instead of adding to
        // them.
        EXPECT_TRUE(saved->belt.empty());
        ASSERT_EQ(saved->backpack.size(), 1u);
        // Joins the name and the cell into one string, so a grenade at x 2, y 1 reads
        // weapon.grenade@2,1 and one check covers all three values.
        EXPECT_EQ(saved->backpack[0].itemName + str::Format("@%d,%d", saved->backpack[0].x, saved->backpack[0].y),
                  str("weapon.grenade@2,1"));
        m_manager->DoPopModal(ManagementBar::kDialogName);
        Pump();
    }
}

// Changing armour moves three counts, each starting at 3: the pistol and the plated armour come
// back and reach 4, while the frame goes out and leaves 2. The launcher stays in the hand because
// its isBigGun mark is set.
TEST_F(SoldierEquipRolesTest, ArmourForBigGunsOnlySendsAPistolBackButKeepsABigGun)
{
    ada->carried.hand1 = Copy("weapon.launcher");
    ada->carried.hand2 = Copy("weapon.pistol");
    ada->carried.armour = ShareArmour(str("armour.plated"));
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);

    view->OnSelectionChanged(str("armour.frame"), Armours(*view));
    EXPECT_EQ(ada->carried.armour ? ada->carried.armour->name : str(), str("armour.frame"));
    EXPECT_EQ(NameOf(ada->carried.hand1), "weapon.launcher");
    EXPECT_EQ(NameOf(ada->carried.hand2), "-");
    EXPECT_EQ(Stock("weapon.pistol"), 4);
    EXPECT_EQ(Stock("armour.plated"), 4);
    EXPECT_EQ(Stock("armour.frame"), 2);
    EXPECT_EQ(ada->equipmentTemplate.armour ? ada->equipmentTemplate.armour->name : str(), str("armour.frame"));
    EXPECT_EQ(NameOf(ada->equipmentTemplate.hand2), "-");

    // A name no armour has changes nothing.
    view->OnSelectionChanged(str("armour.none"), Armours(*view));
    EXPECT_EQ(ada->carried.armour ? ada->carried.armour->name : str(), str("armour.frame"));
}

// Reads the rows of the open screen's armour list. A stock of 0 keeps the frame in the list but
// disables its row, whereas an armour without a stores entry gets no row.
TEST_F(SoldierEquipRolesTest, TheArmourListCountsOnlyLimitedArmourAndDisablesAnEmptyStock)
{
    SetStock("armour.frame", 0);
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    const ListControl* list = Armours(*view)->GetList();
    ASSERT_NE(list, nullptr);
    // The map sorts by name and would put the frame before the plated armour, so the order of the
    // rows is kept separately in the vector.
    std::map<std::string, std::pair<std::string, bool>> entries;
    std::vector<std::string> order;
    for (TWindow* row : list->GetRows())
    {
        const auto* text = dynamic_cast<const KW50::TText*>(row);
        order.emplace_back(row->GetName().CStr());
        entries[row->GetName().CStr()] = {text ? text->GetText().CStr() : "", Enabled(row)};
    }
    EXPECT_EQ(order, (std::vector<std::string>{"armour.basic", "armour.plated", "armour.frame"}))
        << "in table order, without the armour nobody makes";
    EXPECT_EQ(entries["armour.plated"].first, "<outline color='000000' size='1'>Plates (3)</outline>");
    // The basic armour is unlimited, so its caption must not carry a count in brackets as the
    // plated one does.
    EXPECT_EQ(entries["armour.basic"].first.find('('), std::string::npos) << entries["armour.basic"].first;
    EXPECT_TRUE(entries["armour.basic"].second);
    EXPECT_TRUE(entries["armour.plated"].second);
    EXPECT_FALSE(entries["armour.frame"].second);
}

TEST_F(SoldierEquipRolesTest, TheRoleShowsItsPictureAndNameUntilItsLoadoutIsDeleted)
{
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    auto* button = CastToNonUniformScaledButton(ViewChild(*view, "soldierrolebutton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Visible(button));
    EXPECT_EQ(Text(*view, "soldierrolename"), "Assault");
    // The names are built from the loadout's image path plus a suffix. States 1 and 2 share the
    // mouseover picture.
    const std::string states[] = {"uitextures/roles/assault.png", "uitextures/roles/assault_mouseover.png",
                                  "uitextures/roles/assault_mouseover.png"};
    for (int32_t state = 0; state < 3; ++state)
    {
        const NonUniformScaledImage* image = button->GetStateImage(state);
        ASSERT_NE(image, nullptr) << state;
        EXPECT_EQ(image->GetImageName().CStr(), states[state]);
    }

    // The soldier still carries the role name "Assault", but no loadout answers to it now. BuildUI
    // brings the widgets up to date; the button found earlier is hidden rather than removed, so
    // the pointer can still be used.
    GetGameShell().game.corporation.loadouts.clear();
    ada->carried.hand2 = Copy("weapon.pistol");
    view->BuildUI(0);
    EXPECT_FALSE(Visible(button));
    EXPECT_FALSE(Visible(ViewChild(*view, "soldierrolename")));
    Lua("EquipLoadout()");
    EXPECT_EQ(NameOf(ada->carried.hand2), "weapon.pistol") << "without his loadout the kit stays as it was";
    EXPECT_EQ(Stock("weapon.pistol"), 3);
}

// The new role must rename the soldier's loadout, swap his kit and keep him selected. Sidearm
// names nothing for the left hand, so that hand ends empty instead of keeping the rifle.
TEST_F(SoldierEquipRolesTest, ANewRoleReequipsTheSoldierFromItsLoadout)
{
    Loadout sidearm;
    sidearm.name = "Sidearm";
    sidearm.rightHand = "weapon.pistol";
    GetGameShell().game.corporation.loadouts.push_back(sidearm);
    // Both hands share one object, which is how a two-handed weapon is held. It has to go back
    // once, so the stock rises from 3 to 4 and not to 5.
    ada->carried.hand1 = ada->carried.hand2 = Copy("weapon.rifle");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);

    view->SetRole(str("Sidearm"));
    EXPECT_EQ(ada->loadoutName, str("Sidearm"));
    EXPECT_EQ(NameOf(ada->carried.hand1), "weapon.pistol");
    EXPECT_EQ(NameOf(ada->carried.hand2), "-");
    EXPECT_EQ(Stock("weapon.rifle"), 4);
    EXPECT_EQ(Text(*view, "soldierrolename"), "Sidearm");
    EXPECT_EQ(view->GetSelectedSoldier(), ada);
}

TEST_F(SoldierEquipRolesTest, TheRoleButtonsOpenTheRoleDialogsOutsideABattle)
{
    // Each dialog script is a short recorder that appends its own name to gShown. The "or" keeps
    // earlier entries, so positions 1 and 2 tell the order in which the scripts ran.
    for (const char* script : {"rolemenu", "roleedit"})
        AddFile(std::string("scripts/") + script + ".lua",
                std::string("gShown = gShown or {}\ngShown[#gShown + 1] = { script = '") + script + "' }\n");
    SoldierEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Enabled(ViewChild(*view, "armourcombo")));

    Lua("RoleClicked()");
    Pump();
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(1, "script"), "rolemenu");
    Lua("ChangeLoadout()");
    Pump();
    ASSERT_EQ(ShownCount(), 2);
    EXPECT_EQ(Shown(2, "script"), "roleedit");
    EXPECT_FALSE(Enabled(ViewChild(*view, "armourcombo"))) << "the armour list waits for the role editor";

    // The battle flag is global, so it is put back right after the call and before the check, and
    // does not reach later code.
    EquipInGroundCombat = true;
    Lua("RoleClicked()");
    EquipInGroundCombat = false;
    EXPECT_EQ(ShownCount(), 2) << "no role menu in a battle";
}

} // namespace
} // namespace SoldierEquipRolesTestFile
} // namespace Skarvelans
