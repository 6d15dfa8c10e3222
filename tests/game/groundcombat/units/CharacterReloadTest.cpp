/*
 * Tests how a character finds, spends and replaces what it carries: reloading from clips, counting
 * and preparing throwables, and filling its hands. The fixture loads a small weapons table and
 * links a character on a one-level map to a soldier record. What is held exists twice, as live
 * items in unit.handItems and as records in soldier.carried, and the reload and quick throw tests
 * check that both change together. Record hand1 goes with handItems[1], and hand2 with
 * handItems[0].
 */
#include "game/campaign/Game.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/model/Ammo.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace CharacterReloadTestFile
{
namespace
{

// The point checks of the reload test count with the rifle's reloadAPCost of 15. A throwable names
// itself as its ammunition and holds one round, so a loaded one has an ammoCount of 1 and a spent
// one 0.
constexpr const char* kReloadWeapons = R"(<Weapons>
  <Weapon name="weapon.rifle">
    <props range="20" hands="1" clipSize="20" reloadAPCost="15" reactionModifier="1"/>
    <SingleShot><Set1 ap="25" accuracy="60"/></SingleShot>
    <Ammos><Ammo name="clip.rifle" damage="30"/></Ammos>
  </Weapon>
  <Weapon name="weapon.grenade.frag" bulletType="grenade">
    <props range="12" hands="1" clipSize="1" reactionModifier="0" isMonoUse="1"/>
    <SingleShot><Set1 ap="25" accuracy="70"/></SingleShot>
    <Ammos><Ammo name="weapon.grenade.frag" damage="50"/></Ammos>
  </Weapon>
  <Weapon name="weapon.grenade.flare" bulletType="flare">
    <props range="12" hands="1" clipSize="1" reactionModifier="0" isMonoUse="1"/>
    <SingleShot><Set1 ap="15" accuracy="70"/></SingleShot>
    <Ammos><Ammo name="weapon.grenade.flare" damage="0"/></Ammos>
  </Weapon>
</Weapons>)";

// A soldier on a small map whose campaign record carries the test's equipment, under a weapons table of a
// rifle, a frag grenade and a flare and a campaign that knows the rifle's clip as ammunition.
class CharacterReloadTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        WriteAsset("weapons_reload.xml", kReloadWeapons);
        weapons = std::make_unique<CWeaponManager>("assets/weapons_reload.xml");
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        window.battleMap = std::make_unique<CBattleMap>(4, 4, &window);
        window.battleMap->AddLevel();
        auto clip = std::make_shared<Ammo>();
        clip->name = "clip.rifle";
        clip->kind = Equipable::kAmmo;
        GetGameShell().game.ammos.push_back(clip);
        unit.combatWindow = &window;
        unit.soldier = &soldier;
        unit.ap = unit.maxAP = 50;
    }
    void TearDown() override
    {
        // The clip was added to the shell's game and not to the fixture, so it has to be taken out
        // by hand. pop_back is right as long as no test leaves another ammo behind it.
        GetGameShell().game.ammos.pop_back();
        // The hands hold raw pointers made with new. Deleting a null one does nothing, so an empty
        // hand needs no check.
        for (IItem*& item : unit.handItems)
        {
            delete item;
            item = nullptr;
        }
        window.battleMap.reset();
        config.reset();
        weapons.reset();
        ModWorldTest::TearDown();
    }

    static std::shared_ptr<Equipable> Record(const char* name, int32_t kind)
    {
        auto record = std::make_shared<Equipable>();
        record->name = name;
        record->kind = kind;
        return record;
    }
    // A weapon of the table in the hand, owned by the character.
    CWeapon* Hold(int32_t hand, const char* name, int32_t rounds)
    {
        auto* weapon = new CWeapon(KW50::str(name));
        weapon->ammoCount = rounds;
        // The slot is overwritten without deleting what was there, so the hand has to be empty
        // before the call.
        unit.handItems[static_cast<size_t>(hand)] = weapon;
        return weapon;
    }
    std::map<std::string, int32_t> Throwables() const
    {
        std::map<KW50::str, int32_t> counts;
        unit.CountThrowables(counts);
        std::map<std::string, int32_t> named;
        for (const auto& [name, count] : counts)
            named[name.CStr()] = count;
        return named;
    }

    std::unique_ptr<CWeaponManager> weapons;
    std::unique_ptr<CConfig> config;
    RecordingGroundCombatWindow window;
    Soldier soldier;
    // Declared after window and soldier, so it is destroyed before them; it keeps plain pointers
    // to both.
    TestCharacter unit{ICombatObject::kSidePlayer, 1, 1};
};

