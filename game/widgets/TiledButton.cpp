/*
 * Builds a button from bordered pictures, one for each state whose graphic is named, each with an
 * optional text child on top. Init reads the description into a GameButtonStyle, keeps the label
 * settings in members and puts every picture on the layer of its state. Later calls find the
 * pictures and labels again by name, so GameButtonImageName and WidgetCommon::kLabelName tie the
 * making to the lookup. Draw compares the shown state with the one it last handled and rescales
 * the alpha only when they differ.
 */
#include "game/widgets/TiledButton.h"

#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowSpider.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/shell/GameShell.h"
#include "game/widgets/GameButtonStyle.h"
#include "game/widgets/ShrinkTextToFit.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TranslateLabel.h"
#include "game/widgets/WidgetCommon.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The two factors are exact inverses and powers of two, so an alpha goes 0.8, 0.4, 0.8 without
// rounding drift however often the button is switched.
constexpr float kShownAlphaFactor = 2.0f;
constexpr float kHiddenAlphaFactor = 0.5f;

// The label of a state as it is shown, markup included; empty for no label.
str StateLabel(const GameButtonStyle& s, int32_t state)
{
    // Only a button that can stay down has an off label, used in the normal and rollover states; a
    // push button, or an empty off label, falls back to the common label.
    const bool offState = state == TButton::kStateNormal || state == TButton::kStateRollover;
    str text = s.type != TButton::kPush && offState && s.offLabel.IsNotEmpty() ? s.offLabel : s.label;
    if (text.IsEmpty())
        return text;
    // Translation comes before the markup: with a tag in front, the text would no longer match its
    // key or begin with its "#" mark.
    text = TranslateUnlessMarked(text);
    // Without either flag an outline width above 0 applies to every state. With a flag it is
    // limited: width 2 and only outlineHovered outlines the rollover label and leaves the normal
    // and down labels plain.
    const bool anyOutlineFlag = s.outlineSelected || s.outlineHovered;
    const bool outlined = s.outline > 0 && (!anyOutlineFlag || (s.outlineSelected && IsGameButtonDown(state)) ||
                                            (s.outlineHovered && state == TButton::kStateRollover));
    if (outlined)
        text = str::Format(WidgetCommon::kOutlineOpenFormat, s.outline) + text;
    // The underline is wrapped around the outline tag, and underlineSelect covers every state but
    // normal, rollover included.
    if (s.underlined || (s.underlineSelect && state != TButton::kStateNormal))
        text = str(WidgetCommon::kUnderlineOpen) + text + str(WidgetCommon::kUnderlineClose);
    return text;
}

// The down test comes first; a state that is neither down nor rollover takes the font's own
// colour.
TColor StateColour(const GameButtonStyle& s, int32_t state)
{
    if (IsGameButtonDown(state))
        return s.downColour;
    if (state == TButton::kStateRollover)
        return s.overColour;
    return s.font.colour;
}

// Accepts null, so callers can pass the result of GetStateImage straight in. The type is checked
// before the cast because a child is found by name alone.
TText* LabelOf(const TWindow* image)
{
    TWindow* label = image ? image->FindChild(WidgetCommon::kLabelName, WidgetCommon::kDirectChildren) : nullptr;
    return label && label->IsKindOf(TText::GetCreateFn()) ? static_cast<TText*>(label) : nullptr;
}

// Gives every window below the one it visits the size.
class ResizeSpider : public TWindowSpider
{
public:
    ResizeSpider(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    bool Visit(TWindow* window) override
    {
        window->SetSize(m_width, m_height);
        if (window->IsKindOf(TText::GetCreateFn()))
        {
            // A text's graphic has bounds of its own, which must follow the window's size; a text
            // without a graphic takes only the window size.
            if (TTextGraphic* graphic = static_cast<TText*>(window)->GetGraphic())
                graphic->SetBounds(m_width, m_height);
        }
        // The spider hands itself on to the children of the window it visits, which is how it
        // reaches the label inside a state picture.
        window->ApplySpider(this, false);
        return true;
    }

private:
    int32_t m_width;
    int32_t m_height;
};

} // namespace

TiledButton::TiledButton() = default;

TiledButton::~TiledButton() = default;

TWindow* TiledButton::Create()
{
    return new TiledButton;
}

TWindow::TTypeTag TiledButton::GetCreateFn()
{
    // The address of Create serves as the type tag, so the class needs no separate id; IsKindOf
    // compares it and then asks the base class.
    return reinterpret_cast<TTypeTag>(&TiledButton::Create);
}

const char* TiledButton::GetClassName() const
{
    return "TiledButton";
}

bool TiledButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TButton::IsKindOf(tag);
}

