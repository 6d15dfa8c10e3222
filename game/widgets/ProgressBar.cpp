/*
 * Draws a number within a range as a bar filled in up to two colours, with optional texts for both
 * ends and the value, and can take clicks as a slider. Init builds it from a style, Setup from
 * code with a fixed range and no texts. Fraction turns a value into its place between m_minimum
 * and m_maximum, and both the fill and the value text rest on it. The tiled background is a child
 * window, so the fill is drawn in DrawAfterChildren to lie on top. A click goes the other way,
 * from pixel to value.
 */
#include "game/widgets/ProgressBar.h"

#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/shell/ReadFontStyle.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/WidgetCommon.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kPercentSign[] = "%";
// Set and cleared again so that the value text is laid out anew in its new bounds.
constexpr char kRelayoutText[] = "dummy";
constexpr int32_t kMinTextFlags = TText::kNoWrap | TText::kHAlignLeft;
constexpr int32_t kMaxTextFlags = TText::kNoWrap | TText::kHAlignRight;
constexpr int32_t kValueTextFlags = TText::kNoWrap | TText::kHAlignCenter;
const TColor kDefaultBarColour(0.0f, 0.0f, 0.0f, 1.0f);
// The fill keeps one pixel of the background's edge on every side.
constexpr int32_t kFillInset = 1;
// A slider's clickable run leaves this much at either end.
constexpr int32_t kSliderInset = 2;
// Rounds a slider's value to the nearest whole number.
constexpr double kRoundToNearest = 0.5;
constexpr float kFillScale = 1.0f;
// The range of a bar made in code.
constexpr int32_t kSetupMinimum = 0;
constexpr int32_t kSetupMaximum = 100;
constexpr int32_t kSetupValue = 50;

TText* AddNumberText(ProgressBar& bar, int32_t flags, const FontStyle& font, int32_t size, int32_t barHeight)
{
    // The text takes the strip below the bar: a window 40 high with a bar of 30 leaves 10. When
    // the bar fills the whole height, the text still gets 1.
    auto* text = new TText(true);
    text->Setup(str(), bar.GetWidth(), std::max(bar.GetHeight() - barHeight, 1), flags, font.name, size,
                font.colour);
    bar.AddChild(text, true);
    text->SetPosition(0, barHeight);
    return text;
}

} // namespace

ProgressBar::ProgressBar() = default;

ProgressBar::~ProgressBar() = default;

TWindow* ProgressBar::Create()
{
    return new ProgressBar;
}

TWindow::TTypeTag ProgressBar::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ProgressBar::Create);
}

const char* ProgressBar::GetClassName() const
{
    return "ProgressBar";
}

bool ProgressBar::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ProgressBar::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ProgressBar::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    const std::unique_ptr<TLuaTable> table{style.GetTable("font")};
    const FontStyle font = ReadFontStyle(table.get());
    // A size that rounds down to 0 leaves the bar without number texts.
    const auto textSize = static_cast<int32_t>(
        std::floor(style.GetNumber("fontScale", WidgetCommon::kNoFontScale) * font.size));
    m_barHeight = style.GetInt("barheight", 0);
    m_barColour = style.GetColor("barcolor", kDefaultBarColour);
    m_barColour2 = style.GetColor("barcolor2", kDefaultBarColour);
    m_percent = style.GetBool("percent", false);
    m_vertical = style.GetBool("vertical", false);
    m_barTexture = GetModTexture(style.GetString("barimage", str()));
    m_slider = style.GetBool("slider", false);

    const int32_t border = style.GetInt("bgtilebordersize", 0);
    MakeBackground(style.GetString("bgimage", str()), border);

    const bool texts = textSize > 0;
    // Each text is made before the setter of its number runs, as the setter writes into it.
    if (texts)
        m_minText = AddNumberText(*this, kMinTextFlags, font, textSize, m_barHeight);
    SetMinimum(style.GetInt("min", 0));
    if (texts)
        m_maxText = AddNumberText(*this, kMaxTextFlags, font, textSize, m_barHeight);
    SetMaximum(style.GetInt("max", 0));
    if (texts)
        m_valueText = AddNumberText(*this, kValueTextFlags, font, textSize, m_barHeight);
    // The bar starts halfway: 10 to 21 starts at 15. The sum is taken in 64 bits because two large
    // ints could overflow.
    SetValue(static_cast<int32_t>((static_cast<int64_t>(m_minimum) + m_maximum) / 2));
    m_command.reset(style.GetFunction("command"));
}

