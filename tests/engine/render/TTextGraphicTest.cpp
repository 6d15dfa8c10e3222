/*
 * Checks how marked-up text becomes lines of styled runs, and how those lines are wrapped,
 * aligned, measured, hit-tested and drawn. A test builds a graphic with the fixture's Make and
 * then either inspects the lines and runs it laid out, or draws it. Drawing into a pixel texture
 * shows where ink lands, while drawing with a null target is judged by the shapes rasterized or by
 * the vertices the null device received. The shape count only runs on, so tests compare it before
 * and after a draw.
 */
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/TFontCache.h"
#include "tests/engine/render/MarkupTextFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace KW50;

namespace TTextGraphicTestFile
{
namespace
{
const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
// The UTF-8 form of U+00AD, two bytes for one character.
const std::string kSoftHyphen = "\xC2\xAD";

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
} // namespace

// --- styles of tags -------------------------------------------------------------------------------

struct StyleCase
{
    const char* markup;
    const char* styled; // the only run with the style
    // Points at the run's flag under test, so that one loop can check bold, italic and underline
    // alike.
    uint8_t TTextRun::*style;
};

TEST_F(MarkupTextTest, StyleTagsApplyToTheirTextOnly)
{
    const StyleCase cases[] = {
        {"a <b>bold</b> c", "bold", &TTextRun::bold},
        {"a <B>bold</B> c", "bold", &TTextRun::bold},
        // Names match as prefixes: a tag spelled "bold" is "b".
        {"a <bold>bold</b> c", "bold", &TTextRun::bold},
        {"a <i>ital</i> c", "ital", &TTextRun::italic},
        {"a <u>under</u> c", "under", &TTextRun::underline},
    };
    for (const StyleCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        auto graphic = Make(c.markup);
        // Tags add no characters of their own: the line reads as if they weren't there, with the
        // spaces on both sides kept.
        EXPECT_EQ(LineTexts(*graphic), std::vector<std::string>({"a " + std::string(c.styled) + " c"}));
        int styledRuns = 0;
        for (const TTextRun& run : graphic->GetLines()[0]->runs)
        {
            const std::string text = RunText(*graphic, run);
            // Layout can leave runs without text. Their flags show nowhere, so they are passed
            // over.
            if (text.empty())
                continue;
            // Works in both directions: the styled word must have the flag, and the text before
            // and after it must not.
            EXPECT_EQ(run.*c.style != 0, text == c.styled) << text;
            styledRuns += run.*c.style != 0 ? 1 : 0;
        }
        EXPECT_EQ(styledRuns, 1);
    }
}

struct FontCase
{
    const char* markup;
    // Expected for "x" only; "y" follows the closing tag and has to be back at the defaults.
    int32_t size;
    TColor colour;
};

TEST_F(MarkupTextTest, FontTagSetsSizeAndColourWithOptionalAlpha)
{
    // Colours are read as red, green, blue and an optional alpha, with or without "#". In
    // "FF000080" the last pair is 0x80 = 128, so alpha is 128 / 255; six digits leave alpha at 1.
    const FontCase cases[] = {
        {"<font size=\"20\" color=\"FF000080\">x</font>y", 20, TColor(1.0f, 0.0f, 0.0f, 128.0f / 255.0f)},
        {"<font color=\"#00ff00\">x</font>y", kSize, TColor(0.0f, 1.0f, 0.0f, 1.0f)},
        {"<FONT SIZE='20'>x</FONT>y", 20, kWhite},
        // The value's closing quote is missing: the attribute counts as absent.
        {"<font size=\"20>x</font>y", kSize, kWhite},
    };
    for (const FontCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        auto graphic = Make(c.markup);
        const TTextRun* x = FindRun(*graphic, "x");
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->size, c.size);
        EXPECT_EQ(x->colour, c.colour);
        const TTextRun* y = FindRun(*graphic, "y");
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(y->size, kSize);
        EXPECT_EQ(y->colour, kWhite);
        // The tallest run sets the line's height: with "x" at 20 the line is 20 high, although "y"
        // is back at kSize.
        EXPECT_EQ(graphic->GetLines()[0]->height, c.size);
    }
}

