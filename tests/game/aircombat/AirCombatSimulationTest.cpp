/*
 * Drives the air combat simulation with hand-placed aircraft and checks flight, retreat, fuel,
 * rolls and the way a fight ends. Each test places combatants with Player and Ufo, sets their
 * state directly and then calls Update or a single method of the fight, with positions in
 * kilometres, speeds in km/h and steps in seconds. Calls on the view are counted by name, which
 * shows how often a screen action happened. A test that runs a fight to its outcome first gives
 * the pending combat the UFO's flight, because the results are written back to the campaign's
 * flights and airplanes.
 */
#include "engine/foundation/TVec2.h"
#include "game/shell/UpdateMessage.h"
#include "tests/game/aircombat/AirCombatFixture.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace Skarvelans
{
namespace AirCombatSimulationTestFile
{
namespace
{

using KW50::TVec2;

class AirCombatSimulationTest : public AirCombatTest
{
};

TEST_F(AirCombatSimulationTest, AFrameWithTheContextMenuOpenMovesNothingAndMessagesAreNeverConsumed)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(10.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(30.0f, 20.0f));
    view.contextMenuOpen = true;
    // A result of false leaves the message to other receivers. It is expected from all four calls
    // in this test, whether or not the fight acts on the message.
    EXPECT_FALSE(fight->HandleMessage(UpdateMessage(0.5f)));
    EXPECT_EQ(fighter.position, TVec2(10.0f, 20.0f));
    EXPECT_EQ(ufo.position, TVec2(30.0f, 20.0f));

    // With the fuel question open, or the screen hidden, the message is not even looked at.
    view.contextMenuOpen = false;
    fight->questionOpen = true;
    EXPECT_FALSE(fight->HandleMessage(UpdateMessage(0.5f)));
    fight->questionOpen = false;
    view.shown = false;
    EXPECT_FALSE(fight->HandleMessage(UpdateMessage(0.5f)));
    EXPECT_EQ(fighter.position, TVec2(10.0f, 20.0f));

    // With all three conditions cleared the same message moves the fighter, so the earlier steps
    // stood still because of those conditions and not because the aircraft could not fly.
    view.shown = true;
    EXPECT_FALSE(fight->HandleMessage(UpdateMessage(0.5f)));
    EXPECT_GT(fighter.position.x, 10.0f);
}

TEST_F(AirCombatSimulationTest, WithoutWeaponsAPursuerSlowsToHalfItsTargetsSpeedButNotBelowAQuarterOfItsOwn)
{
    struct Case
    {
        // Both speeds are in km/h. A target at 1000 gives 500. Half of 400 is 200, less than a
        // quarter of 1400, so 350 applies. Half of 4000 is 2000, which is cut to the top speed of
        // 1400.
        float targetSpeed;
        float expected;
    };
    // The carrack's top speed is 1400 km/h.
    for (const Case& c : {Case{1000.0f, 500.0f}, Case{400.0f, 350.0f}, Case{4000.0f, 1400.0f}})
    {
        SCOPED_TRACE(c.targetSpeed);
        // The previous case's aircraft must go first, so that the pair placed below is the whole
        // fight.
        fight->combatants.clear();
        AirCombatant& fighter = Player("airplane.human.carrack", TVec2(5.0f, 5.0f));
        fighter.airplane->weaponNames.clear();
        AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(35.0f, 5.0f));
        // Current speed, wanted speed and zero acceleration together hold the UFO at the case's
        // speed through the step.
        ufo.airplane->currentSpeed = c.targetSpeed;
        ufo.targetSpeed = c.targetSpeed;
        ufo.airplane->acceleration = 0.0f;
        fight->SetTarget(&ufo, fighter);
        fight->Update(0.1f);
        EXPECT_FLOAT_EQ(fighter.targetSpeed, c.expected);
        // The shown value falls as the speed rises: 500 km/h gives about 0.68, 1400 km/h gives
        // 0.1.
        EXPECT_NEAR(view.shownThrottle, 1.0f - 0.9f * c.expected / 1400.0f, 1e-5f)
            << "a locked throttle shows it";
    }
}

TEST_F(AirCombatSimulationTest, AnAircraftKeepsItsLastWaypointWithoutATargetAndCirclesIt)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(10.0f, 10.0f));
    fighter.waypoints = {TVec2(10.1f, 10.0f)};
    fight->Update(1.0f); // 1400 km/h flies 0.39 km: past the point
    ASSERT_EQ(fighter.waypoints.size(), 1u);

    // With a target, the reached waypoint is dropped and the pursuit begins.
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(30.0f, 30.0f));
    // The target is set directly and not through SetTarget, so the emptied waypoint list checked
    // below is the work of Update.
    fighter.target = &ufo;
    // The first step carried the aircraft past the point. Putting it back with the waypoint 0.1 km
    // straight ahead lets one more step reach it again.
    fighter.position = TVec2(10.0f, 10.0f);
    fighter.heading = TVec2(1.0f, 0.0f);
    fight->Update(1.0f);
    EXPECT_TRUE(fighter.waypoints.empty());
}

