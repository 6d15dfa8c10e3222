/*
 * Tests how the organisation reacts to flight events: low fuel, a target or waypoint reached, and
 * the return home. A test launches craft with the fixture's helpers, calls the corporation's
 * handler directly instead of flying the craft there, and then reads the flight's order, the
 * notice lists of the game shell and the number of marker removals. The shell's lists are shared
 * between tests, so the fixture empties them before and after each one. Craft that belong to no
 * base are gathered in m_loose and deleted at teardown, once the flights that point at them are
 * gone.
 */
#include "game/airtraffic/AlienMission.h"
#include "game/model/City.h"
#include "game/model/EarthViewLink.h"
#include "game/model/EquipmentCopies.h"
#include "tests/game/model/BaseStepFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CorporationFlightsTestFile
{
namespace
{

using KW50::TVec2;

// An Earth view that counts the aircraft whose route markers it was asked to remove.
class RouteMarkerCounter : public EarthViewLink
{
public:
    // The view is registered from construction to destruction, so as a fixture member it is in
    // place for the whole of each test.
    RouteMarkerCounter() { RegisterEarthView(this); }
    ~RouteMarkerCounter() override { RegisterEarthView(nullptr); }

    void RefreshCityMarkers() override {}
    int32_t FindRegionAtMapPoint(int32_t, int32_t) override { return -1; }
    int32_t GetMapWidth() override { return kMapWidth; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override { ++removals; }

    static constexpr int32_t kMapWidth = 8184;
    int32_t removals = 0;
};

// The organisation's aircraft in flight: a base "Home" at (100, 100), a city "City.Oslo" at (400, 400)
// and, made on request, fighters, troop carriers and a UFO, each with its own flight.
class CorporationFlightsTest : public BaseStepTest
{
protected:
    void SetUp() override
    {
        BaseStepTest::SetUp();
        ClearFlightNotices();
        AddBase("Home", 100, 100);
        City city;
        city.name = "City.Oslo";
        city.x = 400;
        city.y = 400;
        game.cities.push_back(city);
    }
    void TearDown() override
    {
        // Flights hold pointers to craft as their own, as targets and as squadron members, so they
        // are dropped before the craft are deleted.
        game.flightControl.flights.clear();
        for (Airplane* craft : m_loose)
            delete craft;
        ClearFlightNotices();
        BaseStepTest::TearDown();
    }
    static void ClearFlightNotices()
    {
        GameShell& shell = GetGameShell();
        shell.lowFuelAircraft.clear();
        shell.reachedGoals.clear();
        shell.engagements.clear();
        shell.groundCombatRequests.clear();
        shell.survivedCrashes.clear();
        shell.airCombats.clear();
    }

    // An aircraft of the base "Home" in the air at the point, with a weapon slot or seats for soldiers.
    Airplane* Launch(bool troops, const TVec2& at)
    {
        Airplane* craft = AddAirplane(*corporation.FindBase("Home"));
        // Seats and weapons exclude each other here: a carrier gets 8 seats and no weapon set by
        // this helper, a fighter one cannon and no seats. The handlers' choice between landing
        // troops and fighting can thus be tested from one flag.
        craft->soldierSeats = troops ? 8 : 0;
        if (!troops)
            craft->weaponNames = {"AV.Cannon"};
        // The craft gets its flight with the organisation as the listener, while the UFOs' flights
        // in these tests are added with none.
        flights.AddMissionFlight(at, craft, &corporation);
        return craft;
    }
    // On its way to another base, the craft is in no base's list.
    Airplane* Transfer(Airplane* craft)
    {
        craft->status = Airplane::kTransferring;
        // Erasing removes the pointer from the list and leaves the craft alive. The tests that use
        // this expect it in a base's list again at the end.
        std::erase(corporation.FindBase("Home")->airplanes, craft);
        return craft;
    }
    // A craft of no base, on the ground when its speed is 0.
    Airplane* Alien(float speed, const TVec2& at)
    {
        // The craft is recorded in m_loose at once, so it is freed even when a test stops at a
        // failed assertion.
        m_loose.push_back(new Airplane(m_alienType, nullptr, 0.0f, 1.0f));
        Airplane* craft = m_loose.back();
        // No flight is made here. A test that needs the UFO to have one, for its altitude or its
        // target to count, adds it with AddMissionFlight.
        craft->currentSpeed = speed;
        craft->position = at;
        craft->missionName = "Research";
        return craft;
    }
    void AddAlienBaseTypes()
    {
        // The type names must be in the game's list before an alien base is attacked, because the
        // craft standing for the base is created from one of them.
        for (const char* name : {"alienbase.small", "alienbase.medium", "alienbase.large"})
        {
            AircraftType type;
            type.name = name;
            game.aircraftTypes.push_back(type);
        }
    }
    // The alien base craft that the last ground-combat request names; the test frees it.
    Airplane* RequestedAlienBase()
    {
        // No request gives null, which the caller has to check before using the craft.
        if (GetGameShell().groundCombatRequests.empty())
            return nullptr;
        // The request holds an id and not a pointer, so the craft is looked up in the registry.
        // Call this once per request: a second call would put the same craft into m_loose again,
        // and teardown would delete it twice.
        Airplane* craft = AirplaneRegistry().Find(GetGameShell().groundCombatRequests.back().targetId);
        if (craft)
            m_loose.push_back(craft);
        return craft;
    }

    Corporation& corporation = game.corporation;
    FlightControl& flights = game.flightControl;
    RouteMarkerCounter view;
    AircraftType m_alienType;
    std::vector<Airplane*> m_loose;
};

TEST_F(CorporationFlightsTest, AFlightLowOnFuelLosesItsRouteMarkersAndIsReportedOnItsWayHome)
{
    Airplane* fighter = Launch(false, TVec2(12.7f, 30.2f));
    EXPECT_TRUE(corporation.OnLowFuel(fighter));
    EXPECT_EQ(view.removals, 1);
    ASSERT_EQ(GetGameShell().lowFuelAircraft.size(), 1u);
    const GameShell::AircraftAtPoint& notice = GetGameShell().lowFuelAircraft.front();
    // The notice holds whole map points with the fraction cut off: 12.7 becomes 12 and 30.2
    // becomes 30.
    EXPECT_EQ(notice.x, 12);
    EXPECT_EQ(notice.y, 30);
    EXPECT_EQ(notice.aircraftName, fighter->GetDisplayName());
}

TEST_F(CorporationFlightsTest, AtItsTargetAFlightEngagesAUfoOrAsksForAGroundCombat)
{
    GameShell& shell = GetGameShell();
    Airplane* fighter = Launch(false, TVec2(50.0f, 50.0f));
    Airplane* ufo = Alien(900.0f, TVec2(60.0f, 50.0f));
    corporation.OnTargetReached(fighter, ufo);
    // The same event may arrive again while the dialog is still waiting, so the repeated call must
    // not queue a second engagement for this pair.
    corporation.OnTargetReached(fighter, ufo);
    ASSERT_EQ(shell.engagements.size(), 1u) << "one dialog for one pair";
    EXPECT_EQ(shell.engagements[0].aircraftId, fighter->id);
    EXPECT_EQ(shell.engagements[0].ufoId, ufo->id);
    EXPECT_FALSE(shell.engagements[0].airSuperiority);

    // A UFO that attacks the fighter itself has its own engagement queued.
    Airplane* attacker = Alien(900.0f, TVec2(70.0f, 50.0f));
    flights.AddMissionFlight(attacker->position, attacker, nullptr);
    // The attacker already has the fighter as its target. The organisation leaves this pair to the
    // UFO's side, and the count stays at the one engagement from before.
    flights.GetFlight(attacker).target = fighter;
    corporation.OnTargetReached(fighter, attacker);
    EXPECT_EQ(shell.engagements.size(), 1u);

    // Unarmed, the craft cannot engage.
    Airplane* carrier = Launch(true, TVec2(80.0f, 50.0f));
    corporation.OnTargetReached(carrier, ufo);
    // The carrier has no weapon, so its meeting with a moving UFO ends in the survivedCrashes list
    // and not among the engagements.
    ASSERT_EQ(shell.survivedCrashes.size(), 1u);
    EXPECT_EQ(shell.survivedCrashes[0].craftId, carrier->id);

    // A site on the ground: troops ask to land, a craft without them holds there.
    Airplane* site = Alien(0.0f, TVec2(90.0f, 50.0f));
    // The carrier gets a new route first, so the site is handled from an ordinary flight and not
    // from whatever the meeting with the UFO left behind.
    flights.FlyTo(carrier, TVec2(1.0f, 1.0f), 0.0f);
    corporation.OnTargetReached(carrier, site);
    ASSERT_EQ(shell.groundCombatRequests.size(), 1u);
    EXPECT_EQ(shell.groundCombatRequests[0].dropshipId, carrier->id);
    EXPECT_EQ(shell.groundCombatRequests[0].targetId, site->id);
    EXPECT_EQ(shell.groundCombatRequests[0].missionName, KW50::str("Research"));
    // The fighter is given a route as well; otherwise the empty route checked below could have
    // been empty all along.
    flights.FlyTo(fighter, TVec2(1.0f, 1.0f), 0.0f);
    corporation.OnTargetReached(fighter, site);
    // The one request is still the carrier's: a craft without soldiers cannot ask for a ground
    // combat.
    EXPECT_EQ(shell.groundCombatRequests.size(), 1u);
    EXPECT_EQ(flights.GetFlight(fighter).order, FlightControl::kOrderHold);
    EXPECT_TRUE(flights.GetFlight(fighter).route.empty());
}

// A UFO that stopped is a site only on the ground: one hovering in the air is fought; over one landed for a
// while an armed craft circles, and takes up the pursuit when it lifts off.
TEST_F(CorporationFlightsTest, AUfoStoppedInTheAirIsEngagedAndOneLandedIsWatchedUntilItLiftsOff)
{
    GameShell& shell = GetGameShell();
    Airplane* fighter = Launch(false, TVec2(50.0f, 50.0f));
    Airplane* hovering = Alien(0.0f, TVec2(52.0f, 50.0f));
    // Speed 0 alone would look like a site, so the altitude of 5000 is what makes this a UFO in
    // the air.
    hovering->altitude = 5000.0f;
    flights.AddMissionFlight(hovering->position, hovering, nullptr);
    corporation.OnTargetReached(fighter, hovering);
    ASSERT_EQ(shell.engagements.size(), 1u) << "a UFO in the air is met, moving or not";
    EXPECT_EQ(shell.engagements[0].ufoId, hovering->id);

    Airplane* watcher = Launch(false, TVec2(200.0f, 50.0f));
    Airplane* landed = Alien(0.0f, TVec2(202.0f, 50.0f));
    // Altitude is left as created and the speed is 0, but the UFO has a flight of its own. That
    // separates one landed for a while from the site without a flight in the test before, where
    // the fighter held.
    flights.AddMissionFlight(landed->position, landed, nullptr);
    corporation.OnTargetReached(watcher, landed);
    EXPECT_EQ(shell.engagements.size(), 1u) << "a craft on the ground is not met in the air";
    EXPECT_TRUE(shell.groundCombatRequests.empty());
    EXPECT_EQ(flights.GetFlight(watcher).order, FlightControl::kOrderOrbit);
    // The target is kept while circling; without it the watcher could not take up the pursuit
    // later.
    EXPECT_EQ(flights.GetFlight(watcher).target, landed);

    // It lifts off: the next step the watcher is after it again.
    landed->altitude = 100.0f;
    landed->currentSpeed = 900.0f;
    // The return to pursuit happens in the flight step, with no new call to the organisation.
    flights.Step(1.0f);
    EXPECT_EQ(flights.GetFlight(watcher).order, FlightControl::kOrderFly);
    EXPECT_EQ(flights.GetFlight(watcher).target, landed);
}

TEST_F(CorporationFlightsTest, AWaypointThatIsNotTheLastOnlySendsTheFlightOn)
{
    Airplane* fighter = Launch(false, TVec2(100.0f, 100.0f));
    flights.FlyTo(fighter, TVec2(300.0f, 300.0f), 1000.0f);
    // The order is set to hold by hand, so that the fly order found afterwards can only come from
    // the handler.
    flights.GetFlight(fighter).order = FlightControl::kOrderHold;
    corporation.OnWaypointReached(fighter, false);
    // Even a waypoint in the middle of the route has its markers removed, though no arrival is
    // reported for it.
    EXPECT_EQ(view.removals, 1);
    EXPECT_EQ(flights.GetFlight(fighter).order, FlightControl::kOrderFly);
    EXPECT_TRUE(GetGameShell().reachedGoals.empty());
}

TEST_F(CorporationFlightsTest, ATransferLandsAtABaseNearTheEndOfItsRouteOrElseGoesHome)
{
    Base& north = AddBase("North", 500, 200);
    // One craft is counted as on its way to North, and the landing has to take that count back to
    // 0.
    north.incomingAirplanes = 1;
    // The route ends 6 and 7 map points away from North at (500, 200), so the match allows some
    // distance and does not need the exact position.
    Airplane* craft = Transfer(Launch(false, TVec2(506.0f, 207.0f)));
    corporation.OnWaypointReached(craft, true);
    EXPECT_FALSE(flights.HasFlight(craft));
    EXPECT_EQ(craft->status, Airplane::kRefuelling);
    // After landing the craft goes by the new base's name and stands last in that base's list.
    EXPECT_EQ(craft->GetOwnName(), KW50::str("North"));
    EXPECT_EQ(north.airplanes.back(), craft);
    EXPECT_EQ(north.incomingAirplanes, 0);
    EXPECT_TRUE(GetGameShell().reachedGoals.empty());

    // Near the city, but no base and no alien base: home, whose list takes it back.
    Airplane* lost = Transfer(Launch(false, TVec2(404.0f, 403.0f)));
    corporation.OnWaypointReached(lost, true);
    EXPECT_EQ(flights.GetFlight(lost).order, FlightControl::kOrderReturnHome);
    // Transfer had removed the craft from Home's list, so finding it last there shows that it was
    // put back.
    EXPECT_EQ(corporation.FindBase("Home")->airplanes.back(), lost);
    EXPECT_TRUE(GetGameShell().reachedGoals.empty());
}

TEST_F(CorporationFlightsTest, TroopsAtATerrorCityWhoseLandedCraftExistsAskToAttackIt)
{
    City& city = game.cities.front();
    AlienMission::Mission terror;
    // The mission is a local object and the city only borrows its address. The pointer is reset at
    // the end of the test because the city lives on until the fixture is torn down.
    city.terrorMission = &terror;
    Airplane* carrier = Launch(true, TVec2(403.0f, 396.0f));

    // The mission's craft has not come down yet: the carrier circles the city and reports its arrival.
    corporation.OnWaypointReached(carrier, true);
    EXPECT_TRUE(GetGameShell().groundCombatRequests.empty());
    ASSERT_EQ(GetGameShell().reachedGoals.size(), 1u);
    EXPECT_EQ(GetGameShell().reachedGoals[0].aircraftId, carrier->id);
    EXPECT_EQ(flights.GetFlight(carrier).order, FlightControl::kOrderPatrol);
    // The centre of the patrol is the carrier's own position at (403, 396), not the city's centre
    // at (400, 400).
    EXPECT_EQ(flights.GetFlight(carrier).orbitCentre, TVec2(403.0f, 396.0f));

    Airplane* lead = Alien(0.0f, TVec2(400.0f, 400.0f));
    lead->missionName = "TerrorMission";
    // Once the mission lists a craft on the ground, the same arrival becomes an attack on that
    // craft.
    terror.ufos.push_back(lead);
    corporation.OnWaypointReached(carrier, true);
    ASSERT_EQ(GetGameShell().groundCombatRequests.size(), 1u);
    const GameShell::GroundCombatRequest& request = GetGameShell().groundCombatRequests[0];
    EXPECT_EQ(request.dropshipId, carrier->id);
    EXPECT_EQ(request.targetId, lead->id);
    EXPECT_EQ(request.missionName, KW50::str("TerrorMission"));
    // Still the one arrival from the first call: asking for the attack replaces the report and
    // does not add to it.
    EXPECT_EQ(GetGameShell().reachedGoals.size(), 1u);
    city.terrorMission = nullptr;
}

TEST_F(CorporationFlightsTest, TroopsOverAnAlienBaseAttackACraftSizedByItsGrowth)
{
    AddAlienBaseTypes();
    struct Case
    {
        float growth;
        const char* type;
    };
    // The cases sit on both sides of each limit: growth up to 5000 gives a small base, above that
    // up to 10000 a medium one, and anything larger, such as 10000.5, a large one.
    const Case cases[] = {
        {10000.0f, "alienbase.medium"},
        {10000.5f, "alienbase.large"},
        {5000.0f, "alienbase.small"},
        {5001.0f, "alienbase.medium"},
    };
    // The carrier is 0.4 off the alien base at (700, 300) on both axes and must still find it. The
    // created craft then stands at the exact whole coordinates.
    Airplane* carrier = Launch(true, TVec2(700.4f, 299.6f));
    for (const Case& test : cases)
    {
        // The list is replaced for each case, so the carrier finds exactly one alien base, with
        // the growth under test.
        game.alienCorporations.alienBases = {{700, 300, -1, 0.0f, false, test.growth}};
        corporation.OnWaypointReached(carrier, true);
        Airplane* base = RequestedAlienBase();
        ASSERT_NE(base, nullptr) << test.growth;
        EXPECT_EQ(base->GetTypeName(), KW50::str(test.type)) << test.growth;
        EXPECT_EQ(base->position, TVec2(700.0f, 300.0f));
        EXPECT_EQ(GetGameShell().groundCombatRequests.back().missionName, KW50::str("AlienBase"));
    }
    EXPECT_TRUE(GetGameShell().reachedGoals.empty());
}

TEST_F(CorporationFlightsTest, WithoutTroopsAnAlienBaseCellIsOnlyAnArrivalInTransferOrNot)
{
    AddAlienBaseTypes();
    game.alienCorporations.alienBases = {{700, 300, -1, 0.0f, false, 0.0f}};
    for (const bool inTransfer : {false, true})
    {
        Airplane* fighter = Launch(false, TVec2(700.0f, 300.0f));
        // Only the status changes and the fighter stays in Home's list, unlike after Transfer.
        if (inTransfer)
            fighter->status = Airplane::kTransferring;
        corporation.OnWaypointReached(fighter, true);
        // The alien base under the fighter makes no difference without soldiers: the fighter
        // patrols there, and the arrival is reported in place of an attack.
        EXPECT_EQ(flights.GetFlight(fighter).order, FlightControl::kOrderPatrol) << inTransfer;
        EXPECT_EQ(GetGameShell().reachedGoals.back().aircraftId, fighter->id) << inTransfer;
    }
    EXPECT_TRUE(GetGameShell().groundCombatRequests.empty());
}

TEST_F(CorporationFlightsTest, BackHomeTheFlightLandsAndTheCarriersSoldiersAreEquippedFromTheStores)
{
    AddWeapon("weapon.rifle", 4.0f);
    const Item* rifle = AddItem("weapon.rifle", Item::kNormal);
    Base& home = *corporation.FindBase("Home");
    // The store holds a single rifle, so its count of 0 at the end shows that the soldier's weapon
    // was taken from there and not made anew.
    home.AddItems(rifle, 1);
    Airplane* leader = Launch(false, TVec2(100.0f, 100.0f));
    Airplane* member = AddAirplane(home);
    // The member has no flight of its own and travels in the leader's squadron. It must still land
    // and refuel when only the leader is reported home.
    flights.GetFlight(leader).squadron.push_back(member);
    Soldier* soldier = AddSoldier(home, 50, 50);
    // The template says what the soldier should carry; his hands stay empty until the landing
    // equips him.
    soldier->equipmentTemplate.hand1 = CloneEquipableByName("weapon.rifle");
    // The soldier rides in the member and not in the leader, so the equipping has to reach the
    // whole squadron.
    ASSERT_TRUE(member->AddSoldier(soldier));

    corporation.OnReachedHome(leader);
    ASSERT_TRUE(soldier->carried.hand1);
    EXPECT_EQ(soldier->carried.hand1->name, KW50::str("weapon.rifle"));
    EXPECT_EQ(home.GetItemCount(rifle), 0);
    EXPECT_FALSE(flights.HasFlight(leader));
    EXPECT_FALSE(flights.HasFlight(member));
    EXPECT_EQ(leader->status, Airplane::kRefuelling);
    EXPECT_EQ(member->status, Airplane::kRefuelling);
    member->UnloadAll();
}

} // namespace
} // namespace CorporationFlightsTestFile
} // namespace Skarvelans