TEST_F(MarkupTextTest, HalfTransparentFontColourReachesThePixels)
{
    auto graphic = Make("<font size=\"20\" color=\"FF000080\">x</font>", 100, 0, 40);
    graphic->SetReplaceMode();
    auto target = std::make_shared<MarkupPixelTexture>(100, 40);
    graphic->Draw(TVec2(0.0f, 0.0f), 40, 1.0f, 1.0f, target);
    // At size 20 the glyph's ink runs from x 3.5 to 9.5 and y 3 to 15.
    const uint32_t pixel = target->At(6, 10);
    // Alpha 128 / 255 may round either way, hence the tolerance of 1. The colour below must be
    // full red, not red already multiplied by the alpha.
    EXPECT_NEAR(static_cast<int>(pixel >> 24), 0x80, 1);
    EXPECT_EQ(pixel & 0x00ffffffu, 0x00ff0000u);
}

// --- links ------------------------------------------------------------------------------------------

TEST_F(MarkupTextTest, LinkIsHitTestedAndDrawnInItsColourWhileHovered)
{
    // "go " takes pixels 1.5 to 17.5 of the line, "north" 17.5 to 42.5.
    auto graphic = Make("go <a id=\"north\" color=\"#0000FF\">north</a> now", 200, 0, 40);
    const TTextRun* link = FindRun(*graphic, "north");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->linkId, str("north"));
    EXPECT_EQ(FindRun(*graphic, " now")->linkId, str());

    // The points sit on both sides of each edge. Horizontally, 17 lies before 17.5 and 18 after
    // it, 42 before 42.5 and 43 after it. Vertically the line covers 0 to 9, so y = 10 and y = -1
    // miss.
    const struct
    {
        TPoint point;
        const char* id;
    } hits[] = {
        {{17, 3}, ""}, {{18, 3}, "north"}, {{42, 3}, "north"}, {{43, 3}, ""}, {{20, 10}, ""}, {{20, -1}, ""},
    };
    for (const auto& hit : hits)
        EXPECT_EQ(graphic->GetLinkAtPoint(hit.point), str(hit.id)) << hit.point.x << "," << hit.point.y;

    graphic->SetReplaceMode();
    auto target = std::make_shared<MarkupPixelTexture>(200, 40);
    // The "n" of "north" is inked from x 17.5 to 20.5 and y 1.5 to 7.5.
    graphic->Draw(TVec2(0.0f, 0.0f), 40, 1.0f, 1.0f, target);
    // Not hovered yet, so the link is still white in spite of its colour attribute.
    EXPECT_EQ(target->At(19, 4), 0xffffffffu);

    const TPoint onLink(20, 5);
    // The result tells whether the hovered link changed, not whether there is one: the same point
    // a second time gives false.
    EXPECT_TRUE(graphic->UpdateHoverLink(&onLink));
    EXPECT_FALSE(graphic->UpdateHoverLink(&onLink));
    EXPECT_EQ(graphic->GetHoveredLink(), str("north"));
    graphic->Draw(TVec2(0.0f, 0.0f), 40, 1.0f, 1.0f, target);
    EXPECT_EQ(target->At(19, 4), 0xff0000ffu);
    // Text outside the link keeps the font colour.
    EXPECT_EQ(target->At(4, 4), 0xffffffffu);

    // A null point means that nothing is pointed at. Leaving the link is a change too, so this
    // returns true.
    EXPECT_TRUE(graphic->UpdateHoverLink(nullptr));
    EXPECT_EQ(graphic->GetHoveredLink(), str());
}

TEST_F(MarkupTextTest, LinkWithoutColourTakesTheFontColour)
{
    auto graphic = Make("<font color=\"#00ff00\"><a id=\"k\">k</a></font>");
    // The colour is the one in force where the link opens, here the green of the enclosing font
    // tag and not the graphic's own white.
    EXPECT_EQ(FindRun(*graphic, "k")->linkColour, TColor(0.0f, 1.0f, 0.0f, 1.0f));
}

// --- lines and wrapping -------------------------------------------------------------------------------

struct WrapCase
{
    std::string text;
    int32_t width;
    // The flag that turns wrapping off concerns the box width only; a newline in the text still
    // ends the line.
    int32_t flags;
    std::vector<std::string> lines;
};

// A space at which a line breaks belongs to neither line, so "hello world" gives "hello" and
// "world". A word longer than the box is cut where it is full: eight letters at five per line give
// 5 + 3. "br" and a closing "p" break like a newline, and empty text gives no line at all rather
// than one empty line.
TEST_F(MarkupTextTest, LinesBreakAtSpacesNewlinesAndInsideOverlongWords)
{
    // A box of 27 pixels holds 5 glyphs.
    const WrapCase cases[] = {
        {"hello world", 27, 0, {"hello", "world"}},
        {"hello world", 27, TTextGraphic::kFlagNoWrap, {"hello world"}},
        {"abcdefgh", 27, 0, {"abcde", "fgh"}},
        // Even a box too narrow for one glyph keeps one per line.
        {"abc", 0, 0, {"a", "b", "c"}},
        {"ab\ncd", 200, 0, {"ab", "cd"}},
        {"ab\ncd", 200, TTextGraphic::kFlagNoWrap, {"ab", "cd"}},
        {"a<br>b</p>c", 200, 0, {"a", "b", "c"}},
        {"", 200, 0, {}},
    };
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        auto graphic = Make(c.text, c.width, c.flags);
        EXPECT_EQ(LineTexts(*graphic), c.lines);
    }
}

