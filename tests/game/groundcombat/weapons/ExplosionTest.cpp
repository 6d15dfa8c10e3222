/*
 * Pins down what a blast does to units, terrain, items and charges around it, and what the two
 * previews report beforehand. Tests set info, the effect switch and the fire and smoke chances,
 * then call Blast, which explodes at (5, 5) with no attacker. Damage falls from the full value at
 * the centre to a floor at the rim, and the random spread is off unless a test turns it on, so
 * results are exact numbers. Where chance matters, draws are scripted or replayed from a copy of
 * the window's generator.
 */
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/weapons/AreaEffectsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ExplosionTestFile
{
namespace
{

using KW50::str;

class ExplosionTest : public AreaEffectsTest
{
protected:
    void SetUp() override
    {
        AreaEffectsTest::SetUp();
        // The share of the damage still dealt at the rim of a blast.
        config->minExplosiveDamageLevel = 0.25f;
        // With no spread a blast deals its nominal damage, 100 by default here.
        config->damageRandomChance = 0.0f;
        config->incendiaryDamageBonusMul = 1.5f;
        // At 0 the highlight leaves out no tile of the area; the highlight test raises it.
        config->grenadeDamageAreaHighlightPersent = 0.0f;
        WriteDefinition("particles/explosion/explosion");
    }
    // Reads info, showEffect and both chances at the time of the call, so a test has to set them
    // beforehand.
    void Blast(float radius, int32_t level = 0, const char* sound = "")
    {
        CExplosion blast;
        blast.showEffect = showEffect;
        CExplosionBase::Explode(blast, level, centre, radius, nullptr, info, str(sound), fireChance,
                                smokeChance, str());
    }
    std::vector<TTileSpriteHandle> EffectSprites() const
    {
        std::vector<TTileSpriteHandle> effects;
        for (const TTileSpriteHandle& sprite : map->GetCell(0, centre.y, centre.x).sprites)
        {
            // The centre cell can hold other sprites as well, such as the crates that tests place
            // there.
            if (sprite->kind == CTileSprite::kKindEffect)
                effects.push_back(sprite);
        }
        return effects;
    }

    KW50::TPoint centre{5, 5};
    TestBlastInfo info;
    bool showEffect = false;
    int32_t fireChance = 0;
    int32_t smokeChance = 0;
};

// Distances run along the row from x = 5. The rim at 4 tiles still gets the floor, 25 of 100, and
// 5 tiles is out of reach. One level up gets half, and two levels up gets nothing.
TEST_F(ExplosionTest, ACircleBlastFallsOffToTheFloorAtItsRimAndHalvesOnTheNextLevelOnly)
{
    AddLevel();
    AddLevel();
    struct Case
    {
        int32_t x;
        int32_t level;
        int32_t damage; // -1: not hit
        int32_t stun;
    };
    // Radius 4, floor 0.25: 2 tiles away 0.25 + 0.5 x 0.75 = 0.625.
    const std::vector<Case> cases = {{7, 0, 62, 25}, {9, 0, 25, 10}, {10, 0, -1, -1},
                                     {7, 1, 31, 12}, {7, 2, -1, -1}, {5, 0, 100, 40}};
    // The window keeps plain pointers, so the units live in separate allocations that do not move
    // when this vector grows.
    std::vector<std::unique_ptr<BlastTarget>> units;
    for (const Case& c : cases)
    {
        units.push_back(std::make_unique<BlastTarget>(ICombatObject::kSideAI, c.x, 5, c.level));
        window->units.push_back(units.back().get());
    }
    // Stun falls off like damage: 40 x 0.625 = 25 at two tiles, and half of that, 12.5, one level
    // up.
    info.stun = 40;
    Blast(4.0f);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& hits = units[i]->hits;
        if (cases[i].damage < 0)
        {
            EXPECT_TRUE(hits.empty()) << cases[i].x << " " << cases[i].level;
            continue;
        }
        ASSERT_EQ(hits.size(), 1u) << cases[i].x << " " << cases[i].level;
        // Fractions are cut off, not rounded: 62.5 becomes 62, and 31.25 on the next level becomes
        // 31.
        EXPECT_EQ(hits[0].damage, cases[i].damage) << cases[i].x << " " << cases[i].level;
        EXPECT_EQ(hits[0].stun, cases[i].stun) << cases[i].x << " " << cases[i].level;
    }
    EXPECT_TRUE(window->explosionThisFrame);
}

TEST_F(ExplosionTest, DamageSpreadsByWholePercentsAndIncendiaryRaisesTerrainDamageOnly)
{
    config->damageRandomChance = 10.0f;
    struct Case
    {
        int32_t k;
        float damage;
    };
    // 21 steps of one percent from 90 to 110.
    for (const Case& c : std::vector<Case>{{0, 90.0f}, {10, 100.0f}, {20, 110.0f}, {13, 103.0f}})
    {
        // Step k stands for k - 10 percent: 13 gives 3 percent more, so 100 becomes 103.
        ASSERT_TRUE(ScriptDraws({Whole(c.k, 21)}));
        EXPECT_FLOAT_EQ(ComputeExplosionDamage(nullptr, centre, info), c.damage) << c.k;
    }

    config->damageRandomChance = 0.0f;
    // With this damage type the terrain value is multiplied by incendiaryDamageBonusMul, 100 x 1.5
    // = 150, while the value for a unit stays at 100.
    info.damageType = 3;
    EXPECT_FLOAT_EQ(ComputeExplosionDamage(nullptr, centre, info), 150.0f);
    BlastTarget unit(ICombatObject::kSideAI, 5, 5);
    EXPECT_FLOAT_EQ(ComputeExplosionUnitValues(nullptr, centre, info, &unit).damage, 100.0f);
}

TEST_F(ExplosionTest, AnAttackerBeyondTheRangeDealsTheShareOfTheRangeUnlessScalingIsOff)
{
    info.range = 8;
    // From (5, 17) to the centre at (5, 5) is 12 tiles, beyond the range of 8, so 8 / 12 of the
    // damage is left, about 66.7.
    BlastTarget thrower(ICombatObject::kSidePlayer, 5, 17);
    EXPECT_FLOAT_EQ(ComputeExplosionDamage(&thrower, centre, info), 100.0f * 8.0f / 12.0f);
    EXPECT_FLOAT_EQ(ComputeExplosionUnitValues(&thrower, centre, info, &thrower).damage,
                    100.0f * 8.0f / 12.0f);
    info.scaling = false;
    EXPECT_FLOAT_EQ(ComputeExplosionDamage(&thrower, centre, info), 100.0f);
}

TEST_F(ExplosionTest, ACircleBlastDrawsOnceForTheTerrainThenFiveTimesForEachUnitInReach)
{
    BlastTarget near(ICombatObject::kSideAI, 6, 5);
    // Six columns and four rows away, about 7.2 tiles, so outside the radius of 3; it must not
    // cost a draw.
    BlastTarget far(ICombatObject::kSideAI, 11, 9);
    BlastTarget other(ICombatObject::kSideAI, 4, 5);
    window->units = {&near, &far, &other};
    config->damageRandomChance = 10.0f;
    // A copy of the generator, from which the draws can be counted and replayed after the blast.
    const KW50::TMersenneTwister before = window->GetRandom();
    Blast(3.0f);
    EXPECT_EQ(DrawsSince(before), 1 + 5 * 2);

    // The terrain's draw comes first: the first unit's damage spread is the second draw.
    KW50::TMersenneTwister twin = before;
    // Skips the terrain's draw.
    twin.NextDouble();
    // The spread of 10 percent has 21 steps, so the draw is scaled by 21 and cut to a whole step.
    const auto k = static_cast<int32_t>(twin.NextDouble() * 21);
    const float share = ExplosionFalloff(1.0f, 3.0f);
    ASSERT_EQ(near.hits.size(), 1u);
    EXPECT_EQ(near.hits[0].damage, static_cast<int32_t>(share * (100.0f * ((k - 10) * 0.01f + 1.0f))));
}

TEST_F(ExplosionTest, NoDamageAndNoChancesLeaveTheTerrainAndTheHighlightEmpty)
{
    const TTileSpriteHandle crate = Place(MapObject(50), 0, 0, 5, 5);
    info.damage = 0;
    Blast(2.0f);
    EXPECT_EQ(crate->hitPoints, 50);
    std::vector<CGasSpreaderAlg::tTile> area;
    // With no damage and neither chance there is nothing to highlight, so the area stays empty
    // whatever the radius.
    CExplosion::GetDamageArea(area, 0, centre, 2.0f, nullptr, info, 0, 0);
    EXPECT_TRUE(area.empty());

    // A smoke chance alone is an area; the highlight keeps tiles at or above its share of the radius.
    CExplosion::GetDamageArea(area, 0, centre, 2.0f, nullptr, info, 0, 1);
    // Tiles within 2 of the centre: the centre, 4 at distance 1, 4 diagonal ones at about 1.41 and
    // 4 at distance 2.
    EXPECT_EQ(area.size(), 13u);
    config->grenadeDamageAreaHighlightPersent = 0.5f;
    CExplosion::GetDamageArea(area, 0, centre, 2.0f, nullptr, info, 0, 1);
    // Half of the radius is 1, which keeps the centre and its 4 direct neighbours and drops the
    // diagonals at about 1.41.
    EXPECT_EQ(area.size(), 5u);

    info.damage = 40;
    Blast(2.0f);
    // 50 - 40 = 10, which also shows that the blast without damage took nothing.
    EXPECT_EQ(crate->hitPoints, 10);
}

TEST_F(ExplosionTest, TheEffectShowsOnlyWhenTheAreaIsSeenAndTheDamageIsDealtEither)
{
    showEffect = true;
    const TTileSpriteHandle crate = Place(MapObject(500), 0, 0, 5, 5);
    // No tile is seen, so no sprite appears, yet the sound is queued and the crate still loses 100
    // of its 500.
    Blast(2.0f, 0, "Boom");
    EXPECT_TRUE(EffectSprites().empty());
    EXPECT_EQ(crate->hitPoints, 400);
    EXPECT_EQ(window->QueuedSounds(), (std::vector<std::string>{"QueueSound(0, Boom, 0)"}));

    // One seen tile of the area is enough; the sprite stands at the centre.
    SeeCell(7, 5);
    Blast(2.0f);
    const std::vector<TTileSpriteHandle> effects = EffectSprites();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetDepth(), map->maxBaseLayer + 102);
    EXPECT_TRUE(effects[0]->removeWhenAnimationEnds);
    // Checked apart, because two null pointers would pass the comparison below.
    ASSERT_NE(effects[0]->definition, nullptr);
    EXPECT_EQ(effects[0]->definition, spectres->Get(str("particles/explosion/explosion")));
}