TEST_F(AirCombatSimulationTest, AnAircraftOutOfFuelIsDownAndGreyWithoutExplosionOrKillAndLostAtTheEnd)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(10.0f, 10.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(10.0f, 35.0f), TVec2(1.0f, 0.0f));
    // Half a unit of fuel does not last the one-second step below, so the aircraft goes down in
    // that single Update.
    fighter.airplane->fuel = 0.5f;
    fight->Update(1.0f);
    EXPECT_FALSE(fighter.alive);
    EXPECT_EQ(view.Count("grey"), 1);
    EXPECT_TRUE(fight->explosions.empty());
    EXPECT_EQ(ufo.airplane->kills, 0);
    // The end timer counts up from 0 once one side is out. Below 0 it has not been started.
    EXPECT_EQ(fight->endTimer, 0.0f) << "the player's side is out";
    EXPECT_EQ(view.Count("fade sounds"), 1);

    Airplane* lost = fighter.airplane;
    pendingCombat().ufoFlight = &game.flightControl.GetFlight(ufo.airplane);
    // The wait must exceed five seconds. Five of these frames would only reach 5.0, so the sixth
    // is the one that finishes the fight.
    for (int frame = 0; frame < 6; ++frame)
        fight->Update(1.0f);
    EXPECT_TRUE(fight->IsFinished());
    EXPECT_EQ(lost->status, Airplane::kRecovering) << "lost, and kept for recovery by the configuration";
    // The loss takes the aircraft's flight off the campaign, while the airplane object itself
    // stays and can still be read here.
    EXPECT_FALSE(game.flightControl.HasFlight(lost));
    EXPECT_TRUE(game.flightControl.HasFlight(ufo.airplane)) << "a UFO alive inside the area is not reported";
}

TEST_F(AirCombatSimulationTest, TheEndWaitsForTheLastProjectileAndTheOutcomeForFiveRealSeconds)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(10.0f, 10.0f));
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(20.0f, 10.0f));
    // The shot belongs to the UFO and is aimed at the fighter. That is what holds the end back
    // although no UFO is left alive.
    AirCombatProjectile& shot = Shot(ufo, 0, fighter, TVec2(30.0f, 30.0f));
    shot.rangeLeft = 1.0e6f;
    // The UFO is down, but its last shot still flies.
    ufo.alive = false;
    // The check is called by itself, without a step, so nothing moves and the projectile is the
    // only thing that changes between the two calls.
    fight->CheckCombatEnd();
    EXPECT_LT(fight->endTimer, 0.0f) << "a UFO projectile is in flight";
    fight->RemoveProjectile(&shot);
    fight->CheckCombatEnd();
    EXPECT_EQ(fight->endTimer, 0.0f);

    // Paused: real time still counts.
    fight->SetPaused(true);
    pendingCombat().ufoFlight = &game.flightControl.GetFlight(ufo.airplane);
    fight->Update(2.5f);
    fight->Update(2.5f);
    EXPECT_FALSE(fight->IsFinished()) << "exactly five seconds is not yet past";
    fight->Update(0.01f);
    EXPECT_TRUE(fight->IsFinished());
    EXPECT_EQ(view.Count("close"), 1);
    // Updates may still arrive after the fight has finished. They must not close the screen or
    // apply the outcome a second time.
    fight->Update(10.0f);
    EXPECT_EQ(view.Count("close"), 1) << "the outcome is reported once";
}

