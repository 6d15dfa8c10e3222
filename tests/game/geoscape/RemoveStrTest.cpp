/*
 * Checks that RemoveStr takes out at most one entry, the first that equals the text, and keeps the
 * others in order.
 */
#include "game/geoscape/RemoveStr.h"

#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace RemoveStrTestFile
{
namespace
{

using KW50::str;

TEST(RemoveStrTest, OnlyTheFirstEqualEntryGoes)
{
    struct Case
    {
        std::vector<str> list;
        const char* text;
        std::vector<str> left;
    };
    // The "A" case shows that upper and lower case differ; without a match nothing changes.
    const Case cases[] = {
        {{"a", "b", "a"}, "a", {"b", "a"}},
        {{"x", "b", "b", "y"}, "b", {"x", "b", "y"}},
        {{"a", "b"}, "A", {"a", "b"}},
        {{"a", "b"}, "c", {"a", "b"}},
        {{}, "a", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<str> list = c.list;
        RemoveStr(list, c.text);
        EXPECT_EQ(list, c.left) << c.text;
    }
}

} // namespace
} // namespace RemoveStrTestFile
} // namespace Skarvelans