// Nothing is fired between the reloads, and still each successful one takes a clip. The clips go
// in the order belt, backpack, hand record, while the points fall from 50 to 35, 20 and 5.
TEST_F(CharacterReloadTest, AReloadTakesTheClipFromTheFirstCarriedListBeforeTheHandsAndNeedsItsPoints)
{
    CWeapon* rifle = Hold(1, "weapon.rifle", 0);
    soldier.carried.hand1 = Record("weapon.rifle", Equipable::kWeapon);
    soldier.carried.hand2 = Record("clip.rifle", Equipable::kAmmo);
    soldier.carried.backpack.push_back({0, 0, Record("clip.rifle", Equipable::kAmmo)});
    soldier.carried.belt.push_back({0, 0, Record("clip.rifle", Equipable::kAmmo)});
    // Has the clip's name but the weapon kind: it shows that a clip is matched by kind as well as
    // by name.
    soldier.carried.belt.push_back({1, 0, Record("clip.rifle", Equipable::kWeapon)});
    EXPECT_TRUE(unit.CarriesAmmoFor(1));
    EXPECT_FALSE(unit.CarriesAmmoFor(0)) << "no weapon in that hand";

    // The cost is 15, so 14 points must be refused, and a refused reload may take neither clip nor
    // points.
    unit.ap = 14;
    EXPECT_FALSE(unit.Reload(1)) << "one point short";
    EXPECT_EQ(soldier.carried.belt.size(), 2u);
    EXPECT_EQ(unit.ap, 14);

    unit.ap = 50;
    ASSERT_TRUE(unit.Reload(1));
    EXPECT_EQ(unit.ap, 35);
    // The belt's clip went; the record of another kind of the same name stays.
    ASSERT_EQ(soldier.carried.belt.size(), 1u);
    EXPECT_EQ(soldier.carried.belt[0].item->kind, Equipable::kWeapon);
    ASSERT_TRUE(unit.Reload(1));
    EXPECT_TRUE(soldier.carried.backpack.empty());
    EXPECT_EQ(unit.handItems[1], rifle);
    EXPECT_NE(soldier.carried.hand2, nullptr);

    // Then the hand records: the second one belongs to hand 0, whose item goes with it.
    unit.handItems[0] = new CWeapon(KW50::str("weapon.grenade.frag"));
    ASSERT_TRUE(unit.Reload(1));
    EXPECT_EQ(soldier.carried.hand2, nullptr);
    EXPECT_EQ(unit.handItems[0], nullptr);
    EXPECT_EQ(unit.handItems[1], rifle);
    EXPECT_FALSE(unit.Reload(1)) << "nothing left";
    EXPECT_FALSE(unit.CarriesAmmoFor(1));
}

// Two frags come from the loaded one in hand 1 and the record on the belt; the rifle clip is no
// throwable. The test sets no hand records, so the held grenade is counted from handItems.
TEST_F(CharacterReloadTest, TheThrowablesCountLoadedGrenadesAndCarriedOnesAndAFlareAtNight)
{
    Hold(1, "weapon.grenade.frag", 1);
    Hold(0, "weapon.grenade.frag", 0);
    soldier.carried.belt.push_back({0, 0, Record("weapon.grenade.frag", Equipable::kGrenade)});
    soldier.carried.backpack.push_back({0, 0, Record("clip.rifle", Equipable::kAmmo)});
    EXPECT_EQ(Throwables(), (std::map<std::string, int32_t>{{"weapon.grenade.frag", 2}}))
        << "the empty grenade in hand 0 is not counted";

    // At night one flare is offered although none is carried. A carried one adds to it, so the
    // count goes from 1 to 2.
    window.battleMap->night = 1;
    EXPECT_EQ(Throwables(), (std::map<std::string, int32_t>{{"weapon.grenade.flare", 1}, {"weapon.grenade.frag", 2}}));
    soldier.carried.backpack.push_back({1, 0, Record("weapon.grenade.flare", Equipable::kGrenade)});
    EXPECT_EQ(Throwables().at("weapon.grenade.flare"), 2);
}

