/*
 * Pins the text of money amounts: the minus goes before the dollar sign, a positive change gains a
 * plus, and commas stand only before the last three and the last six digits.
 */
#include "game/widgets/FormatMoney.h"

#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <limits>

namespace Skarvelans
{
namespace FormatMoneyTestFile
{
namespace
{

TEST(FormatMoneyTest, GroupsThousandsAndMillionsBehindTheSign)
{
    // The lowest int32_t is a case of its own: its magnitude, 2147483648, does not fit in int32_t.
    const struct
    {
        int32_t amount;
        const char* text;
    } cases[] = {
        {0, "$0"},
        {999, "$999"},
        {1000, "$1,000"},
        {65536, "$65,536"},
        {1000000, "$1,000,000"},
        {1234567, "$1,234,567"},
        // The millions are not grouped further.
        {2000000000, "$2000,000,000"},
        {-5, "-$5"},
        {-1200, "-$1,200"},
        {std::numeric_limits<int32_t>::min(), "-$2147,483,648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoney(c.amount), KW50::str(c.text)) << c.amount;
}

TEST(FormatMoneyTest, AChangeShowsItsSignAndNoneForZero)
{
    EXPECT_EQ(FormatMoneyChange(1500), KW50::str("+$1,500"));
    EXPECT_EQ(FormatMoneyChange(0), KW50::str("$0"));
    EXPECT_EQ(FormatMoneyChange(-2000), KW50::str("-$2,000"));
}

} // namespace
} // namespace FormatMoneyTestFile
} // namespace Skarvelans