TEST_F(MarkupTextTest, LineTakenUpAgainAfterABreakKeepsTheMarkupOfItsText)
{
    // "cd" was laid out bold before the line broke at the space, and the "/b" after it had been read;
    // laid out again on the next line it is still bold.
    auto graphic = Make("<b>ab cd</b>ef", 27);
    // The tag between "cd" and "ef" is no place to break, so "cdef" counts as one word. "ab cdef"
    // has 7 glyphs where 5 fit, and the layout goes back to the space.
    EXPECT_EQ(LineTexts(*graphic), std::vector<std::string>({"ab", "cdef"}));
    EXPECT_TRUE(FindRun(*graphic, "cd")->bold);
    EXPECT_FALSE(FindRun(*graphic, "ef")->bold);

    // The same step back with a link: its closing tag had been read as well, yet "cd" still
    // belongs to the link and "ef" doesn't.
    auto link = Make("<a id=\"x\">ab cd</a>ef", 27);
    EXPECT_EQ(FindRun(*link, "cd")->linkId, str("x"));
    EXPECT_EQ(FindRun(*link, "ef")->linkId, str());
}

TEST_F(MarkupTextTest, SoftHyphenIsInvisibleUnlessTheLineBreaksThere)
{
    const std::string text = "ab" + kSoftHyphen + "cd";

    auto wide = Make(text, 200);
    EXPECT_EQ(LineTexts(*wide), std::vector<std::string>({"abcd"}));
    // It takes no space: "cd" starts where "ab" ends.
    EXPECT_EQ(FindRun(*wide, "cd")->startX, FindRun(*wide, "ab")->endX);
    uint64_t before = ShapesDrawn();
    wide->Draw(TVec2(0.0f, 0.0f), 100, 1.0f, 1.0f, nullptr);
    // Four letters and nothing for the hyphen.
    EXPECT_EQ(ShapesDrawn() - before, 4u);

    // Four letters don't fit into 20 pixels and there is no space, so the soft hyphen is where the
    // word breaks. It stays at the end of the first line and is drawn, which makes 4 + 1 shapes.
    auto narrow = Make(text, 20);
    EXPECT_EQ(LineTexts(*narrow), std::vector<std::string>({"ab" + kSoftHyphen, "cd"}));
    before = ShapesDrawn();
    narrow->Draw(TVec2(0.0f, 0.0f), 100, 1.0f, 1.0f, nullptr);
    EXPECT_EQ(ShapesDrawn() - before, 5u);
}

TEST_F(MarkupTextTest, TabAndBreakPadPlaceTheText)
{
    auto tab = Make("a<tab pos=\"50\">b");
    // The position is measured from the start of the line, not from the end of "a".
    EXPECT_EQ(FindRun(*tab, "b")->startX, 50);

    auto padded = Make("a<br pad=\"6\">b");
    ASSERT_EQ(padded->GetLineCount(), 2);
    // The pad enlarges the line that the tag ends, not the one after it.
    EXPECT_EQ(padded->GetLines()[0]->height, kSize + 6);
    EXPECT_EQ(padded->GetLines()[1]->height, kSize);
    // An empty line made by "br" keeps the height of its font.
    auto empty = Make("a<br><br>b");
    ASSERT_EQ(empty->GetLineCount(), 3);
    EXPECT_EQ(empty->GetLines()[1]->height, kSize);
    EXPECT_EQ(empty->GetTotalHeight(), 3 * kSize);
}

// --- alignment and measuring -----------------------------------------------------------------------

