/*
 * Checks how a markup tag is cut out of decoded characters and how its attributes and colours are
 * read. Chars turns each source string into code points, which Read takes with a start index. The
 * getters then answer for the tag read last, so one tag object can serve several reads in a row.
 * ParseColour is static and needs no tag.
 */
#include "engine/render/TMarkupTag.h"
#include "engine/foundation/TColor.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KW50;

namespace TMarkupTagTestFile
{
namespace
{
std::vector<uint32_t> Chars(const std::string& text)
{
    std::vector<uint32_t> chars;
    // Steps by the byte length of one character, so a multi-byte sequence becomes a single element
    // and positions count characters, not bytes.
    for (const char* p = text.c_str(); *p; p += Utf8ByteCount(p, 1))
        chars.push_back(DecodeUtf8(p));
    return chars;
}
} // namespace

TEST(TMarkupTagTest, CollectsTagWithoutSpacesAndLowerCasesAllButValues)
{
    const struct
    {
        const char* source;
        const char* collected;
        // The start of the name decides: "<big>" counts as Bold and "<img>" as Italic, yet
        // "<brpad" is Break although it also begins with b.
        TMarkupTag::TKind kind;
    } cases[] = {
        {"<B>", "<b>", TMarkupTag::TKind::Bold},
        {"< br pad = \"3\" >", "<brpad=\"3\">", TMarkupTag::TKind::Break},
        {"<Font Face=\"MyFont.mvec\" SIZE=\"12\">", "<fontface=\"MyFont.mvec\"size=\"12\">",
         TMarkupTag::TKind::Font},
        // A space ends the kept case, also inside quotes, where it is kept.
        {"<font face=\"My Font\">", "<fontface=\"My font\">", TMarkupTag::TKind::Font},
        {"</Center>", "</center>", TMarkupTag::TKind::EndCenter},
        {"<big>", "<big>", TMarkupTag::TKind::Bold},
        {"<table>", "<table>", TMarkupTag::TKind::Tab},
        {"<img>", "<img>", TMarkupTag::TKind::Italic},
        {"<zap>", "<zap>", TMarkupTag::TKind::Unknown},
        {"<>", "<>", TMarkupTag::TKind::Unknown},
    };
    for (const auto& c : cases)
    {
        TMarkupTag tag;
        const std::vector<uint32_t> chars = Chars(c.source);
        ASSERT_TRUE(tag.Read(chars, 0)) << c.source;
        EXPECT_EQ(tag.GetText(), c.collected);
        EXPECT_EQ(tag.GetKind(), c.kind) << c.source;
        // The end counts source characters, dropped spaces included: the br case collects 11
        // characters but ends at 16.
        EXPECT_EQ(tag.GetEnd(), static_cast<int32_t>(chars.size()));
    }
}

TEST(TMarkupTagTest, TextEndingBeforeTheCloseIsNoTagAndLongTagsEndAtTheLimit)
{
    TMarkupTag tag;
    EXPECT_FALSE(tag.Read(Chars("<b"), 0));
    EXPECT_FALSE(tag.Read(Chars("b>"), 0));
    // A start index beyond the three characters must fail, not read.
    EXPECT_FALSE(tag.Read(Chars("<b>"), 5));

    const std::vector<uint32_t> chars = Chars("<" + std::string(200, 'x'));
    ASSERT_TRUE(tag.Read(chars, 0));
    EXPECT_EQ(tag.GetEnd(), TMarkupTag::kMaxLength);
}

TEST(TMarkupTagTest, AttributesAreQuotedValues)
{
    TMarkupTag tag;
    // The closing bracket ends the tag even though the quote before "open" is never closed; that
    // attribute then has no value.
    ASSERT_TRUE(tag.Read(Chars("<font size='20' color=\"#FF0000\" face=\"open>"), 0));
    str value;
    // Double quotes count before single ones wherever they are.
    ASSERT_TRUE(tag.GetAttribute("color", value));
    EXPECT_EQ(value, str("#FF0000"));
    EXPECT_FALSE(tag.GetAttribute("face", value));
    EXPECT_FALSE(tag.GetAttribute("pad", value));

    ASSERT_TRUE(tag.Read(Chars("<tab pos='7'>"), 0));
    int32_t pos = 0;
    ASSERT_TRUE(tag.GetIntAttribute("pos", 0, 100, pos));
    EXPECT_EQ(pos, 7);

    // Too large for 32 bits, so the value must end at the upper bound and not wrap.
    ASSERT_TRUE(tag.Read(Chars("<tab pos=\"99999999999999999999\">"), 0));
    ASSERT_TRUE(tag.GetIntAttribute("pos", -100, 100, pos));
    EXPECT_EQ(pos, 100);
    float size = 0.0f;
    // NaN compares false with both bounds, so a plain clamp could let it through; the lower bound
    // is expected.
    ASSERT_TRUE(tag.Read(Chars("<outline size=\"nan\">"), 0));
    ASSERT_TRUE(tag.GetFloatAttribute("size", 0.0f, 64.0f, size));
    EXPECT_EQ(size, 0.0f);
}

TEST(TMarkupTagTest, ColoursAreHexadecimalWithAlphaOnlyWhenAllowed)
{
    const struct
    {
        const char* value;
        bool allowAlpha;
        // Eight digits put alpha last, so 80 gives 128 / 255; six digits leave it at 1, and
        // unreadable text gives opaque black.
        TColor colour;
    } cases[] = {
        {"#FF8000", false, TColor(1.0f, 128.0f / 255.0f, 0.0f, 1.0f)},
        {"ff8000", true, TColor(1.0f, 128.0f / 255.0f, 0.0f, 1.0f)},
        {"FF000080", true, TColor(1.0f, 0.0f, 0.0f, 128.0f / 255.0f)},
        {"00FF00", false, TColor(0.0f, 1.0f, 0.0f, 1.0f)},
        {"zz", true, TColor(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const auto& c : cases)
    {
        TColor colour;
        TMarkupTag::ParseColour(c.value, c.allowAlpha, colour);
        EXPECT_EQ(colour, c.colour) << c.value;
    }
}
} // namespace TMarkupTagTestFile
