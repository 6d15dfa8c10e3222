/*
 * Small gas tables are written to disk and read by CGasTypeManager, then the types are looked up
 * by name and compared field by field. The manager makes itself the one instance while it lives,
 * so each must be gone before the next is made.
 */
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace GasTypesTestFile
{
namespace
{

using KW50::str;

class GasTypesTest : public ModWorldTest
{
};

TEST_F(GasTypesTest, TypesReadTheirDefaultsOnlyWithoutProps)
{
    WriteAsset("gas_gc.xml", R"(<GasTypes>
  <GasType name="Plain"><Anim name="particles/smoke"/></GasType>
  <GasType name="Bare"><Props damage="5" stunDamage="7" accuracyReduction="30" blockLOS="1" damageType="Chemical"/></GasType>
  <Cloud name="Skipped"/>
  <GasType name="Twice"><Props damage="1"/></GasType>
  <GasType name="Twice"><Anim name="particles/second"/><Props damage="2" damageType="energy"/></GasType>
</GasTypes>)");
    CGasTypeManager manager("assets/gas_gc.xml");
    EXPECT_EQ(CGasTypeManager::GetInstance(), &manager);

    const tGasType* plain = manager.GetGasType("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->animName, str("particles/smoke"));
    EXPECT_EQ(plain->damage, 0);
    EXPECT_EQ(plain->stunDamage, 0);
    // Without a Props element the chance is 50; with one that leaves the attribute out, as in
    // "Bare", it is 0.
    EXPECT_EQ(plain->dissipationChance, 50);
    EXPECT_EQ(plain->accuracyReduction, 0);
    EXPECT_FALSE(plain->blockLOS);
    EXPECT_EQ(plain->damageType, kDamageIncendiary);

    const tGasType* bare = manager.GetGasType("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->dissipationChance, 0);
    EXPECT_EQ(bare->damage, 5);
    EXPECT_EQ(bare->stunDamage, 7);
    EXPECT_EQ(bare->accuracyReduction, 30);
    EXPECT_TRUE(bare->blockLOS);
    EXPECT_EQ(bare->damageType, kDamageChemical);
    EXPECT_TRUE(bare->animName.IsEmpty());

    const tGasType* twice = manager.GetGasType("Twice");
    ASSERT_NE(twice, nullptr);
    // Of two types with the same name the later one wins, picture included.
    EXPECT_EQ(twice->damage, 2);
    // Damage types are read both as "Chemical" and as "energy", with or without a capital.
    EXPECT_EQ(twice->damageType, kDamageEnergy);
    EXPECT_EQ(twice->animName, str("particles/second"));

    // Type names, unlike damage types, must match in case, and elements other than GasType are
    // passed over.
    for (const char* name : {"", "Skipped", "plain", "Unknown"})
        EXPECT_EQ(manager.GetGasType(name), nullptr) << name;
}

TEST_F(GasTypesTest, AMissingOrForeignTableLeavesTheManagerEmpty)
{
    WriteAsset("foreign.xml", R"(<Weapons><GasType name="Plain"/></Weapons>)");
    for (const char* path : {"assets/missing.xml", "assets/foreign.xml"})
    {
        {
            // The inner scope destroys the manager before the check that no instance is left.
            CGasTypeManager manager(path);
            EXPECT_EQ(manager.GetGasType("Plain"), nullptr) << path;
        }
        EXPECT_FALSE(CGasTypeManager::HasInstance());
    }
}

} // namespace
} // namespace GasTypesTestFile
} // namespace Skarvelans
