/*
 * Flies craft through FlightControl in small amounts of game time and checks what that does to
 * their position, fuel, order and route, and which events and notices come out. Tests share one
 * fixture: Launch puts a new craft in a flight of its own, calls such as FlyTo, Intercept or Leave
 * give it something to do, Step or Update lets time pass, and the craft and its flight are read
 * back. Events go to a recording listener, and notices are read from the shell's message box
 * queue. The flight list belongs to the campaign, so tests whose cases must not meet each other's
 * craft empty it after each case.
 */
#include "engine/ui/TWindowManager.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/AddCrashSiteUI.h"
#include "game/model/Airplane.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/BundledCampaignFixture.h"
#include "tests/game/model/MessageTypeRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace FlightStepTestFile
{
namespace
{

using KW50::str;
using KW50::TVec2;

// The equator's row on the standard map 8184 pixels wide and 4092 high.
constexpr float kEquator = 2046.0f;

// Hears every event of the flights that report to it.
class RecordingListener : public FlightControl::FlightListener
{
public:
    // The answer decides what the flight does next: true lets it turn home, false keeps its order
    // and leaves lowFuel unset, so the question comes again at the next step. The fuel is noted
    // before the step burns its share.
    bool OnLowFuel(Airplane* leader) override
    {
        fuelAtLowFuel.push_back(leader->fuel);
        return sendHome;
    }
    void OnTargetReached(Airplane*, Airplane*) override { events.push_back("target"); }
    void OnWaypointReached(Airplane*, bool last) override
    {
        events.push_back(last ? "last waypoint" : "waypoint");
    }
    void OnReachedHome(Airplane* leader) override
    {
        // The event is recorded before the hook runs, because a hook may remove the very flight
        // that is reporting.
        events.push_back("home");
        if (onReachedHome)
            onReachedHome(leader);
    }

    std::vector<std::string> events;
    std::vector<float> fuelAtLowFuel;
    bool sendHome = true;
    // Empty unless a test sets it. It lets a test act from inside a step, for instance to erase
    // the flight or to read the fuel at the moment of landing.
    std::function<void(Airplane*)> onReachedHome;
};

// A map of the given width whose region covers x from regionFrom on; registered while it lives.
class RecordingEarthView : public EarthViewLink
{
public:
    // The destructor registers null instead of the view that was there before, so a test keeps
    // only one such view alive at a time.
    RecordingEarthView() { RegisterEarthView(this); }
    ~RecordingEarthView() override { RegisterEarthView(nullptr); }
    void RefreshCityMarkers() override {}
    // -1 stands for no region. With regionFrom left at INT_MAX, ordinary map points lie in none.
    int32_t FindRegionAtMapPoint(int32_t x, int32_t) override { return x >= regionFrom ? 0 : -1; }
    int32_t GetMapWidth() override { return width; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override { ++markerRemovals; }
    int32_t GetTerrainAt(int32_t, int32_t) override { return terrain; }

    int32_t width = 1000;
    int32_t regionFrom = INT_MAX;
    int32_t terrain = 5;
    int32_t markerRemovals = 0;
};

class FlightStepTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        // The queue is reached through the shell and not through this fixture, so it is emptied on
        // both sides of a test. Notices then returns only what the test itself caused.
        GetGameShell().messageBoxQueue.clear();
    }
    void TearDown() override
    {
        // A listener declared in a test body is already destroyed when this runs. The flights that
        // reported to it are dropped before the base class takes the campaign down.
        flights.flights.clear();
        GetGameShell().messageBoxQueue.clear();
        BundledCampaignTest::TearDown();
    }

    // A craft of the type in its own flight at the point; a player craft gets a home base.
    Airplane* Launch(const char* type, const TVec2& at, FlightControl::FlightListener* listener = nullptr,
                     const char* homeBase = "")
    {
        Airplane* craft = game.CreateAirplane(type, nullptr, 0.0f, 1.0f);
        // An EXPECT, since gtest's ASSERT macros return without a value and so cannot be used in a
        // function that returns one.
        EXPECT_NE(craft, nullptr) << type;
        craft->homeBase = homeBase;
        flights.AddMissionFlight(at, craft, listener);
        return craft;
    }

    // The texts of the queued message boxes, in queue order, as plain strings that gtest can
    // compare and print.
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> texts;
        for (const GameShell::MessageBoxEntry& entry : GetGameShell().messageBoxQueue)
            texts.push_back(entry.text.CStr());
        return texts;
    }

    // A reference to the campaign's own flight control, so what a test changes here is what the
    // other game code sees. The list of flights inside it has the same name, hence
    // flights.flights.
    FlightControl& flights = game.flightControl;
};

