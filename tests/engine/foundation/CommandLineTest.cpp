/*
 * Feeds whole command lines to the parsing functions and compares the text they cut out. One test
 * flattens the pairs that ParseOptions passes to a callback into a single string, and the other
 * reads single switches and their values.
 */
#include "engine/foundation/CommandLine.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KW50;

namespace CommandLineTestFile
{
namespace
{
std::string Options(const char* commandLine)
{
    // Pairs are appended in the order the callback receives them, so the expected text fixes their
    // order as well as their content.
    std::string out;
    ParseOptions(commandLine, [&out](const str& key, const str& value)
                 { out += std::string(key.CStr()) + "=" + value.CStr() + ";"; });
    return out;
}
} // namespace

TEST(CommandLineTest, OptionsPairsFollowTheSeparatorRules)
{
    // A value runs on over a space, as in "v w", but ends at "&" or at a space followed by "-". A
    // key runs to its "=", so "k&x" is one key, and a trailing "b" without "=" yields no pair.
    struct Case
    {
        const char* commandLine;
        const char* settings;
    } cases[] = {
        {"game.exe options=width=1280&height=800 -novideo", "width=1280;height=800;"},
        {"game.exe options=", ""},
        {"game.exe options=a=1&b", "a=1;"},
        {"options=k=v -x=1", "k=v;-x=1;"},
        {"options=k=v w&z=2", "k=v w;z=2;"},
        {"options=k&x=1", "k&x=1;"},
        {"options= a=1", ""},
        {"-novideo", ""},
        {"options=memorymax=1", "memorymax=1;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Options(c.commandLine), c.settings) << c.commandLine;
}

TEST(CommandLineTest, SwitchValues)
{
    EXPECT_EQ(GetCheatCode("game --cheat ABCD -novideo"), str("ABCD"));
    EXPECT_EQ(GetCheatCode("game --cheat"), str());
    EXPECT_EQ(GetCheatCode("game --cheat "), str());
    EXPECT_EQ(GetCheatCode("game --cheat=XYZ"), str("XYZ"));
    EXPECT_EQ(GetWorkingFolder("game -wd=\"/tmp/my games\" -x"), str("/tmp/my games"));
    EXPECT_EQ(GetWorkingFolder("game -wd=/tmp/a -x"), str("/tmp/a"));
    // A quote that is never closed lets the value run to the end of the line.
    EXPECT_EQ(GetWorkingFolder("game -wd=\"/tmp/unclosed"), str("/tmp/unclosed"));
    EXPECT_EQ(GetWorkingFolder("game"), str());
    EXPECT_EQ(GetSwitchWord("game -url=http://x/y?a=1 -z", kSwitchUrl), str("http://x/y?a=1"));
    EXPECT_TRUE(HasSwitch("game --multiple", kSwitchMultiple));
    EXPECT_FALSE(HasSwitch("game --MULTIPLE", kSwitchMultiple));
}
} // namespace CommandLineTestFile