TEST_F(ExplosionTest, ABlastOfRadiusZeroReachesItsCentreWithTheWholeDamageAndANegativeOneNothing)
{
    BlastTarget atCentre(ICombatObject::kSideAI, 5, 5);
    BlastTarget next(ICombatObject::kSideAI, 6, 5);
    window->units = {&atCentre, &next};
    const TTileSpriteHandle crate = Place(MapObject(500), 0, 0, 5, 5);
    // At radius 0 the distance cannot be divided by the radius; the share is 1 at the centre, and
    // the neighbour one tile away is spared.
    Blast(0.0f);
    ASSERT_EQ(atCentre.hits.size(), 1u);
    EXPECT_EQ(atCentre.hits[0].damage, 100);
    EXPECT_TRUE(next.hits.empty());
    EXPECT_EQ(crate->hitPoints, 400);
    EXPECT_FLOAT_EQ(ExplosionShare(0.0f, 0.0f), 1.0f);

    // Same hit count and hit points as after the first blast: a negative radius does not even
    // reach its centre.
    Blast(-1.0f);
    EXPECT_EQ(atCentre.hits.size(), 1u);
    EXPECT_EQ(crate->hitPoints, 400);
}

TEST_F(ExplosionTest, TheUnitPreviewUsesTheWeaponsDamageWithoutTheFloorAndHalvesTheNextLevel)
{
    AddLevel();
    tWeaponProps props;
    props.name = str("test.grenade");
    props.range = 30;
    tAmmoProps ammo;
    ammo.damage = 80;
    ammo.stunDamage = 40;
    ammo.apDamage = 20;
    props.ammos.push_back(ammo);
    // The weapon reads its values through this pointer, so props must outlive it, and the change
    // to the ammo further down takes effect without a new weapon.
    CWeapon grenade(&props);
    BlastTarget near(ICombatObject::kSideAI, 7, 5);
    BlastTarget above(ICombatObject::kSideAI, 7, 5, 1);
    // Five tiles away with a radius of 4, so it must not be listed.
    BlastTarget beyond(ICombatObject::kSideAI, 10, 5);
    for (BlastTarget* unit : {&near, &above, &beyond})
        Stand(*unit);
    std::vector<tUnitInDamageArea> listed;
    CExplosion::GetUnitsInDamageArea(listed, 0, centre, 4.0f, nullptr, grenade);
    ASSERT_EQ(listed.size(), 2u);
    // (4 - 2) / 4 of the values, and half that a level up.
    EXPECT_EQ(listed[0].unit, &near);
    // 80 x 0.5 = 40; with the floor of 0.25 that a real blast uses, the share would be 0.625 and
    // the damage 50.
    EXPECT_EQ(listed[0].damage, 40);
    EXPECT_EQ(listed[0].stun, 20);
    EXPECT_EQ(listed[0].apDamage, 10);
    EXPECT_EQ(listed[1].unit, &above);
    EXPECT_EQ(listed[1].damage, 20);

    // The ammo still has its apDamage of 20, but without damage or stun no unit is listed. The
    // call also clears the two entries left from before.
    props.ammos[0].damage = 0;
    props.ammos[0].stunDamage = 0;
    CExplosion::GetUnitsInDamageArea(listed, 0, centre, 4.0f, nullptr, grenade);
    EXPECT_TRUE(listed.empty());
}