TEST_F(MarkupTextTest, CentredBlockSitsInTheMiddleOfTheBox)
{
    // "hi" is 11 pixels wide and 10 high.
    auto graphic = Make("hi", 100, TTextGraphic::kFlagCentre | TTextGraphic::kFlagMiddle, 100);
    const TTextLine& line = *graphic->GetLines()[0];
    // The middle of a box 100 wide. Runs are placed relative to this anchor, and offsetX then
    // shifts the whole line.
    EXPECT_EQ(line.anchorX, 50);
    // Half of the 11 pixels, rounded down to 5, goes to the left of the anchor; 1.5 is the inset
    // at which a line's text starts.
    EXPECT_FLOAT_EQ(line.offsetX, -5.0f + 1.5f);
    TRect box;
    graphic->MeasureText(box, 1.0f);
    // The text starts at 50 - 3.5 = 46.5, rounded down to 46, and 46 + 11 gives the right edge.
    // Vertically, (100 - 10) / 2 = 45 is the top.
    EXPECT_EQ(box.left, 46);
    EXPECT_EQ(box.right, 57);
    EXPECT_EQ(box.top, 45);
    EXPECT_EQ(box.bottom, 55);

    auto right = Make("hi", 100, TTextGraphic::kFlagRight | TTextGraphic::kFlagBottom, 100);
    right->MeasureText(box, 1.0f);
    // The right anchor is the last pixel, 99. The text's own width cancels out and the 1 turns
    // that pixel into an excluded edge, so the result is 100.
    EXPECT_EQ(box.right, 99 - 11 + 11 + 1);
    EXPECT_EQ(box.bottom, 100);
}

TEST_F(MarkupTextTest, AlignmentTagsTakeEffectFromTheLineAfterThem)
{
    auto graphic = Make("<center>Title</center>body", 100);
    // The opening tag ends the line it stands on, even an empty one, which is why there is a line
    // before "Title". The closing tag does the same before "body".
    EXPECT_EQ(LineTexts(*graphic), std::vector<std::string>({"", "Title", "body"}));
    EXPECT_EQ(graphic->GetLines()[1]->anchorX, 50);
    EXPECT_EQ(graphic->GetLines()[2]->anchorX, 0);

    auto right = Make("<right>a</right>b", 100, TTextGraphic::kFlagCentre);
    EXPECT_EQ(right->GetLines()[0]->anchorX, 50);
    EXPECT_EQ(right->GetLines()[1]->anchorX, 99);
    // The closing tag goes back to the alignment in force before the opening one, here the
    // graphic's centre flag, and not to left.
    EXPECT_EQ(right->GetLines()[2]->anchorX, 50);
}

TEST_F(MarkupTextTest, EmptyTextMeasuresAtTheVerticalAnchor)
{
    const struct
    {
        int32_t flags;
        int32_t top;
    } cases[] = {{0, 0}, {TTextGraphic::kFlagMiddle, 20}, {TTextGraphic::kFlagBottom, 40}};
    for (const auto& c : cases)
    {
        auto graphic = Make("", 100, c.flags, 40);
        // Starts with -1 everywhere, so MeasureText has to write all four edges even without a
        // line to measure.
        TRect box(-1, -1, -1, -1);
        graphic->MeasureText(box, 1.0f);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.right, 0);
        // Top and bottom are equal because there is no height: 0 for the top, 40 / 2 = 20 for the
        // middle, 40 for the bottom of the box.
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.bottom, c.top);
    }
}

TEST_F(MarkupTextTest, LastPageStartsAtTheFirstLineThatStillFits)
{
    auto graphic = Make("a\nb\nc\nd\ne", 100, 0, 25);
    // Lines are 10 high, so two fit into 25 and the last page starts at index 3, with "d" and "e".
    // At half scale five lines take exactly 25, which still counts as fitting, and the page starts
    // at 0.
    EXPECT_EQ(graphic->GetLastPageStart(1.0f), 3);
    EXPECT_EQ(graphic->GetLastPageStart(0.5f), 0);
    graphic->SetLineSpacing(5);
    // With a spacing of 5 each line takes 15. The last line's spacing counts too: two lines need
    // 30 and not 25, so only "e" is left.
    EXPECT_EQ(graphic->GetLastPageStart(1.0f), 4);
}

// --- escapes, fonts, settings ------------------------------------------------------------------------

TEST_F(MarkupTextTest, BackslashAndUnterminatedTagsShowAsText)
{
    // A backslash makes the next character plain text, and one at the very end shows itself. A "<"
    // without its ">" is shown as typed, while a closed tag with an unknown name, as in "a<zz>b",
    // disappears.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"\\<b>x", "<b>x"}, {"a<", "a<"},   {"a\\", "a\\"},
        {"a\\\\b", "a\\b"}, {"a<b", "a<b"}, {"a<zz>b", "ab"},
    };
    for (const auto& c : cases)
    {
        auto graphic = Make(c.text);
        EXPECT_EQ(LineTexts(*graphic), std::vector<std::string>({c.shown})) << c.text;
        // A "b" that is shown as text must not switch bold on as well.
        for (const TTextRun& run : graphic->GetLines()[0]->runs)
            EXPECT_FALSE(run.bold) << c.text;
    }
}