void ProgressBar::MakeBackground(const str& image, int32_t border)
{
    if (!m_background)
    {
        m_background = new TiledImage;
        AddChild(m_background, true);
    }
    m_background->SetImage(image, border);
    // On a vertical bar m_barHeight is the thickness across, so it becomes the width.
    if (m_vertical)
        m_background->SetSize(m_barHeight, GetHeight());
    else
        m_background->SetSize(GetWidth(), m_barHeight);
}

void ProgressBar::Setup(int32_t barHeight, const str& barImage, const str& backgroundImage,
                        int32_t backgroundBorder, const TColor& barColour)
{
    m_barHeight = barHeight;
    m_barColour = barColour;
    m_percent = false;
    // Cleared before the setters below run, so that they write no numbers.
    m_minText = nullptr;
    m_maxText = nullptr;
    m_valueText = nullptr;
    m_barTexture = GetModTexture(barImage);
    // MakeBackground looks at m_vertical, so it is switched off for this one call: the background
    // gets the window's full width and barHeight as its height, and then the direction is put back
    // for drawing.
    const bool vertical = m_vertical;
    m_vertical = false;
    MakeBackground(backgroundImage, backgroundBorder);
    m_vertical = vertical;
    SetMinimum(kSetupMinimum);
    SetMaximum(kSetupMaximum);
    SetValue(kSetupValue);
}

str ProgressBar::NumberText(int32_t number) const
{
    // The sign is only added, with nothing converted: 40 in a range of 0 to 200 reads as 40%.
    str text = str::Format("%d", number);
    if (m_percent)
        text += str(kPercentSign);
    return text;
}

void ProgressBar::SetMinimum(int32_t minimum)
{
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    if (m_minText)
        m_minText->SetText(NumberText(minimum));
    SetValue(m_value);
}

void ProgressBar::SetMaximum(int32_t maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    if (m_maxText)
        m_maxText->SetText(NumberText(maximum));
    SetValue(m_value);
}

float ProgressBar::Fraction(int32_t u) const
{
    // An empty range would divide by zero. Otherwise a range of -50 to 150 puts 0 at 50/200, or
    // 0.25; a number outside the range gives a result below 0 or above 1.
    if (m_maximum == m_minimum)
        return 0.0f;
    // In 64 bits: the distance between two ints does not fit in one.
    return static_cast<float>(static_cast<double>(static_cast<int64_t>(u) - m_minimum) /
                              static_cast<double>(static_cast<int64_t>(m_maximum) - m_minimum));
}

void ProgressBar::SetValue(int32_t value)
{
    if (value == m_value)
        return;
    m_value = value < m_minimum ? m_minimum : (value > m_maximum ? m_maximum : value);
    if (m_valueText)
        PlaceValueText();
}

void ProgressBar::PlaceValueText()
{
    const str text = NumberText(m_value);
    m_valueText->SetText(text);
    const TRect laidOut = m_valueText->GetTextRect();
    // A bar 200 wide at half its range gives x 100; a text 20 wide then spans 89 to 111, with one
    // pixel to spare on either side.
    const auto x = static_cast<int32_t>(static_cast<float>(GetWidth()) * Fraction(m_value));
    const int32_t half = (laidOut.right - laidOut.left) / 2;
    int32_t left = x - half - 1;
    int32_t right = x + half + 1;
    // The end texts start at x 0, so their text rectangles can be compared with positions in the
    // bar; without one, the bar's own edge is the limit. Both sides shift together to keep the
    // width.
    const int32_t leftLimit = (m_minText ? m_minText->GetTextRect().right : 0) + kValueTextGap;
    if (left < leftLimit)
    {
        right += leftLimit - left;
        left = leftLimit;
    }
    // Checked last, so the right limit wins when the space between the end texts is too narrow for
    // the value.
    const int32_t rightLimit = (m_maxText ? m_maxText->GetTextRect().left : GetWidth()) - kValueTextGap;
    if (right > rightLimit)
    {
        left -= right - rightLimit;
        right = rightLimit;
    }
    const int32_t width = right - left + 2;
    m_valueText->SetPosition(left, m_valueText->GetRect().top);
    m_valueText->SetSize(width, m_valueText->GetHeight());
    if (TTextGraphic* graphic = m_valueText->GetGraphic())
        graphic->SetBounds(width, m_valueText->GetHeight());
    m_valueText->SetText(str(kRelayoutText));
    m_valueText->SetText(text);
}