// Update(12) has to run as steps of 5, 5 and 2 minutes. At 10 km a minute these burn 50, 50 and 20
// km, so the fuel goes from -1000 to -1050, -1100 and -1120. The listener is asked once a step,
// before the burn, which makes its call count the number of steps.
TEST_F(FlightStepTest, AnUpdateIsCutIntoStepsOfAtMostFiveMinutesAndAListenerMayKeepALowFlightGoing)
{
    RecordingListener listener;
    listener.sendHome = false;
    Airplane* ufo = Launch("airplane.alien.fighter", TVec2(100.0f, 100.0f), &listener);
    flights.FlyTo(ufo, TVec2(4000.0f, 100.0f), 1000.0f);
    // Set after FlyTo, so that whatever speed that call leaves behind does not decide the distance
    // flown.
    ufo->currentSpeed = 600.0f; // 10 km a minute
    ufo->fuel = -1000.0f;

    flights.Update(12.0f);
    ASSERT_EQ(listener.fuelAtLowFuel.size(), 3u) << "steps of 5, 5 and 2 minutes";
    EXPECT_NEAR(listener.fuelAtLowFuel[1], -1050.0f, 0.01f);
    EXPECT_NEAR(listener.fuelAtLowFuel[2], -1100.0f, 0.01f);
    EXPECT_NEAR(ufo->fuel, -1120.0f, 0.01f);
    EXPECT_EQ(flights.GetFlight(ufo).order, FlightControl::kOrderFly);
    EXPECT_FALSE(ufo->lowFuel);

    // A length that is an exact multiple of the limit must not leave an empty step at the end,
    // which would show up as a fifth question.
    flights.Update(5.0f);
    EXPECT_EQ(listener.fuelAtLowFuel.size(), 4u) << "one step of 5 and none of 0";
}

// The leg is only 10 pixels, less than the craft can fly in five minutes. It must stop on the
// point itself, take the waypoint's height at once, and pay for the 10 pixels flown and not for
// the whole step. With no waypoint left, the flight holds with speed 0 and an empty route.
TEST_F(FlightStepTest, AWaypointWithinOneStepIsReachedExactly)
{
    RecordingListener listener;
    // On the equator, where a map pixel is as many km east as north.
    Airplane* craft = Launch("airplane.alien.fighter", TVec2(100.0f, kEquator), &listener);
    craft->fuel = 1000.0f;
    flights.FlyTo(craft, TVec2(110.0f, kEquator), 500.0f);
    flights.Step(5.0f);
    EXPECT_EQ(craft->position, TVec2(110.0f, kEquator));
    EXPECT_EQ(craft->altitude, 500.0f);
    EXPECT_FLOAT_EQ(craft->fuel, 1000.0f - PixelsToKm(10.0f));
    EXPECT_EQ(listener.events, std::vector<std::string>{"last waypoint"});
    EXPECT_EQ(flights.GetFlight(craft).order, FlightControl::kOrderHold);
    EXPECT_EQ(craft->currentSpeed, 0.0f);
    EXPECT_TRUE(flights.GetFlight(craft).route.empty());
}

