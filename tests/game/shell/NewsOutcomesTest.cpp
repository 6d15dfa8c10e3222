/*
 * Checks what three outcomes of a terror attack do to the city, to the funding region and to the
 * shell's news queues. The fixture sets known figures in the one shared GameShell, a test calls an
 * outcome function directly, and the results are read back from the shell and the city. Drawn
 * losses are predicted by a separate generator started from the same seed as the platform's, so
 * nothing else may draw between the seeding and the call. Because the shell outlives each test,
 * the fixture saves its regions, configuration and pending mission first and restores them
 * afterwards.
 */
#include "game/campaign/FundingRegion.h"
#include "game/model/City.h"
#include "game/shell/GameShell.h"
#include "game/shell/NewsEvents.h"
#include "platform/CRuntimeRand.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <deque>

namespace Skarvelans
{
namespace NewsOutcomesTestFile
{
namespace
{

// The platform's generator stepped by hand, so that the expected figures do not come from the code under
// test.
class ReferenceRand
{
public:
    explicit ReferenceRand(uint32_t seed) : m_state(seed) {}
    uint32_t Next()
    {
        // The unsigned product wraps modulo 2^32, which the sequence relies on. From seed 3 the
        // state becomes 3 * 214013 + 2531011 = 3173050, and its bits from 16 up give 48; the step
        // after that gives 7196.
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7fffu;
    }

private:
    uint32_t m_state;
};

// The outcomes of terror attacks on the shell's campaign: region 4 at relation 100 with a tally of 50, the
// city "City.Aldmoor" with 100000 people, and figures in the configuration that show in every change. The
// regions, queues, configuration, battle counts and loading flag are put back afterwards.
class NewsOutcomesTest : public testing::Test
{
protected:
    static constexpr int32_t kRegion = 4;

    void SetUp() override
    {
        GameShell& shell = GetGameShell();
        m_savedConfig = shell.config;
        m_savedMission = shell.pendingMission;
        for (int32_t region = 0; region < kRegionCount; ++region)
        {
            m_savedRegions[region] = shell.game.continents[region];
            shell.game.continents[region] = FundingRegion{1.0f, 100.0f, 100.0f, 50};
        }
        shell.config.terrorFailurePenalty = 20;
        shell.config.terrorSuccessBonus = 150;
        shell.config.terrorCivilianSurvivedBonus = 4;
        shell.config.terrorLocalForcesSurvivedBonus = 7;
        // Only the slot of the campaign's current difficulty is set, so the expected penalty holds
        // as long as the difficulty stays the same between here and the outcome.
        shell.config.fundingDamageModifier[shell.game.difficulty] = 1.5f;
        ClearQueues();
        city.name = "City.Aldmoor";
        city.population = 100000;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        ClearQueues();
        for (int32_t region = 0; region < kRegionCount; ++region)
            shell.game.continents[region] = m_savedRegions[region];
        shell.config = m_savedConfig;
        shell.pendingMission = m_savedMission;
    }
    // Called between cases as well as around each test, since a leftover entry would break the
    // checks for exactly one entry and for an empty queue.
    static void ClearQueues()
    {
        GameShell& shell = GetGameShell();
        shell.terrorEndsFwot.clear();
        shell.terrorEndsFwt.clear();
        shell.terrorAborts.clear();
    }
    // Every region but the given one is as the fixture made it.
    static void ExpectOtherRegionsUntouched(int32_t except)
    {
        for (int32_t region = 0; region < kRegionCount; ++region)
        {
            if (region == except)
                continue;
            const FundingRegion& continent = GetGameShell().game.continents[region];
            EXPECT_EQ(continent.tally, 50) << region;
            EXPECT_EQ(continent.relation, 100.0f) << region;
        }
    }

