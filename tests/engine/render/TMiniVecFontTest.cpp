/*
 * Checks what a font derives from its raw bytes: the glyph table, the metrics and the range of
 * each glyph's drawing program. Most tests build a small font from hand-made glyphs, some then
 * damage its bytes at known offsets, and the last two use the built-in font. Glyphs are found by
 * character code, and the resulting index is what the other getters take. The final test also runs
 * the programs through the rasterizer and compares the spans with the table's extents.
 */
#include "engine/render/TMiniVecFont.h"
#include "engine/render/BuiltInFont.h"
#include "tests/engine/render/MiniVecTestShapes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KW50;

namespace TMiniVecFontTestFile
{
namespace
{

std::vector<uint8_t> BuiltInBytes()
{
    return std::vector<uint8_t>(GetBuiltInFontData(), GetBuiltInFontData() + GetBuiltInFontSize());
}

// W reaches 10 units above the baseline, g 3 below, _ 5 below (left out of the descent), a tall
// accented letter 14 above and a low one 6 below.
std::vector<TestGlyph> MetricGlyphs()
{
    // Each entry gives code, left, right, top, bottom, advance and program. Y grows downwards from
    // the baseline at 0, so ink above it has a negative top. The codes ascend, and the lookup
    // tests rely on the resulting indices, 0 for W up to 4 for code 300.
    return {
        {'W', 0, 9, -10, 0, 10, ShapeProgram::FilledRect(0, -10, 9, 0)},
        {'_', 0, 8, 4, 5, 8, ShapeProgram::FilledRect(0, 4, 8, 5)},
        {'g', 0, 6, -7, 3, 7, ShapeProgram::FilledRect(0, -7, 6, 3)},
        {200, 0, 8, -14, 0, 9, ShapeProgram::FilledRect(0, -14, 8, 0)},
        {300, 0, 8, -5, 6, 9, ShapeProgram::FilledRect(0, -5, 8, 6)},
    };
}

TEST(MiniVecFontTest, MetricsAndHeightFactors)
{
    const TMiniVecFont font(BuildTestFont(MetricGlyphs()));
    ASSERT_EQ(font.GetCount(), 5);
    EXPECT_FLOAT_EQ(font.GetAscent(), 10.0f);
    EXPECT_FLOAT_EQ(font.GetDescent(), 3.0f);
    EXPECT_FLOAT_EQ(TMiniVecFont::GetCellFill(), 0.8f);
    // Ascent and descent, 13 units together, fill 0.8 of a cell of 16.25 units. The margins are
    // shares of that cell: 2.4375 above and 0.8125 below.
    EXPECT_FLOAT_EQ(font.GetMargin(true), 0.15f * 13.0f / 0.8f);
    EXPECT_FLOAT_EQ(font.GetMargin(false), 0.05f * 13.0f / 0.8f);

    // The room a glyph has on each side of the baseline: 12.4375 units above and 3.8125 below.
    const float above = 10.0f + 0.15f * 13.0f / 0.8f;
    const float below = 3.0f + 0.05f * 13.0f / 0.8f;
    struct Case
    {
        uint32_t code;
        float factor;
    };
    // Ink that fits keeps factor 1, and taller ink is shrunk until it fits. The underscore reaches
    // 5 below, giving 3.8125 / 5 = 0.7625; code 200 reaches 14 above, giving about 0.888.
    const Case cases[] = {
        {'W', 1.0f}, {'g', 1.0f}, {'_', below / 5.0f}, {200, above / 14.0f}, {300, below / 6.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(font.GetHeightFactor(font.FindGlyph(c.code)), c.factor) << c.code;

    const int32_t g = font.FindGlyph('g');
    EXPECT_FLOAT_EQ(font.GetLeft(g), 0.0f);
    EXPECT_FLOAT_EQ(font.GetRight(g), 6.0f);
    EXPECT_FLOAT_EQ(font.GetTop(g), -7.0f);
    EXPECT_FLOAT_EQ(font.GetBottom(g), 3.0f);
    EXPECT_FLOAT_EQ(font.GetAdvance(g), 7.0f);
}

TEST(MiniVecFontTest, GlyphLookupAndReadsOutsideTheTable)
{
    const TMiniVecFont font(BuildTestFont(MetricGlyphs()));
    EXPECT_EQ(font.FindGlyph('W'), 0);
    EXPECT_EQ(font.FindGlyph(300), 4);
    // Codes before the first, between two and after the last entry, including both neighbours of
    // 300.
    for (uint32_t missing : std::vector<uint32_t>{0u, 'A', 'h', 299u, 301u, 0xFFFFFFFFu})
        EXPECT_EQ(font.FindGlyph(missing), -1) << missing;
    // -1 is what FindGlyph returns for a missing character, so its result can go straight into the
    // getters. 5 is the first index past the table.
    for (int32_t index : {-1, 5, 1000})
    {
        EXPECT_EQ(font.GetAdvance(index), 0.0f);
        EXPECT_EQ(font.GetLeft(index), 0.0f);
        EXPECT_EQ(font.GetRight(index), 0.0f);
        // A missing glyph gets the neutral factor 1, since a 0 would collapse whatever is scaled
        // by it.
        EXPECT_EQ(font.GetHeightFactor(index), 1.0f);
        EXPECT_TRUE(font.GetShape(index).IsEmpty());
    }
    const TMwMiniVecShape shape = font.GetShape(font.FindGlyph('g'));
    ASSERT_FALSE(shape.IsEmpty());
    EXPECT_EQ(shape.program[0], 1);
}

// Fonts come from mods: damaged data gives an empty or shorter font, never a read outside the buffer.
TEST(MiniVecFontTest, DamagedDataIsBounded)
{
    const std::vector<uint8_t> good = BuildTestFont(MetricGlyphs());
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t count;
    };
    std::vector<uint8_t> otherMagic = good;
    otherMagic[3] = '3';
    std::vector<uint8_t> tooManyGlyphs = good;
    // The count's low bytes follow the four magic bytes; the table now claims far more records
    // than the data holds.
    tooManyGlyphs[4] = 0xFF;
    tooManyGlyphs[5] = 0xFF;
    // The header takes 12 bytes and each record 18, and only whole records count. The cut table
    // has 12 + 36 + 5 bytes, so two records remain and the 5 bytes of the third are ignored.
    const Case cases[] = {
        {"no data", {}, 0},
        {"only the magic", {'M', 'V', 'C', '4'}, 0},
        {"another magic", otherMagic, 0},
        {"a header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 11), 0},
        {"the table cut in its third record",
         std::vector<uint8_t>(good.begin(), good.begin() + 12 + 18 * 2 + 5), 2},
        {"a count beyond the data", tooManyGlyphs, static_cast<int32_t>((good.size() - 12) / 18)},
    };
    for (const Case& c : cases)
    {
        const TMiniVecFont font(c.bytes);
        EXPECT_EQ(font.GetCount(), c.count) << c.name;
        EXPECT_EQ(font.IsEmpty(), c.count == 0) << c.name;
        // With the inflated count, bytes behind the real table are read as records too, so their
        // offsets can be arbitrary and every shape's range has to be checked.
        for (int32_t i = 0; i < font.GetCount(); ++i)
        {
            const TMwMiniVecShape shape = font.GetShape(i);
            if (!shape.IsEmpty())
            {
                // A shape points into the font's own bytes instead of holding a copy, so the font
                // must outlive it.
                EXPECT_LE(shape.program + shape.length, font.GetData().data() + font.GetData().size())
                    << c.name;
            }
        }
        if (c.count == 0)
        {
            EXPECT_EQ(font.GetAscent(), 0.0f) << c.name;
            EXPECT_EQ(font.GetDescent(), 0.0f) << c.name;
        }
    }
}

TEST(MiniVecFontTest, ProgramOutsideTheFileIsRefused)
{
    std::vector<uint8_t> bytes = BuildTestFont(MetricGlyphs());
    // The second record's program offset at, and the third's beyond, the end of the file.
    auto setOffset = [&](size_t record, uint32_t offset)
    {
        // The offset is the last four bytes of a record, lowest byte first. For record 1 that is
        // bytes 44 to 47.
        for (size_t i = 0; i < 4; ++i)
            bytes[12 + 18 * record + 14 + i] = static_cast<uint8_t>(offset >> (8 * i));
    };
    setOffset(1, static_cast<uint32_t>(bytes.size()));
    // So close to the 32-bit limit that adding a length of 16 or more in 32 bits would wrap to a
    // small number and pass a careless end check.
    setOffset(2, 0xFFFFFFF0u);
    const TMiniVecFont font(bytes);
    EXPECT_FALSE(font.GetShape(0).IsEmpty());
    EXPECT_TRUE(font.GetShape(1).IsEmpty());
    EXPECT_TRUE(font.GetShape(2).IsEmpty());
    // The last glyph's program runs to the end of the file and no further.
    const TMwMiniVecShape last = font.GetShape(4);
    EXPECT_EQ(last.program + last.length, font.GetData().data() + font.GetData().size());
}

TEST(MiniVecFontTest, WithoutWTheHighestBasicInkGivesTheAscent)
{
    // The ascent comes from k, which reaches 9 units up. Code 500 reaches 20 but is not a basic
    // character and must not count.
    const TMiniVecFont font(BuildTestFont({
        {'a', 0, 5, -6, 0, 6, ShapeProgram::FilledRect(0, -6, 5, 0)},
        {'k', 0, 5, -9, 0, 6, ShapeProgram::FilledRect(0, -9, 5, 0)},
        {500, 0, 5, -20, 0, 6, ShapeProgram::FilledRect(0, -20, 5, 0)},
    }));
    EXPECT_FLOAT_EQ(font.GetAscent(), 9.0f);
}

TEST(MiniVecFontTest, BuiltInFontHasTheBasicCharacters)
{
    const TMiniVecFont font(BuiltInBytes());
    ASSERT_FALSE(font.IsEmpty());
    for (uint32_t code = 32; code < 127; ++code)
        EXPECT_GE(font.FindGlyph(code), 0) << code;
    EXPECT_GE(font.FindGlyph(173), 0) << "the soft hyphen";
    // Strictly ascending, which also rules out a code occurring twice.
    for (int32_t i = 1; i < font.GetCount(); ++i)
        EXPECT_LT(font.GetCode(i - 1), font.GetCode(i));

    const int32_t w = font.FindGlyph('W');
    const int32_t i = font.FindGlyph('i');
    const int32_t space = font.FindGlyph(' ');
    EXPECT_FLOAT_EQ(font.GetAscent(), -font.GetTop(w));
    EXPECT_GT(font.GetAscent(), 0.0f);
    EXPECT_GT(font.GetDescent(), 0.0f);
    EXPECT_LT(font.GetDescent(), font.GetAscent());
    EXPECT_FLOAT_EQ(font.GetHeightFactor(w), 1.0f);
    EXPECT_GT(font.GetAdvance(w), font.GetAdvance(i));
    EXPECT_GT(font.GetAdvance(space), 0.0f);
    EXPECT_LT(font.GetLeft(w), font.GetRight(w));
    // Ink may overhang the advance by up to one unit.
    EXPECT_LE(font.GetRight(w), font.GetAdvance(w) + 1.0f);
    for (int32_t index = 0; index < font.GetCount(); ++index)
    {
        // Even a glyph without ink, such as the space, has a program.
        EXPECT_FALSE(font.GetShape(index).IsEmpty()) << font.GetCode(index);
        EXPECT_GT(font.GetHeightFactor(index), 0.0f);
        EXPECT_LE(font.GetHeightFactor(index), 1.0f);
    }
}

// Every glyph of the built-in font rasterizes within its ink extents and ends with its end command.
TEST(MiniVecFontTest, BuiltInGlyphsDrawInsideTheirExtents)
{
    const TMiniVecFont font(BuiltInBytes());
    TMwMiniVecRasterizer rasterizer;
    TMwMiniVecParams params;
    params.scaleX = params.scaleY = 0.5f;
    for (int32_t index = 0; index < font.GetCount(); ++index)
    {
        std::vector<TMwMiniVecSpan> spans;
        const TMwMiniVecResult result = rasterizer.Rasterize(font.GetShape(index), params, 0, 0, spans);
        EXPECT_FALSE(result.malformed) << font.GetCode(index);
        // Compared in both directions: a glyph with width must give spans, and one without must
        // give none.
        const bool ink = font.GetRight(index) > font.GetLeft(index);
        EXPECT_EQ(!spans.empty(), ink) << font.GetCode(index);
        for (const TMwMiniVecSpan& span : spans)
        {
            // The cast cuts towards zero, so a left edge of -1.5 becomes -1 while its ink starts
            // in pixel -2; the extra pixel covers that. The other bounds have similar slack for
            // rounding.
            EXPECT_GE(span.x0, static_cast<int>(font.GetLeft(index) * 0.5f) - 1) << font.GetCode(index);
            EXPECT_LE(span.x1, static_cast<int>(font.GetRight(index) * 0.5f) + 2) << font.GetCode(index);
            EXPECT_GE(span.row, static_cast<int>(font.GetTop(index) * 0.5f) - 1) << font.GetCode(index);
            EXPECT_LE(span.row, static_cast<int>(font.GetBottom(index) * 0.5f) + 1) << font.GetCode(index);
        }
    }
}

} // namespace
} // namespace TMiniVecFontTestFile
