/*
 * Fires a test rifle inside a small battle and checks what leaves the barrel, how it flies and
 * what it strikes. A test sets up the weapon record, shooter and targets, calls Fire to get the
 * projectiles, and often alters one before ReleaseShot lets the shot go. Stepping the battle's
 * object tree then moves the projectiles until they arrive and leave it. Some tests skip the
 * flight and call a single step such as Impact or FlyAndHitTest directly. The battle window
 * carries the shared state: the object tree, the units, the volleys and the flag of a shot in
 * progress.
 */
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CBullet.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace WeaponFireTestFile
{
namespace
{

using KW50::TPoint;

// Attacks of the test rifle from (2, 2) at (8, 2); its projectiles fly at 1000 pixels a second.
class WeaponFireTest : public WeaponAttackTest
{
protected:
    // These values are set after the base's set-up, so nothing there overwrites them. With no
    // random share in the damage, a hit of the rifle is exactly 30, the number the tests below
    // count on.
    void SetUp() override
    {
        WeaponAttackTest::SetUp();
        config->shortRangeHitBonusPerTile = 0;
        config->damageRandomChance = 0.0f;
        // The delay between burst shots is this value times the weapon's own: 0.05 * 2.0 = 0.1
        // seconds, which is two frames of kFrame.
        config->burstDelay = 0.05f;
        rifle.shotCount = 5;
        rifle.burstDelay = 2.0f;
        rifle.ammos[0].projectileSpeed = 1000;
    }
    // Aims at the middle of the target tile. A tile is three sub-cells wide and high, so tile (8,
    // 2) gives the sub-cell (25, 7).
    std::vector<CBaseBullet*> Fire(CWeapon& weapon, ICombatObject& unit, bool burst)
    {
        return Fire(weapon, unit, burst, TPoint(target.x * 3 + 1, target.y * 3 + 1));
    }
    // Returns plain pointers for the tests to poke at. They stay valid because the shared pointers
    // go into kept as well, even after the object tree has dropped the projectiles. The list is
    // empty when nothing was fired, so callers that take element 0 need a weapon that does fire.
    std::vector<CBaseBullet*> Fire(CWeapon& weapon, ICombatObject& unit, bool burst, const TPoint& aim)
    {
        weapon.Fire(&unit, 0, target, aim, 0, burst);
        std::vector<CBaseBullet*> made;
        for (const auto& object : weapon.lastShotProjectiles)
        {
            made.push_back(static_cast<CBaseBullet*>(object.get()));
            kept.push_back(object);
        }
        return made;
    }
    // Steps the battle's objects until none is left or the frames run out.
    void RunFrames(int32_t frames = 400)
    {
        // The limit of 400 frames, 20 seconds of flight, keeps a projectile that never arrives
        // from hanging the test; the checks after the call then fail instead.
        for (int32_t i = 0; i < frames && !window->objectTree->children.empty(); ++i)
            window->objectTree->Update(kFrame);
    }

    // The projectiles are let go first, while the battle that the base fixture set up is still
    // there.
    void TearDown() override
    {
        kept.clear();
        WeaponAttackTest::TearDown();
    }

    // At 1000 pixels a second, one frame of 0.05 seconds moves a projectile 50 pixels.
    static constexpr float kFrame = 0.05f;
    // The projectiles fired, kept for the test after the battle lets them go.
    std::vector<std::shared_ptr<IGameObject>> kept;
    TPoint target{8, 2};
    AimingCharacter shooter{ICombatObject::kSidePlayer, 2, 2};
};

// The number of shots is the smaller of the record's shot count, 5, and the rounds left: 2 rounds
// give 2 projectiles, 30 give 5 and leave 25. The alien with endless ammunition also fires 5 but
// still has 30 afterwards.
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
        // The weapon reads its record through the pointer it is given, so the record has to be set
        // for the case and has to outlive the weapon.
        rifle.infiniteAlienAmmo = c.infinite;
        shooter.side = c.side;
        CWeapon weapon(&rifle);
        weapon.ammoCount = c.rounds;
        EXPECT_EQ(Fire(weapon, shooter, true).size(), c.projectiles) << c.rounds;
        EXPECT_EQ(weapon.ammoCount, c.roundsAfter) << c.rounds;
        // A weapon that fired nothing keeps the default point here, so the tile is written only
        // once a shot really leaves.
        EXPECT_EQ(weapon.firedFromTile, c.projectiles ? shooter.tile : TPoint()) << c.rounds;
        // The projectiles were never released to fly, so they are dropped by hand before the next
        // case.
        window->objectTree->ReleaseChildren();
    }
}

