/*
 * Writes small XML weapon tables into a test asset folder, loads them through the soldiers' and
 * the vehicles' weapon managers, and checks the records that come out. Each test builds its
 * managers as locals, and a manager answers as the global instance while it lives. Records are
 * fetched by name and compared field by field, then the log is counted to show which records or
 * names drew a warning. A last test covers the divisor derived from a weapon's range.
 */
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace Skarvelans
{
namespace WeaponTablesTestFile
{
namespace
{

using KW50::str;

// Each record shows one rule of the reader.
const char kWeaponsTable[] = R"(<Weapons>
  <Weapon name="upper" bulletType="Rocket"/>
  <Weapon name="lower" bulletType="rocket"/>
  <Weapon name="laser" bulletType="laser"/>
  <Weapon name="gap" bulletType="grenade">
    <props range="9"/>
    <SingleShot sound="Shot"><Set1 ap="10" accuracy="50"/><Set2 ap="20" accuracy="70"/><Set4 ap="40"/></SingleShot>
    <BurstFire ap="30" shotCount="3" accuracy="40"/>
  </Weapon>
  <Weapon name="noSetOne" bulletType="shield">
    <props range="9" hands="2" clipSize="12" reactionModifier="0.5"/>
    <SingleShot><Set2 ap="20" accuracy="70"/></SingleShot>
    <BurstFire shotCount="3" accuracy="40"/>
  </Weapon>
  <Weapon name="ammo" exotic="1">
    <props range="20" isAlien="1"/>
    <Ammos>
      <Ammo name="bare"><Impact radius="0.5"/></Ammo>
      <Ammo name="emptyProjectile" pelletCount="0"><Projectile/><Impact/></Ammo>
      <Ammo name="wide" type="Chemical" damage="-20"><Projectile speed="250"/><Impact radius="2.5"/></Ammo>
    </Ammos>
  </Weapon>
  <Weapon name="twice" bulletType="grenade"><props range="5"/></Weapon>
  <Weapon name="twice" bulletType="flare"><props range="5"/></Weapon>
</Weapons>)";

class WeaponTablesTest : public ModWorldTest
{
};

// One table is loaded once and every check reads the same manager, so a changed record in it can
// affect several groups of checks below, including the log counts at the end.
TEST_F(WeaponTablesTest, RecordsFollowTheTablesDefaultingRules)
{
    WriteAsset("weapons_gc.xml", kWeaponsTable);
    CWeaponManager manager("assets/weapons_gc.xml");
    EXPECT_EQ(CWeaponManager::GetInstance(), &manager);
    // The table holds eight records but two share the name "twice", so seven remain.
    EXPECT_EQ(manager.GetCount(), 7u);

    // Three rules meet here: "Rocket" and "rocket" read alike, the word "laser" gives the bullet
    // type, and of the two "twice" records the later one, the flare, is kept.
    const struct
    {
        const char* name;
        int32_t bulletType;
    } bulletTypes[] = {{"upper", kBulletTypeRocket},    {"lower", kBulletTypeRocket},
                       {"laser", kBulletTypeBullet},    {"gap", kBulletTypeGrenade},
                       {"noSetOne", kBulletTypeShield}, {"twice", kBulletTypeFlare}};
    for (const auto& expected : bulletTypes)
    {
        const tWeaponProps* props = manager.GetProps(expected.name);
        // A missing record has to end the test here, because the next line reads through the
        // pointer.
        ASSERT_NE(props, nullptr) << expected.name;
        EXPECT_EQ(props->bulletType, expected.bulletType) << expected.name;
    }
    // Unlike the bullet type words, weapon names are matched with their case: "upper" exists,
    // "UPPER" does not.
    EXPECT_EQ(manager.GetProps("UPPER"), nullptr);
    EXPECT_EQ(manager.GetProps("nothing"), nullptr);

    // Without "props" the record's defaults; inside a present one every missing attribute is 0.
    const tWeaponProps* noProps = manager.GetProps("upper");
    EXPECT_EQ(noProps->hands, 1);
    EXPECT_EQ(noProps->clipSize, 1);
    EXPECT_EQ(noProps->reactionModifier, 1.0f);
    const tWeaponProps* gap = manager.GetProps("gap");
    // This record's "props" gives only a range, so its hands read as 0, where the record without
    // any "props" has 1.
    EXPECT_EQ(gap->hands, 0);
    EXPECT_EQ(gap->clipSize, 0);
    EXPECT_EQ(gap->reactionModifier, 0.0f);
    const tWeaponProps* noSetOne = manager.GetProps("noSetOne");
    EXPECT_EQ(noSetOne->hands, 2);
    EXPECT_EQ(noSetOne->clipSize, 12);
    EXPECT_EQ(noSetOne->reactionModifier, 0.5f);

    // The sets end at the first gap; a burst needs "ap".
    ASSERT_EQ(gap->singleShotSets.size(), 2u);
    // Index 1 is Set2. Set4 is in the table too, but with Set3 absent the reading stops after two
    // sets.
    EXPECT_EQ(gap->singleShotSets[1].ap, 20);
    EXPECT_EQ(gap->singleShotSets[1].accuracy, 70);
    EXPECT_TRUE(gap->hasSingleShot);
    EXPECT_EQ(gap->singleShotSound, str("Shot"));
    EXPECT_TRUE(gap->hasBurst);
    EXPECT_EQ(gap->shotCount, 3);
    // Here the gap comes first: without a Set1 the list stays empty, although Set2 is there, and
    // the weapon counts as having no single shot.
    EXPECT_TRUE(noSetOne->singleShotSets.empty());
    EXPECT_FALSE(noSetOne->hasSingleShot);
    EXPECT_FALSE(noSetOne->hasBurst);
    // The table says shotCount="3", but a burst without "ap" is skipped as a whole, so the count
    // keeps its 0.
    EXPECT_EQ(noSetOne->shotCount, 0);

    const tWeaponProps* ammo = manager.GetProps("ammo");
    EXPECT_TRUE(ammo->exotic);
    EXPECT_TRUE(ammo->isAlien);
    // The loop below indexes three ammos, so a shorter list must stop the test before it.
    ASSERT_EQ(ammo->ammos.size(), 3u);
    // The speed has two defaults: 1000 when "Projectile" is absent, 100 when it is present without
    // a speed. A radius of 0.5 comes out as 1, as does a missing one, while 2.5 is kept. A missing
    // pelletCount gives 1, but a written 0 stays 0.
    const struct
    {
        const char* name;
        int32_t speed;
        float radius;
        int32_t pellets;
        int32_t damageType;
    } ammos[] = {{"bare", 1000, 1.0f, 1, kDamageKinetic},
                 {"emptyProjectile", 100, 1.0f, 0, kDamageKinetic},
                 {"wide", 250, 2.5f, 1, kDamageChemical}};
    for (size_t index = 0; index < 3; ++index)
    {
        const tAmmoProps& read = ammo->ammos[index];
        EXPECT_EQ(read.name, str(ammos[index].name));
        EXPECT_EQ(read.projectileSpeed, ammos[index].speed) << ammos[index].name;
        EXPECT_EQ(read.impactRadius, ammos[index].radius) << ammos[index].name;
        EXPECT_EQ(read.pelletCount, ammos[index].pellets) << ammos[index].name;
        EXPECT_EQ(read.damageType, ammos[index].damageType) << ammos[index].name;
    }
    // Negative damage passes through unclamped.
    EXPECT_EQ(ammo->ammos[2].damage, -20);

    // This table has no "Modifiers" element, so both factors stay at the neutral 1.
    EXPECT_EQ(manager.GetSkarvelanAccuracyModifier(), 1.0f);
    EXPECT_EQ(manager.GetCoverModifier(), 1.0f);

    // Every weapon without a usable range has its line; the others have none.
    for (const char* name : {"upper", "lower", "laser"})
        EXPECT_EQ(CountLogLines(std::string("weapon \"") + name + "\" has range 0"), 1) << name;
    // The total of three shows that no other weapon was reported, since the loop above already
    // accounts for one line each.
    EXPECT_EQ(CountLogLines("has range"), 3) << LogText();
}

// Both managers are alive at once and read the same text, which shows that each type keeps an
// instance of its own.
TEST_F(WeaponTablesTest, OnlyTheSoldiersTableReadsItsModifiersAndAMissingOneKeepsOne)
{
    const char table[] =
        R"(<Weapons><Modifiers coverModifier="0.75"/><Weapon name="w"><props range="3"/></Weapon></Weapons>)";
    WriteAsset("weapons_gc.xml", table);
    WriteAsset("vehicleweapons_gc.xml", table);
    CWeaponManager weapons("assets/weapons_gc.xml");
    CVehicleWeaponManager vehicleWeapons("assets/vehicleweapons_gc.xml");
    EXPECT_EQ(weapons.GetCoverModifier(), 0.75f);
    // "Modifiers" is present here but lacks this attribute, and the factor is still 1 rather than
    // the 0 that a missing "props" attribute gives.
    EXPECT_EQ(weapons.GetSkarvelanAccuracyModifier(), 1.0f);
    EXPECT_NE(vehicleWeapons.GetProps("w"), nullptr);
    EXPECT_EQ(CVehicleWeaponManager::GetInstance(), &vehicleWeapons);
}

TEST_F(WeaponTablesTest, AMissingOrForeignTableLeavesTheManagerEmpty)
{
    // The weapon itself is well formed; only the root element is wrong, so finding "w" would mean
    // the root was not checked.
    WriteAsset("foreign.xml", R"(<GasTypes><Weapon name="w"/></GasTypes>)");
    for (const char* path : {"assets/missing.xml", "assets/foreign.xml"})
    {
        {
            CWeaponManager manager(path);
            EXPECT_EQ(manager.GetCount(), 0u) << path;
            EXPECT_EQ(manager.GetProps("w"), nullptr) << path;
        }
        // The inner block has just destroyed the manager. Its destructor must give up the
        // instance, or the next turn of the loop would start with a stale one.
        EXPECT_FALSE(CWeaponManager::HasInstance());
    }
    EXPECT_EQ(CountLogLines("foreign.xml\" has no \"Weapons\" root"), 1) << LogText();
}

// Four fields hold a name that climbs up, is absolute or carries a prefix with a colon. Each reads
// as empty and logs one line, while the weapon and its other fields load normally.
TEST_F(WeaponTablesTest, NamesThatCouldLeaveTheAssetFoldersReadAsEmpty)
{
    WriteAsset("weapons_gc.xml", R"(<Weapons><Weapon name="w" emptySound="Empty Clip">
  <props range="3"/>
  <GroundImage name="../../outside.png"/><GUIImage name="combathud/weapons/w"/>
  <Ammos><Ammo name="a"><Projectile spectre="::/etc/passwd"/><Impact spectre="/tmp/impact" sound="user:x"/></Ammo></Ammos>
</Weapon></Weapons>)");
    CWeaponManager manager("assets/weapons_gc.xml");
    const tWeaponProps* props = manager.GetProps("w");
    ASSERT_NE(props, nullptr);
    // Spaces and inner slashes are fine in a name, as this field and the next show.
    EXPECT_EQ(props->emptySound, str("Empty Clip"));
    EXPECT_EQ(props->guiImage, str("combathud/weapons/w"));
    EXPECT_TRUE(props->groundImage.IsEmpty());
    ASSERT_EQ(props->ammos.size(), 1u);
    EXPECT_TRUE(props->ammos[0].projectileSpectre.IsEmpty());
    EXPECT_TRUE(props->ammos[0].impactSpectre.IsEmpty());
    EXPECT_TRUE(props->ammos[0].impactSound.IsEmpty());
    EXPECT_EQ(CountLogLines("is not an asset name"), 4) << LogText();
}

// The result is at least 1, so dividing by it cannot divide by zero: -4 and 0 give 1, while 26
// stays 26.
TEST(RangeDivisorTest, ARangeBelowOneDividesAsOne)
{
    const std::pair<int32_t, int32_t> cases[] = {{-4, 1}, {0, 1}, {1, 1}, {26, 26}};
    for (const auto& [range, divisor] : cases)
        EXPECT_EQ(RangeDivisor(range), divisor) << range;
}

} // namespace
} // namespace WeaponTablesTestFile
} // namespace Skarvelans
