/*
 * Runs the text conversions over tables of inputs, each row giving the text, the expected value
 * and, for the prefix readers, how many characters are used up. The prefix readers return the
 * position behind the number, or null when there is none; the TextTo functions return just the
 * value and turn the same failure into 0.
 */
#include "game/campaign/DataText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Skarvelans
{
namespace DataTextTestFile
{
namespace
{

TEST(DataTextTest, IntegersReadAsTheCLibraryReadsThemInTheCLocale)
{
    struct Case
    {
        const char* text;
        int32_t value;
        int consumed; // -1: no number
    };
    // Leading blanks and one sign count as consumed: two spaces, a tab and "-17" make 6, and "kg"
    // is left. A number beyond the range stops at the nearest limit but still uses up all its
    // digits.
    const Case cases[] = {
        {"42", 42, 2},
        {"  \t-17kg", -17, 6},
        {"+8", 8, 2},
        {"3.9", 3, 1},
        {"", 0, -1},
        {"x1", 0, -1},
        {"-", 0, -1},
        {"+-1", 0, -1},
        {"- 1", 0, -1},
        {"007", 7, 3},
        {"2147483647", 2147483647, 10},
        {"99999999999", 2147483647, 11},
        {"-99999999999", -2147483647 - 1, 12},
    };
    for (const Case& c : cases)
    {
        // A start value found in no row shows that a failed read leaves the output untouched.
        int32_t value = 12345;
        const char* end = ReadIntPrefix(c.text, value);
        if (c.consumed < 0)
        {
            EXPECT_EQ(end, nullptr) << c.text;
            EXPECT_EQ(value, 12345) << c.text;
        }
        else
        {
            EXPECT_EQ(end, c.text + c.consumed) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
    }
    EXPECT_EQ(TextToInt(nullptr), 0);
}

TEST(DataTextTest, UnsignedNumbersWrapWhenNegativeAndStopAtTheLargest)
{
    // The minus sign is applied modulo 2^32, so "-1" gives 4294967295. A number too large before
    // the sign stays at the maximum instead of being negated to 1.
    const struct
    {
        const char* text;
        uint32_t value;
    } cases[] = {
        {" 12 AP", 12},
        {"+7", 7},
        {"junk", 0},
        {"", 0},
        {"-1", 4294967295u},
        {"-+1", 0},
        {"4294967295", 4294967295u},
        {"99999999999", 4294967295u},
        {"-99999999999", 4294967295u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToUnsigned(c.text), c.value) << c.text;
    EXPECT_EQ(TextToUnsigned(nullptr), 0u);
}

TEST(DataTextTest, FloatsReadWithADecimalPointWhateverTheLocale)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed; // -1: no number
    };
    // An exponent without digits is not part of the number, so "1e" consumes 1 character. "1e-400"
    // is too small for a float and reads as 0, yet counts as a number with all 6 characters
    // consumed.
    const Case cases[] = {
        {"1.5", 1.5f, 3}, {" -0.25x", -0.25f, 6}, {"2", 2.0f, 1},    {"1e3", 1000.0f, 3}, {".5", 0.5f, 2},
        {"5.", 5.0f, 2},  {"1e", 1.0f, 1},        {"1,5", 1.0f, 1},  {"+7.5", 7.5f, 4},   {"", 0.0f, -1},
        {".", 0.0f, -1},  {"+-1", 0.0f, -1},      {"abc", 0.0f, -1}, {"1e-400", 0.0f, 6},
    };
    for (const Case& c : cases)
    {
        float value = 99.0f;
        const char* end = ReadFloatPrefix(c.text, value);
        if (c.consumed < 0)
        {
            EXPECT_EQ(end, nullptr) << c.text;
            EXPECT_EQ(value, 99.0f) << c.text;
        }
        else
        {
            EXPECT_EQ(end, c.text + c.consumed) << c.text;
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
        EXPECT_FLOAT_EQ(TextToFloat(c.text), c.value) << c.text;
    }
    EXPECT_TRUE(std::isinf(TextToFloat("1e400")));
    // 1e40 fits a double but not a float, so the overflow has to show in the float result, with
    // its sign kept.
    EXPECT_TRUE(std::isinf(TextToFloat("-1e40")) && TextToFloat("-1e40") < 0);
    EXPECT_TRUE(std::isinf(TextToFloat("inf")));
    EXPECT_TRUE(std::isnan(TextToFloat("nan")));
}

TEST(DataTextTest, WordsCompareWithoutAsciiCase)
{
    EXPECT_TRUE(EqualsIgnoringCase("FALSE", "false"));
    // A null word counts as an empty one.
    EXPECT_TRUE(EqualsIgnoringCase("", nullptr));
    EXPECT_FALSE(EqualsIgnoringCase("false ", "false"));
    EXPECT_FALSE(EqualsIgnoringCase("fals", "false"));
}

} // namespace
} // namespace DataTextTestFile
} // namespace Skarvelans
