/*
 * Checks what the combat window predicts for a shot or throw: the unit or tile at each possible
 * hit point with its damage and stun, the chance as a whole, and the units a blast would reach.
 * The fixture adds a sight grid to the area-effect map and places a shooter at (0, 5). Some tests
 * hand ready-made hit points to EstimateShotEffects or EstimateThrowEffects; others call
 * EstimateShot, which works from a target tile. EstimateShotChance must give the same chance as
 * EstimateShot without the list of effects.
 */
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/weapons/AreaEffectsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Skarvelans
{
namespace ShotEstimatesTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The shot estimates on the area-effect tests' open map, with a sight grid, and a shooter of the player's
// side at (0, 5).
class ShotEstimatesTest : public AreaEffectsTest
{
protected:
    void SetUp() override
    {
        AreaEffectsTest::SetUp();
        // Three sub-tiles per tile in both directions. UpdateAllTiles fills this grid from the
        // map, so it comes after the grid and its level exist.
        window->visionGrid = std::make_unique<CVisionGrid>(kMapWidth * 3, kMapHeight * 3);
        window->visionGrid->AddLevel();
        window->UpdateAllTiles();
        // The shooter throws 5 tiles.
        shooter = std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, 0, 5);
        shooter->stats.strength = 0.5f;
        // The tests lean on the resulting reach of 5 tiles: (3, 5) is 3 tiles from the shooter and
        // inside it, (11, 5) is 11 tiles away and outside.
        config->baseThrowingRangeLimit = 0.0f;
        Stand(*shooter);
    }
    void TearDown() override
    {
        window->visionGrid.reset();
        AreaEffectsTest::TearDown();
        // Freed after the base tear-down, because Stand put the shooter into the battle and its
        // objects should not outlast it there.
        shooter.reset();
    }

    // A weapon record of the bullet type with one ammunition.
    tWeaponProps& Props(int32_t bulletType, int32_t damage, int32_t stun, int32_t emp, int32_t range = 30)
    {
        auto props = std::make_unique<tWeaponProps>();
        props->name = str("test.weapon");
        props->bulletType = bulletType;
        props->range = range;
        tAmmoProps ammo;
        ammo.impactRadius = 3.0f;
        ammo.damage = damage;
        ammo.stunDamage = stun;
        ammo.empDamage = emp;
        props->ammos.push_back(ammo);
        // Weapons are made from the address of the record. Holding it through a unique_ptr keeps
        // that address fixed when a later call makes the vector grow, and the fixture owns it
        // until the test is over.
        m_props.push_back(std::move(props));
        return *m_props.back();
    }
    // The sub-tile hit point in the tile, with the weight.
    static tSightTraceStep HitPoint(int32_t x, int32_t y, float weight)
    {
        tSightTraceStep point;
        // Deliberately off the middle, which would be 3 * x + 1. Tile (3, 5) gives sub-tile (11,
        // 16), and whole division by 3 leads back to (3, 5).
        point.x = 3 * x + 2;
        point.y = 3 * y + 1;
        point.sight = weight;
        return point;
    }

    std::unique_ptr<TestCharacter> shooter;

private:
    std::vector<std::unique_ptr<tWeaponProps>> m_props;
};

