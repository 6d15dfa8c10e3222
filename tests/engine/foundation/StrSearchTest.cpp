/*
 * Pins down how str searches and replaces text, by running small tables of literal inputs against
 * expected results. Positions count characters rather than bytes, and -1 stands for no match.
 * Flags choose direction, anchoring, case folding and whether the place before or after the match
 * is returned.
 */
#include "engine/foundation/str.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace StrSearchTestFile
{
TEST(StrSearchTest, FindForwardsBackwardsAnchoredAndAfter)
{
    // The two copies of bc sit at 1 and 4. With kStrBackward | kStrIndexAfter the later one gives
    // 4 + 2 = 6; searching backwards from 3 passes over the match at 4 and gives 1. A start of -1
    // counts from the end, so c is found at 5 and not at 2.
    str s("abcabc");
    struct Case
    {
        const char* needle;
        uint32_t flags;
        int32_t start;
        int32_t expected;
    } cases[] = {
        {"bc", 0, kStrStart, 1},
        {"bc", kStrBackward, kStrStart, 4},
        {"bc", kStrBackward | kStrIndexAfter, kStrStart, 6},
        {"bc", kStrAnchored, kStrStart, -1},
        {"bc", kStrAnchored, 1, 1},
        {"bc", 0, 2, 4},
        {"bc", 0, 6, -1},
        {"bc", kStrBackward, 3, 1},
        {"BC", 0, kStrStart, -1},
        {"BC", kStrIgnoreCase, kStrStart, 1},
        {"abcabcd", 0, kStrStart, -1},
        {"", 0, 2, 2},
        {"c", 0, -1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Find(c.needle, c.flags, c.start), c.expected) << c.needle << " flags " << c.flags;
}

TEST(StrSearchTest, FindWorksInCharactersOnMultiByteText)
{
    // Seven characters in eleven bytes: the accented letter takes two, so the first match starts
    // at byte 2 but at character 1, and the upper-case T at byte 8 but at character 5.
    str s("\xC3\xA9t\xC3\xA9 \xC3\xA9T\xC3\xA9");
    EXPECT_EQ(s.Find("t\xC3\xA9"), 1);
    EXPECT_EQ(s.Find("T\xC3\xA9"), 5);
    EXPECT_EQ(s.Find("t\xC3\xA9", kStrBackward | kStrIgnoreCase), 5);
    EXPECT_EQ(s.Find("\xC3\x89", kStrIgnoreCase), -1) << "case folding is ASCII only";
}

TEST(StrSearchTest, FindIgnoringCaseLeavesTheNeedleAndTakesLongNeedles)
{
    // Needles on both sides of the length that is lowered on the stack.
    for (const int32_t length : {1, 63, 64, 200})
    {
        str needle;
        for (int32_t i = 0; i < length; ++i)
            needle += str(i % 2 == 0 ? 'Q' : 'r');
        str lowered = needle;
        lowered.ToLower();
        const str text = str("x") + lowered + str("\xC3\xA9");
        // Built from the characters instead of copied from needle, so the comparison below does
        // not rest on two strs that might share one buffer.
        const str before(needle.CStr());
        EXPECT_EQ(text.Find(needle, kStrIgnoreCase), 1) << length;
        EXPECT_EQ(text.Find(needle, kStrIgnoreCase | kStrIndexAfter), 1 + length) << length;
        EXPECT_EQ(text.Find(needle), -1) << length;
        EXPECT_EQ(needle, before) << "the needle is not lowered in place";
    }
}

TEST(StrSearchTest, FindCharFoldsOnlyAscii)
{
    EXPECT_EQ(str("xa").FindChar('A', kStrIgnoreCase), 1);
    EXPECT_EQ(str("xa").FindChar('A'), -1);
    // FindChar takes a code point: 0xC9 matches the bytes C3 89 at character 1, but not the
    // lower-case form C3 A9.
    EXPECT_EQ(str("x\xC3\xA9").FindChar(0xC9, kStrIgnoreCase), -1);
    EXPECT_EQ(str("x\xC3\x89").FindChar(0xC9, kStrIgnoreCase), 1);
    EXPECT_EQ(str("abca").FindChar('a', kStrBackward), 3);
    EXPECT_EQ(str("abca").FindChar('a', kStrIndexAfter, 1), 4);
    EXPECT_EQ(str("abca").FindChar('b', kStrAnchored), -1);
    EXPECT_EQ(str("abca").FindChar('z', kStrBackward, 99), -1);
    EXPECT_EQ(str().FindChar('a'), -1);
}

TEST(StrSearchTest, FirstOfAndFirstOutsideASet)
{
    EXPECT_EQ(str("%-5.2f x").FindFirstOf("cdieEfgGosuxXpn", 0), 5);
    EXPECT_EQ(str("  ab").FindFirstOfSet(" ", 0, true), 2);
    EXPECT_EQ(str("abc").FindFirstOf("xyz", 0), -1);
    EXPECT_EQ(str("abc").FindFirstOf("", 0), -1);
    EXPECT_EQ(str("abc").FindFirstOf("c", 3), -1);
    // The earliest place in the text wins, whatever the order of the set: the accented letter at 1
    // comes before z at 2.
    EXPECT_EQ(str("a\xC3\xA9z").FindFirstOf("z\xC3\xA9", 0), 1);
}

TEST(StrSearchTest, ReplaceFirstEveryAndBackwards)
{
    struct Case
    {
        const char* text;
        const char* what;
        const char* with;
        uint32_t flags;
        const char* expected;
    } cases[] = {
        {"100%% of %%d", "%%", "%", kStrAll, "100% of %d"},
        {"a-b-c", "-", "+", 0, "a+b-c"},
        {"a-b-c", "-", "--", kStrAll, "a--b--c"},
        {"aaa", "a", "aa", kStrAll, "aaaaaa"},
        {"a-b-c", "-", "", kStrAll | kStrBackward, "abc"},
        {"x-b-c", "x", "yy", kStrAll | kStrBackward, "yy-b-c"},
        {"abc", "", "z", kStrAll, "abc"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", "e", kStrAll, "ete"},
        {"AbAb", "ab", "x", kStrAll | kStrIgnoreCase, "xx"},
    };
    // Text that was put in is not searched again: aaa with a replaced by aa stops at six letters.
    // An empty needle replaces nothing.
    for (const Case& c : cases)
    {
        str s(c.text);
        str before = s;
        s.Replace(c.what, c.with, c.flags);
        EXPECT_EQ(s, str(c.expected)) << c.text;
        EXPECT_EQ(s.Length(), str(c.expected).Length());
        EXPECT_EQ(before, str(c.text)) << "a shared copy is left alone";
    }
}
} // namespace StrSearchTestFile
