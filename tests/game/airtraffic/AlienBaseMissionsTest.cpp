/*
 * Walks the two missions tied to alien bases, construction and supply run, from the choice of a
 * site or base through landing to their effect on the campaign. The tests play the flight's part
 * by hand: Start begins a mission, OnWaypointReached and Update carry its state and timer forward,
 * and Update answers 0 while it goes on and 1 or 2 when it ends. Results are read from campaign
 * state shared by both kinds: the ticker, the alien bases and the list of bases being supplied.
 * Records are also saved and loaded back in the middle of a mission.
 */
#include "engine/foundation/Log.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/ConstructionMission.h"
#include "game/airtraffic/SupplyRunMission.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "tests/game/airtraffic/MissionKindsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AlienBaseMissionsTestFile
{
namespace
{

using AlienMission::Construction;
using AlienMission::SupplyRun;

// The strip map holds points of regions 0 and 1 only: the others lose the player's support, so that a
// site search never spends its draws on a region without points.
class AlienBaseMissionsTest : public MissionKindsTest
{
protected:
    // Support is cut after the inherited set-up has run, so nothing written there can bring one of
    // these regions back into play.
    void SetUp() override
    {
        MissionKindsTest::SetUp();
        for (int32_t region = StripMap::kHeldRegion + 1; region < kRegionCount; ++region)
            game.continents[region].relation = 0.0f;
    }
};

// Saves the mission, reads it through the load factory and saves the result: the two records must agree.
void ExpectRecordReadsBack(const AlienMission::Mission& mission)
{
    // Comparing the second record with the first byte for byte also covers the saved fields that
    // have no check of their own here.
    SaveFile out;
    out.OpenMemoryForWriting();
    mission.Save(out);
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    std::unique_ptr<AlienMission::Mission> loaded(AlienMission::CreateByKindName(in));
    // A failed assertion leaves only this helper; the calling test goes on after it.
    ASSERT_NE(loaded, nullptr) << mission.GetKindName();
    EXPECT_EQ(loaded->GetTypeId(), mission.GetTypeId());
    EXPECT_EQ(loaded->ufos, mission.ufos);
    SaveFile again;
    again.OpenMemoryForWriting();
    loaded->Save(again);
    EXPECT_EQ(again.GetMemoryBytes(), out.GetMemoryBytes()) << mission.GetKindName();
    // The loaded mission points at the very craft of the original. Its list is emptied before it
    // is destroyed, so that its end cannot touch craft the original still holds.
    loaded->ufos.clear();
}

TEST_F(AlienBaseMissionsTest, TheSpacingAfterAConstructionShrinksAsTheTickerPassesEachLimit)
{
    std::unique_ptr<AlienMission::Mission> construction(Construction::Create());
    // A limit is passed only above its value: 1501 gives 5 days, while exactly 1500 still gives 7,
    // and 1001 gives 7 where 1000 gives 14. Durations are in minutes, so 5 days are 5 * 24 * 60 =
    // 7200.
    const struct
    {
        float ticker;
        float days;
    } cases[] = {{1501.0f, 5.0f}, {1500.0f, 7.0f}, {1001.0f, 7.0f}, {1000.0f, 14.0f}, {500.0f, 30.0f}};
    for (const auto& c : cases)
    {
        game.alienDirector.alienTicker = c.ticker;
        EXPECT_FLOAT_EQ(construction->GetDuration(), c.days * 24.0f * 60.0f) << c.ticker;
    }
}

TEST_F(AlienBaseMissionsTest, AConstructionSiteLiesInASupportedRegionAwayFromCitiesOrTheMissionIsGivenUp)
{
    // The site is drawn at random, so one good draw would prove little; the rule has to hold for
    // each of the twenty.
    for (int32_t i = 0; i < 20; ++i)
    {
        KW50::TVec2 site;
        ASSERT_TRUE(AlienMission::FindConstructionSite(site));
        EXPECT_EQ(map.FindRegionAtMapPoint(static_cast<int32_t>(site.x), 0), StripMap::kHeldRegion);
        EXPECT_EQ(FindCityAt(game.cities, site), nullptr);
    }
    // With no supported region left the search must fail. Create still returns a mission with a
    // craft in its list, but Start puts that craft in no flight and the first Update ends the
    // mission with 2.
    for (int32_t region = 0; region < kRegionCount; ++region)
        game.continents[region].relation = 0.0f;
    std::unique_ptr<AlienMission::Mission> construction(Construction::Create());
    EXPECT_NE(Log().find("the mission is given up"), std::string::npos);
    construction->Start();
    EXPECT_FALSE(game.flightControl.HasFlight(construction->ufos.front()));
    EXPECT_EQ(construction->Update(1.0f), 2);
}

TEST_F(AlienBaseMissionsTest, BothKindsCircleLandStayAtLeastTheLeastLandTimeThenBuildOrSupplyAndLeave)
{
    // The base has to exist before the supply run is created, because Create picks the base and
    // enters its index, 0, in the supply list.
    game.alienCorporations.alienBases.push_back(game.alienCorporations.MakeAlienBase(3000, 1000));
    // A floor this high decides the land time, so the timer checked after landing is exactly 2000.
    config.minimumMissionsLandTime = 2000.0f;
    game.alienDirector.alienTicker = 100.0f;
    std::unique_ptr<Construction> construction(static_cast<Construction*>(Construction::Create()));
    std::unique_ptr<SupplyRun> supply(static_cast<SupplyRun*>(SupplyRun::Create()));
    EXPECT_EQ(game.alienCorporations.basesBeingSupplied, std::vector<int32_t>{0});
    for (AlienMission::Mission* mission : {static_cast<AlienMission::Mission*>(construction.get()),
                                           static_cast<AlienMission::Mission*>(supply.get())})
    {
        // Taken anew for each mission: the construction adds a base, so the supply run starts from
        // one more.
        const size_t basesBefore = game.alienCorporations.alienBases.size();
        const float tickerBefore = game.alienDirector.alienTicker;
        mission->Start();
        Airplane* lead = mission->ufos.front();
        // State and timer are reached through the concrete classes. Binding references lets the
        // checks below see each change the mission makes.
        int32_t& state = construction.get() == mission ? construction->state : supply->state;
        float& timer = construction.get() == mission ? construction->timer : supply->timer;

        // The first arrival leaves state 0, and an Update by the whole timer uses up the wait
        // there. Only then does the next arrival lead to state 1, and the one after it to state 2,
        // where the land time begins.
        mission->OnWaypointReached(lead, true);
        EXPECT_EQ(state, 0) << mission->GetKindName();
        EXPECT_EQ(mission->Update(timer), 0);
        mission->OnWaypointReached(lead, true);
        EXPECT_EQ(state, 1) << mission->GetKindName();
        mission->OnWaypointReached(lead, true);
        EXPECT_EQ(state, 2);
        EXPECT_FLOAT_EQ(timer, 2000.0f) << mission->GetKindName();
        // The new base takes the craft's position at the moment the land time ends, cut to whole
        // numbers: 3100.7 and 900.2 become 3100 and 900.
        lead->position = KW50::TVec2(3100.7f, 900.2f);
        EXPECT_EQ(mission->Update(2000.0f), 0);
        EXPECT_EQ(state, 3);
        EXPECT_GE(timer, 60.0f);
        EXPECT_LT(timer, 180.0f);
        if (mission == construction.get())
        {
            ASSERT_EQ(game.alienCorporations.alienBases.size(), basesBefore + 1);
            EXPECT_EQ(game.alienCorporations.alienBases.back().x, 3100);
            EXPECT_EQ(game.alienCorporations.alienBases.back().y, 900);
            EXPECT_FLOAT_EQ(game.alienDirector.alienTicker, tickerBefore);
        }
        else
        {
            EXPECT_EQ(game.alienCorporations.alienBases.size(), basesBefore);
            // The supply run raises the ticker by its configured amount times the speed of the
            // current difficulty, and builds nothing.
            EXPECT_FLOAT_EQ(game.alienDirector.alienTicker,
                            tickerBefore + config.supplyRunTicker * config.alienTickerSpeed[game.difficulty]);
        }
        EXPECT_EQ(mission->Update(timer), 0);
        EXPECT_EQ(state, 4);
        // Saved between reaching state 4 and the Update that ends the mission with 1, so the last
        // state is read back too.
        ExpectRecordReadsBack(*mission);
        EXPECT_EQ(mission->Update(1.0f), 1);
    }
}

TEST_F(AlienBaseMissionsTest, ASupplyRunWhoseBaseIsGoneEndsWith2WithoutFeedingTheTicker)
{
    game.alienCorporations.alienBases.push_back(game.alienCorporations.MakeAlienBase(3000, 1000));
    std::unique_ptr<SupplyRun> supply(static_cast<SupplyRun*>(SupplyRun::Create()));
    supply->Start();
    supply->state = SupplyRun::kOnGround;
    ExpectRecordReadsBack(*supply);
    // The base goes only after the run has chosen it, which leaves the run holding an index with
    // no base behind it.
    game.alienCorporations.alienBases.clear();
    const float ticker = game.alienDirector.alienTicker;
    EXPECT_EQ(supply->Update(100000.0f), 2);
    EXPECT_FLOAT_EQ(game.alienDirector.alienTicker, ticker);
}

TEST_F(AlienBaseMissionsTest, ANewSupplyRunTakesAnUnsuppliedBaseOrAnyBaseWithoutListingItAgain)
{
    AlienCorporations& aliens = game.alienCorporations;
    for (int32_t i = 0; i < 3; ++i)
        aliens.alienBases.push_back(aliens.MakeAlienBase(2100 + i * 100, 1000));
    // Only index 1 is free, so the pick is certain and is appended to the list. Afterwards all
    // three are listed, and further picks return any of them without making the list longer.
    aliens.basesBeingSupplied = {0, 2};
    EXPECT_EQ(AlienMission::PickBaseToSupply(), 1);
    EXPECT_EQ(aliens.basesBeingSupplied, (std::vector<int32_t>{0, 2, 1}));
    for (int32_t i = 0; i < 10; ++i)
    {
        const int32_t index = AlienMission::PickBaseToSupply();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 3);
    }
    EXPECT_EQ(aliens.basesBeingSupplied.size(), 3u);
    // A destroyed base left its index in the list: the two bases left are both supplied all the same.
    aliens.alienBases.pop_back();
    // Three entries now face two bases. The stale index 2 must neither be returned nor make a
    // listed base count as free.
    aliens.basesBeingSupplied = {0, 2, 1};
    EXPECT_LT(AlienMission::PickBaseToSupply(), 2);
    EXPECT_EQ(aliens.basesBeingSupplied.size(), 3u);
}

TEST_F(AlienBaseMissionsTest, AResuppliedBaseLeavesItsTraceOnlyOnTheDevelopersTrace)
{
    game.alienCorporations.alienBases.push_back(game.alienCorporations.MakeAlienBase(3000, 1000));
    std::unique_ptr<SupplyRun> supply(static_cast<SupplyRun*>(SupplyRun::Create()));
    supply->Start();
    supply->state = SupplyRun::kOnGround;
    // The land time runs out exactly in the one-minute Update below, and the trace switch must be
    // on by then.
    supply->timer = 1.0f;
    ScopedEnvironment on{KW50::kTraceSwitch, "1"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(supply->Update(1.0f), 0);
    const std::string traced = testing::internal::GetCapturedStderr();
    EXPECT_NE(traced.find("Alien base resupplied, increasing base ticker\n"), std::string::npos) << traced;
    EXPECT_EQ(Log().find("resupplied"), std::string::npos);
}

} // namespace
} // namespace AlienBaseMissionsTestFile
} // namespace Skarvelans