TEST_F(MarkupTextTest, CharactersMissingFromTheFaceComeFromTheDefaultFont)
{
    auto graphic = Make("azb", 200, 0, 100, kFace);
    TMiniVecFont* face = GetFont(kFace);
    TMiniVecFont* fallback = GetFont(kFont);
    // The text is split into runs where the font changes, and the face is taken up again after the
    // one missing letter.
    EXPECT_EQ(FindRun(*graphic, "a")->font, face);
    EXPECT_EQ(FindRun(*graphic, "z")->font, fallback);
    EXPECT_EQ(FindRun(*graphic, "b")->font, face);
    // The second argument decides whether the default font counts. "z" is found only there, and
    // 0x4e00 in neither font.
    EXPECT_FALSE(graphic->HasGlyph('z', false));
    EXPECT_TRUE(graphic->HasGlyph('z', true));
    EXPECT_FALSE(graphic->HasGlyph(0x4e00, true));

    // A file that is no font: everything comes from the default font, and its own empty runs measure 0.
    auto bad = Make("ab", 200, 0, 100, kBadFont);
    EXPECT_EQ(FindRun(*bad, "ab")->font, fallback);
    EXPECT_EQ(bad->GetLines()[0]->height, kSize);
    // An infinite or NaN scale would spread into whatever is computed from it, even for a run
    // without text.
    for (const TTextRun& run : bad->GetLines()[0]->runs)
        EXPECT_TRUE(std::isfinite(run.scale));
}

TEST_F(MarkupTextTest, DamagedGlyphsAreReportedOncePerFontAndCharacter)
{
    // "a" holds an unknown command; "b", the file's last program, ends without its end command.
    ShapeProgram unknown;
    unknown.Group().LeftFill(1).Rect(0.125f, -0.75f, 0.5f, 0.0f).Byte(9).End();
    ShapeProgram unended;
    unended.Group().LeftFill(1).Rect(0.125f, -0.75f, 0.5f, 0.0f);
    // "W" is the whole glyph in the font; it shows that damage is reported by character and not
    // for the font as such. "b" has to stay last, so that its program runs into the end of the
    // data.
    const std::vector<uint8_t> bytes = BuildTestFont({
        {'W', 0.0f, 0.625f, -0.75f, 0.0f, 0.625f, ShapeProgram::FilledRect(0.125f, -0.75f, 0.5f, 0.0f)},
        {'a', 0.0f, 0.625f, -0.75f, 0.0f, 0.625f, unknown},
        {'b', 0.0f, 0.625f, -0.75f, 0.0f, 0.625f, unended},
    });
    const char* damaged = "fonts/damaged.mvec";
    AddMemoryFile(damaged, bytes.data(), static_cast<int32_t>(bytes.size()));

    // Drawn twice, the second time from the rasterizer's cache.
    auto graphic = Make("abWab", 200, 0, 100, damaged);
    // "a" and "b" occur twice in the text, and the text is drawn twice. Together with the second
    // graphic below, that gives several chances to report the same glyph again.
    for (int pass = 0; pass < 2; ++pass)
        graphic->Draw(TVec2(0.0f, 0.0f), -1, 1.0f, 1.0f, nullptr);
    auto again = Make("ba", 200, 0, 100, damaged);
    again->Draw(TVec2(0.0f, 0.0f), -1, 1.0f, 1.0f, nullptr);
    // 97 and 98 are the codes of "a" and "b". The space after the number keeps a longer number
    // from matching.
    EXPECT_EQ(CountInLog("Font fonts/damaged.mvec is damaged: the outline of character 97 "), 1);
    EXPECT_EQ(CountInLog("Font fonts/damaged.mvec is damaged: the outline of character 98 "), 1);
    EXPECT_EQ(CountInLog("is damaged"), 2) << "the whole glyph is not reported";
    // Takes the data away from the name again before bytes goes out of scope.
    AddMemoryFile(damaged, nullptr, 0);
}

