/*
 * Builds a row from three child texts, left, right and a run of dots, and keeps the dots filling
 * the gap. Init creates the texts; the setters then change one side, refit the font and lay the
 * dots out again. FillDots does the filling both for UpdateDots, which measures the label's own
 * texts, and for SetDotsSpan, which takes a span from outside. DottedLabelsContainer walks its
 * labels twice, once to measure and once to hand out the common span. Before Init the text
 * pointers are null, and the methods that change the texts or dots leave the label as it is.
 */
#include "game/widgets/DottedLabel.h"

#include "engine/foundation/TRect.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowSpider.h"
#include "engine/ui/TWindowStyle.h"
#include "game/shell/GameShell.h"
#include "game/shell/ReadFontStyle.h"
#include "game/widgets/TranslateLabel.h"
#include "game/widgets/WidgetCommon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kDot[] = ".";
constexpr int32_t kOneLine = TText::kNoWrap;
constexpr int32_t kDefaultLeftAlign = TText::kHAlignLeft;
constexpr int32_t kDefaultRightAlign = TText::kHAlignRight;

int32_t WidthOf(const TRect& rect)
{
    return rect.right - rect.left;
}

int32_t HeightOf(const TRect& rect)
{
    return rect.bottom - rect.top;
}

TText* AddLabelPart(TWindow& parent, const str& text, int32_t width, int32_t height, int32_t flags,
                    const FontStyle& font, int32_t size, const TColor& colour)
{
    auto* child = new TText(true);
    child->Setup(text, width, height, flags, font.name, size, colour);
    parent.AddChild(child, true);
    return child;
}

// Accepts a null text and a text without a graphic, so FitFontSize can call it before the parts
// exist.
void SetGraphicSize(TText* text, int32_t size)
{
    if (TTextGraphic* graphic = text ? text->GetGraphic() : nullptr)
        graphic->SetSize(size);
}

// Finds, over a container's labels, the largest end of a left text and the smallest start of a right text.
class MarginCalculator : public TWindowSpider
{
public:
    bool Visit(TWindow* window) override
    {
        if (!window->IsKindOf(DottedLabel::GetCreateFn()))
            return true;
        const auto* label = static_cast<DottedLabel*>(window);
        if (label->GetLeftText())
            maxLeft = std::max(maxLeft, label->GetLeftText()->GetTextRect().right);
        // The right text's window may be shifted inside the label, so its position is added: a
        // window at 220 whose text starts at 30 gives 250. The left text's window is never moved
        // from where Init adds it, so its text edge is used as it is.
        if (const TText* right = label->GetRightText())
            minRight = std::min(minRight, right->GetRect().left + right->GetTextRect().left);
        return true;
    }

    int32_t maxLeft = 0;
    // Starts at the largest value so that the first right text replaces it.
    int32_t minRight = INT_MAX;
};

// Gives every label of a container the same span of dots.
class MarginApplier : public TWindowSpider
{
public:
    MarginApplier(int32_t start, int32_t end) : m_start(start), m_end(end) {}

    bool Visit(TWindow* window) override
    {
        if (window->IsKindOf(DottedLabel::GetCreateFn()))
            static_cast<DottedLabel*>(window)->SetDotsSpan(m_start, m_end);
        return true;
    }

private:
    int32_t m_start;
    int32_t m_end;
};

} // namespace

DottedLabel::DottedLabel() = default;

DottedLabel::~DottedLabel() = default;

TWindow* DottedLabel::Create()
{
    return new DottedLabel;
}

TWindow::TTypeTag DottedLabel::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&DottedLabel::Create);
}

const char* DottedLabel::GetClassName() const
{
    return "DottedLabel";
}

