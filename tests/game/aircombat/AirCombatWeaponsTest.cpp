/*
 * Checks projectiles, damage, explosions, lock timers and the arc and range tests behind firing.
 * Most tests put a projectile close to its target with Shot and set the time factor to 0, so that
 * Update settles the hit while the aircraft stay where they were placed. Hit rolls come from the
 * queue engineUnits, and engineDraws counts them. Positions are in kilometres, but weapon ranges
 * and measured distances are in metres.
 */
#include "engine/foundation/TVec2.h"
#include "tests/game/aircombat/AirCombatFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Skarvelans
{
namespace AirCombatWeaponsTestFile
{
namespace
{

using KW50::TVec2;

class AirCombatWeaponsTest : public AirCombatTest
{
protected:
    // The carrack: slot 0 an automatic cannon (700 m, 20 degrees), slot 1 a manual missile (2200 m,
    // 30 degrees, 4 s lock).
    static constexpr int32_t kCannon = 0;
    static constexpr int32_t kMissile = 1;
};

TEST_F(AirCombatWeaponsTest, AMissedRollFliesOnAndRollsAgainOnTheNextApproach)
{
    config.ACProjMissRate = 0.5f;
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(20.0f, 20.0f));
    const float hull = ufo.airplane->hull;
    AirCombatProjectile& shot = Shot(fighter, kMissile, ufo, TVec2(19.95f, 20.0f));
    // A draw below the miss rate is a miss, so with a rate of 0.5 the value 0.1 misses and the 0.9
    // used later hits.
    engineUnits = {0.1f};
    fight->timeFactor = 0.0f; // nothing moves but the projectile, stepped by hand below
    fight->Update(0.0f);
    EXPECT_EQ(engineDraws, 1) << "near at once";
    EXPECT_TRUE(shot.rolled);
    EXPECT_EQ(ufo.airplane->hull, hull);
    // The projectile is still near its target, but its rolled mark holds until it has left the
    // near zone. Without the mark it would roll again on each frame and hit sooner or later.
    fight->Update(0.0f);
    EXPECT_EQ(engineDraws, 1) << "one roll per approach";

    ufo.position = TVec2(5.0f, 5.0f); // out of the near zone
    fight->Update(0.0f);
    EXPECT_FALSE(shot.rolled);
    // The hit in the next step removes the projectile, so the reference must be read before it and
    // not used afterwards.
    ufo.position = shot.position + TVec2(0.02f, 0.0f);
    engineUnits = {0.9f};
    fight->Update(0.0f);
    EXPECT_EQ(engineDraws, 2);
    EXPECT_LT(ufo.airplane->hull, hull) << "rolled again, and hit";
    EXPECT_TRUE(fight->projectiles.empty());
}

TEST_F(AirCombatWeaponsTest, DamageNeverFallsBelowOneAndADeadTargetIsNotDestroyedTwice)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(20.0f, 20.0f));
    // Armour far above the weapon's damage leaves the minimum of one point, which takes the hull
    // from 2 to 1.
    ufo.airplane->armour = 1000;
    ufo.airplane->hull = 2.0f;
    Shot(fighter, kCannon, ufo, TVec2(19.97f, 20.0f));
    fight->timeFactor = 0.0f;
    fight->Update(0.0f);
    EXPECT_EQ(ufo.airplane->hull, 1.0f);
    EXPECT_TRUE(fight->explosions.empty()) << "a cannon shows no explosion";
    EXPECT_EQ(ufo.hitFlash, 1.0f);

    Shot(fighter, kCannon, ufo, TVec2(19.97f, 20.0f));
    // The first of these shots takes the last hull point. The second is in place at the same
    // moment, and it must not add another kill, cue or grey picture.
    Shot(fighter, kMissile, ufo, TVec2(19.97f, 20.0f));
    fight->Update(0.0f);
    EXPECT_FALSE(ufo.alive);
    EXPECT_EQ(fighter.airplane->kills, 1);
    EXPECT_EQ(view.Count("cue Crashland"), 1);
    EXPECT_EQ(view.Count("grey"), 1);
    EXPECT_TRUE(fight->projectiles.empty()) << "the second shot went with its target";
}

