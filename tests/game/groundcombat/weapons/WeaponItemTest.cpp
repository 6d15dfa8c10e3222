/*
 * Checks a weapon as an item, apart from any flight: how it takes its data from the weapon table,
 * keeps its clip and ammunition choice in bounds, works out its damage and survives saving and
 * loading. Damage starts from the chosen ammunition and goes through range, shooter and target
 * factors before it is cut to whole numbers. The difficulty and damage bonuses live in the global
 * game shell, so the fixture puts them back after each test.
 */
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CreateItemFromSave.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/shell/GameShell.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/weapons/BattleItemsFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace WeaponItemTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

class WeaponItemTest : public BattleItemsTest
{
protected:
    // The game shell outlives the test, so a difficulty or race bonus left in it would change the
    // damage in later tests.
    void TearDown() override
    {
        GetGameShell().game.difficulty = Game::kDifficultyNormal;
        GetGameShell().game.damageBonuses.clear();
        BattleItemsTest::TearDown();
    }
};

TEST_F(WeaponItemTest, AWeaponByNameHasItsRecordAFullClipAndItsGroundPicture)
{
    CWeapon rifle(str("weapon.rifle"));
    ASSERT_NE(rifle.props, nullptr);
    EXPECT_EQ(rifle.kind, IItem::kKindWeapon);
    EXPECT_EQ(rifle.ammoCount, 20);
    ASSERT_NE(rifle.groundSprite, nullptr);
    EXPECT_EQ(rifle.groundSprite->definition->GetFileName(), str("grounditemimages/60x30.png"));
    EXPECT_EQ(CWeapon(str("weapon.charge")).kind, IItem::kKindExplosive);
    EXPECT_EQ(CWeapon(weapons->GetProps("weapon.claws")).ammoCount, 1);
}

// Counts are clamped to the range from 0 to the clip of 20. Ammunition is stricter: an index
// outside the record is ignored and the old choice stays, while an unknown name falls back to the
// first one.
TEST_F(WeaponItemTest, TheClipAndTheAmmunitionChoiceStayWithinTheRecord)
{
    CWeapon rifle(str("weapon.rifle"));
    for (const auto& [count, kept] : {std::pair{-3, 0}, {5, 5}, {20, 20}, {99, 20}})
    {
        window->hudNeedsRefresh = 0;
        rifle.SetAmmoCount(count);
        EXPECT_EQ(rifle.ammoCount, kept) << count;
        // The refresh is asked for even when nothing changes: the last case sets 99 on a clip that
        // already holds 20.
        EXPECT_EQ(window->hudNeedsRefresh, 1);
    }

    rifle.SelectAmmoByName("ammo.rifle.fire");
    EXPECT_EQ(rifle.ammoIndex, 1);
    EXPECT_EQ(rifle.GetDamage(), 20);
    EXPECT_EQ(rifle.GetDamageType(), kDamageIncendiary);
    EXPECT_TRUE(rifle.IsOverdamage());
    rifle.SetAmmoIndex(2);
    rifle.SetAmmoIndex(-1);
    EXPECT_EQ(rifle.ammoIndex, 1);
    rifle.SelectAmmoByName("ammo.unknown");
    EXPECT_EQ(rifle.ammoIndex, 0);
    EXPECT_EQ(rifle.GetAmmoName(), str("ammo.rifle"));
    EXPECT_EQ(rifle.GetMitigation(), 3);
    EXPECT_EQ(rifle.GetRange(), 8);
    EXPECT_FLOAT_EQ(rifle.GetImpactRadius(), 1.5f);
    EXPECT_EQ(rifle.GetFireChance(), 20);
    EXPECT_EQ(rifle.GetSmokeChance(), 30);
    EXPECT_EQ(rifle.GetGasType(), str("stun"));
    rifle.firedFromTile = TPoint(4, 7);
    TPoint origin;
    rifle.GetOrigin(origin);
    EXPECT_EQ(origin, TPoint(4, 7));
}

