/*
 * Checks that UrlEncode turns a set of reserved characters into a percent sign and two hex digits
 * and passes other text through byte for byte. A table covers the reserved characters one at a
 * time, a second test the bytes that stay, and a third mixed and empty texts.
 */
#include "engine/web/UrlEncode.h"

#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace KW50
{
namespace UrlEncodeTestFile
{
namespace
{

TEST(UrlEncodeTest, EachReservedCharacterBecomesUpperCaseHex)
{
    const struct
    {
        // The digits are the character's ASCII code: '+' is 0x2B, so it gives %2B.
        char character;
        const char* encoded;
    } cases[] = {
        {' ', "%20"}, {'"', "%22"}, {'#', "%23"}, {'$', "%24"}, {'%', "%25"}, {'&', "%26"},
        {'+', "%2B"}, {',', "%2C"}, {'/', "%2F"}, {':', "%3A"}, {';', "%3B"}, {'<', "%3C"},
        {'=', "%3D"}, {'>', "%3E"}, {'?', "%3F"}, {'@', "%40"}, {'[', "%5B"}, {'\\', "%5C"},
        {']', "%5D"}, {'^', "%5E"}, {'`', "%60"}, {'{', "%7B"}, {'|', "%7C"}, {'}', "%7D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlEncode(str(std::string(1, c.character).c_str())), str(c.encoded)) << c.character;
}

TEST(UrlEncodeTest, EveryOtherByteIsKept)
{
    // Unreserved marks, letters, digits, control characters and UTF-8 sequences pass unchanged.
    for (const char* text : {"AZaz09", "-_.~!*'()", "\t\n\x7f", "\xC3\xA9t\xC3\xA9\xE2\x82\xAC"})
        EXPECT_EQ(UrlEncode(text), str(text)) << text;
}

TEST(UrlEncodeTest, MixedTextsAndTheEmptyText)
{
    EXPECT_EQ(UrlEncode(str()), str());
    EXPECT_EQ(UrlEncode("Hi there"), str("Hi%20there"));
    // A hex escape in a literal runs on over hex digits, so the character after \xA9 must not be
    // one; 't' ends it.
    EXPECT_EQ(UrlEncode("\xC3\xA9t\xC3\xA9 ok"), str("\xC3\xA9t\xC3\xA9%20ok"));
    EXPECT_EQ(UrlEncode("a=1&b=50%"), str("a%3D1%26b%3D50%25"));
    EXPECT_EQ(UrlEncode("%%"), str("%25%25")) << "an escape is never taken for an encoded byte";
}

} // namespace
} // namespace UrlEncodeTestFile
} // namespace KW50
