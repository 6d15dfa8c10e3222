/*
 * Checks how small vector shape programs become rows of coverage spans, where a fully covered
 * pixel counts 16. ShapeProgram builds the command bytes, Rasterize runs them, and CoverageOf
 * turns the spans into a map from pixel to coverage, which is compared with a picture drawn by
 * Grid or probed pixel by pixel. Other tests read the spans directly, to check their order by row
 * and slot and the limits of their coordinates. The malformed programs are raw bytes handed
 * straight to the rasterizer, so that the end of the buffer is exact.
 */
#include "engine/render/TMwMiniVecRasterizer.h"
#include "tests/engine/render/MiniVecTestShapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KW50;

namespace TMwMiniVecRasterizerTestFile
{
namespace
{

using TCoverage = std::map<std::pair<int, int>, int>;

// Holds both outputs of one run, because the rasterizer fills the spans through a reference and
// returns the result separately.
struct Rasterized
{
    std::vector<TMwMiniVecSpan> spans;
    TMwMiniVecResult result;
};

// Makes a new rasterizer for each call, so nothing can carry over from one program to the next.
// The phases count quarter pixels: phaseX 1 moves the shape right by 0.25, phaseY 2 moves it down
// by 0.5.
Rasterized Rasterize(const ShapeProgram& program, const TMwMiniVecParams& params = {}, int phaseX = 0,
                     int phaseY = 0)
{
    TMwMiniVecRasterizer rasterizer;
    Rasterized out;
    out.result = rasterizer.Rasterize(program.Shape(), params, phaseX, phaseY, out.spans);
    return out;
}

// The expected coverage of a block of rows, one string of hexadecimal digits per row ("g" = 16, "." = 0),
// starting at (left, top).
TCoverage Grid(int left, int top, std::initializer_list<const char*> rows)
{
    TCoverage coverage;
    int y = top;
    for (const char* row : rows)
    {
        for (int x = 0; row[x] != '\0'; ++x)
        {
            const char c = row[x];
            // '4' gives 4, 'c' gives 12 and 'g' gives 16, a whole pixel. The character is not
            // checked, so a row may hold only '.', the digits, and 'a' to 'g'.
            const int value = c == '.' ? 0 : c == 'g' ? 16 : (c <= '9' ? c - '0' : c - 'a' + 10);
            // Empty pixels are left out of the map. The maps are compared for equality, and a
            // stored 0 would differ from a pixel that has no entry.
            if (value != 0)
                coverage[{left + x, y}] = value;
        }
        ++y;
    }
    return coverage;
}

TEST(MwMiniVecRasterizerTest, CoverageOfSimpleShapes)
{
    struct Case
    {
        const char* name;
        ShapeProgram program;
        TMwMiniVecParams params;
        int phaseX, phaseY;
        TCoverage expected;
    };
    // Only the scales change, so the unit square grows to two by two pixels and stays anchored at
    // the origin.
    TMwMiniVecParams doubled;
    doubled.scaleX = 2.0f;
    doubled.scaleY = 2.0f;
    // Cosine 0 and sine 1 turn (x, y) into (-y, x). The rectangle from (0, 0) to (2, 1) then
    // covers x from -1 to 0 and y from 0 to 2, which is why the expected grid starts at column -1
    // and has two rows.
    TMwMiniVecParams quarterTurn;
    quarterTurn.cosine = 0.0f;
    quarterTurn.sine = 1.0f;
    // With edges at 0.5 and 2.5 a corner pixel is covered over half its width and half its height,
    // 16 / 4 = 4, a side pixel gets 8 and the middle one 16. With phaseX 1 the span from 0 to 2
    // becomes 0.25 to 2.25, so the three pixels get 12, 16 and 4, written "cg4".
    const Case cases[] = {
        {"a square on whole pixels is fully covered",
         ShapeProgram::FilledRect(0, 0, 3, 2),
         {},
         0,
         0,
         Grid(0, 0, {"ggg", "ggg"})},
        {"edges on half pixels are half covered, corners a quarter",
         ShapeProgram::FilledRect(0.5f, 0.5f, 2.5f, 2.5f),
         {},
         0,
         0,
         Grid(0, 0, {"484", "8g8", "484"})},
        {"a quarter-pixel phase moves the edges",
         ShapeProgram::FilledRect(0, 0, 2, 1),
         {},
         1,
         0,
         Grid(0, 0, {"cg4"})},
        {"a vertical phase moves the rows",
         ShapeProgram::FilledRect(0, 0, 1, 1),
         {},
         0,
         2,
         Grid(0, 0, {"8", "8"})},
        {"scales multiply the coordinates", ShapeProgram::FilledRect(0, 0, 1, 1), doubled, 0, 0,
         Grid(0, 0, {"gg", "gg"})},
        {"negative coordinates lie left of and above the origin",
         ShapeProgram::FilledRect(-2, -1, 0, 0),
         {},
         0,
         0,
         Grid(-2, -1, {"gg"})},
        {"a hole of the same fill is empty (even-odd)",
         []
         {
             ShapeProgram p;
             // Both rectangles belong to one group and one fill. A point in the inner one lies
             // inside two outlines, an even number, so it stays empty; a rule that counted winding
             // could fill it.
             p.Group().LeftFill(1).Rect(0, 0, 3, 3).Rect(1, 1, 2, 2).End();
             return p;
         }(),
         {},
         0,
         0,
         Grid(0, 0, {"ggg", "g.g", "ggg"})},
        {"the right fill is used when no left fill is set",
         []
         {
             ShapeProgram p;
             p.Group().RightFill(1).Rect(0, 0, 1, 1).End();
             return p;
         }(),
         {},
         0,
         0,
         Grid(0, 0, {"g"})},
        {"edges without any fill draw nothing",
         []
         {
             ShapeProgram p;
             // Having no fill is valid, so besides an empty map the loop below also expects
             // malformed to stay false.
             p.Group().Rect(0, 0, 2, 2).End();
             return p;
         }(),
         {},
         0,
         0,
         {}},
        {"a curve whose control point lies on the line draws the line's pixels",
         []
         {
             ShapeProgram p;
             // The curve runs from (3, 0) to (3, 3) with its control point at x = 3 as well, so
             // its points stay on that line. The uneven 1.3 only changes how they are spaced along
             // it, which must not alter the coverage.
             p.Group().LeftFill(1).Move(0, 0).Line(3, 0).Curve(3, 1.3f, 3, 3).Line(0, 3).Line(0, 0).End();
             return p;
         }(),
         {},
         0,
         0,
         Grid(0, 0, {"ggg", "ggg", "ggg"})},
        {"a quarter turn puts x downwards", ShapeProgram::FilledRect(0, 0, 2, 1), quarterTurn, 0, 0,
         Grid(-1, 0, {"g", "g"})},
    };
    for (const Case& c : cases)
    {
        const Rasterized out = Rasterize(c.program, c.params, c.phaseX, c.phaseY);
        EXPECT_EQ(CoverageOf(out.spans), c.expected) << c.name;
        EXPECT_FALSE(out.result.malformed) << c.name;
    }
}

TEST(MwMiniVecRasterizerTest, ItalicSlantsByAThirdOfY)
{
    TMwMiniVecParams italic;
    italic.italic = true;
    ShapeProgram slanted;
    // This is the upright rectangle with y / 3 taken from x: at y = 3 the corners x = 1 and x = 0
    // move to 0 and -1. Drawing the slanted outline directly avoids writing down the partial
    // coverages by hand.
    slanted.Group().LeftFill(1).Move(0, 0).Line(1, 0).Line(0, 3).Line(-1, 3).Line(0, 0).End();
    const TCoverage expected = CoverageOf(Rasterize(slanted).spans);
    // Two empty maps would compare equal, so the reference must be shown to hold something first.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(CoverageOf(Rasterize(ShapeProgram::FilledRect(0, 0, 1, 3), italic).spans), expected);
}

// A curve bulging out covers more than its chord and stays inside its control polygon.
TEST(MwMiniVecRasterizerTest, CurveBulgesBetweenChordAndControlPoint)
{
    ShapeProgram p;
    // The chord is the line x = 8 and the control point is at x = 12. Halfway along, the curve
    // reaches 0.25 * 8 + 0.5 * 12 + 0.25 * 8 = 10, so only columns 8 and 9 can hold the bulge.
    p.Group().LeftFill(1).Move(0, 0).Line(8, 0).Curve(12, 4, 8, 8).Line(0, 8).Line(0, 0).End();
    const TCoverage coverage = CoverageOf(Rasterize(p).spans);
    int beyondChord = 0;
    for (const auto& [pixel, value] : coverage)
    {
        EXPECT_LT(pixel.first, 10);
        if (pixel.first >= 8)
            beyondChord += value;
    }
    // The sum is in sixteenths, so the bulge must amount to more than one whole pixel.
    EXPECT_GT(beyondChord, 16);
}

// The spans of one row: slot order 0 to 3, so that strokes lie under the text.
TEST(MwMiniVecRasterizerTest, StrokesSurroundTheFillAndLieUnderIt)
{
    TMwMiniVecParams params;
    params.strokes[0] = 1.0f;
    const Rasterized out = Rasterize(ShapeProgram::FilledRect(2, 2, 6, 6), params);
    const TCoverage text = CoverageOf(out.spans, TMwMiniVecRasterizer::kSlotText);
    const TCoverage stroke = CoverageOf(out.spans, TMwMiniVecRasterizer::kSlotFirstStroke);
    // The fill keeps its own pixels whole: the stroke shows only outside the shape.
    EXPECT_EQ(text, Grid(2, 2, {"gggg", "gggg", "gggg", "gggg"}));
    for (const auto& [pixel, value] : stroke)
    {
        const bool inside = pixel.first >= 2 && pixel.first < 6 && pixel.second >= 2 && pixel.second < 6;
        EXPECT_FALSE(inside) << pixel.first << "," << pixel.second;
        EXPECT_GE(pixel.first, 1);
        EXPECT_LT(pixel.first, 7);
    }
    // These pixels touch the left and the bottom edge, away from the corners, so a stroke of width
    // 1 covers them whole.
    EXPECT_EQ(stroke.at({1, 3}), 16);
    EXPECT_EQ(stroke.at({3, 6}), 16);
    // Starts below any row expected here, so the first span opens a new row. A row number may only
    // grow, which means a finished row can't come back, and the slot starts again at -1 because
    // slots are ordered only within a row.
    int row = -1000, slot = -1;
    for (const TMwMiniVecSpan& span : out.spans)
    {
        if (span.row != row)
        {
            EXPECT_GT(span.row, row);
            row = span.row;
            slot = -1;
        }
        EXPECT_GE(span.slot, slot);
        slot = span.slot;
    }
}

TEST(MwMiniVecRasterizerTest, SecondStrokeOnlyWithTheFirst)
{
    TMwMiniVecParams params;
    // Only the second width is set here, and it must have no effect until the first stroke has a
    // width too.
    params.strokes[1] = 2.0f;
    Rasterized out = Rasterize(ShapeProgram::FilledRect(2, 2, 4, 4), params);
    EXPECT_TRUE(CoverageOf(out.spans, TMwMiniVecRasterizer::kSlotSecondStroke).empty());
    params.strokes[0] = 1.0f;
    out = Rasterize(ShapeProgram::FilledRect(2, 2, 4, 4), params);
    EXPECT_FALSE(CoverageOf(out.spans, TMwMiniVecRasterizer::kSlotSecondStroke).empty());
}

TEST(MwMiniVecRasterizerTest, LaterGroupsPaintOverEarlierOnes)
{
    // The first group fills with the text style; after the colour, the second group's style 1 is
    // the defined colour (1 + one style defined). Where both cover, the second paints.
    ShapeProgram p;
    p.Group().LeftFill(1).Rect(0, 0, 2, 1).Colour(255, 0, 0);
    p.Group().LeftFill(1).Rect(1, 0, 3, 1).End();
    const Rasterized out = Rasterize(p);
    EXPECT_TRUE(out.result.definedColour);
    EXPECT_EQ(out.result.red, 255);
    // Pixel 1 is covered by both groups but appears only in the defined slot. The later group
    // takes the pixel away from the earlier one instead of adding a second span over it.
    EXPECT_EQ(CoverageOf(out.spans, TMwMiniVecRasterizer::kSlotText), Grid(0, 0, {"g"}));
    EXPECT_EQ(CoverageOf(out.spans, TMwMiniVecRasterizer::kSlotDefined), Grid(1, 0, {"gg"}));
}

TEST(MwMiniVecRasterizerTest, StyleNumbersMapToSlots)
{
    EXPECT_EQ(TMwMiniVecRasterizer::SlotOfStyle(255), TMwMiniVecRasterizer::kSlotFirstStroke);
    EXPECT_EQ(TMwMiniVecRasterizer::SlotOfStyle(254), TMwMiniVecRasterizer::kSlotSecondStroke);
    EXPECT_EQ(TMwMiniVecRasterizer::SlotOfStyle(1), TMwMiniVecRasterizer::kSlotText);
    EXPECT_EQ(TMwMiniVecRasterizer::SlotOfStyle(2), TMwMiniVecRasterizer::kSlotDefined);
    EXPECT_EQ(TMwMiniVecRasterizer::SlotOfStyle(0), TMwMiniVecRasterizer::kSlotDefined);
}

// Fonts come from mods: every malformed program ends, reads only its own bytes and draws what it had.
TEST(MwMiniVecRasterizerTest, MalformedProgramsEnd)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Whether the square in front of the bad tail must still be drawn. It is false only for
        // the program that has nothing before its lone command byte.
        bool drawsSquare;
    };
    const std::vector<uint8_t> square = ShapeProgram::FilledRect(0, 0, 1, 1).Bytes();
    // The last byte of the program is its end command. Without it the square is complete but the
    // program runs on into whatever tail a case appends.
    const std::vector<uint8_t> squareNoEnd(square.begin(), square.end() - 1);
    auto with = [&](std::initializer_list<uint8_t> tail)
    {
        std::vector<uint8_t> bytes = squareNoEnd;
        bytes.insert(bytes.end(), tail);
        return bytes;
    };
    const Case cases[] = {
        {"an unknown command", with({9, 5, 0, 0}), true},
        {"a zero byte", with({0}), true},
        {"no end command", squareNoEnd, true},
        {"a line cut in its operands", with({5, 0x80}), true},
        {"a curve cut in its operands", with({6, 0, 1, 0, 1, 0}), true},
        {"a fill without its operand", with({2}), true},
        {"a colour without its operands", with({7, 1, 2}), true},
        {"only a command byte", {5}, false},
    };
    for (const Case& c : cases)
    {
        // An exact-size heap copy, so that a read past the end is caught.
        std::vector<uint8_t> copy(c.bytes);
        TMwMiniVecRasterizer rasterizer;
        std::vector<TMwMiniVecSpan> spans;
        const TMwMiniVecResult result =
            rasterizer.Rasterize({copy.data(), copy.size()}, TMwMiniVecParams(), 0, 0, spans);
        EXPECT_TRUE(result.malformed) << c.name;
        EXPECT_EQ(CoverageOf(spans), c.drawsSquare ? Grid(0, 0, {"g"}) : TCoverage()) << c.name;
    }
}

