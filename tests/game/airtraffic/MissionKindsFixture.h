#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/CraftMission.h"
#include "game/model/City.h"
#include "game/model/EarthViewLink.h"
#include "tests/game/model/BundledCampaignFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{

// A map of the standard size whose regions are strips by x: region 0 (lost to the player) below 2000,
// region 1 (on the player's side) up to 5000, the sea beyond; with regions off, no point lies in a region.
class StripMap : public EarthViewLink
{
public:
    StripMap() { RegisterEarthView(this); }
    ~StripMap() override { RegisterEarthView(nullptr); }
    StripMap(const StripMap&) = delete;
    StripMap& operator=(const StripMap&) = delete;

    void RefreshCityMarkers() override {}
    int32_t FindRegionAtMapPoint(int32_t x, int32_t) override
    {
        if (!regions || x >= kSeaFrom)
            return -1;
        return x < kHeldFrom ? kLostRegion : kHeldRegion;
    }
    int32_t GetMapWidth() override { return 8184; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override {}

    static constexpr int32_t kLostRegion = 0;
    static constexpr int32_t kHeldRegion = 1;
    static constexpr int32_t kHeldFrom = 2000;
    static constexpr int32_t kSeaFrom = 5000;
    bool regions = true;
};

// What the missions did to the world, in order: the operation's name, the map point (news) or the city.
struct PostedOutcome
{
    PostedOutcome(std::string name, KW50::TVec2 point = {}, std::string cityName = {}, Airplane* craft = nullptr,
                  Airplane* troops = nullptr)
        : what(std::move(name)), at(point), city(std::move(cityName)), target(craft), dropship(troops)
    {
    }
    std::string what;
    KW50::TVec2 at;
    std::string city;
    Airplane* target = nullptr;
    Airplane* dropship = nullptr;
};
inline std::vector<PostedOutcome>& PostedOutcomes()
{
    static std::vector<PostedOutcome> posted;
    return posted;
}

// The bundled campaign over the strip map, with the missions' outcomes recorded instead of shown, a
// seeded missions' generator and a reference generator seeded alike (to tell how many draws were made).
class MissionKindsTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        PostedOutcomes().clear();
        AlienMission::Outcomes() = AlienMission::MissionOutcomes{
            +[](float x, float y) { PostedOutcomes().push_back({"abduction", {x, y}}); },
            +[](float x, float y) { PostedOutcomes().push_back({"airliner", {x, y}}); },
            +[](float x, float y) { PostedOutcomes().push_back({"civilianAttackMinor", {x, y}}); },
            +[](float x, float y) { PostedOutcomes().push_back({"civilianAttackMajor", {x, y}}); },
            +[](float x, float y) { PostedOutcomes().push_back({"militaryAttackMajor", {x, y}}); },
            +[](City& city) { PostedOutcomes().push_back({"aerialTerrorSucceeded", {}, city.name.CStr()}); },
            +[](const City& city, const Airplane&) {
                PostedOutcomes().push_back({"aerialTerrorSighted", {}, city.name.CStr()});
            },
            +[](Airplane* target, Airplane* dropship, const KW50::str& name) {
                PostedOutcomes().push_back({"beginGroundCombat", {}, name.CStr(), target, dropship});
            }};
        for (int32_t region = 0; region < kRegionCount; ++region)
            game.continents[region].relation = 100.0f;
        game.continents[StripMap::kLostRegion].relation = 0.0f;
        // The missions' generator is the program's: later tests find it where these found it.
        m_savedMissionRandom = AlienMission::MissionRandom();
        Seed(11);
    }
    void TearDown() override
    {
        AlienMission::MissionRandom() = m_savedMissionRandom;
        AlienMission::Outcomes() = AlienMission::ShellOutcomes();
        game.flightControl.flights.clear();
        BundledCampaignTest::TearDown();
    }

    void Seed(uint32_t seed)
    {
        AlienMission::MissionRandom().Seed(seed);
        reference.Seed(seed);
    }
    // The missions' generator made exactly this many percent rolls since the last Seed.
    void ExpectRollsMade(int32_t rolls)
    {
        for (int32_t i = 0; i < rolls; ++i)
            reference.RandRange(0, 100);
        EXPECT_EQ(AlienMission::MissionRandom().NextUInt32(), reference.NextUInt32()) << rolls << " rolls";
    }
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> names;
        for (const PostedOutcome& outcome : PostedOutcomes())
            names.push_back(outcome.what);
        return names;
    }
    // Deletes the mission as the director does, its craft leaving play with it.
    static void Finish(AlienMission::Mission* mission) { delete mission; }

    StripMap map;
    KW50::TMersenneTwister reference;
    KW50::TMersenneTwister m_savedMissionRandom;
};

} // namespace Skarvelans