// Away from the equator a map pixel east or west is fewer km than one north or south: a craft flies the
// km of its speed and burns as many whichever way it heads, and so crosses more of the map going east.
TEST_F(FlightStepTest, ACraftFliesAndBurnsTheKmOfItsSpeedAtItsLatitude)
{
    // 60 degrees north on the standard map, where a parallel is half as long as the equator.
    const float north60 = 4092.0f * 30.0f / 180.0f;
    // Row 682 of 4092, which is 30 degrees below the pole. The cosine of 60 degrees is 0.5, so a
    // pixel along this row is worth half as many km as one along a column, and 10 km east cover
    // twice the pixels that 10 km south do.
    const TVec2 start(1000.0f, north60);
    struct Case
    {
        const char* heading;
        TVec2 to;
        TVec2 expected;
    };
    const float tenKm = KmToPixels(10.0f);
    const Case cases[] = {{"east", TVec2(4000.0f, north60), start + TVec2(2.0f * tenKm, 0.0f)},
                          {"south", TVec2(1000.0f, kEquator), start + TVec2(0.0f, tenKm)}};
    for (const Case& c : cases)
    {
        Airplane* craft = Launch("airplane.alien.fighter", start);
        craft->fuel = 1000.0f;
        flights.FlyTo(craft, c.to, 16000.0f);
        craft->currentSpeed = 600.0f; // 10 km a minute
        flights.Step(1.0f);
        EXPECT_NEAR(craft->position.x, c.expected.x, 0.001f) << c.heading;
        EXPECT_NEAR(craft->position.y, c.expected.y, 0.001f) << c.heading;
        // Fuel is counted in km: one minute at 600 km an hour takes 10 from 1000 on either
        // heading, although the pixels covered differ.
        EXPECT_NEAR(craft->fuel, 990.0f, 0.001f) << c.heading;
        flights.flights.clear();
    }
}

// The two craft are 30 pixels apart, already close enough to count as reached. The pursuer stays
// where it is but still pays for the 30 pixels between them. The recording listener gives no new
// order, so the flight ends up holding.
TEST_F(FlightStepTest, APursuerWithinTheEngageDistanceBurnsFuelWithoutMoving)
{
    RecordingListener listener;
    Airplane* pursuer = Launch("airplane.human.carrack", TVec2(100.0f, kEquator), &listener, "Base.North");
    Airplane* ufo = Launch("airplane.alien.fighter", TVec2(130.0f, kEquator));
    // Read before the step, because the carrack keeps the fuel its type gives it and only the
    // difference matters here.
    const float fuel = pursuer->fuel;
    flights.Intercept(pursuer, ufo);
    flights.Step(5.0f);
    EXPECT_EQ(pursuer->position, TVec2(100.0f, kEquator));
    EXPECT_FLOAT_EQ(pursuer->fuel, fuel - PixelsToKm(30.0f));
    EXPECT_EQ(listener.events, std::vector<std::string>{"target"});
    EXPECT_EQ(flights.GetFlight(pursuer).order, FlightControl::kOrderHold);
}

// From 999 to 5 on a map 1000 wide is 6 pixels over the edge, against 994 the other way. Ten km
// are roughly 2 pixels, so the craft passes 1000 and must come out near 1. The second case runs
// the other way, from 1 down past 0 to about 999. A position of 1000 itself would be off the map,
// hence the strict upper check.
TEST_F(FlightStepTest, AFlightCrossesTheMapEdgeTheShortWayAndStaysOnTheMap)
{
    RecordingEarthView view;
    struct Case
    {
        float from;
        float to;
        float expected;
    };
    const float step = KmToPixels(10.0f);
    const Case cases[] = {{999.0f, 5.0f, 999.0f + step - 1000.0f}, {1.0f, 995.0f, 1.0f - step + 1000.0f}};
    for (const Case& c : cases)
    {
        // On the equator of the map 1000 pixels wide.
        Airplane* craft = Launch("airplane.alien.fighter", TVec2(c.from, 250.0f));
        flights.FlyTo(craft, TVec2(c.to, 250.0f), 1000.0f);
        craft->currentSpeed = 600.0f;
        flights.Step(1.0f);
        EXPECT_NEAR(craft->position.x, c.expected, 0.001f) << c.from;
        EXPECT_GE(craft->position.x, 0.0f);
        EXPECT_LT(craft->position.x, 1000.0f);
        EXPECT_EQ(craft->position.y, 250.0f);
        // The next case starts without the craft of this one in the air.
        flights.flights.clear();
    }
}

