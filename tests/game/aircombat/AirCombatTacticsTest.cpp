/*
 * Checks how UFOs decide: when they break off, whom they target, how many they fire on and when
 * they dodge. The tests mostly call UpdateUFOs or one decision method directly, so player aircraft
 * do not act in between, and a step of zero seconds keeps the geometry as placed. Random choices
 * come from queues: twisterUnits and twisterBits feed the tactical draws and runtimeRands feeds
 * ThinkRoll. Courage and think chance are set in the configuration before the call that reads
 * them.
 */
#include "engine/foundation/TVec2.h"
#include "tests/game/aircombat/AirCombatFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Skarvelans
{
namespace AirCombatTacticsTestFile
{
namespace
{

using KW50::TVec2;

class AirCombatTacticsTest : public AirCombatTest
{
protected:
    // The base class sets the game up first. The difficulty is then fixed because the tests write
    // their think chance into the entry for normal difficulty, and another level would read a
    // different entry.
    void SetUp() override
    {
        AirCombatTest::SetUp();
        game.difficulty = Game::kDifficultyNormal;
    }
};

TEST_F(AirCombatTacticsTest, TheUFOsBreakOffOnlyWhenTheFirepowerRatioIsBelowTheirCourage)
{
    struct Case
    {
        const char* what;
        bool ufoArmed;
        bool playerArmed;
        bool playerFighting;
        float courage;
        bool breaksOff;
    };
    // A UFO breaks off if its firepower divided by the player's is less than its courage. Infinity
    // is not less than 100, and a comparison with a value that is not a number is false, so the
    // last two cases stay in the fight without a special rule.
    const Case cases[] = {
        {"an even fight", true, true, true, 0.8f, false},
        {"a faint-hearted UFO", true, true, true, 100.0f, true},
        {"a UFO without firepower: the ratio is 0", false, true, true, 0.8f, true},
        {"a player without firepower: the ratio is infinite", true, false, true, 100.0f, false},
        {"no player aircraft left: infinite or not a number", true, true, false, 100.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fight->combatants.clear();
        config.airCombatAICurage = c.courage;
        AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
        AirCombatant& ufo = Ufo("airplane.alien.fighter", TVec2(30.0f, 20.0f));
        if (!c.ufoArmed)
            ufo.airplane->weaponNames.clear();
        if (!c.playerArmed)
            fighter.airplane->weaponNames.clear();
        fighter.alive = c.playerFighting;
        fight->UpdateUFOs(0.1f);
        EXPECT_EQ(ufo.retreating, c.breaksOff);
    }
}

TEST_F(AirCombatTacticsTest, ALoneUFOFindsItsOnlyEnemyWhateverTheDrawnStart)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(20.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(21.0f, 20.0f));
    // The draw picks where the search for a target starts. With a single enemy, the low and the
    // high end of the range must both lead to it.
    for (double start : {0.0, 0.99})
    {
        SCOPED_TRACE(start);
        ufo.target = nullptr;
        // The shot list limits how often a slot may fire at the same target. Left over from the
        // first pass, it would stop the second pass from firing.
        ufo.shotList[0].clear();
        fight->projectiles.clear();
        twisterUnits = {start};
        fight->UpdateUFOs(0.0f);
        EXPECT_EQ(ufo.target, &fighter);
        ASSERT_EQ(fight->projectiles.size(), 1u) << "the UFO fires at it";
        EXPECT_EQ(fight->projectiles[0]->target, &fighter);
    }
}

TEST_F(AirCombatTacticsTest, ASlotEngagesAtMostTheThreeNearestAircraft)
{
    // The weapon itself allows five targets and four aircraft are in reach, so the three shots
    // below come from the general limit and not from the weapon.
    game.FindAircraftWeapon("AV.AlienPulse")->targetCount = 5;
    config.airCombatAICurage = -1.0f; // outgunned, it still fights
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(20.0f, 20.0f));
    Player("airplane.human.carrack", TVec2(18.6f, 20.0f)); // the fourth, farthest
    // The distances are 1.0, about 1.10 and about 1.20 km, against 1.4 km for the one above. That
    // one is created first, so engaging in order of creation would fail.
    AirCombatant& nearest = Player("airplane.human.carrack", TVec2(19.0f, 20.0f));
    AirCombatant& second = Player("airplane.human.carrack", TVec2(18.9f, 20.1f));
    AirCombatant& third = Player("airplane.human.carrack", TVec2(18.8f, 19.9f));
    twisterUnits = {0.5};
    fight->UpdateUFOs(0.0f);
    ASSERT_EQ(fight->projectiles.size(), 3u);
    EXPECT_EQ(fight->projectiles[0]->target, &nearest);
    EXPECT_EQ(fight->projectiles[1]->target, &second);
    EXPECT_EQ(fight->projectiles[2]->target, &third);
    EXPECT_EQ(ufo.target, &nearest);
}

TEST_F(AirCombatTacticsTest, TheThinkRollIsAChancePerSecondOfSimulatedTime)
{
    struct Case
    {
        float chance;
        float sdt;
        int draw;
        bool expected;
        int draws;
    };
    // The chance over a step is 1 - (1 - chance)^seconds, in whole percent. A chance of 0.5 over
    // two seconds gives 75, so a draw of 74 passes and 75 fails. A draw counts by its last two
    // digits, so 149 acts as 49. Chances of 1 or more and of 0 or less are settled without a draw,
    // whatever the step.
    const Case cases[] = {
        {1.0f, 0.1f, 99, true, 0},  {1.5f, 0.1f, 99, true, 0}, {0.0f, 1.0f, 0, false, 0},
        {-1.0f, 1.0f, 0, false, 0}, {0.5f, 1.0f, 49, true, 1}, {0.5f, 1.0f, 50, false, 1},
        {0.5f, 1.0f, 149, true, 1}, {0.5f, 2.0f, 74, true, 1}, {0.5f, 2.0f, 75, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.chance << " " << c.sdt << " " << c.draw);
        config.airCombatAIThinkChance[Game::kDifficultyNormal] = c.chance;
        runtimeDraws = 0;
        runtimeRands = {c.draw};
        EXPECT_EQ(fight->ThinkRoll(c.sdt), c.expected);
        EXPECT_EQ(runtimeDraws, c.draws);
    }
}

TEST_F(AirCombatTacticsTest, AUFOKeepsItsTargetWhilePausedOrWhileItCanAlreadyFire)
{
    config.airCombatAIThinkChance[Game::kDifficultyNormal] = 1.0f;
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(20.0f, 20.0f), TVec2(-1.0f, 0.0f));
    // This aircraft sits 1 km behind the UFO and points at it, while the other is 15 km to the
    // side and points elsewhere. The UFO can fire on neither, so it is free to choose.
    AirCombatant& threat = Player("airplane.human.carrack", TVec2(21.0f, 20.0f), TVec2(-1.0f, 0.0f));
    AirCombatant& other = Player("airplane.human.carrack", TVec2(20.0f, 35.0f), TVec2(1.0f, 0.0f));
    ufo.target = &other;
    fight->ChooseUFOTarget(ufo, 0.0f);
    EXPECT_EQ(ufo.target, &other) << "no choice while time stands still";
    fight->ChooseUFOTarget(ufo, 0.1f);
    EXPECT_EQ(ufo.target, &threat) << "the aircraft that has the UFO in its sights now";

    // In front of the UFO, the other aircraft can be fired on: the UFO keeps whatever target it has.
    other.position = TVec2(19.0f, 20.0f);
    // An empty target makes the rule visible: if a choice were made here, it would no longer be
    // null.
    ufo.target = nullptr;
    EXPECT_TRUE(fight->CanEngageAny(ufo));
    fight->ChooseUFOTarget(ufo, 0.1f);
    EXPECT_EQ(ufo.target, nullptr);
}

TEST_F(AirCombatTacticsTest, AUFODoesNotChaseAnUnarmedAircraftThatFliesAwayFasterThanItCanFollow)
{
    config.airCombatAIThinkChance[Game::kDifficultyNormal] = 1.0f;
    // The light scout flies 2000 km/h.
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(20.0f, 20.0f), TVec2(0.0f, 1.0f));
    // At 5 km the runner is out of the scout's gun range, so the UFO really has to decide whether
    // to follow.
    AirCombatant& runner = Player("airplane.human.carrack", TVec2(25.0f, 20.0f), TVec2(1.0f, 0.0f));
    runner.airplane->weaponNames.clear();
    struct Case
    {
        float topSpeed;
        TVec2 heading;
        bool chased;
    };
    // Flying away at 1400 km/h it can be caught by a scout doing 2000. At 3000 it cannot, unless
    // it is flying towards the UFO, as in the last case.
    for (const Case& c : {Case{1400.0f, TVec2(1.0f, 0.0f), true}, Case{3000.0f, TVec2(1.0f, 0.0f), false},
                          Case{3000.0f, TVec2(-1.0f, 0.0f), true}})
    {
        SCOPED_TRACE(c.topSpeed);
        runner.airplane->topSpeed = c.topSpeed;
        runner.heading = c.heading;
        ufo.target = nullptr;
        fight->ChooseUFOTarget(ufo, 0.1f);
        EXPECT_EQ(ufo.target, c.chased ? &runner : nullptr);
    }
}

