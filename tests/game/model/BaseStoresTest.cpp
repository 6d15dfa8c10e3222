/*
 * Checks what a base's stock does on receipts and takes, and how equipping soldiers, changing
 * armour and replacing items affect it. Most tests use the one base held by the fixture and first
 * register items and weapons with the campaign, as much of the code finds them by name. AddItems
 * is the short way to change the stock, with a negative amount for a take, while ReceiveItem also
 * reports through four numbers where the amount went. The last test builds a window tree and
 * follows a stock change to the text on screen.
 */
#include "engine/ui/TText.h"
#include "game/basescreens/ManagementBar.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/model/Research.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/SoldierFixture.h"
#include "tests/game/shell/ShellTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace BaseStoresTestFile
{
namespace
{

using KW50::str;

// The base is a member, so it outlives TearDown and is destroyed with the fixture, before the
// SoldierTest part of it.
class BaseStoresTest : public SoldierTest
{
protected:
    void TearDown() override
    {
        // Equipping a soldier can queue a message in the shell, which is not part of the campaign;
        // left there, it would upset the message counts of a later test.
        GetGameShell().messageBoxQueue.clear();
        SoldierTest::TearDown();
    }
    AircraftWeapon* AddAircraftWeapon(const char* name, int32_t weaponClass)
    {
        auto* weapon = new AircraftWeapon;
        weapon->name = name;
        weapon->weaponClass = weaponClass;
        weapon->ammoCapacity = 1;
        game.aircraftWeapons.push_back(weapon);
        return weapon;
    }
    // Builds the craft straight from a type that exists just for this call and is not added to the
    // campaign; the names given become its weapon slots, in the same order.
    Airplane* AddAirplane(const std::vector<str>& weapons)
    {
        AircraftType type;
        type.name = "airplane.human.carrack";
        type.loadout = weapons;
        auto* airplane = new Airplane(type, &base, 0.0f, 1.0f);
        base.airplanes.push_back(airplane);
        return airplane;
    }
    // A soldier who should carry the named items in his hands.
    Soldier* AddSoldier(const char* right, const char* left = "")
    {
        auto* soldier = new Soldier;
        // Only the template, the wished equipment, is filled. The soldier carries nothing until
        // EquipSoldier runs or a test copies the template into carried.
        soldier->equipmentTemplate.hand1 = CloneEquipableByName(right);
        soldier->equipmentTemplate.hand2 = CloneEquipableByName(left);
        base.soldiers.push_back(soldier);
        return soldier;
    }

    Base base{"Base.North"};
};

// The kind of an item is looked at before the stock: INT_MAX stands for an unlimited supply, and a
// disabled item counts as 0 although four were added.
TEST_F(BaseStoresTest, UnlimitedAndDisabledItemsAreNeverCounted)
{
    const Item* pistol = AddItem("weapon.pistol", Item::kUnlimited);
    const Item* flash = AddItem("weapon.grenade.flash", Item::kUnlimitedOnResearch);
    const Item* alloys = AddItem("item.alloys", Item::kNormal);
    base.AddItems(alloys, 4);
    base.AddItems(pistol, 3);
    EXPECT_EQ(base.GetItemCount(pistol), INT_MAX);
    EXPECT_EQ(base.GetItemCount(flash), 0);
    // No flash grenade is received here; unlocking the name alone turns the count from 0 to
    // INT_MAX.
    game.corporation.unlockedItems.push_back("weapon.grenade.flash");
    EXPECT_EQ(base.GetItemCount(flash), INT_MAX);
    game.corporation.disabledItems.push_back("item.alloys");
    EXPECT_EQ(base.GetItemCount(alloys), 0);
    // Looked up with count, because indexing the map would itself create the entry.
    EXPECT_EQ(base.stores.count("weapon.pistol"), 0u) << "unlimited items are never stored";
    EXPECT_EQ(base.GetItemCount(nullptr), 0);
}

// A capped item does not stay in the stock here. With a price of 50 three are sold, 1000 + 3 x 50
// = 1150; with a price of 0 three are thrown away and the funds stay as they were.
TEST_F(BaseStoresTest, CappedItemsAreSoldOrThrownAway)
{
    game.corporation.funds = 1000;
    const Item* scrap = AddItem("item.scrap", Item::kCapped, 50);
    const Item* dust = AddItem("item.dust", Item::kCapped, 0);
    // The outputs start at -1, so an expected 0 shows that the call really wrote it.
    int32_t remaining = -1, research = -1, sold = -1, discarded = -1;
    base.ReceiveItem(scrap, 3, remaining, research, sold, discarded);
    EXPECT_EQ(game.corporation.funds, 1150);
    EXPECT_EQ(sold, 3);
    EXPECT_EQ(remaining, 0);
    base.ReceiveItem(dust, 3, remaining, research, sold, discarded);
    EXPECT_EQ(discarded, 3);
    EXPECT_EQ(sold, 0);
    EXPECT_EQ(game.corporation.funds, 1150);
    EXPECT_TRUE(base.stores.empty());
}

TEST_F(BaseStoresTest, AnItemThatOpensAResearchIsUsedUpOnce)
{
    const Item* datacore = AddItem("item.datacore", Item::kNormal);
    // Both researches need the same item, yet the first receipt uses up one in total: 3 - 1 = 2.
    // The second receipt is kept whole, 2 + 1 = 3.
    game.researches.push_back(
        new Research("Researches.Datacore", 5, "Rese.Materials", "item.datacore", "", "", ""));
    game.researches.push_back(
        new Research("Researches.Other", 5, "Rese.Materials", "item.datacore", "", "", ""));
    base.AddItems(datacore, 3);
    EXPECT_EQ(base.GetItemCount(datacore), 2);
    base.AddItems(datacore, 1);
    EXPECT_EQ(base.GetItemCount(datacore), 3) << "nothing new opens the second time";
}

TEST_F(BaseStoresTest, ATakeNeverOpensAResearch)
{
    const Item* datacore = AddItem("item.datacore", Item::kNormal);
    auto* research = new Research("Researches.Datacore", 5, "Rese.Materials", "item.datacore", "", "", "");
    game.researches.push_back(research);
    // Written straight into the stock, since a receipt through AddItems would open the research
    // and use up an item before the take.
    base.stores["item.datacore"] = 5;
    int32_t remaining = 0, used = -1, sold = -1, discarded = -1;
    // An amount of -1 is a take: the stock goes from 5 to 4, and the whole signed amount comes
    // back in remaining.
    base.ReceiveItem(datacore, -1, remaining, used, sold, discarded);
    EXPECT_EQ(base.GetItemCount(datacore), 4) << "a take of one removes one";
    EXPECT_EQ(used, 0);
    EXPECT_EQ(remaining, -1);
    EXPECT_TRUE(game.corporation.availableResearches.empty()) << "a removal is no find";
}

TEST_F(BaseStoresTest, SuperheavyWeaponsSendAtMostThatManyEmptyCraftToRearm)
{
    AddAircraftWeapon("AV.Lance", AircraftWeapon::kSuperheavy);
    // The stock item and the aircraft weapon are two separate records that share a name.
    const Item* lance = AddItem("AV.Lance", Item::kNormal);
    Airplane* craft[3] = {AddAirplane({"AV.Lance"}), AddAirplane({"AV.Lance"}), AddAirplane({"AV.Lance"})};
    // The slots are emptied by hand, because the rule under test concerns craft with no ammunition
    // left.
    for (Airplane* airplane : craft)
        airplane->slotAmmo[0] = 0;
    // Two lances arrive for three empty craft, so the first two in the base's order go to rearm
    // and the third stays ready.
    base.AddItems(lance, 2);
    EXPECT_EQ(craft[0]->status, Airplane::kRearming);
    EXPECT_EQ(craft[1]->status, Airplane::kRearming);
    EXPECT_EQ(craft[2]->status, Airplane::kReady);
    base.AddItems(lance, -1);
    EXPECT_EQ(craft[2]->status, Airplane::kRearming) << "a take sends every empty craft";
}

TEST_F(BaseStoresTest, AnOutOfStockRifleLeavesTheHandsEmptyWithOneMessage)
{
    AddWeapon("weapon.rifle", 4.0f);
    AddWeapon("weapon.pistol", 1.0f);
    AddItem("weapon.rifle", Item::kNormal);
    AddItem("weapon.pistol", Item::kNormal);
    Soldier* soldier = AddSoldier("weapon.rifle", "weapon.rifle");
    soldier->equipmentTemplate.belt.push_back({0, 0, CloneEquipableByName("weapon.pistol")});
    EXPECT_FALSE(base.EquipSoldier(*soldier, true));
    EXPECT_FALSE(soldier->carried.hand1 || soldier->carried.hand2);
    EXPECT_TRUE(soldier->carried.belt.empty());
    // Two rifles and a pistol are missing from the stock, but they give one message between them.
    ASSERT_EQ(GetGameShell().messageBoxQueue.size(), 1u);

    // Exactly what the template asks for arrives, so after equipping the rifles are back at 2 - 2
    // = 0. The belt is filled too, and no second message is queued.
    base.AddItems(game.FindItem("weapon.rifle"), 2);
    base.AddItems(game.FindItem("weapon.pistol"), 1);
    EXPECT_TRUE(base.EquipSoldier(*soldier, true));
    EXPECT_EQ(base.GetItemCount(game.FindItem("weapon.rifle")), 0);
    EXPECT_EQ(soldier->carried.belt.size(), 1u);
    EXPECT_EQ(GetGameShell().messageBoxQueue.size(), 1u);
}

TEST_F(BaseStoresTest, ATwoHandedWeaponFillsBothHandsWithTheCampaignsRocket)
{
    auto launcher = AddWeapon("weapon.launcher", 8.0f, true);
    launcher->clipAmmo = "ammo.rocket";
    launcher->clipRounds = 1;
    AddWeapon("weapon.pistol", 1.0f);
    const Item* stock = AddItem("weapon.launcher", Item::kNormal);
    AddItem("weapon.pistol", Item::kNormal);
    base.AddItems(stock, 1);
    base.AddItems(game.FindItem("weapon.pistol"), 1);
    // Set before the soldier is made and equipped. The launcher's own type still names
    // ammo.rocket; the weapon that ends up in the hands has the substitute.
    game.rocketSubstitute = "ammo.rocket.heavy";
    Soldier* soldier = AddSoldier("weapon.launcher", "weapon.pistol");
    EXPECT_TRUE(base.EquipSoldier(*soldier, false));
    ASSERT_TRUE(soldier->carried.hand1);
    // Both hands point to the same weapon, not to two copies. One launcher therefore leaves the
    // stock, and the pistol wished for the left hand stays there.
    EXPECT_EQ(soldier->carried.hand2, soldier->carried.hand1) << "the left hand is not looked at";
    EXPECT_EQ(static_cast<const Weapon&>(*soldier->carried.hand1).clipAmmo, str("ammo.rocket.heavy"));
    EXPECT_EQ(base.GetItemCount(stock), 0);
    EXPECT_EQ(base.GetItemCount(game.FindItem("weapon.pistol")), 1);
}

TEST_F(BaseStoresTest, ArmourForBigGunsOnlyEmptiesTheHandsOfSmallWeapons)
{
    AddWeapon("weapon.pistol", 1.0f);
    AddWeapon("weapon.launcher", 8.0f, true);
    // Of the three weapons only the cannon has the last argument set, and only the cannon stays in
    // the hands. Being two-handed does not keep the launcher there.
    AddWeapon("weapon.cannon", 8.0f, false, true);
    for (const char* name : {"weapon.pistol", "weapon.launcher", "weapon.cannon", "armour.exo"})
        AddItem(name, Item::kNormal);
    auto exo = AddArmour("armour.exo");
    exo->bigGunsOnly = true;

    Soldier* small = AddSoldier("weapon.cannon", "weapon.pistol");
    // Copying the template bypasses the stock, so the counts start at zero and the single pistol
    // found later is the one handed back.
    small->carried = small->equipmentTemplate;
    Base::ChangeArmour(*small, exo, &base);
    EXPECT_EQ(small->carried.hand1->name, str("weapon.cannon"));
    EXPECT_FALSE(small->carried.hand2);
    EXPECT_EQ(base.GetItemCount(game.FindItem("weapon.pistol")), 1);
    // No exo armour was ever received, so the take gives 0 - 1 = -1.
    EXPECT_EQ(base.stores["armour.exo"], -1) << "a take is not checked against the stock";

    Soldier* twoHands = AddSoldier("weapon.launcher");
    twoHands->carried.hand1 = twoHands->equipmentTemplate.hand1;
    // The same pointer goes in both hands, as EquipSoldier leaves a two-handed weapon. The return
    // must count it as one item, not one for each hand.
    twoHands->carried.hand2 = twoHands->carried.hand1;
    Base::ChangeArmour(*twoHands, exo, &base);
    EXPECT_FALSE(twoHands->carried.hand1 || twoHands->carried.hand2);
    EXPECT_EQ(base.GetItemCount(game.FindItem("weapon.launcher")), 1) << "returned once";
}

TEST_F(BaseStoresTest, ReplacingAnItemChangesCarriedItemsAndWeaponSlotsButNotTheStock)
{
    AddAircraftWeapon("AV.Missile", AircraftWeapon::kNormal);
    // The capacity of 3 differs from the helper's 1, so the ammunition checked below can be told
    // to be the new weapon's full load.
    AddAircraftWeapon("AV.Lance", AircraftWeapon::kSuperheavy)->ammoCapacity = 3;
    // The weapon in the middle slot has another name and must come through both calls unchanged.
    Airplane* craft = AddAirplane({"AV.Missile", "AV.Autocannon", "AV.Missile"});
    AddWeapon("weapon.rifle", 4.0f);
    AddWeapon("weapon.railgun", 6.0f, true);
    const Item* rifle = AddItem("weapon.rifle", Item::kNormal);
    base.AddItems(rifle, 5);
    Soldier* soldier = AddSoldier("weapon.rifle");
    soldier->carried = soldier->equipmentTemplate;
    soldier->carried.backpack.push_back({1, 2, CloneEquipableByName("weapon.rifle")});

    base.ReplaceItem("av.Missile", "AV.Lance");
    EXPECT_EQ(craft->weaponNames, (std::vector<str>{"AV.Missile", "AV.Autocannon", "AV.Missile"}))
        << "the name must match exactly";
    base.ReplaceItem("AV.Missile", "AV.Lance");
    EXPECT_EQ(craft->weaponNames, (std::vector<str>{"AV.Lance", "AV.Autocannon", "AV.Lance"}));
    EXPECT_EQ(craft->slotAmmo[2], 3);

    // Carried items and the template both change, so the next time the soldier is equipped he asks
    // for the railgun. The five rifles in the stock stay rifles.
    base.ReplaceItem("weapon.rifle", "weapon.railgun");
    EXPECT_EQ(soldier->carried.hand1->name, str("weapon.railgun"));
    EXPECT_EQ(soldier->carried.hand2, soldier->carried.hand1) << "two-handed: both hands";
    EXPECT_EQ(soldier->carried.backpack[0].item->name, str("weapon.railgun"));
    EXPECT_EQ(soldier->equipmentTemplate.hand1->name, str("weapon.railgun"));
    EXPECT_EQ(base.GetItemCount(rifle), 5);
}

// The soldier equipment screen of the base, open in a management screen.
class EquipmentScreenStoresTest : public ShellTest
{
};

// A quantity text that keeps what it is given.
class QuantityText : public KW50::TText
{
public:
    // Keeps the text without passing it on to TText, so the test can read back exactly what the
    // screen was told to show.
    void SetText(const str& text) override { shown = text; }
    str shown;
};

TEST_F(EquipmentScreenStoresTest, AnEntryHidesAtZeroAndShowsAgainWithTheNewCount)
{
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    // A base is given only a name, so the campaign has to be made the current one before the base
    // is created.
    ScopedCurrentGame current{game};
    auto* alloys = new Item;
    alloys->name = "item.alloys";
    game.items.push_back(alloys);
    Base base("Base.North");

    // The nesting and the names of these windows stand in for the real screen. The entry is named
    // "ds." plus the item's name, and the quantity text is its neighbour in the row, not its
    // child.
    KW50::TModalWindow* dialog = PushModal("managementBarDLG", KW50::TRect(0, 0, 400, 300));
    auto* bar = static_cast<ManagementBar*>(ManagementBar::Create());
    bar->SetName("managementBar");
    dialog->AddChild(bar, true);
    // Ties the screen to one base; receipts of another base must not change its texts.
    bar->base = &base;
    KW50::TWindow* host = Add(bar, new KW50::TProbeWindow("screenHost"));
    KW50::TWindow* view = Add(host, new KW50::TProbeWindow("sequipview"));
    KW50::TWindow* row = Add(view, new KW50::TProbeWindow("row"));
    KW50::TWindow* entry = Add(row, new KW50::TProbeWindow("ds.item.alloys"));
    auto* quantity = new QuantityText;
    quantity->SetName("quantity");
    row->AddChild(quantity, true);
    ASSERT_EQ(FindOpenSoldierEquipment(), bar);

    base.AddItems(alloys, 2);
    EXPECT_EQ(quantity->shown, str("2"));
    // 2 - 2 = 0 hides the entry, but the text is still updated to "0". The next receipt shows the
    // entry again.
    base.AddItems(alloys, -2);
    EXPECT_EQ(entry->GetFlags() & KW50::TWindow::kFlagShown, 0u);
    EXPECT_EQ(quantity->shown, str("0"));
    base.AddItems(alloys, 3);
    EXPECT_NE(entry->GetFlags() & KW50::TWindow::kFlagShown, 0u);
    EXPECT_EQ(quantity->shown, str("3"));

    // Another base's receipt leaves the screen alone.
    Base other("Base.South");
    other.AddItems(alloys, 7);
    EXPECT_EQ(quantity->shown, str("3"));
    // Done while the campaign is still the current one. The locals go afterwards in reverse order:
    // both bases, then the current-campaign guard, then the campaign.
    game.ClearTables();
}

} // namespace
} // namespace BaseStoresTestFile
} // namespace Skarvelans