// A craft with no home base goes back to the point where its flight began. It is therefore
// launched at 100, moved to 500 and sent on to 900, which keeps the start, the present place and
// the goal apart. Nobody is there to be asked about the fuel, so the turn happens without a
// question.
TEST_F(FlightStepTest, ACraftWithoutListenerWhoseFuelIsGoneTurnsHome)
{
    Airplane* ufo = Launch("airplane.alien.fighter", TVec2(100.0f, 100.0f));
    flights.SetFlightPosition(ufo, TVec2(500.0f, 100.0f));
    flights.FlyTo(ufo, TVec2(900.0f, 100.0f), 1000.0f);
    // Not even the next step's flight is left.
    ufo->fuel = -100.0f;
    flights.Step(1.0f);
    const FlightControl::Flight& flight = flights.GetFlight(ufo);
    EXPECT_TRUE(ufo->lowFuel);
    EXPECT_EQ(flight.order, FlightControl::kOrderReturnHome);
    ASSERT_EQ(flight.route.size(), 1u);
    EXPECT_EQ(flight.route[0].point, TVec2(100.0f, 100.0f));
    // It already flies back within the step that found the fuel gone, and does not wait for the
    // next one.
    EXPECT_LT(ufo->position.x, 500.0f);
}

// A craft of the organisation turns home while its fuel still covers the way back, whether it flies on
// away from home or waits at its point, and lands with fuel left.
TEST_F(FlightStepTest, ACraftLowOnFuelTurnsHomeInTimeAndLandsWithFuelLeft)
{
    struct Case
    {
        const char* what;
        // How far from home the craft flies, in km along the equator.
        float awayKm;
    };
    const Case cases[] = {{"flying on away from home", 15000.0f}, {"waiting at its point", 1200.0f}};
    const TVec2 home(100.0f, kEquator);
    for (const Case& c : cases)
    {
        RecordingListener listener;
        // Starts below zero, so that a value never written cannot pass for fuel left at landing.
        float fuelAtHome = -1.0f;
        bool reachedHome = false;
        listener.onReachedHome = [&](Airplane* craft)
        {
            reachedHome = true;
            fuelAtHome = craft->fuel;
        };
        Airplane* craft = Launch("airplane.human.carrack", home, &listener, "Base.North");
        craft->fuel = 3000.0f;
        flights.FlyTo(craft, home + TVec2(KmToPixels(c.awayKm), 0.0f), 1000.0f);
        // Two game days in the steps the clock gives at top speed.
        for (int step = 0; step < 2 * 24 * 12 && !reachedHome; ++step)
            flights.Update(5.0f);
        ASSERT_TRUE(reachedHome) << c.what;
        EXPECT_TRUE(craft->lowFuel) << c.what;
        EXPECT_GE(fuelAtHome, 0.0f) << c.what;
        // The listener and the variables its hook writes to end with this turn of the loop, so the
        // flight reporting to them goes first.
        flights.flights.clear();
    }
}

// Follows one crash site from landing to expiry. Two flights head for it: a slow dropship, which
// keeps it in play, and a fighter, which does not count and is sent home. Once the dropship gives
// up, the site's time is long over and the next update removes it.
TEST_F(FlightStepTest, ACrashSiteStaysPastItsTimeWhileADropshipIsOnItsWay)
{
    RecordingEarthView view;
    view.width = 8184;
    Airplane* ufo = Launch("airplane.alien.fighter", TVec2(500.0f, 500.0f));
    ufo->hull = 10.0f;
    flights.SetLanded(ufo);
    EXPECT_EQ(flights.GetFlight(ufo).order, FlightControl::kOrderLanded);
    EXPECT_STREQ(ufo->callsign.CStr(), "Crash Site - 01");
    // The counter holds the number for the next site. It gave 1 to this one and moved on.
    EXPECT_EQ(flights.crashSiteCounter, 2);
    EXPECT_EQ(ufo->altitude, 0.0f);
    EXPECT_EQ(ufo->crashTerrain, 5);

    Airplane* dropship = Launch("airplane.human.carrack", TVec2(4000.0f, 500.0f), nullptr, "Base.North");
    // At 1 km an hour the dropship cannot cover the 3500 pixels to the site during the test, so it
    // stays on its way for as long as the order stands.
    dropship->topSpeed = 1.0f;
    flights.Intercept(dropship, ufo);
    Airplane* fighter = Launch("airplane.human.lancer", TVec2(3000.0f, 500.0f), nullptr, "Base.North");
    flights.Intercept(fighter, ufo);

    flights.Step(1.0f);
    ASSERT_TRUE(flights.HasFlight(fighter));
    EXPECT_EQ(flights.GetFlight(fighter).order, FlightControl::kOrderReturnHome)
        << "a flight that cannot carry troops has nothing to do at a crash site";
    // Five minutes more than a site's full time, on top of the step above, so only the dropship
    // can be what keeps the site.
    flights.Update(FlightControl::kCrashSiteMinutes + 5.0f);
    EXPECT_TRUE(flights.IsLanded(ufo)) << "the site waits for the dropship";

    flights.HoldPosition(dropship);
    flights.Update(5.0f);
    EXPECT_FALSE(flights.HasFlight(ufo));
    EXPECT_TRUE(Notices().empty()) << "a crash site that expires is not a craft that escaped";
}