// Ink beyond the reach of the cell rows is cut off, however large the coordinates.
TEST(MwMiniVecRasterizerTest, HugeShapesAreCutAtTheReach)
{
    TMwMiniVecParams params;
    params.scaleX = 100.0f;
    params.scaleY = 1.0f;
    // Scaled by 100 the rectangle runs from -20000 to 20000, so both ends are cut, and its single
    // row must remain one span.
    const Rasterized out = Rasterize(ShapeProgram::FilledRect(-200, 0, 200, 1), params);
    ASSERT_EQ(out.spans.size(), 1u);
    EXPECT_EQ(out.spans[0].x0, -TMwMiniVecRasterizer::kReach);
    EXPECT_EQ(out.spans[0].x1, TMwMiniVecRasterizer::kReach);
    // 200 * 1e30 is 2e32, which still fits a float but no int. Converting such a value to an int
    // is undefined in C++, so the limits have to apply before rows become integers.
    params.scaleY = 1.0e30f;
    params.strokes[0] = 1.0e30f;
    const Rasterized tall = Rasterize(ShapeProgram::FilledRect(-200, -200, 200, 200), params);
    for (const TMwMiniVecSpan& span : tall.spans)
    {
        EXPECT_GE(span.row, -TMwMiniVecRasterizer::kReach);
        EXPECT_LT(span.row, TMwMiniVecRasterizer::kReach);
        EXPECT_LE(span.coverage, 16);
    }
}

} // namespace
} // namespace TMwMiniVecRasterizerTestFile
