/*
 * Covers how a city takes on a terror mission and how the map queries behave with and without an
 * Earth view. The recording view registers itself for as long as it lives and logs the calls it
 * receives, so a test chooses whether a view exists by where it declares one. Announcements are
 * read from the game shell's terrorSites list, which outlives a single test and is therefore
 * cleared before and after each.
 */
#include "game/model/City.h"
#include "game/campaign/Game.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace CityTestFile
{
namespace
{

// An Earth view that records what the model asks of it. Region i is the strip of map columns from
// 100 * i to 100 * i + 99.
class RecordingEarthView : public EarthViewLink
{
public:
    // Registration follows the object's lifetime, so no pointer to a destroyed view stays behind
    // for the next test.
    RecordingEarthView() { RegisterEarthView(this); }
    ~RecordingEarthView() override { RegisterEarthView(nullptr); }

    void RefreshCityMarkers() override { calls.push_back("refresh"); }
    int32_t FindRegionAtMapPoint(int32_t x, int32_t y) override
    {
        calls.push_back("region " + std::to_string(x) + "," + std::to_string(y));
        // Whole-number division gives the strip: the city's x of 250 falls in region 2.
        return x / kRegionWidth;
    }
    // This query is not recorded, so reading the width leaves the list of calls unchanged.
    int32_t GetMapWidth() override { return kWidth; }
    void RemoveBaseMarker(Base&) override { calls.push_back("base"); }
    void RemoveMarkers(Airplane&) override { calls.push_back("routes"); }

    static constexpr int32_t kRegionWidth = 100;
    static constexpr int32_t kWidth = 1024;
    std::vector<std::string> calls;
};

class CityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        city.name = "City.Aldmoor";
        city.x = 250;
        city.y = 40;
        GetGameShell().terrorSites.clear();
    }
    void TearDown() override { GetGameShell().terrorSites.clear(); }

    std::vector<std::string> QueuedCities() const
    {
        std::vector<std::string> names;
        for (const GameShell::CityNotice& notice : GetGameShell().terrorSites)
            names.push_back(notice.cityName.CStr());
        return names;
    }

    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    City city;
};

TEST_F(CityTest, ATerrorMissionIsAnnouncedOutsideALoadAndTheMarkersAreRefreshedAlways)
{
    RecordingEarthView view;
    auto* mission = reinterpret_cast<AlienMission::Mission*>(&view);

    // During a load the mission is only being restored, so it is stored and the markers are
    // refreshed, but the player gets no second announcement.
    game.justLoaded = true;
    city.SetTerrorMission(mission);
    EXPECT_EQ(city.terrorMission, mission);
    EXPECT_TRUE(QueuedCities().empty());
    EXPECT_EQ(view.calls, (std::vector<std::string>{"refresh"}));

    game.justLoaded = false;
    // Taking the mission away announces nothing, yet it counts as one of the three refreshes
    // expected at the end.
    city.SetTerrorMission(nullptr);
    EXPECT_EQ(city.terrorMission, nullptr);
    EXPECT_TRUE(QueuedCities().empty());
    city.SetTerrorMission(mission);
    EXPECT_EQ(QueuedCities(), (std::vector<std::string>{"City.Aldmoor"}));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"refresh", "refresh", "refresh"}));
}

TEST_F(CityTest, WithoutAnEarthViewThereIsNoRegionTheMapKeepsItsWidthAndNothingFails)
{
    // The first half depends on no view being registered: the region is then -1 and the width
    // falls back to 8184.
    ASSERT_EQ(GetEarthView(), nullptr);
    EXPECT_EQ(GetRegionIndexAt(city), -1);
    EXPECT_EQ(GetEarthMapWidth(), 8184);
    city.SetTerrorMission(nullptr);

    RecordingEarthView view;
    EXPECT_EQ(GetRegionIndexAt(city), 2);
    EXPECT_EQ(GetEarthMapWidth(), RecordingEarthView::kWidth);
    // A single entry shows that the earlier calls, made before this view existed, did not reach
    // it.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"region 250,40"}));
}

} // namespace
} // namespace CityTestFile
} // namespace Skarvelans
