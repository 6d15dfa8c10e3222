/*
 * Checks how the campaign clock moves, is printed and is stored. Advance first turns down amounts
 * and clock states it cannot handle, then ticks the other parts of the campaign, and after that
 * adds the minutes and carries them into hours, days, months and years. The tests see those ticks
 * through the recorded calls, where an empty list means that Advance gave up before reaching them.
 * The campaign has to be marked ready first, or the clock stands still.
 */
#include "game/campaign/GameClock.h"

#include "game/campaign/SaveFile.h"
#include "tests/game/campaign/GameTestSupport.h"

#include <cmath>
#include <limits>

namespace Skarvelans
{
namespace GameClockTestFile
{
namespace
{

using namespace KW50;

class GameClockTest : public CampaignObjectTest
{
protected:
    void SetUp() override
    {
        game.ready = true;
        RecordCalls();
    }
};

TEST_F(GameClockTest, AnAmountThatIsNotPositiveTicksNothing)
{
    // Comparisons such as minutes <= 0 are false for NaN, so a check written that way would let it
    // through.
    for (float minutes : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        game.clock.Advance(minutes);
        EXPECT_TRUE(calls.empty()) << minutes;
        EXPECT_TRUE(game.clock.IsAtStart()) << minutes;
    }
}

TEST_F(GameClockTest, NothingAdvancesWhileNoCampaignRuns)
{
    game.ready = false;
    game.clock.Advance(30.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(game.clock.IsAtStart());
}

TEST_F(GameClockTest, TheOtherPartsTickFirstAndSeeTheOldTime)
{
    // Adding the minute leads to 1 January 1980, yet the four calls carry the stamp 23:59 of the
    // old year. That shows that the ticks run before the time changes.
    SetClock(1979, 12, 31, 23, 59.5f, 364);
    game.clock.Advance(1.0f);
    const std::vector<std::string> expected = {
        "aliens.Tick 1.000000 @23:59 31 Dec 1979",
        "director.Update 1.000000 @23:59 31 Dec 1979",
        "corporation.Update 1.000000 @23:59 31 Dec 1979",
        "flights.Update 1.000000 @23:59 31 Dec 1979",
    };
    EXPECT_EQ(calls, expected);
}

// The day of the year is given on both sides because the clock counts it in a field of its own and
// does not work it out from the date.
struct RollOverCase
{
    const char* what;
    int32_t year, month, day, hour;
    float minutes;
    int32_t dayOfYear;
    float advance;
    int32_t wantYear, wantMonth, wantDay, wantHour;
    float wantMinutes;
    int32_t wantDayOfYear;
};

TEST_F(GameClockTest, MinutesRollOverHoursDaysMonthsAndYears)
{
    // In the first case 59.5 + 1 = 60.5 minutes carry through the hour, the day and the month into
    // the year, which sets dayOfYear back to 0. 1500 minutes are 25 hours, so a single call has to
    // carry more than one hour. 1900 gets a 29 February because being divisible by 4 is enough
    // here. From month 13 the carry also leads to January of the next year.
    const RollOverCase cases[] = {
        {"new year", 1979, 12, 31, 23, 59.5f, 364, 1.0f, 1980, 1, 1, 0, 0.5f, 0},
        {"leap year", 1980, 2, 28, 0, 0.0f, 58, 1440.0f, 1980, 2, 29, 0, 0.0f, 59},
        {"common year", 1979, 2, 28, 0, 0.0f, 58, 1440.0f, 1979, 3, 1, 0, 0.0f, 59},
        {"no century rule", 1900, 2, 28, 12, 0.0f, 58, 1440.0f, 1900, 2, 29, 12, 0.0f, 59},
        {"several hours and a day at once", 1979, 9, 1, 0, 0.0f, 244, 1500.0f, 1979, 9, 2, 1, 0.0f, 245},
        {"within the hour", 1979, 9, 1, 9, 5.0f, 244, 0.7f, 1979, 9, 1, 9, 5.7f, 244},
        {"a month without a length has 30 days", 1979, 13, 30, 23, 0.0f, 400, 60.0f, 1980, 1, 1, 0, 0.0f, 0},
    };
    for (const RollOverCase& c : cases)
    {
        SetClock(c.year, c.month, c.day, c.hour, c.minutes, c.dayOfYear);
        game.clock.Advance(c.advance);
        const GameClock& clock = game.clock;
        EXPECT_EQ(clock.year, c.wantYear) << c.what;
        EXPECT_EQ(clock.month, c.wantMonth) << c.what;
        EXPECT_EQ(clock.day, c.wantDay) << c.what;
        EXPECT_EQ(clock.hour, c.wantHour) << c.what;
        EXPECT_FLOAT_EQ(clock.minutes, c.wantMinutes) << c.what;
        EXPECT_EQ(clock.dayOfYear, c.wantDayOfYear) << c.what;
    }
}

TEST_F(GameClockTest, IronmanAsksForAnAutosaveAtTheEndOfEveryWeekOfTheMonth)
{
    struct Case
    {
        bool ironman;
        int32_t month, day;
        bool wanted;
    };
    // The day that has just ended decides, not the new one: 28 February and 30 September both roll
    // over to the first of a month, but only the 28 is a multiple of 7.
    const Case cases[] = {
        {true, 9, 7, true},  {true, 9, 8, false},  {true, 9, 14, true},  {true, 9, 21, true},
        {true, 2, 28, true}, {true, 9, 30, false}, {false, 9, 7, false}, {false, 9, 28, false},
    };
    for (const Case& c : cases)
    {
        autosaveRequested = false;
        game.ironman = c.ironman;
        SetClock(1979, c.month, c.day, 23, 30.0f, 200);
        game.clock.Advance(30.0f);
        EXPECT_EQ(autosaveRequested, c.wanted) << "ironman " << c.ironman << ", day " << c.day;
    }
}

TEST_F(GameClockTest, DayOfYearCountsFromTheStartDate)
{
    EXPECT_EQ(game.clock.dayOfYear, 244) << "1 September 1979";
    game.clock.Advance(1440.0f);
    EXPECT_EQ(game.clock.dayOfYear, 245);

    // Reset reads the starting date from the configuration again; three days later gives 244 + 3 =
    // 247.
    config.startingTime.day = 4;
    game.clock.Reset();
    EXPECT_EQ(game.clock.dayOfYear, 247);
    EXPECT_TRUE(game.clock.IsAtStart());
}

TEST_F(GameClockTest, OneMinuteEndsTheStart)
{
    ASSERT_TRUE(game.clock.IsAtStart());
    game.clock.Advance(1.0f);
    EXPECT_FALSE(game.clock.IsAtStart());
}

TEST_F(GameClockTest, FormatsTheDateWithAndWithoutTheTime)
{
    // Minutes are cut off and not rounded, so 5.7 prints as 05. Passing true leaves out the time
    // of day.
    SetClock(1979, 9, 1, 9, 5.7f, 244);
    EXPECT_EQ(game.clock.FormatDate(false), str("09:05 01 Sep 1979"));
    EXPECT_EQ(game.clock.FormatDate(true), str("01 Sep 1979"));
    // What a damaged save may hold still makes a text.
    SetClock(1979, 13, 1, 0, std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_EQ(game.clock.FormatDate(false), str("00:00 01 ??? 1979"));
}

TEST_F(GameClockTest, ASaveSectionIsTheSixFieldsLittleEndian)
{
    SetClock(1980, 2, 29, 13, 1.5f, 12345);
    SaveFile out;
    out.OpenMemoryForWriting();
    game.clock.Save(out);
    // The lowest byte comes first: BC 07 is 0x07BC = 1980. Six fields of 4 bytes make 24, which
    // kSaveBytes has to match.
    const std::vector<uint8_t> expected = {
        0xBC, 0x07, 0x00, 0x00, // 1980
        0x02, 0x00, 0x00, 0x00, // February
        0x1D, 0x00, 0x00, 0x00, // 29
        0x0D, 0x00, 0x00, 0x00, // 13 h
        0x00, 0x00, 0xC0, 0x3F, // 1.5f
        0x39, 0x30, 0x00, 0x00, // 12345, not what the date says: it is stored as it is
    };
    EXPECT_EQ(out.GetMemoryBytes(), expected);
    ASSERT_EQ(static_cast<int32_t>(expected.size()), GameClock::kSaveBytes);

    SaveFile in;
    in.OpenMemoryForReading(expected, 75);
    // Back at the start date, the clock can get the values checked below only from the bytes.
    game.clock.Reset();
    ASSERT_TRUE(game.clock.Load(in));
    EXPECT_EQ(game.clock.FormatDate(false), str("13:01 29 Feb 1980"));
    EXPECT_FLOAT_EQ(game.clock.minutes, 1.5f);
    EXPECT_EQ(game.clock.dayOfYear, 12345);
}

TEST_F(GameClockTest, AShortSectionIsReported)
{
    SaveFile in;
    // 20 bytes hold five of the six fields, so the read of the last one, dayOfYear, fails.
    in.OpenMemoryForReading(std::vector<uint8_t>(GameClock::kSaveBytes - 4, 0), 75);
    EXPECT_FALSE(game.clock.Load(in));
    EXPECT_FALSE(in.IsGood());
}

TEST_F(GameClockTest, AClockTooFarGoneToRollOverIsNotAdvanced)
{
    // A float this large no longer changes when an hour is taken off: rolling it over would never end.
    for (float minutes : {1.0e30f, std::numeric_limits<float>::infinity()})
    {
        SetClock(1979, 9, 1, 0, minutes, 244);
        game.clock.Advance(1.0f);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(game.clock.hour, 0);
    }
    SetClock(1979, 9, 1, 0, 0.0f, 244);
    // The clock itself is in order this time; the infinite amount alone is enough for Advance to
    // refuse before anything ticks.
    game.clock.Advance(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(game.clock.FormatDate(false), str("00:00 01 Sep 1979"));
}

TEST(GameClockMonthNameTest, IsTheStringTableTextOfTheMonth)
{
    // The English month name is the key, and the table decides what is shown for it. Month 0 has
    // no such key and gives the row of # signs.
    StringWorld strings({{"September", "Harvestmonth"}, {"December", "Frostmonth"}});
    GameConfig config;
    Game game(config, CampaignShellLinks());
    EXPECT_EQ(game.clock.GetMonthName(), str("Harvestmonth"));
    game.clock.month = 12;
    EXPECT_EQ(game.clock.GetMonthName(), str("Frostmonth"));
    game.clock.month = 0;
    EXPECT_EQ(game.clock.GetMonthName(), str("#####"));
}

} // namespace
} // namespace GameClockTestFile
} // namespace Skarvelans