// A downed craft may still carry the speed it had in the air. The dropship has to treat it as a
// site lying on the ground all the same, and ask for ground combat without opening an air
// engagement.
TEST_F(FlightStepTest, ADropshipReachingACraftShotDownAtSpeedIsAskedIntoTheGroundCombat)
{
    RecordingEarthView view;
    view.width = 8184;
    Airplane* ufo = Launch("airplane.alien.fighter", TVec2(500.0f, 500.0f));
    flights.FlyTo(ufo, TVec2(900.0f, 500.0f), 1000.0f);
    flights.Step(1.0f);
    // Without some speed at the moment of the crash, the rest of the test would prove nothing.
    ASSERT_GT(ufo->currentSpeed, 0.0f);
    flights.SetLanded(ufo);

    // The corporation itself listens here, because its handling of a reached target is what queues
    // the request.
    Airplane* dropship = Launch("airplane.human.carrack", TVec2(520.0f, 500.0f), &game.corporation, "Base.North");
    flights.Intercept(dropship, ufo);
    GameShell& shell = GetGameShell();
    // Stops at the first request and gives up after an hour of game time, so a dropship that never
    // arrives fails the check below and does not hang the test.
    for (int32_t minute = 0; minute < 60 && shell.groundCombatRequests.empty(); ++minute)
        flights.Step(1.0f);
    ASSERT_EQ(shell.groundCombatRequests.size(), 1u) << "the site lies still";
    EXPECT_EQ(shell.groundCombatRequests.front().targetId, ufo->id);
    EXPECT_TRUE(shell.engagements.empty()) << "no meeting in the air";
    EXPECT_TRUE(shell.survivedCrashes.empty());
    shell.groundCombatRequests.clear();
}

// The target stands on the ground with speed 0, so the pursuer circles its position but keeps it
// as target. When the height alone changes and the speed stays 0, the next step must end the
// circling, clear the shadowing and go back to the chase.
TEST_F(FlightStepTest, AShadowingFlightCirclesAStoppedTargetAndChasesItWhenItClimbs)
{
    Airplane* pursuer = Launch("airplane.human.carrack", TVec2(100.0f, 100.0f), nullptr, "Base.North");
    Airplane* ufo = Launch("airplane.alien.fighter", TVec2(3000.0f, 100.0f));
    ufo->currentSpeed = 0.0f;
    ufo->altitude = 0.0f;
    flights.Intercept(pursuer, ufo);
    flights.Shadow(pursuer, false);
    flights.Step(1.0f);
    const FlightControl::Flight& flight = flights.GetFlight(pursuer);
    EXPECT_EQ(flight.order, FlightControl::kOrderOrbit);
    EXPECT_TRUE(flight.shadowing);
    EXPECT_EQ(flight.target, ufo);
    EXPECT_EQ(flight.orbitCentre, ufo->position);

    ufo->altitude = 1000.0f;
    flights.Step(1.0f);
    EXPECT_EQ(flights.GetFlight(pursuer).order, FlightControl::kOrderFly);
    EXPECT_FALSE(flights.GetFlight(pursuer).shadowing);
    EXPECT_EQ(flights.GetFlight(pursuer).target, ufo);
}

