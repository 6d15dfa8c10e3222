/*
 * Checks how a campaign object spends game time, with recorded calls instead of a display. Update
 * turns real seconds into game minutes through the speed factor, ticks the campaign's parts and
 * moves the clock, and a change of month also pays funding and fills the funding queue. The
 * fixture tests drive single frames from a chosen date and then read the call record, the queue
 * and the clock. The headless test uses the bundled configuration and runs one-second frames
 * across three month changes.
 */
#include "game/campaign/Game.h"

#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/campaign/GameTestSupport.h"

#include <tinyxml.h>

namespace Skarvelans
{
namespace GameTestFile
{
namespace
{

using namespace KW50;

constexpr float kFrameSeconds = 1.0f;

class GameUpdateTest : public CampaignObjectTest
{
protected:
    void SetUp() override
    {
        // Recording starts last, so the call list holds only what the test body caused.
        game.ready = true;
        game.InitFundingRegions();
        game.speedFactor = config.gameSpeed4;
        RecordCalls();
    }

    int CountCalls(const std::string& prefix) const
    {
        // rfind with position 0 can match only at the start, so a call is counted whatever minutes
        // and date follow its name.
        int count = 0;
        for (const std::string& call : calls)
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(GameUpdateTest, TheTurnOfTheYearRunsTheMonthlyStep)
{
    // One frame adds 600 minutes at this speed, so 23:59 on 31 December becomes 09:59 on 1
    // January.
    SetClock(1979, 12, 31, 23, 59.0f, 364);
    game.Update(kFrameSeconds);
    EXPECT_EQ(game.clock.FormatDate(false), str("09:59 01 Jan 1980"));
    EXPECT_EQ(CountCalls("corporation.MonthlyUpdate"), 1) << "the month number fell, but the year grew";
    EXPECT_EQ(fundingQueue.size(), static_cast<size_t>(kRegionCount + 1));
}

TEST_F(GameUpdateTest, NoTimeAdvancesNothing)
{
    // Half a minute before October, so the slightest advance would change the month and leave
    // calls in the record.
    SetClock(1979, 9, 30, 23, 59.5f, 273);
    game.Update(0.0f);
    game.LockTime();
    EXPECT_FLOAT_EQ(game.speedFactor, 0.0f);
    game.Update(kFrameSeconds);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(fundingQueue.empty());
    EXPECT_EQ(game.clock.FormatDate(false), str("23:59 30 Sep 1979"));
}

TEST_F(GameUpdateTest, TheSpeedFactorTurnsSecondsIntoGameMinutes)
{
    game.speedFactor = config.gameSpeed2;
    game.Update(0.5f);
    // The tick is told of 5 minutes while the clock still reads 00:00, so it runs before the clock
    // moves.
    EXPECT_EQ(calls.front(), "aliens.Tick 5.000000 @00:00 01 Sep 1979");
    EXPECT_FLOAT_EQ(game.clock.minutes, 5.0f);
}

TEST_F(GameUpdateTest, ClearingTheTablesEmptiesTheCampaignInOrder)
{
    game.ClearTables();
    const std::vector<std::string> expected = {
        "director.Clear 0.000000 @00:00 01 Sep 1979",
        "aliens.Clear 0.000000 @00:00 01 Sep 1979",
        "corporation.Clear 0.000000 @00:00 01 Sep 1979",
        "flights.Clear 0.000000 @00:00 01 Sep 1979",
    };
    EXPECT_EQ(calls, expected);
}

// A whole quarter without a display: the bundled configuration, speed 4, one-second frames.
TEST(GameHeadlessTest, ThreeMonthsAtTopSpeedPayFundingAtEachMonthChange)
{
    GameConfig config;
    TiXmlDocument document(RepositoryPath("assets/gameconfig.xml").string().c_str());
    ASSERT_TRUE(document.LoadFile());
    config.Load(document, true);
    std::vector<str> fundingQueue;
    bool autosaveRequested = false;
    CampaignShellLinks links;
    links.fundingQueue = &fundingQueue;
    links.autosaveRequested = &autosaveRequested;
    Game game(config, links);
    game.InitFundingRegions();
    game.ready = true;
    game.speedFactor = config.gameSpeed4;
    const int32_t monthlyFunding = game.GetTotalFunding();
    ASSERT_GT(monthlyFunding, 0);

    struct MonthChange
    {
        std::string date;
        int32_t funds;
        size_t reportLines;
    };
    std::vector<MonthChange> changes;
    // The probe runs inside Update, so it captures date, funds and queue size at the moment of the
    // monthly step.
    game.corporation.probe = [&](const char* call, float)
    {
        if (std::string(call) == "MonthlyUpdate")
            changes.push_back(
                {game.clock.FormatDate(true).CStr(), game.corporation.funds, fundingQueue.size()});
    };

    int frames = 0;
    // Ends the loop if the clock never reaches December.
    const int frameLimit = 400;
    while (!(game.clock.month == 12 && game.clock.year == 1979) && frames < frameLimit)
    {
        game.Update(kFrameSeconds);
        ++frames;
    }

    ASSERT_LT(frames, frameLimit);
    // 91 days of 1440 minutes at 600 minutes a frame.
    EXPECT_EQ(frames, 219);
    // Must hold before the loop below, which indexes the three expected dates by month.
    ASSERT_EQ(changes.size(), 3u);
    const char* const dates[] = {"01 Oct 1979", "01 Nov 1979", "01 Dec 1979"};
    for (size_t month = 0; month < changes.size(); ++month)
    {
        EXPECT_EQ(changes[month].date, dates[month]);
        EXPECT_EQ(changes[month].funds, monthlyFunding * static_cast<int32_t>(month + 1)) << dates[month];
    }
    // Three month changes leave as many entries as one does, so they do not pile up.
    ASSERT_EQ(fundingQueue.size(), static_cast<size_t>(kRegionCount + 1));
    EXPECT_EQ(fundingQueue.back(), str("#$1,000,000"));
    EXPECT_EQ(game.continentsLost, 0);
    EXPECT_FALSE(autosaveRequested);
}

} // namespace
} // namespace GameTestFile
} // namespace Skarvelans
