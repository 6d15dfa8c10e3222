/*
 * Checks the monthly payments that the campaign's regions make and the relations behind them. A
 * test sets up a region, calls PayMonthlyFunding and compares the funds, the recorded payments and
 * the text lines left in fundingQueue. The expected amounts are funding factor times relation
 * times 500, and the same product with the month-end relation is last month's payment. Paying
 * moves the relation of a kept region into its month-end value, so a region has to be set again
 * before a further case. A month-end value of 0 marks a region as lost.
 */
#include "game/campaign/FundingRegion.h"

#include "tests/game/campaign/GameTestSupport.h"

#include <limits>

namespace Skarvelans
{
namespace FundingRegionTestFile
{
namespace
{

using namespace KW50;

// The campaign object with readable funding texts: region 0 is the one under test; the other nine pay
// nothing and hold their relation, so their lines read "POS LOST LOST".
class FundingTest : public CampaignObjectTest
{
protected:
    void SetUp() override
    {
        game.InitFundingRegions();
        // A factor of 0 makes the payment 0, which the report prints as the LOST text for both
        // months. The month-end relation must not be 0, or these regions would count as already
        // lost and read "GONE".
        for (FundingRegion& continent : game.continents)
            continent = FundingRegion{0.0f, 1.0f, 1.0f, 0};
        RecordCalls();
    }

    void SetRegion(float fundingFactor, float relation, float monthEndRelation)
    {
        game.continents[0] = FundingRegion{fundingFactor, relation, monthEndRelation, 0};
    }

