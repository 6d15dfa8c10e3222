/*
 * Checks that CHitExplHelper, given weapon props, an ammunition index and an origin, answers the
 * hit interface's questions from exactly that ammunition. Range and the scaling switch come from
 * the weapon itself.
 */
#include "game/groundcombat/weapons/CHitExplHelper.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace HitExplHelperTestFile
{
namespace
{

TEST(HitExplHelperTest, ItDescribesTheAmmunitionAtItsIndexAndTheOriginItWasGiven)
{
    tWeaponProps props;
    props.range = 14;
    props.disableDamageScaling = true;
    props.ammos.resize(2);
    props.ammos[0].damage = 30;
    tAmmoProps& healing = props.ammos[1];
    healing.damage = -20;
    healing.damageType = kDamageEnergy;
    // The small values all differ, so a getter that returned a neighbouring field would be caught.
    healing.mitigation = 5;
    healing.stunDamage = 2;
    healing.empDamage = 3;
    healing.apDamage = 4;
    healing.moraleDamage = 6;
    healing.impactSpectre = "particles/heal";
    healing.isOverdamage = true;
    healing.dontDetonateExplosives = true;

    const CHitExplHelper helper(&props, 1, KW50::TPoint(4, 7));
    // Reading through the interface proves that the helper overrides each getter used below.
    const IHitExplodedInfo& info = helper;
    KW50::TPoint origin;
    info.GetOrigin(origin);
    EXPECT_EQ(origin, KW50::TPoint(4, 7));
    EXPECT_EQ(info.GetRange(), 14);
    // Negative damage, here healing, must come through with its sign and not be cut to 0.
    EXPECT_EQ(info.GetDamage(), -20);
    EXPECT_EQ(info.GetDamageType(), kDamageEnergy);
    EXPECT_EQ(info.GetMitigation(), 5);
    EXPECT_EQ(info.GetStunDamage(), 2);
    EXPECT_EQ(info.GetEmpDamage(), 3);
    EXPECT_EQ(info.GetApDamage(), 4);
    EXPECT_EQ(info.GetMoraleDamage(), 6);
    EXPECT_EQ(info.GetImpactSpectre(), KW50::str("particles/heal"));
    EXPECT_TRUE(info.IsOverdamage());
    EXPECT_TRUE(info.DontDetonateExplosives());
    EXPECT_TRUE(info.IsDamageScalingDisabled());

    // The same props at index 0 give 30, so the index really selects the ammunition.
    EXPECT_EQ(CHitExplHelper(&props, 0, KW50::TPoint()).GetDamage(), 30);
}

} // namespace
} // namespace HitExplHelperTestFile
} // namespace Skarvelans
