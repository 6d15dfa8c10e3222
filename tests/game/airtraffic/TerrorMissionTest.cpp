/*
 * Takes a terror mission through its states: it circles until its timer runs out, is ordered to
 * land at the next waypoint, and terrorises the city from touchdown until it is answered or its
 * time is up. The tests make the calls themselves, OnWaypointReached for the flight and Update for
 * the clock. The mission's three possible ends go through a table of functions, which is replaced
 * here by recorders. A city points back to the mission that holds it, and several tests check who
 * may set or clear that mark.
 */
#include "game/airtraffic/TerrorMission.h"

#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"
#include "tests/game/airtraffic/MissionKindsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace TerrorMissionTestFile
{
namespace
{

using AlienMission::Terror;

// One recorded end. The city is kept as text, so an entry stays readable whatever happens to the
// city list.
struct TerrorEnd
{
    std::string how;
    std::string city;
    int32_t region = -1;
};
// The recorders are plain function pointers and cannot capture, so they reach the list through
// this function. It outlives each test, which is why SetUp empties it.
std::vector<TerrorEnd>& TerrorEndsSeen()
{
    static std::vector<TerrorEnd> seen;
    return seen;
}

// The bundled cities over the strip map, the terror's ends recorded and the shell's notices emptied.
class TerrorMissionTest : public MissionKindsTest
{
protected:
    void SetUp() override
    {
        MissionKindsTest::SetUp();
        TerrorEndsSeen().clear();
        GetGameShell().terrorSites.clear();
        AlienMission::TerrorEnds() = AlienMission::TerrorOutcomes{
            +[](City& city, int32_t region) {
                TerrorEndsSeen().push_back({"unanswered", city.name.CStr(), region});
            },
            +[](City& city, int32_t region) {
                TerrorEndsSeen().push_back({"lost", city.name.CStr(), region});
            },
            +[](const City& city, int32_t region) {
                TerrorEndsSeen().push_back({"won", city.name.CStr(), region});
            }};
    }
    // The table of ends is shared by the whole program, so the shell's own functions are put back
    // for whatever runs next.
    void TearDown() override
    {
        AlienMission::TerrorEnds() = AlienMission::ShellTerrorEnds();
        GetGameShell().terrorSites.clear();
        MissionKindsTest::TearDown();
    }

    // A new terror brought to the point where its lead has come down in the city.
    std::unique_ptr<Terror> Landed()
    {
        std::unique_ptr<Terror> terror(static_cast<Terror*>(Terror::Create()));
        terror->Start();
        // A run-out timer skips the circling: the first waypoint reached then orders the landing
        // and the second one is the touchdown.
        terror->timer = 0.0f;
        Airplane* lead = terror->ufos.front();
        terror->OnWaypointReached(lead, true);
        EXPECT_EQ(terror->state, Terror::kLanding);
        // The lead reaches the city: its last waypoint is behind it.
        game.flightControl.GetFlight(lead).route.clear();
        // The cleared route also matters for later updates. A waypoint left at the city would
        // count as a craft on its way there, and the terror could then never go unanswered.
        terror->OnWaypointReached(lead, true);
        EXPECT_EQ(terror->state, Terror::kTerrorizing);
        return terror;
    }
    // A flight of another craft with a waypoint at the point.
    void SendCraftTo(const KW50::TVec2& point)
    {
        // The new flight has no listener, so no mission hears of it; it is there only for its
        // waypoint.
        Airplane* craft = game.alienDirector.CreateUFOFlight("airplane.alien.fighter", "ScoutMission");
        ASSERT_NE(craft, nullptr);
        game.flightControl.AddMissionFlight(KW50::TVec2(10.0f, 10.0f), craft, nullptr);
        game.flightControl.FlyTo(craft, point, -1.0f);
    }
};

TEST_F(TerrorMissionTest, ATerrorPicksAnUnmarkedCityOnThePlayersSideAndMarksItOnlyOnTouchDown)
{
    std::unique_ptr<Terror> terror(static_cast<Terror*>(Terror::Create()));
    City* city = terror->TargetCity();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(terror->regionIndex, StripMap::kHeldRegion);
    EXPECT_EQ(GetRegionIndexAt(*city), StripMap::kHeldRegion) << city->name.CStr();
    EXPECT_GE(terror->timer, 600.0f);
    EXPECT_LT(terror->timer, 840.0f);
    // The city is chosen at creation but carries no mark yet, so nothing shows the target before
    // the craft comes down.
    EXPECT_EQ(city->terrorMission, nullptr);

    terror->Start();
    Airplane* lead = terror->ufos.front();
    // Circling while the timer runs; the landing is ordered at the first waypoint after it ran out.
    terror->OnWaypointReached(lead, true);
    EXPECT_EQ(terror->state, Terror::kApproaching);
    // Running the timer out changes no state by itself. The order to land waits for the next
    // waypoint.
    EXPECT_EQ(terror->Update(terror->timer), 0);
    terror->OnWaypointReached(lead, true);
    EXPECT_EQ(terror->state, Terror::kLanding);
    EXPECT_TRUE(game.flightControl.HasWaypointAt(city->x, city->y));

    terror->OnWaypointReached(lead, true);
    EXPECT_EQ(city->terrorMission, terror.get());
    ASSERT_EQ(GetGameShell().terrorSites.size(), 1u);
    EXPECT_EQ(GetGameShell().terrorSites.front().cityName, city->name);
    EXPECT_FALSE(lead->detectable);
    EXPECT_GE(terror->timer, 600.0f);
    EXPECT_LE(terror->timer, 1080.0f);
    // A mission that goes takes its mark with it; otherwise the city would point to a deleted
    // mission.
    terror.reset();
    EXPECT_EQ(city->terrorMission, nullptr);
}

TEST_F(TerrorMissionTest, ATerrorGoesUnansweredOnlyWhenNoFlightHasAWaypointExactlyAtTheCity)
{
    std::unique_ptr<Terror> terror = Landed();
    City& city = *terror->TargetCity();
    const KW50::TVec2 exact(static_cast<float>(city.x), static_cast<float>(city.y));

    // Half a unit off the city must not count. This flight stays to the end of the test and does
    // not keep the terror going once the exact one is gone.
    SendCraftTo(KW50::TVec2(exact.x + 0.5f, exact.y));
    SendCraftTo(exact);
    // However long past its time, a craft on its way keeps the terror going.
    EXPECT_EQ(terror->Update(terror->timer + 5000.0f), 0);
    EXPECT_TRUE(TerrorEndsSeen().empty());

    // The flight sent last, the one with the exact waypoint, is dropped.
    game.flightControl.flights.pop_back();
    // The end is reported in this update, which still returns 0. Only the following one returns 1,
    // and the report is not made a second time.
    EXPECT_EQ(terror->Update(1.0f), 0);
    ASSERT_EQ(TerrorEndsSeen().size(), 1u);
    EXPECT_EQ(TerrorEndsSeen()[0].how, "unanswered");
    EXPECT_EQ(TerrorEndsSeen()[0].city, city.name.CStr());
    EXPECT_EQ(TerrorEndsSeen()[0].region, StripMap::kHeldRegion);
    EXPECT_EQ(terror->Update(1.0f), 1);
}

TEST_F(TerrorMissionTest, TheGroundCombatOverItsOwnCraftEndsTheTerrorWithItsResult)
{
    struct Case
    {
        bool won;
        const char* how;
        int32_t result;
    };
    for (const Case& c : {Case{true, "won", 2}, Case{false, "lost", 1}})
    {
        TerrorEndsSeen().clear();
        std::unique_ptr<Terror> terror = Landed();
        // The region paid is the one fixed at the start, whatever the map says now.
        terror->regionIndex = 7;
        // The combat over a craft that is not the terror's own must leave the state alone and
        // report nothing.
        Airplane* other = game.alienDirector.CreateUFOFlight("airplane.alien.fighter", "ScoutMission");
        terror->OnGroundMissionEnded(other, nullptr, c.won);
        EXPECT_EQ(terror->state, Terror::kTerrorizing);
        EXPECT_TRUE(TerrorEndsSeen().empty());

        terror->OnGroundMissionEnded(terror->ufos.front(), nullptr, c.won);
        ASSERT_EQ(TerrorEndsSeen().size(), 1u) << c.how;
        EXPECT_EQ(TerrorEndsSeen()[0].how, c.how);
        EXPECT_EQ(TerrorEndsSeen()[0].region, 7);
        // The result differs with the combat: 2 when it was won, 1 when it was lost.
        EXPECT_EQ(terror->Update(1.0f), c.result) << c.how;
        // This craft belongs to no mission, so the test removes it itself.
        game.alienCorporations.DeleteUFO(other);
    }
}

TEST_F(TerrorMissionTest, ASavedTerrorUnderWayReloadsMarkedWithoutASecondNoticeAndReadsBackByteForByte)
{
    std::unique_ptr<Terror> terror = Landed();
    City& city = *terror->TargetCity();
    ASSERT_EQ(GetGameShell().terrorSites.size(), 1u);
    SaveFile out;
    out.OpenMemoryForWriting();
    terror->Save(out);
    const std::vector<uint8_t> bytes = out.GetMemoryBytes();

    // The flag must be set while the mission is read: the city is marked again, but the notice
    // from the first touchdown stays the only one.
    game.justLoaded = true;
    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    std::unique_ptr<AlienMission::Mission> loaded(AlienMission::CreateByKindName(in));
    game.justLoaded = false;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTypeId(), &Terror::Create);
    EXPECT_EQ(city.terrorMission, loaded.get());
    EXPECT_EQ(GetGameShell().terrorSites.size(), 1u);
    SaveFile again;
    again.OpenMemoryForWriting();
    loaded->Save(again);
    EXPECT_EQ(again.GetMemoryBytes(), bytes);

    // The first mission goes while the loaded one holds the city: the mark stays with the loaded one.
    terror->ufos.clear();
    // Both missions list the same craft. The first one's list was emptied so that its end does not
    // take them away from the loaded mission.
    terror.reset();
    EXPECT_EQ(city.terrorMission, loaded.get());
    loaded.reset();
    EXPECT_EQ(city.terrorMission, nullptr);
}

TEST_F(TerrorMissionTest, WhenEveryCityIsTakenANewTerrorTakesOneOverAndTheFirstLeavesItsMarkAlone)
{
    // A plain pointer, because this mission has to be deleted in the middle of the test.
    Terror* holder = static_cast<Terror*>(Terror::Create());
    for (City& city : game.cities)
        city.terrorMission = holder;
    // With every city marked there is no free one to pick, so the new terror takes a marked city
    // and replaces the mark at touchdown.
    std::unique_ptr<Terror> second = Landed();
    City& city = *second->TargetCity();
    EXPECT_EQ(city.terrorMission, second.get());
    // The other cities still point to the first mission, which is about to be deleted, so their
    // marks are cleared by hand.
    for (City& other : game.cities)
        if (&other != &city)
            other.terrorMission = nullptr;
    // The first mission held the same city; going, it leaves the new mark where it is.
    holder->cityIndex = second->cityIndex;
    // The first mission now names the same city, so it must compare the mark with itself before
    // clearing it.
    delete holder;
    EXPECT_EQ(city.terrorMission, second.get());
}

TEST_F(TerrorMissionTest, ATerrorWithoutAnyCityEndsWith2AtItsFirstUpdateWithALogLine)
{
    const std::vector<City> cities = game.cities;
    game.cities.clear();
    std::unique_ptr<Terror> terror(static_cast<Terror*>(Terror::Create()));
    terror->Start();
    EXPECT_EQ(terror->TargetCity(), nullptr);
    EXPECT_EQ(terror->Update(1.0f), 2);
    EXPECT_NE(Log().find("no city to terrorise"), std::string::npos);
    // The mission goes while the list is still empty, so its destruction without a target city is
    // tried too.
    terror.reset();
    game.cities = cities;
}

} // namespace
} // namespace TerrorMissionTestFile
} // namespace Skarvelans
