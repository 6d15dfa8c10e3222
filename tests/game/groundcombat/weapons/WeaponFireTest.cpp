#include "game/groundcombat/weapons/CBullet.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace
{

using KW50::TPoint;

// Attacks of the test rifle from (2, 2) at (8, 2); its projectiles fly at 1000 pixels a second.
class WeaponFireTest : public WeaponAttackTest
{
protected:
    void SetUp() override
    {
        WeaponAttackTest::SetUp();
        config->shortRangeHitBonusPerTile = 0;
        config->damageRandomChance = 0.0f;
        config->burstDelay = 0.05f;
        rifle.shotCount = 5;
        rifle.burstDelay = 2.0f;
        rifle.ammos[0].projectileSpeed = 1000;
    }
    std::vector<CBaseBullet*> Fire(CWeapon& weapon, ICombatObject& unit, bool burst)
    {
        weapon.Fire(&unit, 0, target, TPoint(target.x * 3 + 1, target.y * 3 + 1), 0, burst);
        std::vector<CBaseBullet*> made;
        for (const auto& object : weapon.lastShotProjectiles)
            made.push_back(static_cast<CBaseBullet*>(object.get()));
        return made;
    }
    // Steps the battle's objects until none is left or the frames run out.
    void RunFrames(int32_t frames = 400)
    {
        for (int32_t i = 0; i < frames && !window->objectTree->children.empty(); ++i)
            window->objectTree->Update(kFrame);
    }

    static constexpr float kFrame = 0.05f;
    TPoint target{8, 2};
    AimingCharacter shooter{ICombatObject::kSidePlayer, 2, 2};
};

TEST_F(WeaponFireTest, ABurstFiresAShotPerRoundLeftUnlessAnAlienWeaponNeverEmpties)
{
    struct Case
    {
        int32_t side;
        bool infinite;
        int32_t rounds;
        size_t projectiles;
        int32_t roundsAfter;
    };
    const Case cases[] = {
        {ICombatObject::kSidePlayer, false, 2, 2, 0},
        {ICombatObject::kSidePlayer, false, 30, 5, 25},
        {ICombatObject::kSideAI, true, 30, 5, 30},
        {ICombatObject::kSideAI, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        rifle.infiniteAlienAmmo = c.infinite;
        shooter.side = c.side;
        CWeapon weapon(&rifle);
        weapon.ammoCount = c.rounds;
        EXPECT_EQ(Fire(weapon, shooter, true).size(), c.projectiles) << c.rounds;
        EXPECT_EQ(weapon.ammoCount, c.roundsAfter) << c.rounds;
        EXPECT_EQ(weapon.firedFromTile, c.projectiles ? shooter.tile : TPoint()) << c.rounds;
        window->objectTree->ReleaseChildren();
    }
}

TEST_F(WeaponFireTest, PelletsShareOneVolleyAndBurstShotsLeaveAtTheirDelays)
{
    CWeapon weapon(&rifle);
    for (const auto& [pellets, made] : {std::pair{0, 1u}, {-2, 1u}, {8, 8u}})
    {
        rifle.ammos[0].pelletCount = pellets;
        const std::vector<CBaseBullet*> shot = Fire(weapon, shooter, false);
        ASSERT_EQ(shot.size(), made) << pellets;
        for (CBaseBullet* pellet : shot)
            EXPECT_EQ(pellet->m_volley, shot[0]->m_volley);
        EXPECT_EQ(shot[0]->m_volley != nullptr, made > 1);
        EXPECT_EQ(shot[0]->m_leader, 1);
        EXPECT_EQ(shot.back()->m_leader, made > 1 ? 0 : 1);
        window->objectTree->ReleaseChildren();
        window->volleys.clear();
    }
    rifle.ammos[0].pelletCount = 1;
    weapon.ammoCount = 3;
    const std::vector<CBaseBullet*> burst = Fire(weapon, shooter, true);
    ASSERT_EQ(burst.size(), 3u);
    for (size_t i = 0; i < burst.size(); ++i)
        EXPECT_NEAR(burst[i]->m_delay, 0.1f * static_cast<float>(i), 1e-6f) << i;
}

TEST_F(WeaponFireTest, AnEmptyClipFiresNothingAndPlaysNoEmptySoundWithoutOne)
{
    CWeapon weapon(&rifle);
    weapon.ammoCount = 0;
    EXPECT_TRUE(Fire(weapon, shooter, false).empty());
    EXPECT_EQ(window->shotInProgress, 0);
    EXPECT_TRUE(window->objectTree->children.empty());
}

TEST_F(WeaponFireTest, AShotOfWhichNothingFliesClearsTheShotFlagAtOnce)
{
    CWeapon weapon(&rifle);
    shooter.chance = 0.0f;
    Fire(weapon, shooter, false);
    EXPECT_EQ(window->shotInProgress, 0) << "no chance to hit";
    shooter.chance = 50.0f;
    weapon.ammoCount = 0;
    shooter.side = ICombatObject::kSideAI;
    rifle.infiniteAlienAmmo = true;
    rifle.shotCount = 0;
    Fire(weapon, shooter, true);
    EXPECT_EQ(window->shotInProgress, 0) << "a burst of no shots";
    tWeaponProps shield = rifle;
    shield.bulletType = kBulletTypeShield;
    CWeapon shieldWeapon(&shield);
    Fire(shieldWeapon, shooter, false);
    EXPECT_EQ(window->shotInProgress, 0) << "a shield";
    EXPECT_EQ(shieldWeapon.firedFromTile, shooter.tile);
}

TEST_F(WeaponFireTest, ABurstFliesToTheEndAndTheLastArrivalClearsTheShotFlag)
{
    AimingCharacter enemy(ICombatObject::kSideAI, target.x, target.y);
    enemy.hitPoints = 1000;
    Stand(enemy);
    shooter.chance = 100.0f;
    CWeapon weapon(&rifle);
    weapon.ammoCount = 2;
    const std::vector<CBaseBullet*> burst = Fire(weapon, shooter, true);
    ASSERT_EQ(burst.size(), 2u);
    EXPECT_EQ(window->shotInProgress, 1);
    weapon.ReleaseShot();
    EXPECT_EQ(burst[0]->m_state, CBaseBullet::kStateFlying);
    EXPECT_EQ(burst[1]->m_state, CBaseBullet::kStateWaiting);
    const KW50::TVec2 secondStart = burst[1]->m_pos;
    window->objectTree->Update(kFrame);
    EXPECT_EQ(burst[1]->m_state, CBaseBullet::kStateWaiting) << "0.1 s have not passed";
    window->objectTree->Update(kFrame);
    EXPECT_EQ(burst[1]->m_state, CBaseBullet::kStateFlying);
    EXPECT_NE(burst[1]->m_pos.x, secondStart.x) << "it moves in the frame its delay ran out";
    EXPECT_EQ(CBaseBullet::GetInFlightCount(), 2);
    RunFrames();
    EXPECT_TRUE(window->objectTree->children.empty());
    EXPECT_EQ(CBaseBullet::GetInFlightCount(), 0);
    EXPECT_EQ(window->shotInProgress, 0);
    EXPECT_EQ(enemy.hits.size(), 0u) << "bullets hit as projectiles, not as blasts";
    EXPECT_EQ(enemy.projectileHits, (std::vector<int32_t>{30, 30}));
    EXPECT_TRUE(window->volleys.empty()) << "the volley's pass ran on the last arrival";
}

TEST_F(WeaponFireTest, ARocketExplodesAtTheLastPointItTestedAndDoesNotHitItsTargetDirectly)
{
    AimingCharacter enemy(ICombatObject::kSideAI, target.x, target.y);
    enemy.hitPoints = 1000;
    Stand(enemy);
    shooter.chance = 100.0f;
    rifle.bulletType = kBulletTypeRocket;
    CWeapon launcher(&rifle);
    const std::vector<CBaseBullet*> shot = Fire(launcher, shooter, false);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0]->GetTypeId(), IGameObject::kTypeRocketBullet);
    EXPECT_TRUE(shot[0]->IsKindOf(IGameObject::kTypeBulletBase, static_cast<IGameObject**>(nullptr)));
    launcher.ReleaseShot();
    RunFrames();
    EXPECT_TRUE(enemy.projectileHits.empty());
    EXPECT_EQ(enemy.hits.size(), 1u) << "the blast at the end hits it";
    EXPECT_EQ(window->shotInProgress, 0);
}