// A pellet count of 0 or less still fires one projectile. Only a shot of several pellets gets a
// volley, which they all share, and just its first pellet is the leader; a lone projectile leads
// itself and has no volley.
TEST_F(WeaponFireTest, PelletsShareOneVolleyAndBurstShotsLeaveAtTheirDelays)
{
    CWeapon weapon(&rifle);
    for (const auto& [pellets, made] : {std::pair{0, 1u}, {-2, 1u}, {8, 8u}})
    {
        // Changing the record after the weapon was built takes effect, because the weapon looks
        // the count up when it fires.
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
    // Three rounds cut the burst of five down to three shots, whose delays are 0, 0.1 and 0.2
    // seconds.
    weapon.ammoCount = 3;
    const std::vector<CBaseBullet*> burst = Fire(weapon, shooter, true);
    ASSERT_EQ(burst.size(), 3u);
    for (size_t i = 0; i < burst.size(); ++i)
        EXPECT_NEAR(burst[i]->m_delay, 0.1f * static_cast<float>(i), 1e-6f) << i;
}

// With no rounds the call must leave no trace: no projectile, no object in the tree and no shot
// flag that would have to be cleared later.
TEST_F(WeaponFireTest, AnEmptyClipFiresNothingAndPlaysNoEmptySoundWithoutOne)
{
    CWeapon weapon(&rifle);
    weapon.ammoCount = 0;
    EXPECT_TRUE(Fire(weapon, shooter, false).empty());
    EXPECT_EQ(window->shotInProgress, 0);
    EXPECT_TRUE(window->objectTree->children.empty());
}

// The shot flag is otherwise cleared by the last projectile to arrive. When no projectile is made
// there is no arrival, so Fire itself has to leave the flag at 0, here on three different ways
// out.
TEST_F(WeaponFireTest, AShotOfWhichNothingFliesClearsTheShotFlagAtOnce)
{
    CWeapon weapon(&rifle);
    shooter.chance = 0.0f;
    Fire(weapon, shooter, false);
    EXPECT_EQ(window->shotInProgress, 0) << "no chance to hit";
    shooter.chance = 50.0f;
    // An empty clip together with endless alien ammunition gets the weapon past the check for
    // rounds, so it is the shot count of 0 that ends this burst.
    weapon.ammoCount = 0;
    shooter.side = ICombatObject::kSideAI;
    rifle.infiniteAlienAmmo = true;
    rifle.shotCount = 0;
    Fire(weapon, shooter, true);
    EXPECT_EQ(window->shotInProgress, 0) << "a burst of no shots";
    // The copy takes over the endless ammunition set above, and the shooter is still an alien, so
    // the shield does not fail for want of rounds. It counts as fired all the same: its tile is
    // recorded.
    tWeaponProps shield = rifle;
    shield.bulletType = kBulletTypeShield;
    CWeapon shieldWeapon(&shield);
    Fire(shieldWeapon, shooter, false);
    EXPECT_EQ(window->shotInProgress, 0) << "a shield";
    EXPECT_EQ(shieldWeapon.firedFromTile, shooter.tile);
}

// Follows a burst of two through its states: the first shot flies at release, while the second
// waits out its 0.1 seconds. The flag must stay set until both are down, not just the first.
TEST_F(WeaponFireTest, ABurstFliesToTheEndAndTheLastArrivalClearsTheShotFlag)
{
    AimingCharacter enemy(ICombatObject::kSideAI, target.x, target.y);
    // With 1000 hit points the enemy outlives the first hit of 30, so the second bullet still
    // finds it standing.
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
    // After this frame 0.05 of the 0.1 seconds are left; the next one uses up the rest.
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

// Hits by a projectile and hits by a blast are noted in two separate lists of the target, which is
// how the test tells a direct hit from the explosion. The unit aimed at must show one blast and no
// projectile hit.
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

// Drives a single step over a made-up line, so that each distance is known. A waypoint counts as
// passed when the projectile is near enough to it, or when a step takes the projectile away from
// it again.
TEST_F(WeaponFireTest, AProjectileMovesItsSpeedPerFrameAndTestsAWaypointWithinReach)
{
    CWeapon weapon(&rifle);
    auto& bullet = *Fire(weapon, shooter, false)[0];
    // The real path and positions are overwritten and the state is set to flying by hand, because
    // ReleaseShot is not called here.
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
    // The step goes from 0 to 50. The first waypoint at 30 is then 20 pixels away and counts; the
    // second is still about 70 away and does not.
    bullet.Step(kFrame);
    EXPECT_FLOAT_EQ(bullet.m_pos.x, 50.0f);
    EXPECT_EQ(bullet.m_waypoints[0].passed, 1);
    EXPECT_EQ(bullet.m_waypoints[1].passed, 0);
    // Starting at 121, the step ends at 171: the distance to the second waypoint grows from about
    // 5 pixels to about 51, more than one frame's move.
    bullet.m_pos = KW50::TVec2(121.0f, 0.0f);
    bullet.Step(kFrame);
    EXPECT_EQ(bullet.m_waypoints[1].passed, 1) << "passed between two frames: the distance grew";
}

// Shots that cannot miss (the chance is ten times any roll) from (2, 2) along row 2 toward (8, 2).
class BulletFlightTest : public WeaponFireTest
{
protected:
    void SetUp() override
    {
        WeaponFireTest::SetUp();
        shooter.chance = 1000.0f;
    }
    // The units are locals of the test bodies and already gone at this point, so the list is
    // emptied before the base tear-down runs.
    void TearDown() override
    {
        window->units.clear();
        WeaponFireTest::TearDown();
    }
    // A single shot, released and flown to its end.
    CBaseBullet& FlyShot(CWeapon& weapon, const TPoint& aim)
    {
        // The reference stays good after the flight because Fire has put the projectile into kept.
        CBaseBullet& shot = *Fire(weapon, shooter, false, aim)[0];
        weapon.ReleaseShot();
        RunFrames();
        return shot;
    }
    // A single shot, released and not yet moved.
    CBaseBullet& Shot(CWeapon& weapon)
    {
        CBaseBullet& shot = *Fire(weapon, shooter, false)[0];
        weapon.ReleaseShot();
        return shot;
    }
    static int32_t Sum(const std::vector<int32_t>& values)
    {
        int32_t sum = 0;
        for (int32_t value : values)
            sum += value;
        return sum;
    }
    // The middle sub-cell of a tile: (5, 2) gives (16, 7).
    static TPoint Middle(const TPoint& tile) { return TPoint(tile.x * 3 + 1, tile.y * 3 + 1); }
};

// The path crosses the sub-cells 15, 16 and 17 of the missed unit's tile. The unit must take no
// damage and show its label only once, and the shot must still reach the unit behind it.
TEST_F(BulletFlightTest, AMissedUnitShowsMissOnceAndTheShotFliesOnBeyondIt)
{
    AimingCharacter missed(ICombatObject::kSideAI, 5, 2);
    AimingCharacter behind(ICombatObject::kSideAI, target.x, target.y);
    behind.hitPoints = 1000;
    Stand(missed);
    Stand(behind);
    // It stands in the open: on a floor, no wall over it.
    Place(MapObject(100), 0, 0, 5, 2);
    CWeapon weapon(&rifle);
    CBaseBullet& shot = *Fire(weapon, shooter, false)[0];
    // Has to be set between firing and release, before the projectile tests its first path point.
    shot.m_missedUnit = &missed;
    weapon.ReleaseShot();
    RunFrames();
    EXPECT_TRUE(missed.projectileHits.empty());
    // One floating label (its text comes from the string table, which this test has not loaded).
    EXPECT_EQ(missed.floatingTexts.size(), 1u) << "once, though it crosses three path points";
    EXPECT_EQ(behind.projectileHits, std::vector<int32_t>{30}) << "the shot went on to its end";
}

// A tile's wall covers only some of its sub-cells, depending on its orientation. Where it covers
// the end of the shot, the wall takes the 30 points and drops from 100 to 70 while the unit is
// spared; otherwise the unit is hit and the wall stays at 100.
TEST_F(BulletFlightTest, ARaisedWallOverTheEndSubCellTakesTheHitInsteadOfTheUnit)
{
    // The aim is the top middle sub-cell of the target's tile; a wall along the top covers it, one along
    // the bottom does not.
    const struct
    {
        int32_t orientation;
        size_t unitHits;
        int32_t wallHitPoints;
    } cases[] = {{3, 0, 70}, {1, 1, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        AimingCharacter enemy(ICombatObject::kSideAI, target.x, target.y);
        enemy.hitPoints = 1000;
        Stand(enemy);
        const TTileSpriteHandle wall = PlaceHigh(MapObject(100, c.orientation), target.x, target.y);
        CWeapon weapon(&rifle);
        // Row 2 * 3 = 6 is the top row of sub-cells in the tile, not the middle one the other
        // tests aim at.
        FlyShot(weapon, TPoint(target.x * 3 + 1, target.y * 3));
        EXPECT_EQ(enemy.projectileHits.size(), c.unitHits);
        EXPECT_EQ(wall->hitPoints, c.wallHitPoints);
        map->RemoveSpriteFromCells(true, wall);
        // The enemy ends with this pass of the loop, so neither the cell nor the unit list may go
        // on pointing to it.
        GridCell(target.x, target.y).occupant = nullptr;
        window->units.clear();
    }
}

// The shot meets no unit and no object. It must still arrive exactly on its end point, clear the
// flag and leave one effect on the target tile.
TEST_F(BulletFlightTest, AShotAtAnEmptyFloorOnLevelZeroArrivesWithOneSparkAtItsEnd)
{
    // An impact effect is shown only for a flight the player can see, so the whole map is made
    // visible first.
    SeeAll();
    WriteDefinition("projectiles/tracer");
    WriteDefinition("impacts/spark");
    rifle.ammos[0].projectileSpectre = "projectiles/tracer";
    rifle.ammos[0].impactSpectre = "impacts/spark";
    CWeapon weapon(&rifle);
    CBaseBullet& shot = FlyShot(weapon, Middle(target));
    EXPECT_EQ(shot.m_state, CBaseBullet::kStateArrived);
    EXPECT_EQ(shot.m_pos.x, shot.m_endScreen.x);
    EXPECT_EQ(shot.m_pos.y, shot.m_endScreen.y);
    EXPECT_EQ(window->shotInProgress, 0);
    int32_t sparks = 0;
    // The whole row is searched, so that a spark left on a tile along the way would be counted
    // too.
    for (int32_t x = 0; x < kMapWidth; ++x)
    {
        for (const TTileSpriteHandle& sprite : map->GetCell(0, target.y, x).sprites)
        {
            if (sprite->kind != CTileSprite::kKindEffect)
                continue;
            ++sparks;
            EXPECT_EQ(sprite->tile, target);
            // The effect outlives the projectile and is taken off the map when its own animation
            // ends.
            EXPECT_EQ(sprite->removeWhenAnimationEnds, 1);
        }
    }
    EXPECT_EQ(sparks, 1) << "the empty floor the shot flew over shows none";
}

TEST_F(BulletFlightTest, IncendiaryDamageGrowsAgainAtEveryTerrainHit)
{
    // Kept as the game has always played: each object struck multiplies the damage left once more.
    config->incendiaryDamageBonusMul = 1.5f;
    rifle.ammos[0].damageType = kDamageIncendiary;
    PlaceHigh(MapObject(1000), 5, 2);
    CWeapon weapon(&rifle);
    CBaseBullet& shot = Shot(weapon);
    ASSERT_EQ(shot.m_damage, 30);
    // Each call strikes the same object once: 30 * 1.5 = 45, then 45 * 1.5 = 67.5, cut to 67. The
    // object starts with 1000 hit points, so it is still there for the second call.
    shot.FlyAndHitTest(0, Middle(TPoint(5, 2)), 0, true);
    EXPECT_EQ(shot.m_damage, 45);
    shot.FlyAndHitTest(0, Middle(TPoint(5, 2)), 0, true);
    EXPECT_EQ(shot.m_damage, 67);
}

// A rocket does hit a unit it flies over, once for the whole tile although it crosses three
// sub-cells, and is not stopped by it. The unit it was aimed at gets only the blast.
TEST_F(BulletFlightTest, ARocketOverAUnitsTileHitsItOnceAndFliesOnToExplodeAtItsEnd)
{
    rifle.bulletType = kBulletTypeRocket;
    AimingCharacter over(ICombatObject::kSideAI, 5, 2);
    AimingCharacter aimedAt(ICombatObject::kSideAI, target.x, target.y);
    over.hitPoints = 1000;
    aimedAt.hitPoints = 1000;
    Stand(over);
    Stand(aimedAt);
    CWeapon launcher(&rifle);
    FlyShot(launcher, Middle(target));
    EXPECT_EQ(over.projectileHits, std::vector<int32_t>{30});
    EXPECT_TRUE(aimedAt.projectileHits.empty());
    EXPECT_EQ(aimedAt.hits.size(), 1u) << "the blast at the end";
}

// The damage is a budget from which each unit takes no more than its hit points. In the first case
// 30 - 10 - 8 leaves 12 for the last unit; in the second 20 and then the remaining 10 use it up,
// and the shot ends at the second unit.
TEST_F(BulletFlightTest, AHypervelocityBulletPassesUnitsUntilItsBudgetIsSpent)
{
    rifle.ammos[0].isHypervelocity = true;
    const struct
    {
        int32_t firstHp, secondHp;
        int32_t first, second, last;
        bool reachesEnd;
    } cases[] = {{10, 8, 10, 8, 12, true}, {20, 20, 20, 10, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firstHp);
        AimingCharacter first(ICombatObject::kSideAI, 4, 2);
        AimingCharacter second(ICombatObject::kSideAI, 6, 2);
        AimingCharacter last(ICombatObject::kSideAI, target.x, target.y);
        first.hitPoints = c.firstHp;
        second.hitPoints = c.secondHp;
        last.hitPoints = 100;
        for (AimingCharacter* unit : {&first, &second, &last})
            Stand(*unit);
        CWeapon weapon(&rifle);
        CBaseBullet& shot = *Fire(weapon, shooter, false)[0];
        EXPECT_EQ(shot.m_hyperDamage, 30) << "the budget is the damage rolled at launch";
        weapon.ReleaseShot();
        RunFrames();
        EXPECT_EQ(Sum(first.projectileHits), c.first);
        EXPECT_EQ(Sum(second.projectileHits), c.second);
        EXPECT_EQ(Sum(last.projectileHits), c.last);
        // An exact comparison works because a shot that gets to its end is placed on the end point
        // itself. A spent one also counts as arrived, but short of that point.
        EXPECT_EQ(shot.m_pos.x == shot.m_endScreen.x, c.reachesEnd);
        EXPECT_EQ(shot.m_state, CBaseBullet::kStateArrived);
        for (AimingCharacter* unit : {&first, &second, &last})
            GridCell(unit->tile.x, unit->tile.y).occupant = nullptr;
        window->units.clear();
    }
}

// A vehicle that notes the damage of each projectile hit.
class HitVehicle : public TestVehicle
{
public:
    using TestVehicle::TestVehicle;
    // Only writes the damage down and does not pass it on to TestVehicle, so the hit points stay
    // as the test set them.
    void OnProjectileHit(ICombatObject*, const tWeaponProps*, int32_t, int32_t damage, int32_t) override
    {
        dealt.push_back(damage);
    }
    std::vector<int32_t> dealt;
};

// The budget spent on a vehicle is its hit points plus the armour of the side struck, less the
// ammunition's mitigation. A vehicle that is down adds no armour.
TEST_F(BulletFlightTest, AHypervelocityHitOnAVehicleAddsTheArmourOfTheSideStruckLessMitigation)
{
    rifle.ammos[0].isHypervelocity = true;
    rifle.ammos[0].mitigation = 2;
    // The shooter stands due west of the vehicle: facing west shows it the front, east the rear.
    const struct
    {
        int32_t facing;
        bool down;
        // Front: 10 + 6 - 2 = 14. Side: 10 + 3 - 2 = 11. Rear: armour 1 less mitigation 2 would be
        // negative and counts as 0, so 10 stays 10.
        int32_t dealt;
    } cases[] = {{7, false, 10 + 6 - 2}, {1, false, 10 + 3 - 2}, {3, false, 10}, {7, true, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.facing);
        HitVehicle vehicle(ICombatObject::kSideAI, target.x, target.y);
        vehicle.hitPoints = 10;
        vehicle.facing = c.facing;
        vehicle.state = c.down ? ICombatObject::kStateDown : ICombatObject::kStateIdle;
        vehicle.plating.front[kDamageKinetic] = 6;
        vehicle.plating.side[kDamageKinetic] = 3;
        vehicle.plating.rear[kDamageKinetic] = 1;
        CWeapon weapon(&rifle);
        CBaseBullet& shot = Shot(weapon);
        // The budget is set by hand and Impact called directly, so no flight and no earlier hit
        // can change the sum; after a front hit 30 - 14 = 16 is left.
        shot.m_hyperDamage = 30;
        shot.Impact(&vehicle, 0);
        EXPECT_EQ(vehicle.dealt, std::vector<int32_t>{c.dealt});
        EXPECT_EQ(shot.m_hyperDamage, 30 - c.dealt);
        window->objectTree->ReleaseChildren();
    }
}

// The flag sits on the cell of the vision grid, not on the object. With it set the whole budget
// goes at the hit; without it some must be left.
TEST_F(BulletFlightTest, AnObjectThatStopsHypervelocityShotsEndsTheBudget)
{
    rifle.ammos[0].isHypervelocity = true;
    PlaceHigh(MapObject(1), 5, 2);
    for (const bool stops : {false, true})
    {
        CWeapon weapon(&rifle);
        CBaseBullet& shot = Shot(weapon);
        const TPoint point = Middle(TPoint(5, 2));
        // The vision grid is addressed in sub-cells, so the point (16, 7) is used and not the tile
        // (5, 2).
        window->visionGrid->Cell(0, point.x, point.y).stopsHypervelocity = stops ? 1 : 0;
        shot.m_hyperDamage = 30;
        shot.FlyAndHitTest(0, point, 0, true);
        EXPECT_EQ(shot.m_hyperDamage == 0, stops) << shot.m_hyperDamage;
        window->objectTree->ReleaseChildren();
    }
}

// Ties a single hit to the building: the shot destroys the wall, the interior then has no
// structural wall left on level 1, and that level goes while the ground level stays.
TEST_F(BulletFlightTest, AShotThatBringsDownTheLastStructuralWallOfALevelCollapsesIt)
{
    // A one-tile building of two levels at (5, 2); the upper level rests on one structural wall there.
    AddLevel();
    // The map and the vision grid keep their levels separately, and both need the second one
    // before anything is placed or fired there.
    window->visionGrid->AddLevel();
    const TPoint building(5, 2);
    constexpr int32_t kBuilding = 7;
    CSpectre* floor = Definition(1, 1);
    for (int32_t level = 0; level < 2; ++level)
    {
        map->SetInterior(level, building.y, building.x, kBuilding);
        Place(floor, map->maxBaseLayer, level, building.x, building.y);
    }
    CSpectre* wallDefinition = Definition(1, 1, 0, 0.5f, {{"default", 10}, {"damaged", 5}, {"destroyed", 0}});
    // Only the standing states are marked, so the wall stops counting as structural once it is
    // destroyed. GetState hands out a const state, hence the cast.
    for (const char* standing : {"default", "damaged"})
        const_cast<tSpectreState*>(wallDefinition->GetState(KW50::str(standing)))->isCollapsibleTile = true;
    const TTileSpriteHandle wall = PlaceHigh(wallDefinition, building.x, building.y, 1);
    CInteriorArea* area = map->FindInterior(kBuilding);
    ASSERT_NE(area, nullptr);
    // The count has to be taken after the wall is in place with its states marked, or the level
    // would have no wall to lose.
    area->RecountStructuralWalls();

    shooter.level = 1;
    CWeapon weapon(&rifle);
    // Called on the weapon itself, since the Fire helper always shoots on level 0. The 30 points
    // of damage are more than the wall's 10, so one shot is enough.
    weapon.Fire(&shooter, 1, building, Middle(building), 0, false);
    weapon.ReleaseShot();
    RunFrames();
    EXPECT_EQ(wall->hitPoints, 0);
    EXPECT_FALSE(area->HasLevel(1));
    EXPECT_TRUE(area->HasLevel(0));
}

// A seen flight has two sprites, the projectile and one depth below it the shadow, both hidden or
// shown and moved with the shot. The shadow is turned the same way but drawn at 0.33 of the size.
TEST_F(BulletFlightTest, AVisibleFlightShowsItsSpriteTurnedTowardTheEndAndRaisesItAsItGoes)
{
    SeeAll();
    WriteDefinition("projectiles/tracer");
    WriteDefinition("projectiles/shadow");
    rifle.ammos[0].projectileSpectre = "projectiles/tracer";
    CWeapon weapon(&rifle);
    CBaseBullet& shot = Shot(weapon);
    ASSERT_TRUE(shot.m_sprite);
    ASSERT_TRUE(shot.m_shadow);
    EXPECT_EQ(shot.m_sprite->kind, 1);
    EXPECT_EQ(shot.m_sprite->GetDepth(), map->maxBaseLayer + 3);
    EXPECT_TRUE(shot.m_sprite->IsVisible());
    EXPECT_EQ(shot.m_shadow->kind, 5);
    EXPECT_EQ(shot.m_shadow->GetDepth(), map->maxBaseLayer + 2);
    EXPECT_FALSE(shot.m_shadow->IsVisible());
    EXPECT_EQ(shot.m_launchHeight, -50);
    const float angle = std::atan2(shot.m_endScreen.y - shot.m_pos.y, shot.m_endScreen.x - shot.m_pos.x);
    // The first row of the matrix is (cos, sin) of the angle from the start to the end point, so
    // the picture points along the flight.
    EXPECT_NEAR(shot.m_sprite->spec.transform.row[0].x, std::cos(angle), 1e-5f);
    EXPECT_NEAR(shot.m_sprite->spec.transform.row[0].y, std::sin(angle), 1e-5f);
    EXPECT_NEAR(shot.m_shadow->spec.transform.row[0].x, 0.33f * std::cos(angle), 1e-5f);

    // The height runs evenly from the launch height to this one: -50 at the start, -35 halfway,
    // -20 at the end.
    shot.m_impactHeight = -20;
    const KW50::TVec2 start = shot.m_pos;
    const float length = std::hypot(shot.m_endScreen.x - start.x, shot.m_endScreen.y - start.y);
    window->objectTree->Update(kFrame);
    window->objectTree->Update(kFrame);
    // Halfway through the second frame's start: the height offset is taken before the move.
    const float progress = 50.0f / length;
    EXPECT_EQ(shot.m_sprite->drawOffset.y, static_cast<int32_t>(-50.0f - (-50.0f + 20.0f) * progress));
    EXPECT_EQ(shot.m_sprite->screenPos.x, shot.m_pos.x);
    EXPECT_EQ(shot.m_shadow->screenPos.x, shot.m_pos.x);
    RunFrames();
    EXPECT_TRUE(map->GetCell(0, target.y, target.x).sprites.empty())
        << "both sprites left the map at arrival";
    shooter.isKneeling = 1;
    EXPECT_EQ(Shot(weapon).m_launchHeight, -30) << "a kneeling shooter's muzzle is lower";
}

// Flight that the player cannot see gets no sprites at all, so the first shot has to be fired
// before SeeAll. A seen one has them from the start, but they stay hidden until the set distance
// is flown.
TEST_F(BulletFlightTest, SpritesHideUntilTheShotIsFarEnoughAndAnUnseenFlightHasNone)
{
    WriteDefinition("projectiles/tracer");
    WriteDefinition("projectiles/shadow");
    rifle.ammos[0].projectileSpectre = "projectiles/tracer";
    CWeapon weapon(&rifle);
    EXPECT_FALSE(Shot(weapon).m_sprite) << "the player sees nothing of the line";
    window->objectTree->ReleaseChildren();

    SeeAll();
    // Lies between the first frame's 50 pixels and the second frame's 100, so the change falls
    // exactly in the second frame.
    rifle.ammos[0].showAfterDistance = 60.0f;
    CBaseBullet& shot = Shot(weapon);
    ASSERT_TRUE(shot.m_sprite);
    EXPECT_FALSE(shot.m_sprite->IsVisible());
    window->objectTree->Update(kFrame);
    EXPECT_FALSE(shot.m_sprite->IsVisible()) << "50 pixels out";
    window->objectTree->Update(kFrame);
    EXPECT_TRUE(shot.m_sprite->IsVisible()) << "100 pixels out";
    EXPECT_TRUE(shot.m_shadow->IsVisible());
}

// Calls the effect directly at tile (5, 2) without flying there. Only a seen flight with a named
// definition may leave an effect sprite.
TEST_F(BulletFlightTest, TheImpactEffectNeedsASeenFlightAndADefinitionName)
{
    WriteDefinition("projectiles/tracer");
    WriteDefinition("impacts/spark");
    rifle.ammos[0].projectileSpectre = "projectiles/tracer";
    const struct
    {
        bool seen;
        const char* effect;
        bool shown;
    } cases[] = {{true, "impacts/spark", true}, {false, "impacts/spark", false}, {true, "", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.effect);
        SeeAll();
        if (!c.seen)
            SeeCell(target.x, target.y, false);
        // Runs only for the unseen case and hides the whole of row 2, which the shot flies along,
        // because a single visible cell could make the flight a seen one.
        for (int32_t x = 0; x < kMapWidth && !c.seen; ++x)
            SeeCell(x, target.y, false);
        rifle.ammos[0].impactSpectre = c.effect;
        CWeapon weapon(&rifle);
        auto& shot = static_cast<CBullet&>(Shot(weapon));
        shot.ShowImpactEffect(0, Middle(TPoint(5, 2)));
        bool shown = false;
        for (const TTileSpriteHandle& sprite : map->GetCell(0, 2, 5).sprites)
            shown = shown || sprite->kind == CTileSprite::kKindEffect;
        EXPECT_EQ(shown, c.shown);
        window->objectTree->ReleaseChildren();
        // Goes over a copy of the list, because removing a sprite changes the cell's own list
        // during the loop.
        for (const TTileSpriteHandle& sprite : std::vector<TTileSpriteHandle>(map->GetCell(0, 2, 5).sprites))
            map->RemoveSpriteFromCells(true, sprite);
    }
}

// A shot up to the configured number of tiles centres the camera once between its ends; a longer
// one starts the camera at the shooter and moves it on as the shot flies. Which of the two applies
// is kept in a static value, not in the projectile, and FollowShotWithCamera depends on it.
TEST_F(BulletFlightTest, TheCameraCentresAShortShotAndFollowsTheLeaderOfALongOne)
{
    // The map point the camera was last brought to, {} when it stayed; then the camera is parked far off
    // again, where no move leaves it.
    constexpr int32_t kParkedCamera = 100000;
    // Reading also resets: the camera is parked again after each call, so every check sees only
    // the move made since the last one.
    const auto cameraMove = [this]
    {
        std::vector<float> move;
        if (window->cameraX != kParkedCamera || window->cameraY != kParkedCamera)
            move = {window->ScreenCentre().x, window->ScreenCentre().y};
        window->cameraX = kParkedCamera;
        window->cameraY = kParkedCamera;
        return move;
    };
    using Move = std::vector<float>;
    CBaseBullet& shot = Shot(*std::make_unique<CWeapon>(&rifle));
    // The camera is read unclamped: the shot runs farther than the small map reaches.
    std::unique_ptr<CBattleMap> keptMap = std::move(window->battleMap);
    // Throws away any move that firing the shot has made and parks the camera for the first check.
    cameraMove();
    const KW50::TVec2 from(0.0f, 0.0f);
    const KW50::TVec2 to(1000.0f, 0.0f);

    // The shot from (2, 2) to (8, 2) covers 6 tiles: with a limit of 6 it is still short, with the
    // 5 set below it is long.
    config->cameraUseCentrePointOnDist = 6;
    shot.AimCameraAtShot(shooter.tile, target, from, to);
    EXPECT_EQ(cameraMove(), (Move{500.0f, 0.0f}));
    EXPECT_TRUE(CBaseBullet::IsShortShotCamera());
    shot.FollowShotWithCamera(KW50::TVec2(900.0f, 0.0f));
    EXPECT_TRUE(cameraMove().empty()) << "a short shot keeps the camera in the middle";

    window->cameraFollowsShots = 0;
    config->cameraUseCentrePointOnDist = 5;
    shot.AimCameraAtShot(shooter.tile, target, from, to);
    EXPECT_TRUE(cameraMove().empty()) << "the camera does not follow shots";
    window->cameraFollowsShots = 1;
    shot.AimCameraAtShot(shooter.tile, target, from, to);
    EXPECT_EQ(cameraMove(), (Move{0.0f, 0.0f}));
    EXPECT_FALSE(CBaseBullet::IsShortShotCamera());

    // The view narrower than the shot: on to the end near it, to the middle a half to three quarters away.
    const struct
    {
        // The shot is 1000 pixels long. With a view of 400, at 800 the end is 200 away and the
        // camera goes there; at 400 it is 600 away and the middle is taken; at 600 and 100 neither
        // applies. With a view of 2000 there is no stop in the middle, and at 600 the camera
        // already goes to the end.
        int32_t viewWidth;
        float at;
        Move move;
    } cases[] = {{400, 800.0f, {1000.0f, 0.0f}}, {400, 400.0f, {500.0f, 0.0f}}, {400, 100.0f, {}},
                 {400, 600.0f, {}},              {2000, 400.0f, {}},             {2000, 600.0f, {1000.0f, 0.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.viewWidth << " " << c.at);
        window->SetSize(c.viewWidth, 300);
        shot.FollowShotWithCamera(KW50::TVec2(c.at, 0.0f));
        EXPECT_EQ(cameraMove(), c.move);
    }
    // The map goes back before the tear-down, which expects the battle window to be whole.
    window->battleMap = std::move(keptMap);
}

} // namespace
} // namespace WeaponFireTestFile
} // namespace Skarvelans
