#include "tests/game/airtraffic/RegionStripsEarth.h"
#include "tests/game/campaign/CampaignSaveFixture.h"
#include "tests/game/campaign/CampaignSoakChecks.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace CampaignSoakTestFile
{
namespace
{

// The invasion grows over months: its base attacks may come only in the fourth.
constexpr int32_t kFullSoakDays = 120;

// A new campaign on the bundled data with its first base, over a map of a strip of land per region, run
// at the top time speed, with a player who reads nothing: the geoscape's queues are drained every frame.
class CampaignSoakTest : public CampaignSaveTest
{
protected:
    void SetUp() override
    {
        CampaignSaveTest::SetUp();
        StartWithBase();
        soak.StartRunning();
    }
    void TearDown() override
    {
        ClearNewsLists(GetGameShell());
        CampaignSaveTest::TearDown();
    }

    RegionStripsEarth earth;
    CampaignSoakChecks soak{game};
};

TEST_F(CampaignSoakTest, ANewCampaignRunsDayAfterDayAndEverySaveLoadsBackToTheSameBytes)
{
    const int32_t days = CampaignSoakChecks::SoakDays();
    soak.RunDays(days, {[this] { game.Update(CampaignSoakChecks::kFrameSeconds); }, nullptr});
    EXPECT_EQ(soak.daysRun, days);
    // The first month brings only the kinds of a young invasion; the full soak sees every kind of the wave
    // table.
    if (days >= kFullSoakDays)
        soak.ExpectEveryWaveKindDrawn();
    EXPECT_FALSE(soak.kindsSeen.empty()) << "the director started missions";
    EXPECT_GE(game.corporation.bases.size(), 1u);
}

} // namespace
} // namespace CampaignSoakTestFile
} // namespace Skarvelans