bool DottedLabel::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool DottedLabel::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void DottedLabel::Init(TWindowStyle& style)
{
    // Only the base part depends on the flag. What follows runs on each call and adds three new
    // children, so a label expects one Init.
    if (GetFlags() & kFlagInitPending)
        TWindow::Init(style);
    const std::unique_ptr<TLuaTable> table{style.GetTable("font")};
    const FontStyle font = ReadFontStyle(table.get());
    // Rounded down to a whole size: a font of 15 scaled by 1.5 gives 22.
    m_fontSize = static_cast<int32_t>(
        std::floor(style.GetNumber("fontScale", WidgetCommon::kNoFontScale) * font.size));
    const TColor leftColour = style.GetColor("leftcolor", font.colour);
    const TColor rightColour = style.GetColor("rightcolor", font.colour);
    const TColor dotsColour = style.GetColor("dotscolor", font.colour);
    m_hideDots = style.GetBool("hidedots", false);
    const str left = TranslateUnlessMarked(style.GetString("left", str("left")));
    const str right = TranslateUnlessMarked(style.GetString("right", str("right")));
    m_leftWidth = style.GetInt("leftw", 0);
    m_rightWidth = style.GetInt("rightw", 0);
    m_dotsStart = style.GetInt("dotsl", 0);
    m_dotsEnd = style.GetInt("dotsr", 0);
    const int32_t leftAlign = style.GetInt("lefta", kDefaultLeftAlign);
    const int32_t rightAlign = style.GetInt("righta", kDefaultRightAlign);
    const int32_t dotsAlign = style.GetInt("dotsa", TText::kHAlignLeft);

    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // A width of 0 means none was given, and the text then gets the whole label. Both side texts
    // may cover the same area, with only their alignment keeping them apart.
    m_leftText = AddLabelPart(*this, left, m_leftWidth ? m_leftWidth : width, height, leftAlign | kOneLine,
                              font, m_fontSize, leftColour);
    m_rightText = AddLabelPart(*this, right, m_rightWidth ? m_rightWidth : width, height,
                               rightAlign | kOneLine, font, m_fontSize, rightColour);
    // A right text with its own width is set flush with the right edge: in a label 300 wide, a
    // width of 80 puts it at 220.
    m_rightText->SetPosition(m_rightWidth ? width - m_rightWidth : 0, 0);
    const int32_t dotsWidth =
        width - WidthOf(m_leftText->GetTextRect()) - WidthOf(m_rightText->GetTextRect());
    // A text window needs a width; UpdateDots gives the dots their real one.
    m_dotsText = AddLabelPart(*this, str(kDot), std::max(dotsWidth, 1), height, dotsAlign | kOneLine, font,
                              m_fontSize, dotsColour);
    UpdateDots();
}

void DottedLabel::SetLeftText(const str& text)
{
    if (!m_leftText || m_leftText->GetText() == text)
        return;
    m_leftText->SetText(text);
    // Fitting comes before placing, because a new font size changes the text widths that
    // UpdateDots measures. UpdateDots also replaces a span set by a container, so justified labels
    // need ApplyMargins again after a text change.
    FitFontSize();
    UpdateDots();
}

void DottedLabel::SetRightText(const str& text)
{
    if (!m_rightText || m_rightText->GetText() == text)
        return;
    m_rightText->SetText(text);
    FitFontSize();
    UpdateDots();
}

// Guesses a count from a single dot, corrects it by the width of the row that count really makes,
// then drops dots one by one until the row fits. The window must already have its final width,
// since that is the room to fill.
void DottedLabel::FillDots()
{
    const int32_t room = std::max(m_dotsText->GetWidth(), 0);
    const auto dotsOf = [](int32_t count) {
        str dots;
        for (int32_t i = 0; i < count; ++i)
            dots += str(kDot);
        return dots;
    };
    m_dotsText->SetText(str(kDot));
    // One pixel less than the dot's width, so the first guess leans high and the later steps only
    // lower it. A dot 3 wide steps by 2, and a room of 100 starts with 50 dots.
    const int32_t step = WidthOf(m_dotsText->GetTextRect()) - 1;
    // A dot too narrow to step by leaves the leader empty.
    int32_t count = step > 0 ? room / step : 0;
    if (count > 0)
    {
        // A dot's own box is narrower than the room a dot takes in a row of them: the row as laid out
        // tells how many fit, and the leader stays inside its room.
        m_dotsText->SetText(dotsOf(count));
        const int32_t laidOut = WidthOf(m_dotsText->GetTextRect());
        // Scales the guess down in proportion: if 50 dots take 200 in a room of 100, 25 are left.
        // The product is formed in 64 bits so that a large count times the room cannot overflow.
        if (laidOut > room && laidOut > 0)
            count = static_cast<int32_t>(static_cast<int64_t>(count) * room / laidOut);
        for (; count > 0; --count)
        {
            m_dotsText->SetText(dotsOf(count));
            if (WidthOf(m_dotsText->GetTextRect()) <= room)
                break;
        }
    }
    // With a count of 0 this removes the dot that was set for measuring.
    m_dotsText->SetText(dotsOf(count));
}