// The first craft stands at its starting point, so Leave brings it home at once and its listener
// erases the flight during the step. The second flight then moves from index 1 to index 0. A loop
// that simply went on to index 1 would pass it over, and it would not be gone after this one step.
TEST_F(FlightStepTest, AStepGoesOnWithTheFlightThatTookTheIndexOfAnErasedOne)
{
    RecordingListener listener;
    listener.onReachedHome = [this](Airplane* leader) { flights.RemoveFlightOf(leader); };
    Airplane* first = Launch("airplane.alien.fighter", TVec2(100.0f, 100.0f), &listener);
    Airplane* second = Launch("airplane.alien.fighter", TVec2(200.0f, 100.0f));
    Airplane* third = Launch("airplane.alien.fighter", TVec2(300.0f, 100.0f));
    Airplane* pursuer = Launch("airplane.human.carrack", TVec2(5000.0f, 100.0f), nullptr, "Base.North");
    // Only the third craft has a pursuer, so its departure alone may bring up a notice.
    flights.Intercept(pursuer, third);
    for (Airplane* ufo : {first, second, third})
        flights.Leave(ufo);

    flights.Step(1.0f);
    EXPECT_EQ(listener.events, std::vector<std::string>{"home"});
    EXPECT_FALSE(flights.HasFlight(first));
    EXPECT_EQ(flights.GetFlight(second).order, FlightControl::kOrderGone);
    EXPECT_EQ(flights.GetFlight(third).order, FlightControl::kOrderGone);
    EXPECT_EQ(Notices(), std::vector<std::string>{"The pursuers lost contact with " +
                                                  std::string(third->GetName().CStr()) + "."})
        << "only the craft a flight pursued is noticed";
}

// In all three cases the flight goes and the pursuer turns home. What differs is the message: one
// when the craft really got away, none when it was shot down or when the caller asks for quiet.
TEST_F(FlightStepTest, AnEscapedCraftLeavesItsFlightAndIsNoticedOnlyWhenItsPursuersLostIt)
{
    struct Case
    {
        bool shotDown;
        bool quiet;
        size_t notices;
    };
    for (const Case c : {Case{false, false, 1u}, Case{true, false, 0u}, Case{false, true, 0u}})
    {
        Airplane* ufo = Launch("airplane.alien.fighter", TVec2(100.0f, 100.0f));
        // Destroyed beyond a crash: a craft shot down leaves no crash site either.
        ufo->overkilled = c.shotDown;
        Airplane* pursuer = Launch("airplane.human.carrack", TVec2(900.0f, 100.0f), nullptr, "Base.North");
        flights.Intercept(pursuer, ufo);
        UFOEscaped(ufo, c.shotDown, false, c.quiet);
        EXPECT_FALSE(flights.HasFlight(ufo));
        EXPECT_EQ(flights.GetFlight(pursuer).order, FlightControl::kOrderReturnHome);
        EXPECT_EQ(Notices().size(), c.notices) << c.shotDown << c.quiet;
        GetGameShell().messageBoxQueue.clear();
        flights.flights.clear();
    }
}

// Both members have no hull left when the leader goes. The first one still takes over the flight,
// but does not inherit the callsign UFO - 03, and nothing is posted to the window manager.
TEST_F(FlightStepTest, ALeaderWhoseMembersAreAllDownHandsOverToTheFirstWithoutAMarker)
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    ASSERT_NE(manager, nullptr);
    MessageTypeRecorder posted;
    manager->AddMessageListener(&posted);
    Airplane* leader = Launch("airplane.alien.fighter", TVec2(100.0f, 100.0f));
    leader->callsign = "UFO - 03";
    std::vector<Airplane*> members;
    for (int32_t index = 0; index < 2; ++index)
    {
        members.push_back(game.CreateAirplane("airplane.alien.fighter", nullptr, 0.0f, 1.0f));
        members.back()->hull = 0.0f;
        flights.JoinSquadron(leader, members.back());
    }
    flights.RemoveAirplane(leader);
    // Posted messages wait in the manager until they are processed. Without this call the recorder
    // would stay empty whatever had been posted.
    manager->ProcessMessages();
    // The recorder is a local, so it is taken off before the ASSERT below, which leaves the test
    // at once when it fails.
    manager->RemoveMessageListener(&posted);
    ASSERT_TRUE(flights.HasFlight(members[0]));
    EXPECT_EQ(flights.GetFlight(members[0]).leader, members[0]);
    EXPECT_TRUE(members[0]->callsign.IsEmpty());
    EXPECT_TRUE(posted.types.empty());
}