// Places count kinds of throwable, not pieces: two frags and one flare fill places 0 and 1, so 2
// and -1 are refused. The flare comes first although the frag was put on the belt first, which
// agrees with the order of their names.
TEST_F(CharacterReloadTest, AQuickThrowItemIsMadeByItsPlaceInTheListAndTakenFromTheHandsFirst)
{
    soldier.carried.belt.push_back({0, 0, Record("weapon.grenade.frag", Equipable::kGrenade)});
    soldier.carried.belt.push_back({1, 0, Record("weapon.grenade.flare", Equipable::kGrenade)});
    Hold(1, "weapon.grenade.frag", 1);
    soldier.carried.hand1 = Record("weapon.grenade.frag", Equipable::kGrenade);

    CWeapon* flare = unit.PrepareQuickThrowItem(0);
    ASSERT_NE(flare, nullptr);
    EXPECT_STREQ(flare->GetName().CStr(), "weapon.grenade.flare");
    EXPECT_EQ(unit.PrepareQuickThrowItem(2), nullptr);
    EXPECT_EQ(unit.PrepareQuickThrowItem(-1), nullptr);
    EXPECT_EQ(unit.preparedItem, flare) << "a refused index keeps the prepared item";

    CWeapon* frag = unit.PrepareQuickThrowItem(1);
    ASSERT_NE(frag, nullptr);
    EXPECT_STREQ(frag->GetName().CStr(), "weapon.grenade.frag");
    EXPECT_TRUE(unit.HoldsQuickThrowItem());
    unit.ConsumeQuickThrowItem();
    EXPECT_EQ(soldier.carried.hand1, nullptr);
    EXPECT_EQ(unit.handItems[1], nullptr);
    EXPECT_EQ(soldier.carried.belt.size(), 2u) << "one grenade is taken, from the hands";
    // The second call finds no frag in the hands any more, so it takes the one on the belt and
    // leaves the flare.
    unit.ConsumeQuickThrowItem();
    ASSERT_EQ(soldier.carried.belt.size(), 1u);
    EXPECT_STREQ(soldier.carried.belt[0].item->name.CStr(), "weapon.grenade.flare");
}

TEST_F(CharacterReloadTest, HandsTakeKnownWeaponsAndATwoHandedOneEmptiesTheOtherHand)
{
    unit.EquipItemByName(1, "weapon.grenade.frag", false);
    ASSERT_NE(unit.GetItemInSlot(1), nullptr);
    EXPECT_EQ(unit.handItems[1]->kind, IItem::kKindGrenade);
    unit.EquipItemByName(0, "weapon.nosuch", false);
    EXPECT_EQ(unit.handItems[0], nullptr) << "a weapon the table does not know is not held";
    unit.EquipItemByName(0, "weapon.rifle", false);
    EXPECT_EQ(unit.GetActiveWeaponSlot(), 0);
    EXPECT_EQ(unit.GetActiveWeapon(), unit.handItems[0]);
    EXPECT_FALSE(unit.HasFreeHand());
    EXPECT_EQ(unit.CollectItems().size(), 2u);

    // A changed copy is used so that the table's own rifle stays one-handed.
    tWeaponProps heavy = *weapons->GetProps("weapon.rifle");
    heavy.hands = 2;
    unit.SetHandItem(1, new CWeapon(&heavy), false);
    EXPECT_EQ(unit.handItems[0], nullptr) << "the rifle in the other hand went";
    EXPECT_EQ(unit.GetActiveWeaponSlot(), 1);
    // Hand 0 is empty here, but a two-handed weapon takes up both hands.
    EXPECT_FALSE(unit.HasFreeHand());

    // While the character fires the held weapon it is only marked, and goes when the attack ends.
    unit.pendingItem = unit.handItems[1];
    unit.state = ICombatObject::kStateFiring;
    // The pointer is kept because the slot is cleared next, while pendingItem must still point at
    // the same weapon for the running attack.
    IItem* firing = unit.handItems[1];
    unit.SetHandItem(1, nullptr, false);
    EXPECT_EQ(unit.handItems[1], nullptr);
    EXPECT_EQ(unit.deletePendingWeapon, 1);
    EXPECT_EQ(unit.pendingItem, firing);
    unit.state = ICombatObject::kStateIdle;
    unit.EquipItemByName(1, "", false);
}

} // namespace
} // namespace CharacterReloadTestFile
} // namespace Skarvelans