int32_t ProgressBar::DrawPart(int32_t start, int32_t u, const TColor& colour) const
{
    const float f = Fraction(u);
    const int32_t backgroundWidth = m_background ? m_background->GetWidth() : 0;
    const int32_t backgroundHeight = m_background ? m_background->GetHeight() : 0;
    TRect part;
    int32_t end = 0;
    // On a background 102 high the end lies at 101 for a fraction of 0, at 51 for 0.5 and at 1 for
    // 1; one 102 wide fills the other way, from 1 to 101.
    if (m_vertical)
    {
        // Upwards from the start.
        end = static_cast<int32_t>(std::floor(static_cast<float>(backgroundHeight - 1) -
                                              static_cast<float>(backgroundHeight - 2) * f));
        part = TRect(kFillInset, end, backgroundWidth - kFillInset, start);
    }
    else
    {
        end = static_cast<int32_t>(std::floor(static_cast<float>(backgroundWidth - 2) * f + 1.0f));
        part = TRect(start, kFillInset, end, backgroundHeight - kFillInset);
    }
    const int32_t width = part.right - part.left;
    const int32_t height = part.bottom - part.top;
    // The end is returned even when nothing is drawn, so the second part still knows where to
    // start.
    if (width <= 0 || height <= 0 || !m_barTexture || m_barTexture->GetState() != TAsset::kLoaded ||
        m_barTexture->GetWidth() <= 0 || m_barTexture->GetHeight() <= 0)
        return end;
    const TVec2 centre(static_cast<float>(part.left) + static_cast<float>(width) / 2.0f,
                       static_cast<float>(part.top) + static_cast<float>(height) / 2.0f);
    TDrawSpec spec(centre, colour.a, kFillScale, 0);
    spec.colour = colour;
    spec.transform.Scale(static_cast<float>(width) / static_cast<float>(m_barTexture->GetWidth()),
                         static_cast<float>(height) / static_cast<float>(m_barTexture->GetHeight()));
    m_barTexture->Draw(spec);
    return end;
}

void ProgressBar::DrawAfterChildren()
{
    TRenderer* renderer = TRenderer::GetInstance();
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    const int32_t firstStart =
        m_vertical ? (m_background ? m_background->GetHeight() : 0) - kFillInset : kFillInset;
    // In a range of 0 to 100 with the split at 30, a value of 70 gives the first colour 0 to 30
    // and the second 30 to 70; a value of 20 draws the first alone. A split below the minimum ends
    // left of the inset, and std::max brings the second part of a horizontal bar back to it.
    const int32_t firstEnd = DrawPart(firstStart, std::min(m_value, m_splitValue), m_barColour);
    // The second part goes on from the end of the first, upwards on a vertical bar.
    if (m_splitValue < m_value)
        DrawPart(m_vertical ? firstEnd : std::max(firstEnd, kFillInset), m_value, m_barColour2);
    if (entered)
        renderer->End2d();
}

bool ProgressBar::OnMouseDown(const TPoint& point)
{
    if (!m_slider)
        return false;
    float f = 0.0f;
    if (m_vertical)
    {
        const int32_t run = GetHeight() - 2 * kSliderInset;
        // The top is the maximum; a slider with no run to click along sets the minimum.
        if (run > 0)
        {
            // A slider 104 high has a run of 100, so a press at y 27 gives d 0.25 and f 0.75.
            const float d = static_cast<float>(point.y - kSliderInset) / static_cast<float>(run);
            f = d < 0.0f ? 1.0f : 1.0f - std::min(d, 1.0f);
        }
    }
    else
    {
        const int32_t run = GetWidth() - 2 * kSliderInset;
        if (run > 0)
            f = std::clamp(static_cast<float>(point.x - kSliderInset) / static_cast<float>(run), 0.0f, 1.0f);
    }
    const double range = static_cast<double>(static_cast<int64_t>(m_maximum) - m_minimum);
    // From 0 to 10, an f of 0.25 gives 2.5 and is rounded to 3. std::floor keeps this right below
    // zero, where a bare cast would cut towards zero: -2.6 plus 0.5 becomes -3, not -2.
    SetValue(static_cast<int32_t>(std::floor(m_minimum + range * f + kRoundToNearest)));
    // The command runs after the value is stored, and also when the press left the value as it
    // was.
    if (m_command)
        m_command->Call(0);
    return true;
}

} // namespace Skarvelans