// With the middle of three flights erased, two are left. Counting them would give 03, which the
// last one still has, so the name must come from the free number.
TEST_F(FlightStepTest, SquadronNamesFillTheFirstGapWithTwoDigits)
{
    Launch("airplane.human.carrack", TVec2(), nullptr, "Base.North");
    Launch("airplane.human.carrack", TVec2(), nullptr, "Base.North");
    Launch("airplane.human.carrack", TVec2(), nullptr, "Base.North");
    flights.flights.erase(flights.flights.begin() + 1);
    EXPECT_STREQ(flights.MakeSquadronName().CStr(), "Squadron - 02");
}

// A negative height means that none was given, and the craft flies at 16000. A height of 0 depends
// on the type: the light scout keeps it, while the fighter gets 16000 as if none had been given. A
// positive height such as 500 is taken as it is.
TEST_F(FlightStepTest, AWaypointWithoutHeightFliesAtCruisingHeight)
{
    struct Case
    {
        const char* type;
        float altitude;
        float expected;
    };
    const Case cases[] = {{"airplane.alien.lightscout", -1.0f, 16000.0f},
                          {"airplane.alien.fighter", 0.0f, 16000.0f},
                          {"airplane.alien.lightscout", 0.0f, 0.0f},
                          {"airplane.alien.fighter", 500.0f, 500.0f}};
    for (const Case& c : cases)
    {
        Airplane* craft = Launch(c.type, TVec2());
        flights.FlyTo(craft, TVec2(1.0f, 1.0f), c.altitude);
        EXPECT_EQ(flights.GetFlight(craft).route.back().altitude, c.expected) << c.type << " " << c.altitude;
    }
}

// Rows are in the order of the rules. Returning home comes first, even with a target still set,
// then shadowing, then a plain target, then circling, and the waypoint text is left for the rest.
// The base's name and the low fuel note appear only when the craft has them.
TEST_F(FlightStepTest, TheStatusTextTakesTheFirstRuleThatApplies)
{
    Airplane* craft = Launch("airplane.human.carrack", TVec2(), nullptr, "Base.North");
    Airplane* ufo = Launch("airplane.alien.fighter", TVec2());
    ufo->callsign = "UFO - 02";
    struct Case
    {
        int32_t order;
        bool home;
        bool lowFuel;
        bool target;
        bool shadowing;
        const char* expected;
    };
    const Case cases[] = {
        {FlightControl::kOrderReturnHome, true, true, true, false, "Returning to Base.North (low fuel)"},
        {FlightControl::kOrderReturnHome, false, false, true, false, "Returning home"},
        {FlightControl::kOrderPatrol, true, false, true, true, "Shadowing UFO - 02"},
        {FlightControl::kOrderFly, true, false, true, false, "Intercepting UFO - 02"},
        {FlightControl::kOrderOrbit, true, false, false, false, "Patrolling"},
        {FlightControl::kOrderHold, true, false, false, false, "Heading to waypoint"},
    };
    for (const Case& c : cases)
    {
        // The fields are written directly, so that a row can combine values without going through
        // the calls that normally set them.
        FlightControl::Flight& flight = flights.GetFlight(craft);
        flight.order = c.order;
        flight.target = c.target ? ufo : nullptr;
        flight.shadowing = c.shadowing;
        craft->homeBase = c.home ? str("Base.North") : str();
        craft->lowFuel = c.lowFuel;
        EXPECT_STREQ(flights.GetStatusText(craft).CStr(), c.expected);
    }
}

} // namespace
} // namespace FlightStepTestFile
} // namespace Skarvelans