    // In the two payment lines %1% takes last month's amount and %2% this month's.
    StringWorld strings{{
        {"Funding.Text.Lost", "LOST"},
        {"Funding.Result.Neg", "NEG %1% %2%"},
        {"Funding.Result.Pos", "POS %1% %2%"},
        {"Funding.Result.Lost", "GONE"},
        {"NA", "Northland"},
        {"SU", "Eastland"},
        {"AU", "Southsea Isles"},
    }};
};

TEST_F(FundingTest, ARegionWhoseRelationTurnedNegativePaysOutAndIsLost)
{
    // The payment is 0.8 * -3 * 500 = -1200 and comes out of the funds. Last month it was 0.8 * 8
    // * 500 = 3200, so the change is -1200 - 3200 = -4400.
    SetRegion(0.8f, -3.0f, 8.0f);
    game.corporation.funds = 10000;
    game.PayMonthlyFunding();
    EXPECT_EQ(game.corporation.funds, 8800);
    EXPECT_EQ(game.regionPayments[0], -1200);
    EXPECT_EQ(game.regionPaymentChanges[0], -4400);
    ASSERT_EQ(fundingQueue.size(), static_cast<size_t>(kRegionCount + 1));
    EXPECT_EQ(fundingQueue[0], str("NEG $3,200 LOST"));
    EXPECT_EQ(fundingQueue[1], str("POS LOST LOST"));
    EXPECT_EQ(game.continentsLost, 1);
    EXPECT_FLOAT_EQ(game.continents[0].monthEndRelation, 0.0f);

    // From then on it pays nothing and no longer moves.
    game.ChangeRegionRelation(0, 50.0f);
    game.ChangeRegionRelation(0, -50.0f);
    EXPECT_FLOAT_EQ(game.continents[0].relation, -3.0f);
    EXPECT_EQ(game.GetRegionFunding(0), 0);
    // The second payment finds a month-end relation of 0, so the region is not counted as lost
    // twice.
    game.PayMonthlyFunding();
    EXPECT_EQ(game.corporation.funds, 8800);
    EXPECT_EQ(fundingQueue[0], str("GONE"));
    EXPECT_EQ(game.continentsLost, 1);
}

TEST_F(FundingTest, EachRegionReportsItsPaymentAgainstLastMonth)
{
    struct Case
    {
        float relation, monthEndRelation;
        const char* line;
        int32_t payment, change;
    };
    // An unchanged relation counts as positive, and a relation of exactly 0 already loses the
    // region. In the last case the month-end value of 0 decides: nothing is paid, although 0.8 * 5
    // * 500 would be 2000.
    const Case cases[] = {
        {10.0f, 8.0f, "POS $3,200 $4,000", 4000, 800},
        {8.0f, 8.0f, "POS $3,200 $3,200", 3200, 0},
        {7.0f, 8.0f, "NEG $3,200 $2,800", 2800, -400},
        {0.0f, 8.0f, "NEG $3,200 LOST", 0, -3200},
        {5.0f, 0.0f, "GONE", 0, 0},
    };
    for (const Case& c : cases)
    {
        SetRegion(0.8f, c.relation, c.monthEndRelation);
        game.corporation.funds = 0;
        game.PayMonthlyFunding();
        EXPECT_EQ(fundingQueue[0], str(c.line)) << c.relation << " after " << c.monthEndRelation;
        EXPECT_EQ(game.regionPayments[0], c.payment) << c.line;
        EXPECT_EQ(game.regionPaymentChanges[0], c.change) << c.line;
        EXPECT_EQ(game.corporation.funds, c.payment) << c.line;
    }
}

TEST_F(FundingTest, TheReportEndsWithTheTotalAndReplacesTheLastOne)
{
    fundingQueue = {str("an old report")};
    SetRegion(0.8f, 10.0f, 8.0f);
    // Region 9 gives 2 * 1000 * 500 = 1,000,000 now and 900,000 for last month; region 0 adds 4000
    // and 3200.
    game.continents[9] = FundingRegion{2.0f, 1000.0f, 900.0f, 0};
    EXPECT_EQ(game.GetTotalFunding(), 4000 + 1000000);
    EXPECT_EQ(game.GetTotalLastFunding(), 3200 + 900000);
    game.PayMonthlyFunding();
    ASSERT_EQ(fundingQueue.size(), static_cast<size_t>(kRegionCount + 1));
    EXPECT_EQ(fundingQueue.front(), str("POS $3,200 $4,000"));
    EXPECT_EQ(fundingQueue.back(), str("#$1,004,000"));
    EXPECT_EQ(game.GetTotalLastFunding(), 1004000);
}

TEST_F(FundingTest, TheOrganisationsMonthlyStepSeesTheMonthsPayments)
{
    SetRegion(0.8f, 10.0f, 8.0f);
    game.corporation.probe = [&](const char* call, float)
    {
        // The call name arrives as a C string, so it is turned into a std::string to compare the
        // text and not the address.
        if (std::string(call) == "MonthlyUpdate")
        {
            EXPECT_EQ(game.corporation.funds, 4000);
            EXPECT_TRUE(fundingQueue.empty()) << "the report is handed over after the organisation's step";
        }
    };
    game.PayMonthlyFunding();
    EXPECT_EQ(fundingQueue.size(), static_cast<size_t>(kRegionCount + 1));
}

TEST_F(FundingTest, RelationsRiseToTheirCapAndFallByTheDifficultysModifier)
{
    // The defaults: an initial relation of 200 and a cap of 2.5 times that.
    game.InitFundingRegions();
    // 200 + 1000 stops at the cap of 500.
    game.ChangeRegionRelation(3, 1000.0f);
    EXPECT_FLOAT_EQ(game.continents[3].relation, 500.0f);
    EXPECT_TRUE(game.IsRegionRelationCapped(3));
    game.ChangeRegionRelation(3, -20.0f);
    EXPECT_FLOAT_EQ(game.continents[3].relation, 480.0f);
    EXPECT_FALSE(game.IsRegionRelationCapped(3));

    // A loss of 20 now counts as 10, and the loss of 2000 further down as 1000: 474 - 1000 = -526.
    config.fundingDamageModifier[Game::kDifficultyEasy] = 0.5f;
    game.difficulty = Game::kDifficultyEasy;
    game.ChangeRegionRelation(3, -20.0f);
    EXPECT_FLOAT_EQ(game.continents[3].relation, 470.0f);
    game.ChangeRegionRelation(3, 4.0f);
    EXPECT_FLOAT_EQ(game.continents[3].relation, 474.0f) << "gains are not scaled";
    // There is no lower bound.
    game.ChangeRegionRelation(3, -2000.0f);
    EXPECT_FLOAT_EQ(game.continents[3].relation, -526.0f);

    // A difficulty outside the modifier table (a damaged save) scales nothing.
    game.difficulty = 7;
    // The relation is negative here and still moves: a region freezes when its month-end relation
    // is 0, not as soon as its relation drops below 0.
    game.ChangeRegionRelation(3, -4.0f);
    EXPECT_FLOAT_EQ(game.continents[3].relation, -530.0f);

    // Changes to region numbers just outside the table, on either side, are ignored.
    game.ChangeRegionRelation(kRegionCount, -20.0f);
    game.ChangeRegionRelation(-1, -20.0f);
    EXPECT_FALSE(game.IsRegionRelationCapped(kRegionCount));
}

TEST_F(FundingTest, TalliesAddUp)
{
    game.continents[2].tally = 3;
    game.continents[7].tally = 4;
    EXPECT_EQ(game.GetTotalRegionTally(), 7);
}

TEST_F(FundingTest, RegionNamesComeFromTheStringTableAndTheSeaHasItsOwn)
{
    EXPECT_EQ(GetRegionName(kSeaRegion), str("Sea"));
    EXPECT_EQ(GetRegionName(0), str("Northland"));
    EXPECT_EQ(GetRegionName(4), str("Eastland")) << "the region of the suffix RU has the key SU";
    EXPECT_EQ(GetRegionName(9), str("Southsea Isles")) << "the region of the suffix AA has the key AU";
    EXPECT_EQ(GetRegionName(kRegionCount), str());
    EXPECT_EQ(GetRegionName(-2), str());
}

TEST_F(FundingTest, ExtremeRelationsSaturateInsteadOfOverflowing)
{
    // 1 * -1e12 * 500 is far below the range of int32_t, so the payment is held at the minimum.
    // Adding it to the funds, or taking last month's 4000 from it, would overflow without the same
    // limit.
    SetRegion(1.0f, -1.0e12f, 8.0f);
    game.corporation.funds = std::numeric_limits<int32_t>::min() + 5;
    EXPECT_EQ(game.GetRegionFunding(0), std::numeric_limits<int32_t>::min());
    game.PayMonthlyFunding();
    EXPECT_EQ(game.corporation.funds, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(game.regionPaymentChanges[0], std::numeric_limits<int32_t>::min());
}

} // namespace
} // namespace FundingRegionTestFile
} // namespace Skarvelans