TEST_F(AirCombatWeaponsTest, AnOverkilledUFOExplodesTwiceWithThePicturesOfBothSides)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(20.0f, 20.0f));
    ufo.airplane->hull = 1.0f;
    ufo.airplane->armour = 0;
    // The limit is 15 percent of the full hull below zero. A UFO that ends between 0 and -15 here
    // would crash-land instead.
    ufo.airplane->maxHull = 100; // overkilled below -15
    Shot(fighter, kMissile, ufo, TVec2(19.97f, 20.0f));
    fight->timeFactor = 0.0f;
    fight->Update(0.0f);
    EXPECT_EQ(view.Count("cue Explosion"), 1);
    // A missile hit alone leaves one explosion, as the next test shows. Blowing the UFO apart adds
    // the second.
    ASSERT_EQ(fight->explosions.size(), 2u);
    EXPECT_STREQ(fight->explosions[0]->picture, "aircraft/aircombat/explosion_human");
    EXPECT_STREQ(fight->explosions[1]->picture, "aircraft/aircombat/explosion");
}

TEST_F(AirCombatWeaponsTest, ExplosionsAndHitFlashesAgeWithSimulationTimeOnly)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(20.0f, 20.0f));
    Shot(fighter, kMissile, ufo, TVec2(19.97f, 20.0f));
    fight->timeFactor = 0.0f;
    fight->Update(0.0f);
    ASSERT_EQ(fight->explosions.size(), 1u);
    EXPECT_EQ(ufo.hitFlash, 1.0f);
    // Five real seconds pass, but with a time factor of 0 they add no simulated time.
    fight->Update(5.0f);
    EXPECT_EQ(fight->explosions.size(), 1u) << "paused";
    fight->timeFactor = 1.0f;
    fight->Update(0.1f);
    // The flash counts upwards from 1 while it is shown. After one simulated second it would reach
    // 2 and goes back to 0, at the same moment as the explosion's age reaches its end.
    EXPECT_FLOAT_EQ(ufo.hitFlash, 1.1f);
    EXPECT_FLOAT_EQ(fight->explosions[0]->age, 0.1f);
    fight->Update(0.9f);
    EXPECT_TRUE(fight->explosions.empty());
    EXPECT_EQ(ufo.hitFlash, 0.0f);
}

TEST_F(AirCombatWeaponsTest, AMissileShotDownTakesTheInterceptorsAimedAtItAlong)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(20.0f, 20.0f));
    AirCombatProjectile& missile = Shot(ufo, 2, fighter, TVec2(15.0f, 20.0f));
    // A second missile with an interceptor of its own shows that removal follows the aim and does
    // not clear out all interceptors.
    AirCombatProjectile* other = &Shot(ufo, 2, fighter, TVec2(15.0f, 25.0f));
    fighter.airplane->weaponNames = {"AV.missile.picket"};
    fighter.airplane->slotAmmo[0] = 5;
    for (int shot = 0; shot < 2; ++shot)
    {
        // The timer is cleared before each shot so that the slot's waiting time cannot hold back
        // the next one.
        fighter.slotTimer[0] = 0.0f;
        fight->Fire(fighter, nullptr, &missile, 0);
    }
    fighter.slotTimer[0] = 0.0f;
    fight->Fire(fighter, nullptr, other, 0);
    // Two missiles and three interceptors. Removing the first missile takes its two interceptors
    // along and leaves the other pair in its old order.
    ASSERT_EQ(fight->projectiles.size(), 5u);
    fight->RemoveProjectile(&missile);
    ASSERT_EQ(fight->projectiles.size(), 2u);
    EXPECT_EQ(fight->projectiles[0].get(), other);
    EXPECT_EQ(fight->projectiles[1]->targetProjectile, other);
}

TEST_F(AirCombatWeaponsTest, MissileDefenceFiresByItselfAtTheNearestMissileInItsCone)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(20.0f, 20.0f));
    AirCombatProjectile& torpedo = Shot(ufo, 2, fighter, TVec2(6.0f, 20.0f));
    // The defence looks for projectiles marked as missiles, so the mark is set here explicitly.
    torpedo.missile = true;
    fighter.airplane->weaponNames = {"AV.missile.picket"};
    fighter.airplane->slotAmmo[0] = 5;
    // An enabled slot with ammunition and a finished timer is all the weapon needs. No target is
    // set and Fire is not called by the test.
    fighter.airplane->slotEnabled[0] = true;
    fighter.slotTimer[0] = 0.0f;
    fight->timeFactor = 0.0f;
    fight->Update(0.0f);
    EXPECT_EQ(fighter.airplane->slotAmmo[0], 4);
    ASSERT_FALSE(fight->projectiles.empty());
    EXPECT_EQ(fight->projectiles.back()->targetProjectile, &torpedo);
}

