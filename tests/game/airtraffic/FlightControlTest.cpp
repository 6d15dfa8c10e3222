/*
 * Exercises flight control directly on the game's own instance: grouping aircraft into flights,
 * giving orders, handing over leadership, measuring distance across the map's edge and numbering
 * listeners. Any member of a flight can stand for the whole of it, so many calls pass a wingman
 * and then look at the leader's flight. Flights hold bare pointers, and the fixture owns the
 * aircraft behind them.
 */
#include "game/airtraffic/FlightControl.h"
#include "engine/ui/TWindowManager.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "tests/game/model/SoldierFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace KW50;

namespace Skarvelans
{
namespace FlightControlTestFile
{

namespace
{

// Its callbacks do nothing and keep no state; it exists so that listeners can be constructed and
// destroyed, while ids and registration come from the base class.
class CountingListener : public FlightControl::FlightListener
{
public:
    bool OnLowFuel(Airplane*) override { return true; }
    void OnTargetReached(Airplane*, Airplane*) override {}
    void OnWaypointReached(Airplane*, bool) override {}
    void OnReachedHome(Airplane*) override {}
};

} // namespace

class FlightControlTest : public SoldierTest
{
protected:
    Airplane& Make(const char* homeBase = "")
    {
        // Each craft has its own heap allocation, so references handed out earlier stay valid when
        // the vector grows.
        m_craft.push_back(std::make_unique<Airplane>(type, nullptr, 0.0f, 1.0f));
        m_craft.back()->homeBase = homeBase;
        return *m_craft.back();
    }

    AircraftType type;
    FlightControl& flights = game.flightControl;
    std::vector<std::unique_ptr<Airplane>> m_craft;
};

TEST_F(FlightControlTest, AFlightIsFoundThroughAnyOfItsAircraftAndFliesAtCruisingHeightWhenItCannotLand)
{
    Airplane& leader = Make("Home");
    Airplane& member = Make("Home");
    flights.AddMissionFlight(TVec2(-10.0f, 20.0f), &leader, nullptr);
    flights.GetFlight(&leader).squadron.push_back(&member);
    EXPECT_EQ(leader.status, Airplane::kInAir);
    // The map is 8184 wide and wraps around, so x = -10 becomes 8174.
    EXPECT_EQ(leader.position, TVec2(8174.0f, 20.0f));
    EXPECT_EQ(flights.FindFlight(&member), 0);
    EXPECT_TRUE(std::string(flights.GetFlight(&member).name.CStr()).ends_with(" - 01"));
    EXPECT_TRUE(std::string(flights.MakeSquadronName().CStr()).ends_with(" - 02"));

    flights.FlyTo(&member, TVec2(1.0f, 2.0f), 0.0f);
    flights.FlyTo(&member, TVec2(3.0f, 4.0f), 500.0f);
    const FlightControl::Flight& flight = flights.GetFlight(&leader);
    ASSERT_EQ(flight.route.size(), 2u);
    // A height of 0 is replaced by 16000 for this flight, while the 500 of the next waypoint is
    // kept.
    EXPECT_EQ(flight.route[0].altitude, 16000.0f);
    EXPECT_EQ(flight.route[1].altitude, 500.0f);
    EXPECT_EQ(flight.order, FlightControl::kOrderFly);

    flights.ReturnHome(&member);
    EXPECT_EQ(flights.GetFlight(&leader).listener, &game.corporation);
    EXPECT_EQ(flights.GetFlight(&leader).order, FlightControl::kOrderReturnHome);
    flights.RemoveFlightOf(&member);
    EXPECT_FALSE(flights.HasFlight(&leader));
}

TEST_F(FlightControlTest, ALeaderWhoLeavesHandsTheFlightToTheLastMemberStillFlying)
{
    Airplane& leader = Make();
    Airplane& first = Make();
    Airplane& second = Make();
    Airplane& downed = Make();
    // Without hull the craft no longer counts as flying, so it is passed over as successor
    // although it is last in the list; second takes over, together with the old leader's callsign.
    downed.hull = 0.0f;
    flights.AddMissionFlight(TVec2(), &leader, nullptr);
    flights.GetFlight(&leader).squadron = {&first, &second, &downed};
    leader.callsign = "UFO - 07";
    flights.RemoveAirplane(&leader);
    ASSERT_TRUE(flights.HasFlight(&second));
    EXPECT_EQ(flights.GetFlight(&second).leader, &second);
    EXPECT_STREQ(second.callsign.CStr(), "UFO - 07");
    EXPECT_FALSE(flights.HasFlight(&leader));
    flights.RemoveAirplane(&downed);
    EXPECT_EQ(flights.GetFlight(&second).squadron, std::vector<Airplane*>{&first});
}

TEST_F(FlightControlTest, TroopCarriersAndHardpointsAreLookedForOverTheWholeFlight)
{
    Airplane& fighter = Make();
    fighter.weaponNames = {"AV.Gun"};
    fighter.soldierSeats = 0;
    Airplane& carrier = Make();
    carrier.soldierSeats = 8;
    EXPECT_FALSE(flights.CanCarryTroops(&fighter));
    flights.AddMissionFlight(TVec2(), &fighter, nullptr);
    EXPECT_FALSE(flights.CanCarryTroops(&fighter));
    flights.GetFlight(&fighter).squadron.push_back(&carrier);
    EXPECT_EQ(flights.GetTroopCarrier(&fighter), &carrier);
    // The carrier was given no weapon; the answer comes from the fighter's gun, just as the
    // fighter's troop seats come from the carrier.
    EXPECT_TRUE(flights.HasHardpoints(&carrier));

    Airplane& target = Make();
    flights.AddMissionFlight(TVec2(), &target, nullptr);
    EXPECT_FALSE(flights.IsIntercepting(&carrier, &target));
    flights.GetFlight(&fighter).target = &target;
    EXPECT_TRUE(flights.IsIntercepting(&carrier, &target));
    flights.flights.clear();
}

TEST_F(FlightControlTest, TheWrappedDistanceTakesTheNearestCopyOfThePoint)
{
    TVec2 nearest;
    // The copy of 8180 one map width to the left is 8180 - 8184 = -4, which lies 8 from x = 4,
    // while the direct way would be 8176. The copy returned is that of the first point.
    EXPECT_FLOAT_EQ(MapWrapDistance(nearest, TVec2(8180.0f, 0.0f), TVec2(4.0f, 0.0f)), 8.0f);
    EXPECT_EQ(nearest, TVec2(-4.0f, 0.0f));
    EXPECT_FLOAT_EQ(MapWrapDistance(nearest, TVec2(10.0f, 0.0f), TVec2(4.0f, 0.0f)), 6.0f);
    EXPECT_EQ(nearest, TVec2(10.0f, 0.0f));
}

TEST_F(FlightControlTest, ListenersTakeRisingIdsAndLeaveANullEntryBehind)
{
    int32_t id = 0;
    {
        CountingListener first;
        CountingListener second;
        EXPECT_EQ(second.listenerId, first.listenerId + 1);
        EXPECT_EQ(FlightListenerRegistry().Find(first.listenerId), &first);
        // The counter holds the last id handed out, not the next free one.
        EXPECT_EQ(FlightListenerCounter(), second.listenerId);
        id = first.listenerId;
    }
    EXPECT_EQ(FlightListenerRegistry().Find(id), nullptr);
    EXPECT_GT(game.corporation.listenerId, 0);
}

} // namespace FlightControlTestFile
} // namespace Skarvelans
