#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/AlienMission.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "game/model/IdRegistry.h"
#include "game/shell/ClearNewsLists.h"
#include "tests/game/airtraffic/RegionStripsEarth.h"
#include "tests/game/campaign/CampaignSaveFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace Skarvelans
{
namespace
{

constexpr int32_t kMonth = 30;

// Game days the soak runs: a month by default, the full soak with SKARVELANS_SOAK_DAYS=90.
int32_t SoakDays()
{
    constexpr int32_t kDefaultDays = kMonth;
    const char* asked = std::getenv("SKARVELANS_SOAK_DAYS");
    const int32_t days = asked ? std::atoi(asked) : kDefaultDays;
    return days > 0 ? days : kDefaultDays;
}

// A frame of a game running at 60 frames a second.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The body of a save after its header.
std::vector<uint8_t> SavedBody(const KW50::str& fileName)
{
    SaveFile in;
    EXPECT_TRUE(in.OpenForReading(GetSaveFolder() + fileName));
    std::vector<uint8_t> body(in.BytesLeft());
    EXPECT_TRUE(in.ReadBytes(body.data(), body.size()));
    return body;
}

// A new campaign on the bundled data with its first base, over a map of a strip of land per region, run
// at the top time speed by frames, its alien side drawn by the real director from the bundled tables. The
// geoscape's queues are drained as a player who reads nothing would.
class CampaignSoakTest : public CampaignSaveTest
{
protected:
    void SetUp() override
    {
        CampaignSaveTest::SetUp();
        StartWithBase();
        game.alienDirector.random.Seed(51);
        game.ready = true;
        RunAtTopSpeed();
    }
    void TearDown() override
    {
        ClearNewsLists(GetGameShell());
        CampaignSaveTest::TearDown();
    }

    void RunAtTopSpeed()
    {
        game.timeLocked = false;
        game.speedFactor = config.gameSpeed4;
    }

    // What must hold between any two frames. Counters are compared with the values of the previous check.
    void CheckInvariants(const std::string& when)
    {
        SCOPED_TRACE(when);
        const auto& craft = AirplaneRegistry();
        std::map<const Airplane*, int32_t> missionsOf;
        std::set<int32_t> missionIds;
        for (const AlienMission::Mission* mission : game.alienDirector.activeMissions)
        {
            ASSERT_NE(mission, nullptr);
            EXPECT_TRUE(missionIds.insert(mission->missionId).second) << "mission id " << mission->missionId;
            for (const Airplane* ufo : mission->ufos)
            {
                ASSERT_NE(ufo, nullptr);
                EXPECT_EQ(craft.Find(ufo->id), ufo) << "a mission's craft is a live aircraft";
                ++missionsOf[ufo];
            }
        }
        for (const auto& [ufo, count] : missionsOf)
            EXPECT_EQ(count, 1) << ufo->GetName().CStr() << " is in one mission";

        std::map<const Airplane*, int32_t> flightsOf;
        const auto& listeners = FlightListenerRegistry();
        for (const FlightControl::Flight& flight : game.flightControl.flights)
        {
            ASSERT_NE(flight.leader, nullptr) << "every flight has a leader";
            EXPECT_EQ(craft.Find(flight.leader->id), flight.leader) << flight.name.CStr();
            ++flightsOf[flight.leader];
            for (const Airplane* member : flight.squadron)
            {
                ASSERT_NE(member, nullptr);
                EXPECT_EQ(craft.Find(member->id), member) << flight.name.CStr();
                ++flightsOf[member];
            }
            if (flight.target)
            {
                EXPECT_EQ(craft.Find(flight.target->id), flight.target) << flight.name.CStr() << "'s target";
            }
            if (flight.listener)
            {
                EXPECT_EQ(listeners.Find(flight.listener->listenerId), flight.listener)
                    << flight.name.CStr() << "'s listener";
            }
        }
        for (const auto& [member, count] : flightsOf)
            EXPECT_EQ(count, 1) << member->GetName().CStr() << " is in one flight";
        // A listener that went leaves its id empty; one still named must be alive (the sanitizer sees a
        // read of a freed one) and answer to that id.
        for (const auto& [id, listener] : listeners.GetEntries())
        {
            if (listener)
            {
                EXPECT_EQ(listener->listenerId, id);
            }
        }

        const int32_t counters[] = {game.ufoCounter, AlienMission::MissionCounter(), FlightListenerCounter(),
                                    game.flightControl.crashSiteCounter,
                                    game.flightControl.aerialTerrorCounter};
        for (size_t index = 0; index < std::size(counters); ++index)
            EXPECT_GE(counters[index], m_counters[index]) << "counter " << index << " never falls";
        std::copy(std::begin(counters), std::end(counters), std::begin(m_counters));
        EXPECT_LE(game.alienDirector.activeMissions.size() + game.alienDirector.pendingMissions.size(),
                  kMostMissions);
        EXPECT_GE(game.alienDirector.alienTicker, 0.0f);
    }

    // Saves, loads that save into the running game, saves again, loads that and saves a third time: the
    // last two bodies are equal, and so are the first two.
    void SaveAndLoadBack(const std::string& when)
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(game.Save("soak1.sav", "Soak"));
        ASSERT_TRUE(game.Load("soak1.sav"));
        ASSERT_TRUE(game.Save("soak2.sav", "Soak"));
        ASSERT_TRUE(game.Load("soak2.sav"));
        ASSERT_TRUE(game.Save("soak3.sav", "Soak"));
        const std::vector<uint8_t> second = SavedBody("soak2.sav");
        EXPECT_TRUE(SavedBody("soak3.sav") == second);
        EXPECT_TRUE(SavedBody("soak1.sav") == second);
        // A load runs at the first speed.
        RunAtTopSpeed();
    }

    // Far more than any wave table draws: a runaway director.
    static constexpr size_t kMostMissions = 200;
    RegionStripsEarth earth;
    int32_t m_counters[5] = {};
};

TEST_F(CampaignSoakTest, ANewCampaignRunsDayAfterDayAndEverySaveLoadsBackToTheSameBytes)
{
    const int32_t days = SoakDays();
    std::set<std::string> kindsSeen;
    int32_t daysRun = 0;
    CheckInvariants("at the start");
    while (daysRun < days && !HasFatalFailure())
    {
        const int32_t day = game.clock.day;
        while (game.clock.day == day && !HasFatalFailure())
        {
            game.Update(kFrameSeconds);
            for (const AlienMission::Mission* mission : game.alienDirector.activeMissions)
                kindsSeen.insert(mission->GetKindName());
            ClearNewsLists(GetGameShell());
            CheckInvariants(game.clock.FormatDate(false).CStr());
        }
        ++daysRun;
        // After every game day the campaign is saved and loaded back into the running game.
        SaveAndLoadBack(game.clock.FormatDate(false).CStr());
    }
    EXPECT_EQ(daysRun, days);
    // With the fixed seeds a month is enough for the director to draw every kind of its wave table.
    if (days >= kMonth)
    {
        const std::set<std::string> waveKinds = {"Research",       "GroundAttack", "BombingRun",
                                                 "Terror",         "Construction", "SupplyRun",
                                                 "AirSuperiority", "Scout",        "BaseAttack"};
        // Besides the waves, the story's forced crash site may come down within the span.
        std::set<std::string> drawn = kindsSeen;
        drawn.erase("ForcedCS");
        EXPECT_EQ(drawn, waveKinds);
    }
    EXPECT_FALSE(kindsSeen.empty()) << "the director started missions";
    EXPECT_GE(game.corporation.bases.size(), 1u);
}

} // namespace
} // namespace Skarvelans