TEST_F(WeaponFireTest, AProjectileMovesItsSpeedPerFrameAndTestsAWaypointWithinReach)
{
    CWeapon weapon(&rifle);
    auto& bullet = *Fire(weapon, shooter, false)[0];
    bullet.m_waypoints.clear();
    bullet.m_pos = KW50::TVec2(0.0f, 0.0f);
    bullet.m_endScreen = KW50::TVec2(500.0f, 0.0f);
    bullet.m_state = CBaseBullet::kStateFlying;
    tWaypoint ahead;
    ahead.screen = KW50::TVec2(30.0f, 0.0f);
    ahead.subX = 20;
    ahead.subY = 7;
    tWaypoint passedBetween;
    passedBetween.screen = KW50::TVec2(120.0f, 5.0f);
    passedBetween.subX = 21;
    passedBetween.subY = 7;
    bullet.m_waypoints = {ahead, passedBetween};
    bullet.Step(kFrame);
    EXPECT_FLOAT_EQ(bullet.m_pos.x, 50.0f);
    EXPECT_EQ(bullet.m_waypoints[0].passed, 1);
    EXPECT_EQ(bullet.m_waypoints[1].passed, 0);
    bullet.m_pos = KW50::TVec2(121.0f, 0.0f);
    bullet.Step(kFrame);
    EXPECT_EQ(bullet.m_waypoints[1].passed, 1) << "passed between two frames: the distance grew";
}

} // namespace
} // namespace Skarvelans
