/*
 * Checks that time formatting gives whole results, whatever their length, and that the millisecond
 * counter moves on by at least the time slept.
 */
#include "platform/PlatformTime.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace KW50
{
namespace PlatformTimeTestFile
{
namespace
{

TEST(PlatformTimeString, DateWithFourDigitYear)
{
    const std::string date = PlatformGetTimeString("%Y-%m-%d");
    ASSERT_EQ(date.size(), 10u) << date;
    for (size_t i = 0; i < date.size(); ++i)
    {
        // In a date such as 2024-01-31 the dashes stand at indexes 4 and 7.
        if (i == 4 || i == 7)
            EXPECT_EQ(date[i], '-') << date;
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[i]))) << date;
    }
}

TEST(PlatformTimeString, LongResultIsComplete)
{
    std::string format;
    for (int i = 0; i < 60; ++i)
        format += "%Y";
    // 60 years of 4 digits make 240 characters, so a short fixed buffer would show.
    EXPECT_EQ(PlatformGetTimeString(format.c_str()).size(), 240u);
}

TEST(PlatformTimeString, EmptyFormatGivesEmpty)
{
    EXPECT_EQ(PlatformGetTimeString(""), "");
    EXPECT_EQ(PlatformGetTimeString(nullptr), "");
}

TEST(PlatformTimeString, TextPassesThrough)
{
    EXPECT_EQ(PlatformGetTimeString("caf\xC3\xA9 100%%"), "caf\xC3\xA9 100%");
}

TEST(PlatformMilliseconds, SleepAdvancesTheCounter)
{
    const uint32_t before = PlatformGetMilliseconds();
    PlatformSleep(20);
    // Unsigned subtraction gives the right distance even if the counter wraps between the two
    // readings.
    EXPECT_GE(PlatformGetMilliseconds() - before, 20u);
}

} // namespace
} // namespace PlatformTimeTestFile
} // namespace KW50
