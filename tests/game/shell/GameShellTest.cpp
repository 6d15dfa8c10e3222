/*
 * Checks the shared application record that GetGameShell returns: first its state before use, then
 * what the campaign writes into it. The record outlives each test, so TearDown puts back the
 * fields that the tests change.
 */
#include "game/shell/GameShell.h"

#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace GameShellTestFile
{
namespace
{

// The application record, as the program finds it when main starts.
class GameShellTest : public testing::Test
{
protected:
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.game.ready = false;
        shell.game.ironman = false;
        shell.game.clock.Reset();
        shell.game.corporation.funds = 0;
        shell.fundingQueue.clear();
        shell.autosaveRequested = false;
        // The month's funding hires new soldiers into the shared record's pool.
        shell.game.EmptySoldierPool();
    }
};

TEST_F(GameShellTest, IsBuiltBeforeMainWithTheConfigurationsStartDate)
{
    GameShell& shell = GetGameShell();
    EXPECT_EQ(&shell.config, &GetGameConfig());
    EXPECT_EQ(&shell.game.GetConfig(), &GetGameConfig());
    EXPECT_TRUE(shell.game.clock.IsAtStart());
    EXPECT_FALSE(shell.game.ready);
    EXPECT_TRUE(shell.fundingQueue.empty());
    EXPECT_FALSE(shell.autosaveRequested);
}

TEST_F(GameShellTest, TheCampaignReportsIntoTheRecord)
{
    GameShell& shell = GetGameShell();
    shell.game.InitFundingRegions();
    shell.game.PayMonthlyFunding();
    // Each region adds one entry to the queue, and the payment adds one more.
    EXPECT_EQ(shell.fundingQueue.size(), static_cast<size_t>(kRegionCount + 1));

    shell.game.ready = true;
    shell.game.ironman = true;
    // With ready and ironman set, advancing the clock by 24 * 60 = 1440 from day 7 must raise the
    // autosave request.
    shell.game.clock.day = 7;
    shell.game.clock.Advance(24.0f * 60.0f);
    EXPECT_TRUE(shell.autosaveRequested);
}

} // namespace
} // namespace GameShellTestFile
} // namespace Skarvelans
