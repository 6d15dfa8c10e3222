/*
 * Checks printf-like templates whose arguments are typed: a placeholder takes an argument and
 * converts it to the kind it asks for, so a mismatch still gives text. Plain placeholders take the
 * arguments in turn, "%N%" picks one by number, and a spec that cannot be served is left in the
 * result or dropped. The last test covers helpers that turn single numbers into text and back.
 */
#include "engine/foundation/FormatString.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <climits>

using namespace KW50;

namespace FormatStringTestFile
{
TEST(FormatStringTest, PlaceholdersChooseTheirArguments)
{
    EXPECT_EQ(FormatString<int>("%d of %d", 7), str("7 of 7"));
    EXPECT_EQ((FormatString<str, str>("%2% before %1%", str("A"), str("B"))), str("B before A"));
    EXPECT_EQ((FormatString<str, int>("%s has %d", str("Base"), 3)), str("Base has 3"));
    EXPECT_EQ((FormatString<str, int>("%d", str("12abc"), 3)), str("12"));
    // Numbers start at one, and one outside the argument list falls back to the first argument.
    EXPECT_EQ((FormatString<str, str>("%9% and %0%", str("A"), str("B"))), str("A and A"));
    // The plain placeholders count on their own: "%2%" gives 2, the two "%d" give 1 and 2, and
    // "%1%" gives 1.
    EXPECT_EQ(FormatTwoInts("%2% %d %d %1%", 1, 2), str("2 1 2 1"))
        << "numbered ones do not advance the count";
    EXPECT_EQ(FormatThreeInts("%d/%d/%d", 1, 2, 3), str("1/2/3"));
    EXPECT_EQ(FormatString<int>("no placeholders 50%%", 1), str("no placeholders 50%"));
}

TEST(FormatStringTest, ArgumentsAreConvertedToWhatThePlaceholderAsks)
{
    // A float loses its fraction under "%d", so -2.9 gives -2, and 1e20 stops at the largest int,
    // while 4000000000u stays positive. Characters are UTF-8, so 0xE9 becomes two bytes and "%c"
    // on a text takes its first whole character, not its first byte.
    struct Case
    {
        str produced;
        const char* expected;
    } cases[] = {
        {FormatString<int>("100%% done: %d", 5), "100% done: 5"},
        {FormatString<int>("%5.1f", 3), "  3.0"},
        {FormatString<int>("%c", 65), "A"},
        {FormatString<int>("%c", 0xE9), "\xC3\xA9"},
        {FormatString<float>("%s", 1.5f), "1.500000"},
        {FormatString<float>("%d", -2.9f), "-2"},
        {FormatString<float>("%d", 1e20f), "2147483647"},
        {FormatString<unsigned>("%x", 255u), "ff"},
        {FormatString<unsigned>("%d", 4000000000u), "4000000000"},
        {FormatString<unsigned>("%s", 4000000000u), "4000000000"},
        {FormatString<str>("%ws", str("narrow")), "narrow"},
        {FormatString<str>("%-6s|", str("ab")), "ab    |"},
        {FormatString<str>("%.2f", str("2.345")), "2.35"},
        {FormatString<str>("%c", str("\xC3\xA9t\xC3\xA9")), "\xC3\xA9"},
        {FormatString<const char*>("%d", "41"), "41"},
        {FormatString<const char*>("[%s]", nullptr), "[]"},
        {FormatString<const char*>("%g", "0.5"), "0.5"},
        {FormatString<int>("%Lf", 2), "2.000000"},
        {FormatString<int>("%ld", 9), "9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.produced, str(c.expected));
}

TEST(FormatStringTest, UnsafeOrBrokenSpecsAreNeverHandedToTheRuntime)
{
    // Templates come from data files; none of these may read a missing argument or write memory.
    EXPECT_EQ(FormatString<int>("count%n!", 5), str("count!"));
    // A "*" would take its width from an argument that was not passed, so the spec stays in the
    // text.
    EXPECT_EQ(FormatString<int>("[%*d]", 5), str("[%*d]"));
    EXPECT_EQ(FormatString<int>("[%1$d]", 5), str("[%1$d]"));
    EXPECT_EQ(FormatString<str>("[%99999999s]", str("x")), str("[%99999999s]"));
    // Here "% o" forms one spec and turns into 5, which leaves "50", "5" and "ff".
    EXPECT_EQ(FormatString<int>("50% off", 5), str("505ff")) << "a lone % runs to the next conversion letter";
    EXPECT_EQ(FormatString<int>("ends with %", 5), str("ends with %"));
    EXPECT_EQ(FormatString<int>("rate %lu", 5), str("rate 5"));
    EXPECT_EQ(FormatString<int>("%ls", 5), str("5"));
}

TEST(FormatStringTest, NumberTexts)
{
    // Zero has no sign, and a minus goes before the "$".
    struct Case
    {
        int value;
        const char* thousands;
        const char* money;
    } cases[] = {
        {0, "0", "$0"},
        {-45, "-45", "-$45"},
        {999, "999", "+$999"},
        {1000, "1,000", "+$1,000"},
        {2500, "2,500", "+$2,500"},
        {1000000, "1,000,000", "+$1,000,000"},
        {-1234567, "-1,234,567", "-$1,234,567"},
        {1002003, "1,002,003", "+$1,002,003"},
        {INT_MAX, "2147,483,647", "+$2147,483,647"},
        {INT_MIN, "-2147,483,648", "-$2147,483,648"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormatThousands(c.value), str(c.thousands)) << c.value;
        EXPECT_EQ(FormatMoneyChange(c.value), str(c.money)) << c.value;
    }
    EXPECT_EQ(IntToStr(-3), str("-3"));
    EXPECT_EQ(FloatToStr(0.25f), str("0.250000"));
    EXPECT_EQ(UIntToStrUD(4294967295u), str("4294967295"));
    EXPECT_FLOAT_EQ(CStrToFloat("2.5"), 2.5f);
    EXPECT_EQ(PointerToStr(nullptr), str("[null]"));
    EXPECT_EQ(UnescapePercent("no doubles"), str("no doubles"));
    // Pairs are replaced in one pass, so four signs become two and not one.
    EXPECT_EQ(UnescapePercent("a%%b%%%%"), str("a%b%%"));
}
} // namespace FormatStringTestFile