TEST_F(MarkupTextTest, SettersLayOutAgainOnlyOnChange)
{
    auto graphic = Make("ab");
    EXPECT_EQ(graphic->GetFontName(), str(kFont));
    // A new layout makes new line objects, so comparing the first line with this one tells whether
    // layout ran again.
    auto held = graphic->GetLines()[0];

    graphic->SetText("ab");
    graphic->SetSize(kSize);
    // An angle this close to the current 0 counts as no change.
    graphic->SetRotation(0.00001f, 0, 0);
    EXPECT_EQ(graphic->GetLines()[0], held);

    graphic->SetRotation(90.0f, 0, 0);
    EXPECT_NE(graphic->GetLines()[0], held);
    held = graphic->GetLines()[0];
    // Going back to 0 is a change like any other; the earlier layout isn't kept for it.
    graphic->SetRotation(0.0f, 0, 0);
    EXPECT_NE(graphic->GetLines()[0], held);

    // An empty name selects the default font instead of being stored as it is.
    graphic->SetFont("");
    EXPECT_EQ(graphic->GetFontName(), str(TTextGraphic::kDefaultFontName));
}

// --- drawing -----------------------------------------------------------------------------------------

TEST_F(MarkupTextTest, StrokesAndBarsInkWhereTheyBelong)
{
    // Draws on a new texture for each call, so the ink of two markups can be compared without one
    // adding to the other.
    auto ink = [](const std::string& markup)
    {
        auto graphic = Make(markup, 60, 0, 60);
        graphic->SetReplaceMode();
        auto target = std::make_shared<MarkupPixelTexture>(60, 60);
        graphic->Draw(TVec2(0.0f, 0.0f), 60, 1.0f, 1.0f, target);
        return target;
    };
    // Bold strokes 1/80 of the size around the glyph: half a pixel at size 40.
    EXPECT_GT(ink("<font size=\"40\"><b>l</b></font>")->InkSum(),
              ink("<font size=\"40\">l</font>")->InkSum());

    // The glyph is inked from x 2.5 to 5.5: a 2-pixel outline shows red around it, the body stays white.
    const auto outlined = ink("<outline color=\"#ff0000\" size=\"2\">l</outline>");
    // The colour must be exact, while for the coverage it is enough that there is some.
    EXPECT_EQ(outlined->At(1, 4) & 0x00ffffffu, 0x00ff0000u);
    EXPECT_GT(outlined->At(1, 4) >> 24, 0u);
    EXPECT_EQ(outlined->At(4, 4), 0xffffffffu);
    // The same pixel without the outline tag is empty, so the red above comes from the outline and
    // not from the glyph's edge.
    EXPECT_EQ(ink("l")->At(1, 4), 0u);

    // The underline lies 2 to 2.75 pixels below the baseline (7.5), along the glyph's advance; the caret
    // stands 0.75 pixels wide at the pen after the glyph (6.5).
    EXPECT_GT(ink("<u>l</u>")->At(3, 9) >> 24, 0u);
    // The caret runs from 6.5 to 7.25 and covers only part of column 6. The underline likewise
    // starts at 9.5, halfway down row 9. Hence the checks for any alpha above 0; the plain "l"
    // below shows that both pixels are empty otherwise.
    EXPECT_GT(ink("l<cursor>")->At(6, 5) >> 24, 0u);
    EXPECT_EQ(ink("l")->At(3, 9), 0u);
    EXPECT_EQ(ink("l")->At(6, 5), 0u);
}

TEST_F(MarkupTextTest, RotationTurnsTheTextAboutThePivot)
{
    auto graphic = Make("l", 40, 0, 40);
    graphic->SetReplaceMode();
    graphic->SetRotation(90.0f, 0, 0);
    auto target = std::make_shared<MarkupPixelTexture>(60, 40);
    graphic->Draw(TVec2(30.0f, 10.0f), 40, 1.0f, 1.0f, target);
    // The line's origin (1.5, 7.5) turns to (-7.5, 1.5); the glyph's ink, 1 to 4 pixels along the line
    // and 6 above it, then lies from x 22.5 to 28.5 and y 12.5 to 15.5.
    EXPECT_EQ(target->At(25, 14), 0xffffffffu);
    // This pixel would be inked without the rotation: the upright glyph would lie from x 32.5 to
    // 35.5 and y 11.5 to 17.5.
    EXPECT_EQ(target->At(34, 14), 0u);
}

TEST_F(MarkupTextTest, LinesOutsideTheClipHeightAreNotDrawn)
{
    auto graphic = Make("a\nb\nc");
    const struct
    {
        int32_t clip;
        uint64_t shapes;
    } cases[] = {{15, 1}, {30, 3}, {-1, 3}};
    // Lines start at 0, 10 and 20. With a clip height of 15 the second line would end at 20, so it
    // is left out whole instead of being cut. A height of 30 takes in the third line exactly, and
    // -1 means no limit.
    for (const auto& c : cases)
    {
        const uint64_t before = ShapesDrawn();
        graphic->Draw(TVec2(0.0f, 0.0f), c.clip, 1.0f, 1.0f, nullptr);
        EXPECT_EQ(ShapesDrawn() - before, c.shapes) << c.clip;
    }
}