TEST_F(AirCombatSimulationTest, ARetreatAlwaysEndsOutsideTheArea)
{
    struct Case
    {
        const char* what;
        TVec2 at;
        std::vector<TVec2> enemies;
        TVec2 heading;
        TVec2 expectedWaypoint;
    };
    // The way out is the sum of the directions away from the enemies, or the heading when that sum
    // is zero. An enemy 5 km to the right sends the aircraft left to x = -1. Enemies 10 km to the
    // left and right cancel, so heading (0, -1) leads to y = -1.
    const Case cases[] = {
        {"away from the enemy",
         TVec2(20.0f, 20.0f),
         {TVec2(25.0f, 20.0f)},
         TVec2(1.0f, 0.0f),
         TVec2(-1.0f, 20.0f)},
        {"an enemy on the aircraft adds nothing",
         TVec2(20.0f, 20.0f),
         {TVec2(20.0f, 20.0f)},
         TVec2(0.0f, 1.0f),
         TVec2(20.0f, 41.0f)},
        {"enemies that cancel out leave the heading",
         TVec2(20.0f, 20.0f),
         {TVec2(10.0f, 20.0f), TVec2(30.0f, 20.0f)},
         TVec2(0.0f, -1.0f),
         TVec2(20.0f, -1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fight->combatants.clear();
        AirCombatant& fighter = Player("airplane.human.carrack", c.at, c.heading);
        for (const TVec2& enemy : c.enemies)
            Ufo("airplane.alien.lightscout", enemy);
        fight->Retreat(fighter);
        ASSERT_EQ(fighter.waypoints.size(), 1u);
        EXPECT_NEAR(fighter.waypoints[0].x, c.expectedWaypoint.x, 1e-3f);
        EXPECT_NEAR(fighter.waypoints[0].y, c.expectedWaypoint.y, 1e-3f);
        EXPECT_EQ(fighter.target, nullptr);
    }
    // One lock for each of the three retreats above.
    EXPECT_EQ(view.Count("lock throttle 0"), 3);

    // Flown out, the aircraft has left the fight.
    fight->combatants.clear();
    // UFOs break off when their firepower ratio is below this value. A ratio is not negative, so
    // -1 keeps the UFO in the fight and leaves the fighter as the only one retreating.
    config.airCombatAICurage = -1.0f;
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(38.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(20.0f, 20.0f));
    ufo.airplane->acceleration = 0.0f;
    ufo.airplane->currentSpeed = 0.0f;
    fight->Retreat(fighter);
    // From x = 38 to the waypoint at x = 41 is 3 km, about 8 seconds at 1400 km/h. The limit of 20
    // frames stops the loop if the aircraft never gets out.
    for (int frame = 0; frame < 20 && !fighter.hasLeft; ++frame)
        fight->Update(1.0f);
    EXPECT_TRUE(fighter.hasLeft);
    EXPECT_TRUE(fighter.waypoints.empty());
}

TEST_F(AirCombatSimulationTest, CancellingARetreatTargetsTheNearestEnemyAndFreesTheThrottle)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(20.0f, 20.0f));
    Ufo("airplane.alien.lightscout", TVec2(35.0f, 20.0f));
    // This UFO is 5 km away and the one placed before it 15 km, so taking the first enemy in the
    // list would give the wrong target.
    AirCombatant& near = Ufo("airplane.alien.lightscout", TVec2(25.0f, 20.0f));
    fight->Retreat(fighter);
    fight->SetTarget(&near, fighter);
    EXPECT_EQ(fighter.target, nullptr) << "a retreating aircraft takes no target";
    fight->CancelRetreat(fighter);
    EXPECT_FALSE(fighter.retreating);
    EXPECT_TRUE(fighter.waypoints.empty());
    EXPECT_EQ(fighter.target, &near);
    EXPECT_EQ(view.Count("unlock throttle 0"), 1);
    EXPECT_FLOAT_EQ(fighter.targetSpeed, fighter.airplane->topSpeed);

    // An unlocked throttle decides the speed.
    view.throttleLocked = false;
    view.throttleValue = 0.5f;
    fight->Update(0.1f);
    EXPECT_FLOAT_EQ(fighter.targetSpeed, 1400.0f * 0.9f * 0.5f);
}