    City city;

private:
    GameConfig m_savedConfig;
    GroundMissionInfo m_savedMission;
    FundingRegion m_savedRegions[kRegionCount];
};

TEST_F(NewsOutcomesTest, AnUnansweredOrLostTerrorCostsTheCityTwoDrawnFiguresAndTheRegionItsPenalty)
{
    GameShell& shell = GetGameShell();
    struct Case
    {
        const char* what;
        void (*outcome)(City&, int32_t);
        std::deque<GameShell::CityTally> GameShell::*queue;
        std::deque<GameShell::CityTally> GameShell::*untouched;
        uint32_t seed;
    };
    const Case cases[] = {
        {"unanswered", TerrorEndsUnanswered, &GameShell::terrorEndsFwot, &GameShell::terrorEndsFwt, 3},
        {"lost", TerrorEndsLost, &GameShell::terrorEndsFwt, &GameShell::terrorEndsFwot, 41},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearQueues();
        // Both cases run in one test, so the second would otherwise start from the relation and
        // population the first one lowered.
        shell.game.continents[kRegion] = FundingRegion{1.0f, 100.0f, 100.0f, 50};
        city.population = 100000;
        ReferenceRand reference(c.seed);
        // The first figure falls in 6000 to 12000 and the second in 12500 to 25000. Seed 3 draws
        // 48 and 7196, which makes 6048 and 19696: the city falls to 74256 and the tally rises to
        // 25794.
        const int32_t first = static_cast<int32_t>(reference.Next() % 6001 + 6000);
        const int32_t second = static_cast<int32_t>(reference.Next() % 12501 + 12500);
        KW50::PlatformSrand(c.seed);

        c.outcome(city, kRegion);

        const std::deque<GameShell::CityTally>& queue = shell.*c.queue;
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].cityName, "City.Aldmoor");
        EXPECT_EQ(queue[0].first, first);
        EXPECT_EQ(queue[0].second, second);
        EXPECT_TRUE((shell.*c.untouched).empty());
        EXPECT_EQ(city.population, 100000 - first - second);
        EXPECT_EQ(shell.game.continents[kRegion].tally, 50 + first + second);
        EXPECT_FLOAT_EQ(shell.game.continents[kRegion].relation, 100.0f - 20.0f * 1.5f);
        // Both generators have to stand at the third number now; an extra or a missing draw in the
        // outcome would put them out of step.
        EXPECT_EQ(KW50::PlatformRand(), static_cast<int>(reference.Next())) << "exactly two draws";
        ExpectOtherRegionsUntouched(kRegion);
    }
}

TEST_F(NewsOutcomesTest, OutsideEveryRegionATerrorStillStrikesTheCityButChargesNobody)
{
    GameShell& shell = GetGameShell();
    // Fewer people than the smallest possible loss, 6000 + 12500 = 18500, so the subtraction would
    // go below zero whatever is drawn.
    city.population = 9000;
    KW50::PlatformSrand(5);
    TerrorEndsUnanswered(city, kSeaRegion);
    shell.pendingMission.survivingCivilians = 2;
    TerrorEndsWon(city, kSeaRegion);

    ASSERT_EQ(shell.terrorEndsFwot.size(), 1u);
    ASSERT_EQ(shell.terrorAborts.size(), 1u);
    EXPECT_EQ(city.population, 0) << "a city never has fewer than no people";
    ExpectOtherRegionsUntouched(kSeaRegion);
}

TEST_F(NewsOutcomesTest, AWonTerrorRaisesTheRegionByTheBonusesForWhatTheBattleLeftAlive)
{
    GameShell& shell = GetGameShell();
    shell.pendingMission.survivingCivilians = 6;
    shell.pendingMission.survivingLocalForces = 3;
    KW50::PlatformSrand(9);
    ReferenceRand untouched(9);

    TerrorEndsWon(city, kRegion);

    ASSERT_EQ(shell.terrorAborts.size(), 1u);
    EXPECT_EQ(shell.terrorAborts[0].cityName, "City.Aldmoor");
    // The sum is 295; the difficulty's 1.5 scales the penalty of a lost attack but not these
    // bonuses.
    EXPECT_FLOAT_EQ(shell.game.continents[kRegion].relation, 100.0f + 150.0f + 4.0f * 6 + 7.0f * 3);
    EXPECT_EQ(shell.game.continents[kRegion].tally, 50);
    EXPECT_EQ(city.population, 100000);
    EXPECT_EQ(KW50::PlatformRand(), static_cast<int>(untouched.Next())) << "nothing is drawn";
    ExpectOtherRegionsUntouched(kRegion);
}

} // namespace
} // namespace NewsOutcomesTestFile
} // namespace Skarvelans
