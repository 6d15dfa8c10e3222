/*
 * Drives four alien mission kinds by hand against the fixture's game, settings and strip map. A
 * mission gets its craft when it is created and their flight only at Start; after that the tests
 * move the lead craft, set the timers and call Update or OnWaypointReached themselves. Update
 * answers 0 while the mission goes on, and 1 or 2 when it ends. Chances of 0 and 101 make a roll
 * certain either way, and a seeded reference generator shows how many rolls were drawn. What the
 * missions cause outside themselves is read from the list of posted outcomes.
 */
#include "game/airtraffic/BombingRunMission.h"
#include "game/airtraffic/GroundAttackMission.h"
#include "game/airtraffic/ResearchMission.h"
#include "game/airtraffic/ScoutMission.h"
#include "game/model/Base.h"
#include "game/shell/ShellFlags.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/airtraffic/MissionKindsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Skarvelans
{
namespace MissionKindsTestFile
{
namespace
{

using namespace AlienMission;
using KW50::TVec2;

// Points of the strip map.
const TVec2 kOverLost(1000.0f, 1000.0f);
const TVec2 kOverHeld(3000.0f, 1000.0f);
const TVec2 kOverSea(6000.0f, 1000.0f);

// The result already has its craft but is not started, and it belongs to the caller. The tests
// hold it in a unique_ptr or end it through Finish.
template <class Kind>
Kind* Make()
{
    return static_cast<Kind*>(Kind::Create());
}

// A roll draws one of the 101 values from 0 to 100 and succeeds when the value is below the
// chance. Chance 0 therefore fails every time, chance 100 still fails on the value 100, and only
// 101 is certain. The other tests depend on this when they set a chance to 101.
TEST_F(MissionKindsTest, ARollSucceedsBelowItsChanceOutOfOneHundredAndOne)
{
    struct Case
    {
        int32_t chance;
        // -1 stands for a count that is not fixed beforehand; the check is then only that there
        // was at least one failure.
        int32_t expectedFailures;
    };
    // 2020 draws: the value 100, the only one that fails at chance 100, comes about 20 times.
    for (const Case c : {Case{0, 2020}, Case{100, -1}, Case{101, 0}})
    {
        // The game's generator and the reference must start from the same state, because each
        // reference draw below predicts the value that the next RollSucceeds will see.
        Seed(5);
        int32_t failures = 0;
        for (int32_t i = 0; i < 2020; ++i)
        {
            const int32_t value = reference.RandRange(0, 100);
            const bool succeeded = RollSucceeds(c.chance);
            ASSERT_EQ(succeeded, value < c.chance) << c.chance;
            failures += succeeded ? 0 : 1;
        }
        if (c.expectedFailures >= 0)
            EXPECT_EQ(failures, c.expectedFailures) << c.chance;
        else
            EXPECT_GT(failures, 0) << "chance 100 fails on a roll of 100";
    }
}

TEST_F(MissionKindsTest, ALaunchMakesTheLeadFirstAndTwoFlaggedEscortsThatFlyInItsSquadron)
{
    // The ticker decides how many craft a launch brings. At 5000 a ground attack gets a lead and
    // two escorts, which the size check confirms before the craft are indexed.
    game.alienDirector.alienTicker = 5000.0f;
    std::unique_ptr<GroundAttack> attack(Make<GroundAttack>());
    ASSERT_EQ(attack->ufos.size(), 3u);
    EXPECT_EQ(attack->leadId, attack->ufos[0]->id);
    EXPECT_FALSE(attack->ufos[0]->escort);
    for (size_t i = 0; i < attack->ufos.size(); ++i)
    {
        EXPECT_EQ(attack->ufos[i]->escort, i > 0) << i;
        EXPECT_EQ(attack->ufos[i]->missionName, "GroundAttack") << i;
        EXPECT_NE(std::find(game.alienCorporations.ufos.begin(), game.alienCorporations.ufos.end(),
                            attack->ufos[i]),
                  game.alienCorporations.ufos.end());
    }
    EXPECT_FALSE(game.flightControl.HasFlight(attack->ufos[0])) << "no flight before Start";
    attack->Start();
    FlightControl::Flight& flight = game.flightControl.GetFlight(attack->ufos[0]);
    EXPECT_EQ(flight.leader, attack->ufos[0]);
    EXPECT_EQ(flight.listener, attack.get());
    // The escorts have no flights of their own here: they hang on the lead's flight as its
    // squadron, in the order in which they were made.
    EXPECT_EQ(flight.squadron, (std::vector<Airplane*>{attack->ufos[1], attack->ufos[2]}));
    EXPECT_EQ(flight.route.size(), 1u);

    // The research table also names an escort at this ticker; the kind takes none.
    std::unique_ptr<AlienMission::Research> research(Make<AlienMission::Research>());
    EXPECT_EQ(research->ufos.size(), 1u);
    EXPECT_EQ(research->ufos[0]->missionName, "Research");
}

TEST_F(MissionKindsTest, AMissionWithoutItsLeadEndsWith2AndTakesItsEscortsWithIt)
{
    game.alienDirector.alienTicker = 5000.0f;
    auto* attack = Make<GroundAttack>();
    ASSERT_EQ(attack->ufos.size(), 3u);
    // The mission is entered in the director's list by hand, since it was made directly and not
    // launched by the director.
    game.alienDirector.activeMissions.push_back(attack);
    attack->Start();
    // The ids are copied now because the escorts are gone after Finish; reading them through the
    // pointers then would touch deleted craft.
    const int32_t escortIds[] = {attack->ufos[1]->id, attack->ufos[2]->id};
    EXPECT_EQ(attack->Update(1.0f), 0);

    UFOEscaped(attack->ufos[0], false, false, true);
    EXPECT_EQ(attack->ufos.size(), 2u);
    // The two escorts are still there, but neither has the lead's id, so the mission ends although
    // its list is not empty.
    EXPECT_EQ(attack->Update(1.0f), 2);
    // The list is emptied first so that it keeps no pointer to a mission that is about to end.
    game.alienDirector.activeMissions.clear();
    Finish(attack);
    for (int32_t id : escortIds)
        EXPECT_EQ(AirplaneRegistry().Find(id), nullptr) << id;
    EXPECT_TRUE(game.alienCorporations.ufos.empty());
    EXPECT_TRUE(game.flightControl.flights.empty());

    std::unique_ptr<Scout> scout(Make<Scout>());
    ASSERT_EQ(scout->ufos.size(), 1u);
    // An id that matches no craft in the list stands in for a lost lead. The right id is put back
    // afterwards, before the mission is destroyed.
    scout->leadId = scout->ufos[0]->id + 1;
    EXPECT_EQ(scout->Update(1.0f), 2) << "the first craft is not the lead";
    scout->leadId = scout->ufos[0]->id;
    std::unique_ptr<Scout> empty(Make<Scout>());
    // With no craft at all the result must be the same 2, so Update has to look for an empty list
    // before it reads the first craft.
    empty->ufos.clear();
    EXPECT_EQ(empty->Update(1.0f), 2);
}

TEST_F(MissionKindsTest, EachFullHourMakesOneSetOfRollsAndAGroundAttackPostsOverTheSeaAndLostRegions)
{
    // 101 makes the airliner event certain, so each hour posts exactly one outcome.
    config.groundAttackAirlinerEventChance = 101;
    for (const TVec2& at : {kOverSea, kOverLost})
    {
        PostedOutcomes().clear();
        std::unique_ptr<GroundAttack> attack(Make<GroundAttack>());
        attack->Start();
        attack->ufos[0]->position = at;
        attack->eventTimer = 1.0f;
        // The handler is a plain function pointer, which a lambda can only become without
        // captures. Static locals can be used without capturing, so the watched timer and the list
        // reach the handler this way.
        static float* watched = nullptr;
        static std::vector<float> timers;
        watched = &attack->eventTimer;
        timers.clear();
        const auto airliner = Outcomes().airliner;
        // The replacement notes the timer at the moment of each event and still records the
        // outcome, which the count below needs. The saved handler is put back right after Update.
        Outcomes().airliner = +[](float x, float y) {
            timers.push_back(*watched);
            PostedOutcomes().push_back({"airliner", {x, y}});
        };
        // Seeding comes after the creation and Start, so that only the draws made by Update are
        // counted at the end.
        Seed(3);
        EXPECT_EQ(attack->Update(180.0f), 0);
        Outcomes().airliner = airliner;
        // Update first takes the whole 180 off the timer, 1 - 180 = -179, and then adds 60 after
        // each set of rolls: -179, -119, -59. The next value is 1, which is above zero, so the
        // loop stops after three sets.
        EXPECT_EQ(timers, (std::vector<float>{-179.0f, -119.0f, -59.0f})) << at.x;
        EXPECT_EQ(attack->eventTimer, 1.0f);
        ASSERT_EQ(PostedOutcomes().size(), 3u);
        EXPECT_EQ(PostedOutcomes()[0].at.x, at.x);
        // An airliner at every hour: the civilian-attack roll is never drawn.
        ExpectRollsMade(3);
    }
}

// Each waypoint reached in the air makes the craft choose its next one, and a waypoint at altitude
// 0 is a landing. Chance 0 must never give one, and chance 101 must give one exactly when the
// chosen point lies in a region.
TEST_F(MissionKindsTest, TheResearchCraftLandsByItsChanceOnlyAtPointsInARegion)
{
    for (const int32_t chance : {0, 101})
    {
        std::unique_ptr<AlienMission::Research> research(Make<AlienMission::Research>());
        ASSERT_EQ(research->ufos.size(), 1u);
        Airplane* lead = research->ufos[0];
        ASSERT_TRUE(lead->canLand) << lead->GetTypeName().CStr();
        research->SetLandingChance(chance);
        research->Start();
        int32_t inRegion = 0;
        for (int32_t i = 0; i < 40; ++i)
        {
            lead->position = i % 2 ? kOverHeld : TVec2(4900.0f, 2000.0f);
            // The craft has to be in the air at each call. At altitude 0 the same call counts as a
            // touchdown and starts the research, as the next test shows.
            lead->altitude = 1000.0f;
            research->OnWaypointReached(lead, true);
            const FlightControl::Waypoint& next = game.flightControl.GetFlight(lead).route.back();
            // The row is given as 0 because the check relies on the strip map telling its regions
            // apart by x alone.
            const bool region = map.FindRegionAtMapPoint(static_cast<int32_t>(next.point.x), 0) != -1;
            inRegion += region ? 1 : 0;
            EXPECT_EQ(next.altitude == 0.0f, chance > 100 && region) << chance << " at " << next.point.x;
        }
        // Both kinds of point must have come up among the 40; otherwise one side of the comparison
        // above would have passed untested.
        EXPECT_GT(inRegion, 0);
        EXPECT_LT(inRegion, 40);
        // The flight refers to the lead and to the mission, so it is removed before the mission
        // goes at the end of the loop body.
        game.flightControl.RemoveFlightOf(lead);
    }
}

TEST_F(MissionKindsTest, AResearchCraftOnTheGroundMakesNoAbductionRollsAndTakesOffWhenItsTimeIsUp)
{
    // The minimum is set so high that it decides the time on the ground, which makes the timer an
    // exact 1000.
    config.minimumMissionsLandTime = 1000.0f;
    std::unique_ptr<AlienMission::Research> research(Make<AlienMission::Research>());
    research->Start();
    Airplane* lead = research->ufos[0];
    lead->position = kOverHeld;
    // Reaching a waypoint at altitude 0 is what the mission takes for having landed.
    lead->altitude = 0.0f;
    const float timeLeft = research->timeLeft;
    research->OnWaypointReached(lead, true);
    EXPECT_EQ(research->state, AlienMission::Research::kResearching);
    EXPECT_EQ(research->groundTimer, 1000.0f) << "at least the minimum land time";
    // The mission's own time grows by the stay, so the hours on the ground are not taken from its
    // time in the air.
    EXPECT_EQ(research->timeLeft, timeLeft + 1000.0f);

    // In flight a timer this far below zero would bring several sets of rolls at once. On the
    // ground it must stay untouched, while the alien ticker advances instead.
    research->eventTimer = -500.0f;
    const float ticker = game.alienDirector.alienTicker;
    Seed(9);
    EXPECT_EQ(research->Update(60.0f), 0);
    EXPECT_GT(game.alienDirector.alienTicker, ticker);
    EXPECT_EQ(research->eventTimer, -500.0f);
    EXPECT_TRUE(PostedOutcomes().empty());
    ExpectRollsMade(0);

    research->groundTimer = 0.0f;
    const size_t legs = game.flightControl.GetFlight(lead).route.size();
    // No time passes in this call: the run-out ground timer alone makes the craft take off, and
    // taking off adds one waypoint to the route.
    EXPECT_EQ(research->Update(0.0f), 0);
    EXPECT_EQ(research->state, AlienMission::Research::kFlying);
    EXPECT_EQ(game.flightControl.GetFlight(lead).route.size(), legs + 1);
}

// The switch is read while the mission is being created, so it is on for that one line only. The
// combat gets the new mission's lead and the aircraft standing at the first base.
TEST_F(MissionKindsTest, TheGroundCombatSwitchHandsANewResearchCraftToTheFirstBasesAircraft)
{
    auto* base = new Base(KW50::TPoint(100, 100), "base", "NA");
    game.corporation.bases.push_back(base);
    Airplane* dropship = game.CreateAirplane("airplane.human.base", base, 0.0f, 1.0f);
    ASSERT_NE(dropship, nullptr);
    base->airplanes.push_back(dropship);
    for (const bool on : {false, true})
    {
        PostedOutcomes().clear();
        g_groundCombatTest = on;
        std::unique_ptr<AlienMission::Research> research(Make<AlienMission::Research>());
        g_groundCombatTest = false;
        if (!on)
        {
            EXPECT_TRUE(PostedOutcomes().empty());
            continue;
        }
        ASSERT_EQ(PostedOutcomes().size(), 1u);
        EXPECT_EQ(PostedOutcomes()[0].what, "beginGroundCombat");
        EXPECT_EQ(PostedOutcomes()[0].target, research->ufos[0]);
        EXPECT_EQ(PostedOutcomes()[0].dropship, dropship);
    }
}

// The map's 8184 columns stand for 40075 km, about 4.897 km each. A base 40 columns away is at
// 195.9 km and ends the mission with 1; at 41 columns it is 200.8 km away and the scout flies on.
TEST_F(MissionKindsTest, AScoutEndsAsSoonAsItsLeadIsWithin200KmOfABase)
{
    struct Case
    {
        int32_t baseX;
        int32_t result;
    };
    for (const Case c : {Case{40, 1}, Case{41, 0}})
    {
        auto* base = new Base(KW50::TPoint(3000 + c.baseX, 1000), "base", "NA");
        game.corporation.bases = {base};
        std::unique_ptr<Scout> scout(Make<Scout>());
        scout->Start();
        scout->ufos[0]->position = kOverHeld;
        // With no time passing, the result comes from the distance alone.
        EXPECT_EQ(scout->Update(0.0f), c.result) << c.baseX;
        delete base;
        game.corporation.bases.clear();
    }
}

// Starts each test with a bombing run in the air over the held region and one set of rolls due
// after a single unit of time.
class BombingRunTest : public MissionKindsTest
{
protected:
    void SetUp() override
    {
        MissionKindsTest::SetUp();
        // The far city comes first, so that code taking the first city in the list instead of the
        // nearest one would be noticed.
        game.cities = {MakeCity("City.Far", 7000, 3000), MakeCity("City.Near", 3100, 1100)};
        run.reset(Make<BombingRun>());
        run->Start();
        lead = run->ufos[0];
        lead->position = kOverHeld;
        // Update(1.0f) brings this to 0, which is already due, so the rolls are made once and the
        // timer goes on at 60.
        run->eventTimer = 1.0f;
    }
    void TearDown() override
    {
        // The run goes before the game it works on is torn down.
        run.reset();
        MissionKindsTest::TearDown();
    }
    static City MakeCity(const char* name, int32_t x, int32_t y)
    {
        City city;
        city.name = name;
        city.x = x;
        city.y = y;
        return city;
    }

    std::unique_ptr<BombingRun> run;
    Airplane* lead = nullptr;
};

TEST_F(BombingRunTest, ARaidPostsAMajorAttackCirclesAndRoamsOnWhenItIsOver)
{
    config.bombingRunGAEventChance = 101;
    EXPECT_EQ(run->Update(1.0f), 0);
    EXPECT_EQ(run->state, BombingRun::kBombing);
    ASSERT_EQ(PostedOutcomes().size(), 1u);
    EXPECT_TRUE(PostedOutcomes()[0].what == "civilianAttackMajor" || PostedOutcomes()[0].what == "militaryAttackMajor");
    EXPECT_EQ(game.flightControl.GetFlight(lead).order, FlightControl::kOrderPatrol);
    EXPECT_GE(run->bombingTimer, 180.0f);
    EXPECT_LT(run->bombingTimer, 300.0f);
    EXPECT_EQ(run->eventTimer, 60.0f);

    const float raid = run->bombingTimer;
    // This leaves exactly 1 on the raid timer, so the raid is still on; the next Update takes that
    // last unit and ends it.
    EXPECT_EQ(run->Update(raid - 1.0f), 0);
    EXPECT_EQ(run->state, BombingRun::kBombing);
    EXPECT_EQ(run->eventTimer, 60.0f) << "no event rolls during a raid";
    EXPECT_EQ(run->Update(1.0f), 0);
    EXPECT_EQ(run->state, BombingRun::kRoaming);
    EXPECT_EQ(game.flightControl.GetFlight(lead).order, FlightControl::kOrderFly);
}

TEST_F(BombingRunTest, AnAerialTerrorHidesItsCraftAndEndsWithTheNearestCitysLosses)
{
    // The raid has to be ruled out, since it would be posted in place of the aerial terror this
    // test is about.
    config.bombingRunGAEventChance = 0;
    config.bombingRunAerialTerrorChance = 101;
    config.aerialTerrorMissionDuration = {3, 12};
    EXPECT_EQ(run->Update(1.0f), 0);
    EXPECT_EQ(run->state, BombingRun::kToAerialTerror);
    // The time is set to the largest float while the craft is on its way, so the mission cannot
    // run out before it reaches the site. The real duration is drawn on arrival: 3 to 12 hours of
    // 60, which gives 180 to 720.
    EXPECT_EQ(run->timeLeft, std::numeric_limits<float>::max());
    const TVec2 site = game.flightControl.GetFlight(lead).route.back().point;
    EXPECT_NE(map.FindRegionAtMapPoint(static_cast<int32_t>(site.x), static_cast<int32_t>(site.y)), -1);

    lead->position = TVec2(3150.0f, 1100.0f);
    run->OnWaypointReached(lead, true);
    EXPECT_EQ(run->state, BombingRun::kAerialTerror);
    EXPECT_GE(run->timeLeft, 180.0f);
    EXPECT_LT(run->timeLeft, 720.0f);
    EXPECT_FALSE(lead->detectable);
    EXPECT_TRUE(game.flightControl.IsAerialTerror(lead));
    ASSERT_EQ(PostedOutcomes().size(), 1u);
    EXPECT_EQ(PostedOutcomes()[0].what, "aerialTerrorSighted");
    EXPECT_EQ(PostedOutcomes()[0].city, "City.Near");

    // Far from every city, the nearest one still suffers.
    lead->position = TVec2(8000.0f, 4000.0f);
    // The city is looked up afresh at the end. From (8000, 4000) City.Far is about 1414 away and
    // City.Near much farther, so the losses fall on a different city from the one in the sighting.
    EXPECT_EQ(run->Update(run->timeLeft), 1);
    ASSERT_EQ(PostedOutcomes().size(), 2u);
    EXPECT_EQ(PostedOutcomes()[1].what, "aerialTerrorSucceeded");
    EXPECT_EQ(PostedOutcomes()[1].city, "City.Far");
}

// Both chances are certain, so only the lost region can hold the events back. The rolls are drawn
// before that is checked, which keeps the number of draws the same over any region.
TEST_F(BombingRunTest, NoRaidOrAerialTerrorStartsOverALostRegionThoughBothRollsAreDrawn)
{
    config.bombingRunGAEventChance = 101;
    config.bombingRunAerialTerrorChance = 101;
    lead->position = kOverLost;
    Seed(21);
    EXPECT_EQ(run->Update(1.0f), 0);
    EXPECT_EQ(run->state, BombingRun::kRoaming);
    EXPECT_TRUE(PostedOutcomes().empty());
    ExpectRollsMade(2);
}

TEST_F(BombingRunTest, OnlyTheLossOfItsOwnCraftDuringARaidGivesTheRegionBackAQuarterOfTheRaidsMinutes)
{
    config.bombingRunGAEventChance = 101;
    run->Update(1.0f);
    ASSERT_EQ(run->state, BombingRun::kBombing);
    // A quarter of the 100 minutes left is 25, which should lift the relation from 50 to 75.
    run->bombingTimer = 100.0f;
    game.continents[StripMap::kHeldRegion].relation = 50.0f;
    game.continents[StripMap::kHeldRegion].monthEndRelation = 50.0f;
    config.continentInitRelation[StripMap::kHeldRegion] = 200.0f;
    config.relationsCap = 2.5f;

    // This craft is over the same region during the same raid but belongs to another mission, so
    // its loss must pay nothing.
    std::unique_ptr<Scout> other(Make<Scout>());
    Airplane* stranger = other->ufos[0];
    stranger->position = kOverHeld;
    run->OnUFORemoved(stranger);
    EXPECT_EQ(game.continents[StripMap::kHeldRegion].relation, 50.0f);

    run->OnUFORemoved(lead);
    EXPECT_EQ(game.continents[StripMap::kHeldRegion].relation, 75.0f);
    EXPECT_TRUE(run->ufos.empty());
}

// No draw can succeed on this map, so an unbounded search would hang. Both searches must give up
// after 1000 draws, write a log line under their own name and still return a point on the map.
TEST_F(MissionKindsTest, PointSearchesOverAMapWithoutRegionsEndAfterTheirBoundedDraws)
{
    map.regions = false;
    std::unique_ptr<Scout> scout(Make<Scout>());
    const TVec2 point = PickLandPoint(kOverHeld, *scout->ufos[0], true);
    EXPECT_GE(point.y, 0.0f);
    EXPECT_LT(point.y, 4092.0f);
    KW50::PlatformSrand(4);
    const TVec2 home = PickBombingHome();
    EXPECT_GE(home.x, 0.0f);
    EXPECT_LT(home.x, 8184.0f);
    const std::string log = Log();
    EXPECT_NE(log.find("AlienMission: no map point in a region after 1000 draws"), std::string::npos);
    EXPECT_NE(log.find("BombingRun: no map point in a region after 1000 draws"), std::string::npos);
}

TEST_F(MissionKindsTest, RoamPointsLieAnHourOfFlightAwayAndWrapAcrossTheMapsEdge)
{
    std::unique_ptr<Scout> scout(Make<Scout>());
    const Airplane& lead = *scout->ufos[0];
    // The columns flown in an hour: 1000 km/h, for example, makes 1000 * 8184 / 40075, about 204.
    // A leg is between half and one and a half times that, with 2 allowed for rounding.
    const float hour = lead.topSpeed * 8184.0f / 40075.0f;
    bool wrapped = false;
    for (int32_t i = 0; i < 200; ++i)
    {
        const TVec2 p = PickRoamPoint(TVec2(10.0f, 2000.0f), lead);
        ASSERT_GE(p.x, 0.0f);
        ASSERT_LT(p.x, 8184.0f);
        // The shorter way round counts. From x = 10 to x = 8100 the direct distance is 8090, but
        // across the edge it is only 94.
        const float dx = std::min(std::fabs(p.x - 10.0f), 8184.0f - std::fabs(p.x - 10.0f));
        const float d = std::hypot(dx, p.y - 2000.0f);
        ASSERT_GE(d, hour * 0.5f - 2.0f);
        ASSERT_LE(d, hour * 1.5f + 2.0f);
        // The start is so near the west edge that a point in the eastern half can only have been
        // reached by crossing it.
        wrapped = wrapped || p.x > 4000.0f;
    }
    EXPECT_TRUE(wrapped);
}

} // namespace
} // namespace MissionKindsTestFile
} // namespace Skarvelans
