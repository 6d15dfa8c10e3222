/*
 * Checks how equipment passes from the campaign's item objects to the battle's objects and back. A
 * campaign weapon built by the fixture's CampaignWeapon goes through the window's
 * CreateWeaponFromEquipment and becomes a CWeapon; after some use in battle its state returns
 * through CopyWeaponToEquipment. Ammunition takes a separate way, through MakeClipItem, and
 * becomes a clip to lie on the ground. The tests own what these calls return and hold it in
 * unique_ptr.
 */
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/model/Ammo.h"
#include "game/model/Weapon.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace CombatWindowWeaponsTestFile
{
namespace
{

using KW50::str;

// The item tests' weapons (a rifle of 20 rounds with "ammo.rifle" and "ammo.rifle.fire", a charge) in the
// fifth turn of a battle.
class CombatWindowWeaponsTest : public BattleItemsTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the next line already writes through the window
        // pointer.
        BattleItemsTest::SetUp();
        window->turnNumber = 5;
    }
    // Its count field is 7 and its timer 3.
    static std::unique_ptr<Weapon> CampaignWeapon(const char* name, int32_t kind, const char* ammo, int32_t rounds)
    {
        auto item = std::make_unique<Weapon>();
        item->name = str(name);
        item->kind = kind;
        item->clipAmmo = str(ammo);
        item->clipRounds = rounds;
        item->counter = 7;
        item->timer = 3;
        return item;
    }
};

TEST_F(CombatWindowWeaponsTest, ACampaignWeaponBecomesABattleWeaponOfItsKindWithItsLoadedClip)
{
    // The rounds are held to what the clip takes: 40 asked of the 20-round rifle give 20, and -5
    // gives 0. A shield item still becomes a battle weapon, while rocket, explosive and grenade
    // have battle kinds of their own. The last row expects no weapon, so its fields after made are
    // not compared.
    const struct
    {
        const char* name;
        int32_t kind;
        const char* ammo;
        int32_t rounds;
        bool made;
        int32_t battleKind;
        const char* loaded;
        int32_t ammoCount;
    } cases[] = {
        {"weapon.rifle", Equipable::kWeapon, "ammo.rifle.fire", 12, true, IItem::kKindWeapon, "ammo.rifle.fire", 12},
        {"weapon.rifle", Equipable::kShield, "ammo.rifle", 40, true, IItem::kKindWeapon, "ammo.rifle", 20},
        {"weapon.rifle", Equipable::kWeapon, "ammo.rifle.fire", -5, true, IItem::kKindWeapon, "ammo.rifle.fire", 0},
        {"weapon.rifle", Equipable::kRocket, "ammo.rifle", 1, true, IItem::kKindRocketAmmo, "ammo.rifle", 1},
        {"weapon.charge", Equipable::kExplosive, "charge", 1, true, IItem::kKindExplosive, "charge", 1},
        {"weapon.charge", Equipable::kGrenade, "charge", 1, true, IItem::kKindGrenade, "charge", 1},
        {"weapon.unknown", Equipable::kWeapon, "ammo.rifle", 1, false, 0, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " of kind " << c.kind << " with " << c.rounds);
        // Cleared for each row, so that the 1 expected below comes from this row's creation and
        // not from an earlier one.
        window->hudNeedsRefresh = 0;
        const std::unique_ptr<Weapon> item = CampaignWeapon(c.name, c.kind, c.ammo, c.rounds);
        const std::unique_ptr<CWeapon> weapon(window->CreateWeaponFromEquipment(item.get()));
        // An ASSERT ends the test on a mismatch, so the lines below run only with a weapon at
        // hand; the row that expects none leaves by the continue.
        ASSERT_EQ(weapon != nullptr, c.made);
        if (!weapon)
            continue;
        EXPECT_EQ(weapon->GetName(), str(c.name));
        EXPECT_EQ(weapon->kind, c.battleKind);
        EXPECT_EQ(weapon->GetAmmoName(), str(c.loaded));
        EXPECT_EQ(weapon->ammoCount, c.ammoCount);
        // The 7 is the campaign item's counter, which the battle weapon keeps as its stockValue.
        EXPECT_EQ(weapon->stockValue, 7);
        EXPECT_EQ(weapon->GetTimer(), 3);
        EXPECT_EQ(window->hudNeedsRefresh, 1);
    }
    EXPECT_EQ(window->CreateWeaponFromEquipment(nullptr), nullptr);
}

TEST_F(CombatWindowWeaponsTest, ABattleWeaponsStateGoesBackToTheCampaignItem)
{
    const std::unique_ptr<Weapon> carried = CampaignWeapon("weapon.rifle", Equipable::kWeapon, "ammo.rifle.fire", 12);
    const std::unique_ptr<CWeapon> weapon(window->CreateWeaponFromEquipment(carried.get()));
    ASSERT_NE(weapon, nullptr);
    // One of the 12 rounds is spent here, which is why 11 come back below.
    ASSERT_TRUE(weapon->UseRound(nullptr));
    weapon->stockValue = 4;
    weapon->SetTimer(2);

    // The target starts with another ammunition, 20 rounds, counter 7 and timer 3. None of these
    // equals an expected value, so each check shows that the field was really written.
    const std::unique_ptr<Weapon> back = CampaignWeapon("weapon.rifle", Equipable::kWeapon, "ammo.rifle", 20);
    CCombatWindow::CopyWeaponToEquipment(*weapon, *back);
    EXPECT_EQ(back->clipAmmo, str("ammo.rifle.fire"));
    EXPECT_EQ(back->clipRounds, 11);
    EXPECT_EQ(back->counter, 4);
    EXPECT_EQ(back->timer, 2);

    // An item that is no weapon definition takes the count field and the timer only.
    Equipable other;
    other.name = str("weapon.rifle");
    CCombatWindow::CopyWeaponToEquipment(*weapon, other);
    EXPECT_EQ(other.counter, 4);
    EXPECT_EQ(other.timer, 2);
    // Noted before the copy in the other direction: a plain Equipable has no clip to give, so the
    // weapon must keep both its rounds and its ammunition name.
    const int32_t rounds = weapon->ammoCount;
    window->CopyEquipmentToWeapon(other, *weapon);
    EXPECT_EQ(weapon->ammoCount, rounds);
    EXPECT_EQ(weapon->GetAmmoName(), str("ammo.rifle.fire"));
}

TEST_F(CombatWindowWeaponsTest, AClipItemCarriesTheAmmunitionsNameCountFieldAndAmountLeft)
{
    Ammo ammo;
    ammo.name = str("ammo.rifle");
    ammo.kind = Equipable::kAmmo;
    ammo.counter = 3;
    ammo.SetAmount(0.5f);
    const std::unique_ptr<CClipItem> clip(CCombatWindow::MakeClipItem(ammo));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->kind, IItem::kKindClip);
    EXPECT_EQ(clip->ammoName, str("ammo.rifle"));
    EXPECT_EQ(clip->stockValue, 3);
    // The amount set on the ammunition arrives unchanged as the clip's factor, a fraction and not
    // a number of rounds.
    EXPECT_EQ(clip->ammoFactor, 0.5f);
    EXPECT_NE(clip->groundSprite, nullptr);
}

} // namespace
} // namespace CombatWindowWeaponsTestFile
} // namespace Skarvelans