TEST_F(ShotEstimatesTest, EachHitPointGivesTheUnitThereOrTheTileWithItsDamage)
{
    TestCharacter soldier(ICombatObject::kSideAI, 3, 5);
    TestCharacter robot(ICombatObject::kSideAI, 4, 5);
    robot.stats.abilities = str("Robotic");
    TestVehicle tank(ICombatObject::kSideAI, 5, 5);
    for (ICombatObject* unit : std::initializer_list<ICombatObject*>{&soldier, &robot, &tank})
        Stand(*unit);
    // EMP above the damage: only the robot that is no vehicle counts it.
    CWeapon rifle(&Props(kBulletTypeBullet, 40, 10, 60));
    // The rifle does 40 damage, 10 stun and 60 EMP. The soldier and the tank take 40, the robot
    // the larger 60, and an empty tile keeps the 40 but has no one to stun.
    const struct
    {
        TPoint tile;
        const ICombatObject* unit;
        int32_t damage;
        int32_t stun;
    } cases[] = {
        {{3, 5}, &soldier, 40, 10},
        {{4, 5}, &robot, 60, 10},
        {{5, 5}, &tank, 40, 10},
        {{6, 5}, nullptr, 40, 0},
    };
    std::vector<tSightTraceStep> points;
    for (const auto& c : cases)
        points.push_back(HitPoint(c.tile.x, c.tile.y, 0.25f));
    std::vector<CCombatWindow::tShotEffect> out;
    // The call also turns the points themselves from sub-tiles into tiles: (11, 16) comes back as
    // (3, 5), which the loop below checks beside the effects.
    window->EstimateShotEffects(shooter.get(), rifle, points, out);
    ASSERT_EQ(out.size(), std::size(cases));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ(TPoint(out[i].x, out[i].y), c.tile) << i;
        EXPECT_EQ(TPoint(points[i].x, points[i].y), c.tile) << i;
        EXPECT_EQ(out[i].unit, c.unit) << i;
        EXPECT_FLOAT_EQ(out[i].weight, 0.25f) << i;
        EXPECT_EQ(out[i].damage, c.damage) << i;
        EXPECT_EQ(out[i].stun, c.stun) << i;
    }

    // EMP below the damage leaves the robot's damage alone.
    CWeapon stunner(&Props(kBulletTypeBullet, 40, 10, 20));
    std::vector<tSightTraceStep> robotPoint{HitPoint(4, 5, 1.0f)};
    window->EstimateShotEffects(shooter.get(), stunner, robotPoint, out);
    // The effects are appended to what the list already holds, so the four from the first call are
    // still there and the new one is the last.
    ASSERT_EQ(out.size(), std::size(cases) + 1);
    EXPECT_EQ(out.back().damage, 40);
}

TEST_F(ShotEstimatesTest, AThrowEstimateIsTruncatedOnlyInTheRecord)
{
    TestCharacter soldier(ICombatObject::kSideAI, 8, 5);
    Stand(soldier);
    // Eight tiles away with a range of 6: three quarters of 50 and of 10.
    CWeapon grenade(&Props(kBulletTypeGrenade, 50, 10, 0, 6));
    std::vector<tSightTraceStep> points{HitPoint(8, 5, 1.0f), HitPoint(8, 4, 0.5f)};
    std::vector<CCombatWindow::tShotEffect> out;
    window->EstimateThrowEffects(shooter.get(), grenade, points, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].unit, &soldier);
    // The range of 6 over a distance of 8 leaves 37.5 damage and 7.5 stun, which are cut down to
    // 37 and 7, not rounded up.
    EXPECT_EQ(out[0].damage, 37);
    EXPECT_EQ(out[0].stun, 7);
    EXPECT_EQ(out[1].unit, nullptr);
    EXPECT_EQ(out[1].damage, 37);
    EXPECT_EQ(out[1].stun, 0);
}

TEST_F(ShotEstimatesTest, AThrowBeyondASoldiersReachIsNotEstimatedButAVehiclesIs)
{
    CWeapon grenade(&Props(kBulletTypeGrenade, 50, 0, 0));
    const TPoint far(11, 5);
    ASSERT_TRUE(shooter->IsBeyondThrowRange(far, &grenade));
    // Starts with one stale entry, so the empty list after the refused throw shows that
    // EstimateShot clears it, unlike EstimateShotEffects, which appends.
    std::vector<CCombatWindow::tShotEffect> out(1);
    EXPECT_EQ(window->EstimateShot(grenade, shooter.get(), 0, far, false, 0, out), 0.0f);
    EXPECT_TRUE(out.empty());

    // Within reach the throw is traced and estimated.
    const TPoint near(3, 5);
    EXPECT_GT(window->EstimateShot(grenade, shooter.get(), 0, near, false, 0, out), 0.0f);
    EXPECT_FALSE(out.empty());

    // The vehicle stands on the shooter's tile and throws the same grenade at the same far tile,
    // so the kind of unit is what makes the difference.
    TestVehicle launcher(ICombatObject::kSidePlayer, 0, 5);
    window->EstimateShot(grenade, &launcher, 0, far, false, 0, out);
    EXPECT_FALSE(out.empty());
}

