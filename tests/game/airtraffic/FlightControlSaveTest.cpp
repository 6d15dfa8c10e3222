#include "game/airtraffic/FlightControl.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "tests/game/campaign/CampaignSaveFixture.h"

#include <memory>

namespace Skarvelans
{
namespace
{

using KW50::TVec2;

class FlightControlSaveTest : public CampaignSaveTest
{
protected:
    Airplane* Craft(const char* type)
    {
        Airplane* craft = game.CreateAirplane(type, nullptr, 0.0f, 1.0f);
        EXPECT_NE(craft, nullptr) << type;
        return craft;
    }
};

TEST_F(FlightControlSaveTest, FlightsComeBackWithTheirCraftRoutesAndListenersFoundByIdAndCounters)
{
    std::unique_ptr<Airplane> leader(Craft("airplane.human.carrack"));
    std::unique_ptr<Airplane> wingman(Craft("airplane.human.carrack"));
    std::unique_ptr<Airplane> ufo(Craft("airplane.alien.fighter"));
    std::unique_ptr<Airplane> gone(Craft("airplane.human.carrack"));
    ASSERT_TRUE(leader && wingman && ufo && gone);

    FlightControl saved;
    saved.crashSiteCounter = 5;
    saved.aerialTerrorCounter = 6;
    FlightControl::Flight pursuit;
    pursuit.name = "Squadron - 01";
    pursuit.leader = leader.get();
    pursuit.squadron = {wingman.get()};
    pursuit.target = ufo.get();
    pursuit.order = FlightControl::kOrderHold;
    pursuit.home = TVec2(1.0f, 2.0f);
    pursuit.route = {
        {TVec2(10.0f, 11.0f), 100.0f}, {TVec2(12.0f, 13.0f), 200.0f}, {TVec2(14.0f, 15.0f), -1.0f}};
    pursuit.orbitCentre = TVec2(3.0f, 4.0f);
    pursuit.orbitAngle = 0.5f;
    pursuit.heading = TVec2(0.0f, 1.0f);
    pursuit.reservedA = 7;
    pursuit.reservedB = 9;
    pursuit.engageOverRegion = true;
    FlightControl::Flight crash;
    crash.leader = ufo.get();
    crash.order = FlightControl::kOrderLanded;
    crash.landedTimer = 42.0f;
    FlightControl::Flight lost;
    lost.name = "Squadron - 02";
    lost.leader = gone.get();
    saved.flights = {pursuit, crash, lost};

    SaveFile out;
    out.OpenMemoryForWriting();
    saved.Save(out);
    const int32_t listenerCounter = FlightListenerCounter();
    gone.reset();
    FlightListenerCounter() = 1;

    FlightControl loaded;
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(FlightListenerCounter(), listenerCounter);
    EXPECT_EQ(loaded.crashSiteCounter, 5);
    EXPECT_EQ(loaded.aerialTerrorCounter, 6);
    ASSERT_EQ(loaded.flights.size(), 2u) << "the flight whose leader is gone is left out";

    const FlightControl::Flight& back = loaded.flights[0];
    EXPECT_EQ(back.name, pursuit.name);
    EXPECT_EQ(back.leader, leader.get());
    EXPECT_EQ(back.squadron, std::vector<Airplane*>{wingman.get()});
    EXPECT_EQ(back.target, ufo.get());
    EXPECT_EQ(back.order, FlightControl::kOrderFly) << "a holding pursuit takes up the chase";
    EXPECT_EQ(back.listener, &game.corporation) << "a player's flight reports to the organisation";
    ASSERT_EQ(back.route.size(), 3u);
    EXPECT_EQ(back.route[2].point.x, 14.0f);
    EXPECT_EQ(back.route[2].altitude, -1.0f);
    EXPECT_EQ(back.home.y, 2.0f);
    EXPECT_EQ(back.orbitCentre.x, 3.0f);
    EXPECT_EQ(back.orbitAngle, 0.5f);
    EXPECT_EQ(back.heading.y, 1.0f);
    EXPECT_EQ(back.reservedA, 7);
    EXPECT_EQ(back.reservedB, 9);
    EXPECT_TRUE(back.engageOverRegion);
    EXPECT_FALSE(back.shadowing);

    const FlightControl::Flight& site = loaded.flights[1];
    EXPECT_EQ(site.leader, ufo.get());
    EXPECT_EQ(site.target, nullptr);
    EXPECT_EQ(site.order, FlightControl::kOrderLanded);
    EXPECT_EQ(site.landedTimer, 42.0f);
    EXPECT_EQ(site.listener, nullptr) << "an alien craft finds no listener of its own";
}

TEST_F(FlightControlSaveTest, ACutOffSectionFailsTheLoad)
{
    std::unique_ptr<Airplane> leader(Craft("airplane.human.carrack"));
    FlightControl saved;
    FlightControl::Flight flight;
    flight.leader = leader.get();
    saved.flights = {flight};
    SaveFile out;
    out.OpenMemoryForWriting();
    saved.Save(out);
    std::vector<uint8_t> bytes = out.GetMemoryBytes();
    bytes.resize(bytes.size() - 2);

    FlightControl loaded;
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    EXPECT_FALSE(loaded.Load(in));
    EXPECT_TRUE(loaded.flights.empty());
}

} // namespace
} // namespace Skarvelans