TEST_F(AirCombatWeaponsTest, AManualLockBuildsOnlyInTheArcAndDecaysBackToItsFullTime)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    // At 3 km the UFO is beyond the missile's 2200 m. The lock still builds, because it depends on
    // the arc and not on the range, and no shot can disturb the timer.
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(8.0f, 20.0f));
    ufo.airplane->acceleration = 0.0f;
    ufo.airplane->currentSpeed = 0.0f;
    ufo.targetSpeed = 0.0f;
    fighter.airplane->currentSpeed = 0.0f;
    fighter.airplane->acceleration = 0.0f;
    // Without speed or turning the fighter keeps its heading, so moving the UFO by hand is the
    // only thing that changes the arc.
    fighter.airplane->turnRate = 0;
    fight->SetTarget(&ufo, fighter);
    fight->Update(3.0f);
    // The timer holds the seconds still missing: 4 - 3 = 1. Off the arc it climbs back at the same
    // pace to 3, and five more seconds stop at the full 4.
    EXPECT_FLOAT_EQ(fighter.slotTimer[kMissile], 1.0f);
    ufo.position = TVec2(5.0f, 30.0f); // off the arc
    fight->Update(2.0f);
    EXPECT_FLOAT_EQ(fighter.slotTimer[kMissile], 3.0f);
    fight->Update(5.0f);
    EXPECT_FLOAT_EQ(fighter.slotTimer[kMissile], 4.0f) << "the full lock time again";
}

TEST_F(AirCombatWeaponsTest, CanFireMeasuresToTheCentreWithInclusiveBoundsAndUFOsNeverWaitOnTheirTimer)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(0.0f, 0.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(0.0f, 0.0f), TVec2(1.0f, 0.0f));
    struct Case
    {
        const char* what;
        TVec2 at;
        float timer;
        bool expected;
    };
    // The missile: 2200 m, 30 degrees.
    const Case cases[] = {
        {"at exactly its range", TVec2(2.2f, 0.0f), 0.0f, true},
        {"past its range", TVec2(2.21f, 0.0f), 0.0f, false},
        {"inside the arc", TVec2(1.0f, 0.5f), 0.0f, true},
        {"outside the arc", TVec2(1.0f, 0.6f), 0.0f, false},
        {"still locking", TVec2(1.0f, 0.0f), 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ufo.position = c.at;
        fighter.slotTimer[kMissile] = c.timer;
        EXPECT_EQ(fight->CanFire(kMissile, fighter, &ufo), c.expected);
    }
    EXPECT_FALSE(fight->CanFire(kMissile, fighter, nullptr));

    // The corvette's pulse guns (1600 m, 40 degrees, one target).
    fighter.position = TVec2(1.0f, 0.0f);
    ufo.position = TVec2(0.0f, 0.0f);
    ufo.slotTimer[0] = 100.0f;
    EXPECT_TRUE(fight->CanFire(0, ufo, &fighter)) << "a UFO slot does not wait on its timer";
    // The entry says that this slot has fired at the fighter and has time left to wait, which
    // blocks a gun that handles one target.
    ufo.shotList[0].push_back({&fighter, 1.0f});
    EXPECT_FALSE(fight->CanFire(0, ufo, &fighter)) << "the shot list bounds its rate";
}

TEST_F(AirCombatWeaponsTest, TheArcTestSamplesTheTargetsDiameterAndTheRangeTestItsEdge)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(0.0f, 0.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(1.0f, 0.0f)); // 40 m: a radius of 20 m
    // The centre lies 1.2 degrees off a 1 degree arc, the near edge inside it.
    ufo.position = TVec2(1.0f, 0.021f);
    float angle = 0.0f;
    EXPECT_TRUE(fight->IsInArc(ufo, fighter, &angle, 1.0f));
    // The centre is about 5.7 degrees off. The near edge lies 20 m closer to the axis, at 0.08 km,
    // which gives the 4.57 degrees expected below.
    ufo.position = TVec2(1.0f, 0.1f);
    EXPECT_FALSE(fight->IsInArc(ufo, fighter, &angle, 1.0f));
    EXPECT_NEAR(angle, 4.57f, 0.05f) << "the smallest angle to the diameter";

    float distance = 0.0f;
    // The distance runs to the edge: 720 m less the radius of 20 m is exactly 700, which this test
    // excludes, while CanFire accepts its bound. At 710 m the edge is at 690 and inside.
    ufo.position = TVec2(0.72f, 0.0f);
    EXPECT_FALSE(fight->IsInRange(ufo, fighter, &distance, 700.0f)) << "the bound itself is outside";
    EXPECT_NEAR(distance, 700.0f, 0.01f);
    ufo.position = TVec2(0.71f, 0.0f);
    EXPECT_TRUE(fight->IsInRange(ufo, fighter, &distance, 700.0f));
}

} // namespace
} // namespace AirCombatWeaponsTestFile
} // namespace Skarvelans