TEST_F(AirCombatSimulationTest, TheFuelQuestionPausesTheFightOnceAndAYesMarksTheFlightLowOnFuel)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(10.0f, 10.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(30.0f, 30.0f));
    // A home this far off and only 10 units of fuel make the simulation ask whether to break off.
    game.flightControl.GetFlight(fighter.airplane).home = TVec2(4000.0f, 300.0f);
    fighter.airplane->fuel = 10.0f;
    fight->Update(0.1f);
    EXPECT_TRUE(fight->questionOpen);
    EXPECT_EQ(fight->timeFactor, 0.0f);
    EXPECT_EQ(view.Count("fuel question"), 1);

    fight->AnswerFuelQuestion(fighter, true);
    // The question left the time factor at 0. Time has to run again, or the next step could not
    // show that the question stays away.
    fight->timeFactor = 1.0f;
    fight->Update(0.1f);
    EXPECT_EQ(view.Count("fuel question"), 1);
    EXPECT_TRUE(fighter.retreating);

    // The UFO is shot down; the fighter goes home low on fuel from where the UFO was.
    ufo.alive = false;
    // The id is kept instead of the pointer because a destroyed UFO's airplane may be gone after
    // FinishCombat. The registry can be asked for an id either way.
    const int32_t ufoId = ufo.airplane->id;
    pendingCombat().ufoFlight = &game.flightControl.GetFlight(ufo.airplane);
    ufo.airplane->position = TVec2(700.0f, 400.0f);
    fight->FinishCombat();
    const FlightControl::Flight& flight = game.flightControl.GetFlight(fighter.airplane);
    EXPECT_EQ(flight.order, FlightControl::kOrderReturnHome);
    EXPECT_EQ(fighter.airplane->position, TVec2(700.0f, 400.0f));
    EXPECT_TRUE(fighter.airplane->lowFuel);
    EXPECT_TRUE(game.flightControl.IsLanded(AirplaneRegistry().Find(ufoId)))
        << "shot down whole: a crash site";
}

