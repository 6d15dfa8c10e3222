/*
 * Checks a progress bar's value, its texts and its use as a slider on the widget fixture, by
 * rectangles and strings without reading pixels. Most bars are made from Lua properties on top of
 * common defaults, and one is set up in code to show that it starts the same way. Values go in
 * through SetValue or through a press at a point inside the bar, and are expected to come out
 * clamped to the bounds.
 */
#include "game/widgets/ProgressBar.h"
#include "engine/ui/TText.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace ProgressBarTestFile
{
namespace
{

using namespace KW50;

class ProgressBarTest : public GameWidgetTest
{
protected:
    // The given properties stand last in the table, and tests rely on repeating a key such as w,
    // min or font there to replace the default before it.
    ProgressBar* Bar(const std::string& properties)
    {
        return Make(new ProgressBar,
                    "{ w = 200, h = 30, barheight = 12, font = { '__DEFAULT', 12 }, min = 0, "
                    "max = 100, " +
                        properties + " }");
    }
    static std::string TextOf(const TText* text) { return text ? text->GetText().CStr() : "<none>"; }
};

TEST_F(ProgressBarTest, ABarStartsHalfWayAndClampsWhatIsSet)
{
    ProgressBar* bar = Bar("percent = true");
    EXPECT_EQ(bar->GetValue(), 50);
    EXPECT_EQ(TextOf(bar->GetValueText()), "50%");
    EXPECT_EQ(TextOf(bar->GetMinText()), "0%");
    EXPECT_EQ(TextOf(bar->GetMaxText()), "100%");
    // The background is as wide as the bar but takes its height from barheight, 12, and not from
    // h, 30.
    EXPECT_EQ(RectText(bar->GetBackground()->GetRect()), "0,0,200,12");

    bar->SetValue(150);
    EXPECT_EQ(bar->GetValue(), 100);
    // A text put in by hand exposes any rewriting: setting the value it already has must leave
    // "marker" standing.
    bar->GetValueText()->SetText("marker");
    bar->SetValue(100);
    EXPECT_EQ(TextOf(bar->GetValueText()), "marker") << "the same value again does nothing";

    // A lowered maximum leaves the value outside until it is set again.
    bar->SetMaximum(80);
    EXPECT_EQ(bar->GetValue(), 100);
    EXPECT_EQ(TextOf(bar->GetMaxText()), "80%");
    bar->SetValue(90);
    EXPECT_EQ(bar->GetValue(), 80);
    bar->SetValue(-5);
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(ProgressBarTest, TheValueTextKeepsClearOfTheBoundsTexts)
{
    ProgressBar* bar = Bar("min = 1000, max = 9000");
    const TText* value = bar->GetValueText();
    // At either bound the value's text would run into the text of that bound, so it is shifted
    // inwards. The loop checks both sides at both ends, and the lines after it check that the
    // shift is no larger than needed.
    for (int32_t v : {1000, 9000})
    {
        bar->SetValue(v);
        EXPECT_GE(value->GetRect().left, bar->GetMinText()->GetTextRect().right + ProgressBar::kValueTextGap)
            << v;
        EXPECT_LE(value->GetRect().left + value->GetWidth() - 2,
                  bar->GetMaxText()->GetTextRect().left - ProgressBar::kValueTextGap)
            << v;
    }
    bar->SetValue(1000);
    EXPECT_EQ(value->GetRect().left, bar->GetMinText()->GetTextRect().right + ProgressBar::kValueTextGap)
        << "pushed right by exactly the overlap";
    bar->SetValue(9000);
    EXPECT_EQ(value->GetRect().left + value->GetWidth() - 2,
              bar->GetMaxText()->GetTextRect().left - ProgressBar::kValueTextGap)
        << "pushed left by exactly the overlap";
    // 5000 is halfway between 1000 and 9000, so the fill ends at 100 of the 200 pixels. The text
    // is centred there because neither bound's text is near.
    bar->SetValue(5000);
    const int32_t middle = value->GetRect().left + value->GetWidth() / 2;
    EXPECT_NEAR(middle, 100, 2) << "under the end of the fill";
}

TEST_F(ProgressBarTest, ASliderTakesTheValueUnderThePressAndRunsItsCommand)
{
    // The counter has to exist before the first press, as the command adds to it.
    Lua("gSlid = 0");
    ProgressBar* bar = Bar("slider = true, command = function() gSlid = gSlid + 1 end");
    EXPECT_TRUE(bar->OnMouseDown(TPoint(2, 5)));
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_TRUE(bar->OnMouseDown(TPoint(199, 5)));
    EXPECT_EQ(bar->GetValue(), 100);
    EXPECT_TRUE(bar->OnMouseDown(TPoint(100, 5)));
    EXPECT_EQ(bar->GetValue(), 50);
    // Three presses must have run the command three times. The second argument makes a failing
    // assert report the count.
    Lua("assert(gSlid == 3, gSlid)");

    ProgressBar* vertical = Bar("slider = true, vertical = true, w = 12, h = 104");
    EXPECT_TRUE(vertical->OnMouseDown(TPoint(5, 0)));
    EXPECT_EQ(vertical->GetValue(), 100) << "the top is the maximum";
    EXPECT_TRUE(vertical->OnMouseDown(TPoint(5, 103)));
    EXPECT_EQ(vertical->GetValue(), 0);

    // Too narrow to click along: the minimum, not a division by zero.
    ProgressBar* narrow = Bar("slider = true, w = 4");
    EXPECT_TRUE(narrow->OnMouseDown(TPoint(3, 5)));
    EXPECT_EQ(narrow->GetValue(), 0);

    EXPECT_FALSE(Bar("")->OnMouseDown(TPoint(100, 5))) << "a plain bar takes no clicks";
}

TEST_F(ProgressBarTest, ABarWithoutFontSizeHasNoTextsAndABarMadeInCodeNeither)
{
    // A font size of 0 leaves out all three texts, so their getters return null, while the value
    // still starts in the middle.
    ProgressBar* bar = Bar("font = { '__DEFAULT', 0 }");
    EXPECT_EQ(bar->GetMinText(), nullptr);
    EXPECT_EQ(bar->GetMaxText(), nullptr);
    EXPECT_EQ(bar->GetValueText(), nullptr);
    EXPECT_EQ(bar->GetValue(), 50);

    auto* coded = new ProgressBar;
    m_page->AddChild(coded, true);
    // The size is set before Setup, and the background is expected to take its width of 80 from it
    // and its height of 6 from Setup's first argument. The bounds are not given, so 0 and 100 are
    // the defaults.
    coded->SetSize(80, 10);
    coded->Setup(6, "ui/fill", "ui/back", 2, TColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(coded->GetMinimum(), 0);
    EXPECT_EQ(coded->GetMaximum(), 100);
    EXPECT_EQ(coded->GetValue(), 50);
    EXPECT_EQ(RectText(coded->GetBackground()->GetRect()), "0,0,80,6");
}

} // namespace
} // namespace ProgressBarTestFile
} // namespace Skarvelans