// Compares the two functions for shots and throws, within reach and beyond it. The comparison is
// exact, so both have to arrive at the same float and not merely a close one.
TEST_F(ShotEstimatesTest, TheChanceAloneIsTheEstimatesChance)
{
    TestCharacter between(ICombatObject::kSideAI, 3, 5);
    TestCharacter target(ICombatObject::kSideAI, 6, 5);
    Stand(between);
    Stand(target);
    tWeaponProps& rifleProps = Props(kBulletTypeBullet, 40, 10, 0);
    rifleProps.singleShotSets.push_back({10, 80});
    CWeapon rifle(&rifleProps);
    CWeapon grenade(&Props(kBulletTypeGrenade, 50, 0, 0));
    TestVehicle launcher(ICombatObject::kSidePlayer, 0, 5);
    const struct
    {
        const char* name;
        ICombatObject* from;
        CWeapon* weapon;
        TPoint tile;
    } cases[] = {
        {"a shot past a unit at another", shooter.get(), &rifle, {6, 5}},
        {"a shot at an empty tile", shooter.get(), &rifle, {3, 2}},
        {"a throw within reach", shooter.get(), &grenade, {3, 5}},
        {"a throw beyond a soldier's reach", shooter.get(), &grenade, {11, 5}},
        {"a vehicle's far throw", &launcher, &grenade, {11, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CCombatWindow::tShotEffect> out;
        const float chance = window->EstimateShot(*c.weapon, c.from, 0, c.tile, false, 0, out);
        // EstimateShotChance takes the smoke penalty from its caller, while EstimateShot has no
        // such argument. Passing the unit's own answer puts both on the same footing.
        EXPECT_EQ(window->EstimateShotChance(*c.weapon, c.from, 0, c.tile, false, 0,
                                             c.from->HasSmokeAccuracyPenalty()),
                  chance);
    }
    // The cases compare real chances, and a throw's with the places it may end worked out.
    std::vector<CCombatWindow::tShotEffect> out;
    EXPECT_GT(window->EstimateShot(rifle, shooter.get(), 0, {6, 5}, false, 0, out), 0.0f);
    EXPECT_GT(window->EstimateShot(grenade, shooter.get(), 0, {3, 5}, false, 0, out), 0.0f);
    EXPECT_FALSE(out.empty());
}

TEST_F(ShotEstimatesTest, OnlyBlastAndSpreadingWeaponsHaveAreaTargets)
{
    // One tile from the blast at (5, 5) and so inside the radius of 3 that Props sets. The shooter
    // at (0, 5) is 5 tiles away, which is why one target is expected and not two.
    BlastTarget near(ICombatObject::kSideAI, 6, 5);
    Stand(near);
    const struct
    {
        int32_t bulletType;
        bool reaches;
    } cases[] = {
        {kBulletTypeGrenade, true}, {kBulletTypeGasGrenade, true}, {kBulletTypeExplosiveCharge, true},
        {kBulletTypeRocket, true},  {kBulletTypeBullet, false},    {kBulletTypeFlamethrower, false},
        {kBulletTypeMelee, false},  {kBulletTypeFlare, false},
    };
    for (const auto& c : cases)
    {
        CWeapon weapon(&Props(c.bulletType, 60, 0, 0));
        // The stale entry must be gone for weapons without area targets, and replaced by the real
        // one for the others.
        std::vector<tUnitInDamageArea> out(1);
        window->GatherAreaTargets(out, weapon, shooter.get(), 0, TPoint(5, 5));
        ASSERT_EQ(out.size(), c.reaches ? 1u : 0u) << c.bulletType;
        if (c.reaches)
        {
            EXPECT_EQ(out[0].unit, &near) << c.bulletType;
        }
    }
}

} // namespace
} // namespace ShotEstimatesTestFile
} // namespace Skarvelans
