/*
 * Checks that the bundled weapon, vehicle weapon and gas tables of ground combat load without a
 * log message and fit the campaign's own lists. Names run from the campaign rows to the weapon
 * tables, from a weapon to its ammunition, and from a gas grenade's ammunition to the gas table,
 * and the tests follow these links by lookup. The campaign lists must be loaded before the rows
 * are walked; ammunition and equipment are looked up in the same game object.
 */
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/model/Ammo.h"
#include "game/model/Manufacture.h"
#include "game/model/VehicleWeapon.h"
#include "game/model/Weapon.h"
#include "tests/game/campaign/BundledDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Skarvelans
{
namespace ShippedWeaponTablesTestFile
{
namespace
{

using KW50::str;

class ShippedWeaponTablesTest : public BundledDataTest
{
};

TEST_F(ShippedWeaponTablesTest, TheTablesLoadQuietlyAndHoldEveryNameTheGameUses)
{
    CWeaponManager weapons("assets/weapons_gc.xml");
    CVehicleWeaponManager vehicleWeapons("assets/vehicleweapons_gc.xml");
    CGasTypeManager gasTypes("assets/gas_gc.xml");
    // Taken before the campaign loads, so a failure points at one of the three tables above.
    EXPECT_EQ(LogText(), "");

    for (const char* name : {"weapon.combatshield", "weapon.rifle", "weapon.grenade.flare"})
        EXPECT_NE(weapons.GetProps(name), nullptr) << name;
    EXPECT_EQ(weapons.GetProps("weapon.combatshield")->bulletType, kBulletTypeShield);
    for (const char* name : {"FlammableTilesSmoke", "TerrainExplosiveSmoke", "PowerCoresSmoke"})
        EXPECT_NE(gasTypes.GetGasType(name), nullptr) << name;

    game.LoadAmmos();
    game.LoadWeapons();
    game.LoadVehicleWeapons();
    ASSERT_FALSE(game.weapons.empty());
    ASSERT_FALSE(game.vehicleWeapons.empty());
    // A copy, so that adding the equipment for one common loop leaves the campaign's weapon list
    // as it was.
    std::vector<std::shared_ptr<Weapon>> rows = game.weapons;
    rows.insert(rows.end(), game.equipment.begin(), game.equipment.end());
    for (const std::shared_ptr<Weapon>& row : rows)
    {
        // A rocket is a launcher's round: an ammunition of the launcher, not a weapon of its own.
        if (row->kind == Equipable::kRocket)
            continue;
        const tWeaponProps* props = weapons.GetProps(row->GetName());
        ASSERT_NE(props, nullptr) << row->GetName().CStr();
        // A round may be the weapon itself, as with something thrown, or a row of the ammunition
        // or of the equipment. A name found in none of the three could not be traced back to
        // anything the campaign stocks.
        for (const tAmmoProps& ammo : props->ammos)
            EXPECT_TRUE(ammo.name == row->GetName() || game.FindAmmo(ammo.name) ||
                        game.FindEquipment(ammo.name))
                << row->GetName().CStr() << " holds " << ammo.name.CStr();
    }
    for (const VehicleWeapon* row : game.vehicleWeapons)
        EXPECT_NE(vehicleWeapons.GetProps(row->GetName()), nullptr) << row->GetName().CStr();

    // The gas grenade releases a gas of the gas table.
    const tWeaponProps* gasGrenade = weapons.GetProps("weapon.grenade.stungas");
    ASSERT_NE(gasGrenade, nullptr);
    EXPECT_EQ(gasGrenade->bulletType, kBulletTypeGasGrenade);
    // Stops the test before the first element of an empty list is read.
    ASSERT_FALSE(gasGrenade->ammos.empty());
    EXPECT_NE(gasTypes.GetGasType(gasGrenade->ammos[0].gasType), nullptr);
}

// The smoke grenade is a piece of equipment the workshops make from the start of a campaign, and its cloud
// hides what lies behind it and spoils aim without harming anybody.
TEST_F(ShippedWeaponTablesTest, TheSmokeGrenadeIsMadeFromTheStartAndItsCloudHidesAndSpoilsAim)
{
    constexpr char kSmokeGrenade[] = "weapon.grenade.smoke";
    CWeaponManager weapons("assets/weapons_gc.xml");
    CGasTypeManager gasTypes("assets/gas_gc.xml");
    game.LoadItems();
    game.LoadAmmos();
    game.LoadWeapons();
    game.LoadManufactures();
    // Unlike in the test above, the log is read after the campaign loads, so it covers both tables
    // and all four lists.
    EXPECT_EQ(LogText(), "");

    EXPECT_NE(game.FindItem(str(kSmokeGrenade)), nullptr) << "the stores keep it";
    EXPECT_NE(game.FindEquipment(str(kSmokeGrenade)), nullptr) << "a soldier carries it";
    // The row is searched by what it produces, since its own name may differ from the item's. That
    // own name is what the list of pending unlocks holds, hence the second search below.
    const auto made = std::find_if(game.manufactures.begin(), game.manufactures.end(),
                                   [&](const Manufacture* row) { return row->producedItem == str(kSmokeGrenade); });
    ASSERT_NE(made, game.manufactures.end()) << "a workshop makes it";
    EXPECT_NE(std::find(game.pendingManufactureUnlocks.begin(), game.pendingManufactureUnlocks.end(), (*made)->name),
              game.pendingManufactureUnlocks.end())
        << "from the start of a campaign";

    const tWeaponProps* grenade = weapons.GetProps(str(kSmokeGrenade));
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(grenade->bulletType, kBulletTypeGasGrenade);
    // Exactly one ammunition means that the checks of the first element cover everything the
    // grenade can release.
    ASSERT_EQ(grenade->ammos.size(), 1u);
    EXPECT_EQ(grenade->ammos[0].damage, 0);
    EXPECT_EQ(grenade->ammos[0].smokeChance, 100);
    const tGasType* smoke = gasTypes.GetGasType(grenade->ammos[0].gasType);
    ASSERT_NE(smoke, nullptr) << grenade->ammos[0].gasType.CStr();
    EXPECT_TRUE(smoke->blockLOS);
    EXPECT_GT(smoke->accuracyReduction, 0);
    // Harm could come from the ammunition or from the cloud, so the damage of both has to be zero,
    // and the cloud must not stun either.
    EXPECT_EQ(smoke->damage, 0);
    EXPECT_EQ(smoke->stunDamage, 0);
}

} // namespace
} // namespace ShippedWeaponTablesTestFile
} // namespace Skarvelans
