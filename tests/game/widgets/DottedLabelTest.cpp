/*
 * Checks how a DottedLabel lays out a left text, a right text and the row of dots between them.
 * Labels are built from script properties on a page or inside a DottedLabelsContainer, and the
 * tests compare the rectangles of the three inner texts. Expected positions are mostly derived
 * from the measured texts instead of fixed pixels, so they don't depend on the font's exact
 * widths. Later tests change a text after building and look at whether the dots or the font size
 * follow.
 */
#include "game/widgets/DottedLabel.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "game/shell/GameShell.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace DottedLabelTestFile
{
namespace
{

using namespace KW50;

class DottedLabelTest : public GameWidgetTest
{
protected:
    DottedLabel* Label(const std::string& properties, TWindow* parent = nullptr)
    {
        // The given properties come after the defaults, and tests rely on a w or font among them
        // replacing the default one. Without a parent the label goes on the page.
        return Build(parent ? parent : m_page, new DottedLabel,
                     "{ w = 300, h = 20, font = { '__DEFAULT', 14 }, " + properties + " }");
    }
    static bool DotsShown(const DottedLabel* label)
    {
        return (label->GetDotsText()->GetFlags() & TWindow::kFlagVisible) != 0;
    }
    static int32_t DotCount(const DottedLabel* label) { return label->GetDotsText()->GetText().Length(); }
    // Takes the right edge of the text as laid out, not of the window that holds it, because the
    // dots start where the letters end.
    static int32_t LeftEnd(const DottedLabel* label) { return label->GetLeftText()->GetTextRect().right; }
};

TEST_F(DottedLabelTest, DotsFillTheGapBetweenTheTextsOrAGivenSpan)
{
    DottedLabel* label = Label("left = '#Strength', right = '#42'");
    const TText* dots = label->GetDotsText();
    EXPECT_TRUE(DotsShown(label));
    EXPECT_GT(DotCount(label), 10);
    EXPECT_EQ(dots->GetRect().left, LeftEnd(label));
    // The right text ends at the label's right edge, 300, so the dots must stop at 300 minus the
    // width of that text.
    EXPECT_EQ(dots->GetRect().right,
              300 - (label->GetRightText()->GetTextRect().right - label->GetRightText()->GetTextRect().left));

    // With dotsl and dotsr given, the row spans 40 to 200 whatever the texts measure, which leaves
    // a room of 160 pixels.
    DottedLabel* spanned = Label("left = '#Strength', right = '#42', dotsl = 40, dotsr = 200");
    EXPECT_EQ(RectText(spanned->GetDotsText()->GetRect()).substr(0, 3), "40,");
    EXPECT_EQ(spanned->GetDotsText()->GetRect().right, 200);

    // The row of dots as laid out stays inside the room it is given, and nearly fills it.
    for (const DottedLabel* filled : {label, spanned})
    {
        const int32_t room = filled->GetDotsText()->GetWidth();
        const TRect laidOut = filled->GetDotsText()->GetTextRect();
        EXPECT_LE(laidOut.right - laidOut.left, room);
        // Whole dots seldom fill the room exactly, so a quarter may stay empty: for the span of
        // 160 the row must be at least 120 wide.
        EXPECT_GE(laidOut.right - laidOut.left, room * 3 / 4);
    }

    DottedLabel* hidden = Label("left = '#Strength', right = '#42', hidedots = true");
    EXPECT_FALSE(DotsShown(hidden));
    EXPECT_EQ(DotCount(hidden), DotCount(label)) << "built and sized all the same";

    // A dot too narrow to step by leaves the leader empty.
    DottedLabel* minute = Label("left = '#Strength', right = '#42', font = { '__DEFAULT', 1 }");
    EXPECT_LE(minute->GetDotsText()->GetTextRect().right - minute->GetDotsText()->GetTextRect().left, 1);
    EXPECT_EQ(DotCount(minute), 0);

    // The width of 80 is too small for both texts, so no gap is left and the dots are hidden.
    DottedLabel* overlapping = Label("left = '#A long left text', right = '#and a long right one', w = 80");
    EXPECT_FALSE(DotsShown(overlapping));
}

// A text given empty (a value the screen writes later) stays empty; a label the table lacks is marked.
TEST_F(DottedLabelTest, AnEmptyTextIsNoLabelToLookUp)
{
    DottedLabel* label = Label("left = 'NoSuchLabel.ForThisTest', right = ''");
    EXPECT_EQ(std::string(label->GetLeftText()->GetText().CStr()), "#####");
    EXPECT_EQ(std::string(label->GetRightText()->GetText().CStr()), "");
}

TEST_F(DottedLabelTest, AJustifiedContainerStartsEveryLeaderAtOneColumn)
{
    auto* container = new DottedLabelsContainer;
    m_page->AddChild(container, true);
    container->SetSize(300, 100);
    const char* lefts[] = {"#Hp", "#Accuracy", "#Time units"};
    DottedLabel* labels[3] = {};
    int32_t widest = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        labels[i] = Label(std::string("left = '") + lefts[i] + "', right = '#" + std::to_string(i * 40) + "'",
                          container);
        // The widest left text decides the common column, so its end is measured while the labels
        // are being built.
        widest = std::max(widest, LeftEnd(labels[i]));
    }
    Lua("gTestDescription = { justifyDots = true, leftPadding = 3, rightPadding = 2 }");
    std::unique_ptr<TLuaTable> table(Script()->GetGlobalTable("gTestDescription"));
    TWindowStyle style(table.get());
    // The container was made by hand before its children, so the test sets the flag and makes the
    // call itself once all three labels are in place.
    container->SetFlags(container->GetFlags() | TWindow::kFlagPostInitPending);
    container->PostChildrenInit(style);

    for (DottedLabel* label : labels)
    {
        EXPECT_EQ(label->GetDotsText()->GetRect().left, widest + 3 + DottedLabel::kSpanInset);
        // The right texts 0, 40 and 80 differ in width, yet every row has to end at the same
        // column as the first.
        EXPECT_EQ(label->GetDotsText()->GetRect().right, labels[0]->GetDotsText()->GetRect().right);
    }
}

TEST_F(DottedLabelTest, AnEqualTextChangesNothingAndANewOneRefitsTheDots)
{
    DottedLabel* label = Label("left = '#Bravery', right = '#10'");
    const int32_t before = DotCount(label);
    // The marker stands in for the dots: placing them again would overwrite it, so its survival
    // shows that nothing was laid out.
    label->GetDotsText()->SetText("marker");
    label->SetRightText("10");
    EXPECT_EQ(label->GetDotsText()->GetText(), str("marker"))
        << "the same text does not place the dots again";
    label->SetRightText("1000");
    EXPECT_LT(DotCount(label), before);
}

TEST_F(DottedLabelTest, AutoscaledLabelsShrinkBothTextsUntilTheyFitSideBySide)
{
    // The setting is shared by the whole shell, so it is kept here and put back on the last line.
    // The checks in between are EXPECTs, which carry on after a failure and so still reach that
    // line.
    const bool autoscale = GetGameShell().config.autoscaleTexts;
    GetGameShell().config.autoscaleTexts = true;
    DottedLabel* label = Label("w = 120, left = '#Left', right = '#Right'");
    label->SetLeftText("A much longer left side");
    const int32_t width =
        (LeftEnd(label) - label->GetLeftText()->GetTextRect().left) +
        (label->GetRightText()->GetTextRect().right - label->GetRightText()->GetTextRect().left);
    EXPECT_LE(width, 120);
    EXPECT_LT(label->GetLeftText()->GetGraphic()->GetSize(), 14);
    // Both texts shrink together, even though just the left one was made longer.
    EXPECT_EQ(label->GetRightText()->GetGraphic()->GetSize(), label->GetLeftText()->GetGraphic()->GetSize());

    DottedLabel* tiny = Label("w = 4, left = '#Left', right = '#Right'");
    tiny->SetLeftText("Never fits");
    EXPECT_EQ(tiny->GetLeftText()->GetGraphic()->GetSize(), 1) << "stops at size 1";
    GetGameShell().config.autoscaleTexts = autoscale;
}

} // namespace
} // namespace DottedLabelTestFile
} // namespace Skarvelans