void DottedLabel::UpdateDots()
{
    if (!m_leftText || !m_rightText || !m_dotsText)
        return;
    // In a label 300 wide with texts of 90 and 60, the dots run from 90 to 240. A "dotsl" or
    // "dotsr" of 0 counts as not given, so the text widths decide.
    const int32_t start = m_dotsStart ? m_dotsStart : WidthOf(m_leftText->GetTextRect());
    const int32_t end = m_dotsEnd ? m_dotsEnd : GetWidth() - WidthOf(m_rightText->GetTextRect());
    if (start >= end)
    {
        // Only hidden, not emptied; a later call that finds a gap fills the dots and shows them
        // again, unless "hidedots" is set.
        m_dotsText->SetVisible(false);
        return;
    }
    m_dotsText->SetPosition(start, 0);
    // The window and its graphic both take the new width before FillDots, which reads its room
    // from the window and measures rows laid out by the graphic.
    m_dotsText->SetSize(end - start, m_dotsText->GetHeight());
    if (TTextGraphic* graphic = m_dotsText->GetGraphic())
        graphic->SetBounds(end - start, m_dotsText->GetHeight());
    FillDots();
    m_dotsText->SetVisible(!m_hideDots);
}

void DottedLabel::SetDotsSpan(int32_t start, int32_t end)
{
    if (!m_dotsText)
        return;
    // A span from 100 to 250 puts the dots at 105 with a width of 140. Ends that cross or lie too
    // close give a width of 0, and FillDots then leaves the text empty.
    const int32_t width = std::max(end - start - 2 * kSpanInset, 0);
    m_dotsText->SetPosition(start + kSpanInset, 0);
    m_dotsText->SetSize(width, m_dotsText->GetHeight());
    if (TTextGraphic* graphic = m_dotsText->GetGraphic())
        graphic->SetBounds(std::max(width, 1), m_dotsText->GetHeight());
    FillDots();
}

void DottedLabel::FitFontSize()
{
    // Starts again from the full size each time, so that a shorter text can grow back after a
    // longer one had shrunk the row.
    SetGraphicSize(m_leftText, m_fontSize);
    SetGraphicSize(m_rightText, m_fontSize);
    SetGraphicSize(m_dotsText, m_fontSize);
    if (!GetGameShell().config.autoscaleTexts || !m_leftText || !m_rightText || !m_leftText->GetGraphic())
        return;
    for (;;)
    {
        const TRect left = m_leftText->GetTextRect();
        const TRect right = m_rightText->GetTextRect();
        const bool fits = GetHeight() >= HeightOf(left) && GetHeight() >= HeightOf(right) &&
                          GetWidth() >= WidthOf(left) + WidthOf(right);
        // The left text's size stands for all three, which are always changed together. The loop
        // ends at the smallest size even if the texts still do not fit.
        const int32_t size = m_leftText->GetGraphic()->GetSize();
        if (fits || size <= WidgetCommon::kSmallestFontSize)
            return;
        SetGraphicSize(m_leftText, size - 1);
        SetGraphicSize(m_rightText, size - 1);
        SetGraphicSize(m_dotsText, size - 1);
    }
}

DottedLabelsContainer::DottedLabelsContainer() = default;

DottedLabelsContainer::~DottedLabelsContainer() = default;

TWindow* DottedLabelsContainer::Create()
{
    return new DottedLabelsContainer;
}

TWindow::TTypeTag DottedLabelsContainer::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&DottedLabelsContainer::Create);
}

const char* DottedLabelsContainer::GetClassName() const
{
    return "DottedLabelsContainer";
}

bool DottedLabelsContainer::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool DottedLabelsContainer::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void DottedLabelsContainer::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    m_leftPadding = style.GetInt("leftPadding", 0);
    m_rightPadding = style.GetInt("rightPadding", 0);
    m_justifyDots = style.GetBool("justifyDots", false);
    ApplyMargins();
}

void DottedLabelsContainer::ApplyMargins()
{
    if (!m_justifyDots)
        return;
    // The span is known only after every label has been measured, hence two walks. Left texts
    // ending at 80 and 120 with a padding of 10 give a start of 130; right texts starting at 250
    // and 230 with a padding of 10 give an end of 220.
    MarginCalculator calculator;
    ApplySpider(&calculator, false);
    MarginApplier applier(calculator.maxLeft + m_leftPadding, calculator.minRight - m_rightPadding);
    ApplySpider(&applier, false);
}

} // namespace Skarvelans