bool TiledButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void TiledButton::Init(TWindowStyle& style)
{
    // The engine button's own description reading would make pictures of its own.
    TLayeredWindow::Init(style);
    GameButtonStyle s = ReadGameButtonStyle(style, GameButtonKind::Tiled);
    m_underlineSelect = s.underlineSelect;
    m_grayOnDisabled = s.grayOnDisabled;
    m_outline = s.outline;
    m_labelFont = s.font;
    // Filled for every layer, not only those with a picture, and before the loop below, because
    // AddLabel reads these colours.
    for (int32_t state = 0; state < static_cast<int32_t>(kLayerCount); ++state)
        m_labelColours[state] = StateColour(s, state);
    m_labelPadding = s.padding;
    m_labelFlags = s.textFlags;
    ApplyGameButtonBasics(*this, s);
    if (s.mask.IsNotEmpty())
        TButton::SetMask(GetModTexture(s.mask));

    for (int32_t state = 0; state < static_cast<int32_t>(s.graphics.size()); ++state)
    {
        // A state without a graphic gets no picture, and so no label either, even when the
        // description has a label text.
        if (s.graphics[static_cast<size_t>(state)].IsEmpty())
            continue;
        auto* image = new TiledImage;
        image->SetImageBorders(s.graphics[static_cast<size_t>(state)], s.borders.left, s.borders.right,
                               s.borders.top, s.borders.bottom);
        image->SetName(GameButtonImageName(state));
        // The size must be set before AddLabel, which lays the text out in the picture's width and
        // height.
        image->SetSize(GetWidth(), GetHeight());
        // Selecting the layer first makes AddChild put the picture on the layer of its own state.
        SelectLayer(state);
        AddChild(image, true);
        const str text = StateLabel(s, state);
        if (text.IsNotEmpty())
            AddLabel(*image, text, state);
    }
    FinishGameButton(*this, s);
}

bool TiledButton::OnMouseEvent(const TPoint& point, int32_t kind)
{
    return HandleGameButtonMouseEvent(*this, m_syntheticRelease, point, kind);
}

TiledImage* TiledButton::GetStateImage(int32_t state) const
{
    TWindow* image = FindChild(GameButtonImageName(state), WidgetCommon::kDirectChildren);
    return image && image->IsKindOf(TiledImage::GetCreateFn()) ? static_cast<TiledImage*>(image) : nullptr;
}

// Scales the current alpha instead of setting a fixed one, so tints and label colours set from
// outside keep their proportions. m_lastShown lets each change through once; without it the alpha
// would be halved again on every draw.
void TiledButton::Draw()
{
    TButton::Draw();
    if (!m_grayOnDisabled)
        return;
    const bool shown = IsShown();
    if (shown == m_lastShown)
        return;
    const float factor = shown ? kShownAlphaFactor : kHiddenAlphaFactor;
    for (int32_t state = 0; state < static_cast<int32_t>(kLayerCount); ++state)
    {
        TiledImage* image = GetStateImage(state);
        if (!image)
            continue;
        TColor tint = image->GetTint();
        tint.a *= factor;
        image->SetTint(tint);
        if (TText* label = LabelOf(image); label && label->GetGraphic())
        {
            TColor colour = label->GetGraphic()->GetColor();
            colour.a *= factor;
            label->SetColor(colour);
        }
    }
    m_lastShown = shown;
}

// Relies on the label members that Init fills and on a picture that already has its size. The text
// is used as given: translation and markup happen in StateLabel.
void TiledButton::AddLabel(TiledImage& image, const str& text, int32_t state)
{
    auto* label = new TText;
    label->SetName(WidgetCommon::kLabelName);
    label->Setup(text, image.GetWidth(), image.GetHeight(), m_labelFlags, m_labelFont.name, m_labelFont.size,
                 m_labelColours[state]);
    label->SetPadding(m_labelPadding);
    image.AddChild(label, true);
    if (GetGameShell().config.autoscaleTexts)
        ShrinkTextToFit(*label, image.GetWidth(), image.GetHeight());
}

// Unlike the labels from Init, the text is not translated or marked up here. An empty text blanks
// existing labels but makes no new ones, and a state without a picture is skipped.
void TiledButton::SetLabelText(const str& text)
{
    for (int32_t state = 0; state < static_cast<int32_t>(kLayerCount); ++state)
    {
        TiledImage* image = GetStateImage(state);
        if (TText* label = LabelOf(image))
            label->SetText(text);
        else if (image && text.IsNotEmpty())
            AddLabel(*image, text, state);
    }
}

void TiledButton::Resize(int32_t width, int32_t height)
{
    // The button takes the size itself, since the spider is sent to what lies below it.
    SetSize(width, height);
    ResizeSpider spider(width, height);
    ApplySpider(&spider, false);
}

TiledButton* CastToTiledButton(TWindow* window)
{
    return window && window->IsKindOf(TiledButton::GetCreateFn()) ? static_cast<TiledButton*>(window) : nullptr;
}

} // namespace Skarvelans