TEST_F(WeaponItemTest, ARoundIsTakenFromTheClipUnlessAnAlienWeaponNeverEmpties)
{
    CWeapon rifle(str("weapon.rifle"));
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter alien(ICombatObject::kSideAI, 0, 0);
    rifle.SetAmmoCount(1);
    EXPECT_TRUE(rifle.UseRound(&soldier));
    EXPECT_FALSE(rifle.UseRound(&soldier));
    EXPECT_EQ(rifle.ammoCount, 0);
    // A copy is changed so that the shared weapon table stays as it is; it must live as long as
    // the weapon that points to it.
    tWeaponProps endless = *rifle.props;
    endless.infiniteAlienAmmo = true;
    CWeapon alienRifle(&endless);
    alienRifle.SetAmmoCount(0);
    EXPECT_TRUE(alienRifle.UseRound(&alien));
    // The same weapon in the hands of a soldier needs a real round, so the shooter's side decides
    // and not the record alone.
    EXPECT_FALSE(alienRifle.UseRound(&soldier));
}

// Beyond its range a weapon keeps range / distance of its damage; at exactly 8 tiles nothing is
// lost. Without a shooter there is no distance to measure, and the full 50 comes back.
TEST_F(WeaponItemTest, DamageFallsOffBeyondRangeAndTakesTheDifficultyAndRaceFactors)
{
    CWeapon rifle(str("weapon.rifle"));
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter alien(ICombatObject::kSideAI, 0, 0);
    alien.human = false;
    alien.typeName = "velari";
    TestCharacter target(ICombatObject::kSideAI, 12, 0);
    target.human = false;
    target.typeName = "velari";
    // The vehicle carries the type name that has the bonus, yet its row below equals the one
    // without a target: the race bonus is not applied to vehicles.
    TestVehicle tank(ICombatObject::kSidePlayer, 12, 0);
    tank.human = false;
    tank.typeName = "velari";
    const TPoint far(12, 0);
    GetGameShell().game.difficulty = Game::kDifficultyVeteran;
    GetGameShell().game.AddDamageBonus("velari", 25);

    // Range 8 at 12 tiles keeps two thirds: 50 becomes 33.
    EXPECT_EQ(rifle.GetDamageAgainst(&soldier, far), 33);
    EXPECT_EQ(rifle.GetDamageAgainst(&soldier, TPoint(8, 0)), 50);
    EXPECT_EQ(rifle.GetDamageAgainst(nullptr, far), 50);
    EXPECT_EQ(rifle.GetExpectedDamage(nullptr, &soldier, far), 33);
    tWeaponProps unscaled = *rifle.props;
    unscaled.disableDamageScaling = true;
    EXPECT_EQ(CWeapon(&unscaled).GetDamageAgainst(&soldier, far), 50);

    // An alien shooter at veteran deals 1.1 times as much, a velari target takes a quarter more.
    const struct
    {
        const char* what;
        const ICombatObject* shooter;
        const ICombatObject* target;
        tUnitDamage expected;
    } cases[] = {
        {"soldier on nothing", &soldier, nullptr, {33, 6, 2, 4, 5}},
        {"alien on nothing", &alien, nullptr, {36, 7, 2, 4, 5}},
        {"soldier on a velari", &soldier, &target, {41, 8, 3, 5, 6}},
        {"alien on a velari", &alien, &target, {45, 9, 3, 5, 7}},
        {"soldier on a vehicle", &soldier, &tank, {33, 6, 2, 4, 5}},
    };
    for (const auto& c : cases)
    {
        // The factors are multiplied first and cut once at the end: 50 * 8 / 12 * 1.1 * 1.25 =
        // 45.8 becomes 45. In the stun column 6.67 * 1.1 gives 7, where cutting to 6 first would
        // have given 6.
        const tUnitDamage got = rifle.ComputeDamages(c.shooter, far, c.target);
        EXPECT_EQ(got.damage, c.expected.damage) << c.what;
        EXPECT_EQ(got.stun, c.expected.stun) << c.what;
        EXPECT_EQ(got.emp, c.expected.emp) << c.what;
        EXPECT_EQ(got.ap, c.expected.ap) << c.what;
        EXPECT_EQ(got.morale, c.expected.morale) << c.what;
    }
    EXPECT_FLOAT_EQ(rifle.ComputeDamagesF(&alien, far, &target).damage, 50.0f * 8.0f / 12.0f * 1.1f * 1.25f);

    // The rifle is not handed this object, yet the last check finds its multiplier in force: 20 *
    // 8 / 12 * 1.5 = 20. The first ammunition is not incendiary and stays unmultiplied.
    CConfig config("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
    config.incendiaryDamageBonusMul = 1.5f;
    EXPECT_FLOAT_EQ(rifle.GetDamageAgainstF(&soldier, far), 50.0f * 8.0f / 12.0f);
    rifle.SetAmmoIndex(1);
    EXPECT_FLOAT_EQ(rifle.GetDamageAgainstF(&soldier, far), 20.0f * 8.0f / 12.0f * 1.5f);
}

// For a robotic target the larger of damage and stun counts. The first ammunition gives 50 either
// way; the second has a damage of 20 but a stun of 90. The ability is found as one entry among
// several in the list.
TEST_F(WeaponItemTest, ARoboticTargetIsExpectedToTakeTheStunDamageWhenItIsTheLarger)
{
    CWeapon rifle(str("weapon.rifle"));
    TestCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    TestCharacter drone(ICombatObject::kSideAI, 1, 0);
    EXPECT_EQ(rifle.GetExpectedDamage(&drone, &soldier, TPoint(1, 0)), 50);
    drone.stats.abilities = "Flying, robotic";
    EXPECT_EQ(rifle.GetExpectedDamage(&drone, &soldier, TPoint(1, 0)), 50) << "the damage is the larger";
    rifle.SetAmmoIndex(1);
    EXPECT_EQ(rifle.GetExpectedDamage(&drone, &soldier, TPoint(1, 0)), 90);
    drone.stats.abilities = "Flying";
    EXPECT_EQ(rifle.GetExpectedDamage(&drone, &soldier, TPoint(1, 0)), 20);
}

// A saved game may name a weapon the table lacks. It must stay harmless, with zeros for answers,
// and keep its name so that saving it again gives the same bytes.
TEST_F(WeaponItemTest, AWeaponTheTableDoesNotKnowKeepsItsNameAndAnswersNothing)
{
    CWeapon lost(str("weapon.lost"));
    EXPECT_EQ(lost.props, nullptr);
    EXPECT_EQ(lost.GetName(), str("weapon.lost"));
    EXPECT_EQ(lost.ammoCount, 0);
    EXPECT_EQ(lost.groundSprite, nullptr);
    EXPECT_EQ(lost.GetDamage(), 0);
    EXPECT_EQ(lost.GetRange(), 0);
    EXPECT_EQ(lost.GetDamageAgainst(nullptr, TPoint(1, 1)), 0);
    EXPECT_TRUE(lost.GetAmmoName().IsEmpty());
    ASSERT_TRUE(lost.PlaceOnGround(0, TPoint(2, 2)));
    const std::vector<uint8_t> bytes = Record(lost);
    // The record was written while the weapon lay on the ground. It is taken off the cell so that
    // only the loaded one lies there afterwards.
    Map().RemoveItemFromCell(TPoint(2, 2), 0, &lost);

    SaveFile file;
    std::unique_ptr<IItem> loaded(CreateItemFromSave(Reading(file, bytes)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<CWeapon&>(*loaded).GetName(), str("weapon.lost"));
    EXPECT_EQ(Record(*loaded), bytes);
    // Without a picture the record still keeps its place: it comes back to its cell.
    EXPECT_TRUE(loaded->RemoveFromGround());
    EXPECT_NE(LogText().find("weapon.lost"), std::string::npos);
}

TEST_F(WeaponItemTest, ASavedAmmunitionIndexTheRecordLacksLoadsTheFirst)
{
    CWeapon rifle(str("weapon.rifle"));
    // Written straight to the field, because SetAmmoIndex would ignore an index the record does
    // not have.
    rifle.ammoIndex = 5;
    const std::vector<uint8_t> bytes = Record(rifle);
    SaveFile file;
    std::unique_ptr<IItem> loaded(CreateItemFromSave(Reading(file, bytes)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<CWeapon&>(*loaded).ammoIndex, 0);
    // Taken off the ground before the pointer that owns it deletes it.
    loaded->RemoveFromGround();
}

} // namespace
} // namespace WeaponItemTestFile
} // namespace Skarvelans