TEST_F(AirCombatTacticsTest, EngagementTimeAddsTheTurnAndTheClosingTime)
{
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(0.0f, 0.0f), TVec2(1.0f, 0.0f));
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(1.0f, 0.0f));
    EXPECT_EQ(fight->EngagementTime(ufo, fighter), 0.0f) << "in arc and range";

    // 90 degrees off: the pulse gun (40 degrees) needs the turn at 50 degrees per second.
    fighter.position = TVec2(0.0f, 1.0f);
    float angle = 0.0f;
    // IsInArc is used here to measure: it writes the smallest angle to the target's body, a little
    // under 90 degrees, so the turn takes about one second.
    fight->IsInArc(fighter, ufo, &angle, 40.0f);
    EXPECT_NEAR(fight->EngagementTime(ufo, fighter), (angle - 40.0f) / 50.0f, 1e-4f);

    // Behind and out of range: turn and closing time add, with their product (its fourth root when 1 or
    // more).
    fighter.position = TVec2(-10.0f, 0.0f);
    float distance = 0.0f;
    fight->IsInArc(fighter, ufo, &angle, 40.0f);
    fight->IsInRange(fighter, ufo, &distance, 1600.0f);
    const float turn = (angle - 40.0f) / 50.0f;
    const float close = (distance - 1600.0f) / 2000.0f * 2.0f;
    // Roughly, the turn takes (180 - 40) / 50 = 2.8 seconds and the approach (10000 - 1600) / 2000
    // x 2 = 8.4. The product is about 23.5 and its fourth root about 2.2, which makes some 10.6
    // seconds in all.
    EXPECT_NEAR(fight->EngagementTime(ufo, fighter), std::max(turn, close) + std::pow(turn * close, 0.25f),
                1e-3f);

    ufo.airplane->weaponNames.clear();
    EXPECT_EQ(fight->EngagementTime(ufo, fighter), AirCombatSimulation::kCannotEngage);
}

TEST_F(AirCombatTacticsTest, AUFORollsAwayFromAnIncomingMissileButNotFromCannonFire)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(20.0f, 20.0f));
    // The missile flies 900 km/h: it is dodged from 900 / (0.5 x 3600) = 0.5 km.
    Shot(fighter, 0, ufo, TVec2(19.6f, 20.0f));
    fight->UpdateUFOs(0.0f);
    EXPECT_FALSE(ufo.evading) << "a cannon shell";

    Shot(fighter, 1, ufo, TVec2(19.6f, 20.0f));
    twisterBits = {true};
    fight->UpdateUFOs(0.0f);
    EXPECT_TRUE(ufo.evading);
    EXPECT_TRUE(ufo.evadeSide);
    EXPECT_FLOAT_EQ(ufo.evadeTimeLeft, config.evadeLength);
    // Both timers are set when the roll starts, so the cooldown has to cover the length of the
    // roll as well.
    EXPECT_FLOAT_EQ(ufo.evadeCooldown, config.evadeLength + config.evadeCooldown);
}

} // namespace
} // namespace AirCombatTacticsTestFile
} // namespace Skarvelans