TEST_F(AirCombatSimulationTest, AnAircraftKeptInTheFightWithoutFuelForHomeIsLostAndTheEscortedCountAsDowned)
{
    AirCombatant& fighter = Player("airplane.human.carrack", TVec2(10.0f, 10.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(30.0f, 30.0f));
    Airplane* transport = game.CreateAirplane("airplane.human.carrack", base, 0.0f, 1.0f);
    base->airplanes.push_back(transport);
    fight->escortedAircraft.push_back(transport);
    // The flag stands for the player's choice to fight on. It is set directly, so no question has
    // to be raised and answered first.
    fighter.fightOnConfirmed = true;
    // The UFO got away alive and was not beaten, which is why the escorted transport is counted as
    // downed.
    ufo.hasLeft = true;
    pendingCombat().ufoFlight = &game.flightControl.GetFlight(ufo.airplane);
    fight->FinishCombat();
    EXPECT_FALSE(fighter.alive);
    EXPECT_EQ(fighter.airplane->hull, 0.0f);
    EXPECT_EQ(fighter.airplane->status, Airplane::kRecovering);
    // Only the transport is entered here. The fighter's own loss shows in its status and adds no
    // second entry.
    ASSERT_EQ(GetGameShell().survivedCrashes.size(), 1u);
    EXPECT_EQ(GetGameShell().survivedCrashes.front().craftId, transport->id);
    EXPECT_EQ(game.flightControl.GetFlight(ufo.airplane).order, FlightControl::kOrderLeave)
        << "the UFO that broke away leaves the map";
}

TEST_F(AirCombatSimulationTest, ARollSlidesSidewaysWithoutTurningAndResumingRestoresTheChosenSpeed)
{
    AirCombatant& fighter = Player("airplane.human.lancer", TVec2(20.0f, 20.0f), TVec2(1.0f, 0.0f));
    AirCombatant& ufo = Ufo("airplane.alien.corvette", TVec2(20.0f, 35.0f), TVec2(1.0f, 0.0f));
    fight->SetTarget(&ufo, fighter);
    fighter.airplane->acceleration = 0.0f;
    fight->StartEvade(0, true);
    EXPECT_TRUE(fighter.evading);
    EXPECT_FALSE(fighter.evadeSide) << "a roll to the left";
    fight->Update(1.0f);
    EXPECT_EQ(fighter.heading, TVec2(1.0f, 0.0f)) << "no turn during a roll";
    const float step = fighter.airplane->topSpeed / 3600.0f;
    // For one second of roll the aircraft moves sideways by rollSideSpeed times its normal step
    // and loses half that share of its forward way. With a value of 0.4 it would go 0.8 of a step
    // forward and 0.4 to the side. Left of heading (1, 0) is towards smaller y.
    EXPECT_NEAR(fighter.position.x, 20.0f + step * (1.0f - config.rollSideSpeed * 0.5f), 1e-4f);
    EXPECT_NEAR(fighter.position.y, 20.0f - step * config.rollSideSpeed, 1e-4f);

    // Without a side the roll goes to the drawn one.
    twisterBits = {true};
    fight->StartEvade(0);
    EXPECT_TRUE(fighter.evadeSide);

    // Pausing sets the time factor to 0 but leaves the chosen speed alone, so resuming can return
    // to 2 and not to 1.
    fight->chosenSpeed = 2.0f;
    fight->SetPaused(true);
    EXPECT_EQ(fight->timeFactor, 0.0f);
    fight->SetPaused(false);
    EXPECT_EQ(fight->timeFactor, 2.0f);
}

TEST_F(AirCombatSimulationTest, AFightRunByTheSimulationAloneEndsWithTheOutcomeOnTheCampaign)
{
    config.airCombatAICurage = 0.0f; // the scout fights to the end
    AirCombatant& fighter = Player("airplane.human.petrel", TVec2(5.0f, 20.0f));
    AirCombatant& ufo = Ufo("airplane.alien.lightscout", TVec2(35.0f, 20.0f));
    // The two airplanes start at different places on the campaign map, so the final position check
    // proves that the winner was moved to where the UFO was.
    fighter.airplane->position = TVec2(500.0f, 300.0f);
    pendingCombat().ufoFlight = &game.flightControl.GetFlight(ufo.airplane);
    ufo.airplane->position = TVec2(520.0f, 310.0f);
    const int32_t ufoId = ufo.airplane->id;
    // The player's mixed and automatic weapons fire by themselves.
    for (int32_t slot = 0; slot < Airplane::kMaxWeaponSlots; ++slot)
        fighter.airplane->slotEnabled[slot] = true;
    fight->SetTarget(&ufo, fighter);
    int frames = 0;
    // The limit is 20000 x 0.05 = 1000 seconds, which includes the wait after the last aircraft is
    // down. It keeps a fight that never ends from hanging the test.
    for (; frames < 20000 && !fight->IsFinished(); ++frames)
        fight->Update(0.05f);
    ASSERT_TRUE(fight->IsFinished()) << "after " << frames << " frames";
    ASSERT_TRUE(fighter.alive) << "the petrel outguns a light scout";
    EXPECT_FALSE(ufo.alive);
    EXPECT_EQ(fighter.airplane->kills, 1);
    // Shot down whole it came down as a crash site; blown apart it is gone.
    if (Airplane* wreck = AirplaneRegistry().Find(ufoId))
    {
        EXPECT_TRUE(game.flightControl.IsLanded(wreck));
    }
    EXPECT_EQ(game.flightControl.GetFlight(fighter.airplane).order, FlightControl::kOrderReturnHome);
    EXPECT_EQ(fighter.airplane->position, TVec2(520.0f, 310.0f));
    EXPECT_FALSE(fighter.airplane->lowFuel);
    EXPECT_EQ(view.Count("close"), 1);
}

} // namespace
} // namespace AirCombatSimulationTestFile
} // namespace Skarvelans