TEST_F(MarkupTextTest, ScrollOutsideTheLinesDrawsNothingAndReadsNothing)
{
    auto graphic = Make("a\nb\nc");
    for (float scroll : {-2.5f, 3.0f, 1000.0f})
    {
        graphic->SetScroll(scroll);
        TRect box;
        graphic->MeasureText(box, 1.0f);
        EXPECT_EQ(graphic->GetLinkAtPoint(TPoint(2, 2)), str());
        graphic->Draw(TVec2(0.0f, 0.0f), -1, 1.0f, 1.0f, nullptr);
    }
    graphic->SetScroll(1.0f);
    const uint64_t before = ShapesDrawn();
    graphic->Draw(TVec2(0.0f, 0.0f), -1, 1.0f, 1.0f, nullptr);
    // Scrolled by one line, "a" is gone while "b" and "c" are drawn.
    EXPECT_EQ(ShapesDrawn() - before, 2u);
}

// What one drawing of a text on the screen sends to the device: the vertex bytes of each draw.
static std::vector<std::vector<uint8_t>> SentToTheDevice(const std::function<void()>& draw, TRenderer& renderer,
                                                         const TNullGraphicsDevice& device)
{
    EXPECT_TRUE(renderer.BeginDraw());
    // The device's list keeps the draws of earlier frames, so only those from this index on belong
    // to the call.
    const size_t before = device.GetDraws().size();
    draw();
    // Ends the frame before the list is read, so that quads still waiting in a batch are included.
    renderer.EndDraw(false);
    std::vector<std::vector<uint8_t>> sent;
    for (size_t i = before; i < device.GetDraws().size(); ++i)
        sent.push_back(device.GetDraws()[i].vertexBytes);
    return sent;
}