TEST_F(ExplosionTest, ABlastSetsOffTheChargesLyingInItsReachUnlessItsDescriptionSaysNot)
{
    // A charge that notes its detonation and leaves the ground with it.
    struct NotedCharge : IItem
    {
        // The kind is what marks the item as a charge for the blast to set off.
        explicit NotedCharge(CBattleMap* onMap) : ground(onMap) { kind = kKindExplosive; }
        bool Detonate(ICombatObject* = nullptr) override
        {
            ++detonated;
            // Leaves the cell as part of going off, and reports success only if it was really
            // lying there.
            return ground->RemoveItemFromCell(KW50::TPoint(6, 5), 0, this) != nullptr;
        }
        CBattleMap* ground;
        int32_t detonated = 0;
    };
    auto* charge = new NotedCharge(map.get());
    ASSERT_TRUE(charge->PlaceOnGround(0, KW50::TPoint(6, 5)));
    info.detonate = false;
    Blast(2.0f);
    EXPECT_EQ(charge->detonated, 0);
    info.detonate = true;
    Blast(2.0f);
    EXPECT_EQ(charge->detonated, 1);
    EXPECT_TRUE(map->GetCell(0, 5, 6).items.empty());
    // Off the ground the cell no longer holds the charge, so the test frees it.
    delete charge;
}

TEST_F(ExplosionTest, AnOverdamagingBlastDestroysTheItemsOnItsTiles)
{
    auto* item = new IItem();
    item->kind = IItem::kKindWeapon;
    ASSERT_TRUE(item->PlaceOnGround(0, KW50::TPoint(6, 5)));
    info.overdamage = true;
    Blast(2.0f);
    ASSERT_EQ(window->destroyedItems.size(), 1u);
    // The destroyed item has moved into the window's list, which owns it, so the test must not
    // delete it.
    EXPECT_EQ(window->destroyedItems[0].get(), item);
    const auto& lying = map->GetCell(0, 5, 6).items;
    // The tile is not left empty: one item of another kind lies where the weapon was.
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0]->kind, IItem::kKindOther);
}

} // namespace
} // namespace ExplosionTestFile
} // namespace Skarvelans