TEST_F(MarkupTextTest, ATextDrawnAgainUnchangedSendsTheSameQuadsWithoutDrawingItsGlyphsAgain)
{
    // Long enough for several batches of spans, with a link and an underline.
    const std::string text = "<a id=\"x\">link</a> " + Repeat("abcdefgh ", 6) + "<u>under</u>\n" + Repeat("pq", 20);
    auto graphic = Make(text, 400);
    struct TLook
    {
        TVec2 at;
        float opacity;
        bool hovered;
    };
    auto draw = [this](TTextGraphic& shown, const TLook& look)
    {
        const TPoint onTheLink(3, 3);
        // Sets or clears the hover before every drawing, so the look alone decides the outcome and
        // nothing is left over from the one before.
        shown.UpdateHoverLink(look.hovered ? &onTheLink : nullptr);
        return SentToTheDevice([&] { shown.Draw(look.at, -1, 1.0f, look.opacity, nullptr); }, *m_renderer,
                               *m_null);
    };
    const TLook first{TVec2(10.0f, 20.0f), 1.0f, false};
    const auto sent = draw(*graphic, first);
    // Without this, two empty lists would count as equal below and prove nothing.
    ASSERT_FALSE(sent.empty());
    uint64_t shapes = ShapesDrawn();
    EXPECT_EQ(draw(*graphic, first), sent);
    // The bytes are the same and no glyph was rasterized, so the quads of the first drawing were
    // sent again.
    EXPECT_EQ(ShapesDrawn(), shapes) << "the second drawing is the first one's quads";

    // Each change draws the text anew, as a text made for it draws it; the unchanged one again after.
    const TLook changes[] = {
        {TVec2(11.0f, 20.0f), 1.0f, false},
        {TVec2(10.0f, 20.0f), 0.5f, false},
        {TVec2(10.0f, 20.0f), 1.0f, true},
        first,
    };
    // Each look differs from the one drawn just before it, so each must rasterize again. The last
    // entry is the very first look: its quads have been replaced by then, which shows that only
    // the latest drawing is reused.
    for (const TLook& look : changes)
    {
        // Read anew in each round, because the fresh graphic of the round before has raised the
        // count too.
        shapes = ShapesDrawn();
        const auto again = draw(*graphic, look);
        EXPECT_GT(ShapesDrawn(), shapes) << look.at.x << " " << look.opacity << " " << look.hovered;
        auto fresh = Make(text, 400);
        EXPECT_EQ(draw(*fresh, look), again) << look.at.x << " " << look.opacity << " " << look.hovered;
    }
    // Makes sure that the bytes do depend on the look; otherwise the comparisons above would hold
    // for any drawing.
    EXPECT_NE(draw(*graphic, changes[1]), sent);

    // A new text, and a new colour, are laid out and drawn anew.
    graphic->SetText(Repeat("pq", 20).c_str());
    shapes = ShapesDrawn();
    EXPECT_NE(draw(*graphic, first), sent);
    EXPECT_GT(ShapesDrawn(), shapes);
    // The reference for the colour change: a graphic that got the colour before its first drawing
    // must send the same as one that was drawn, given another text and then changed back.
    const auto dark = Make(text, 400);
    dark->SetColor(TColor(0.5f, 0.5f, 0.5f, 1.0f));
    graphic->SetText(text.c_str());
    graphic->SetColor(TColor(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(draw(*graphic, first), draw(*dark, first));
}

// --- malformed markup -----------------------------------------------------------------------------------

TEST_F(MarkupTextTest, MalformedMarkupNeverFails)
{
    // Covers tags cut off at different points, numbers outside the int32_t range or not numbers at
    // all, closing tags without an opening one, nesting deeper than the stacks, and bytes that
    // aren't valid UTF-8. No result is compared; what counts is that layout, measuring, hovering
    // and drawing all come back.
    const std::vector<std::string> texts = {
        "<",
        "<<<<",
        "<font",
        "<font size=\"",
        "<a id=\"",
        "text<",
        "\\",
        "<font size=\"99999999999999999999\">x",
        "<font size=\"-5\">x",
        "<tab pos=\"2147483647\">x<tab pos=\"-2147483648\">y",
        "<br pad=\"-999999999\">x<br pad=\"999999999\">",
        "<outline size=\"nan\" track=\"wide\">x</outline>",
        "<outline size=\"1e30\">x",
        "<font face=\"missing.mvec\">x</font>",
        "<font face=\"\">x",
        "<" + std::string(300, 'x'),
        "<" + std::string(300, 'x') + ">",
        "</font></font></center></a></b></outline>x",
        Repeat("<font size=\"12\">", 40) + "x",
        Repeat("<center>", 40) + "x" + Repeat("</center>", 45),
        Repeat("<cursor>", 5) + "\xff\xfe<\xc3",
        "a\xC2\xAD\xC2\xAD\xC2\xAD b",
        std::string(50, ' '),
    };
    auto target = std::make_shared<MarkupPixelTexture>(64, 64);
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        // A width of 0 forces a break after each glyph, and 30 lets a few stand together, so both
        // ways of wrapping meet the broken markup.
        for (int32_t width : {0, 30})
        {
            auto graphic = Make(text, width);
            TRect box;
            graphic->MeasureText(box, 1.0f);
            const TPoint point(3, 3);
            graphic->UpdateHoverLink(&point);
            graphic->Draw(TVec2(0.0f, 0.0f), -1, 1.0f, 0.5f, nullptr);
            // The second drawing goes into a texture at double scale and starts left of it, so
            // that writing has to be clipped to the 64 x 64 pixels.
            graphic->Draw(TVec2(-10.0f, 5.0f), 64, 2.0f, 1.0f, target);
        }
    }
}

TEST_F(MarkupTextTest, NestingBeyondTheStacksIsCountedNotStored)
{
    std::string text;
    // Each level has its own size, so the size of "x" tells which level was the last one stored.
    for (int size = 1; size <= 40; ++size)
        text += "<font size=\"" + std::to_string(size) + "\">";
    text += "x" + Repeat("</font>", 40) + "y";
    auto graphic = Make(text, 400);
    // The 31 pushes that fit above the base entry; the deeper ones wait only for their closing tags.
    EXPECT_EQ(FindRun(*graphic, "x")->size, 31);
    // Of the 40 closing tags, the first 9 belong to the levels that were only counted, sizes 40
    // down to 32. The other 31 take the stored entries off and leave the base.
    EXPECT_EQ(FindRun(*graphic, "y")->size, kSize);

    // The same for the alignment stack: after as many closing tags as opening ones, "b" is back at
    // the left edge, anchor 0.
    auto aligned = Make(Repeat("<right>", 40) + "a" + Repeat("</right>", 40) + "b", 100);
    EXPECT_EQ(aligned->GetLines().back()->anchorX, 0);
    EXPECT_EQ(LineTexts(*aligned).back(), "b");
}
} // namespace TTextGraphicTestFile
