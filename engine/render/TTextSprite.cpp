/*
 * Shows a markup text box at a sprite's place in the tree and leaves the text layout to a graphic
 * that the sprite owns. The setters pass their values on to that graphic. SetFlags also derives
 * m_anchor, which Draw uses twice: as the pivot of the rotation and as the shift from the sprite's
 * position to the box's corner. The two uses must agree, or the text would swing around a point
 * off the sprite's position.
 */
#include "engine/render/TTextSprite.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TTextGraphic.h"

#include <cmath>
#include <numbers>

namespace KW50
{

namespace
{
// What a new text sprite shows until the owner says otherwise.
constexpr int32_t kDefaultSize = 10;
const TColor kDefaultColour(0.0f, 0.0f, 0.0f, 1.0f);
constexpr float kRadiansToDegrees = 180.0f / std::numbers::pi_v<float>;
} // namespace

TTextSprite::TTextSprite(uint32_t width, uint32_t height, int32_t depth)
    : TSprite(depth), m_width(width), m_height(height),
      m_graphic(TTextGraphic::Create(str(), static_cast<int32_t>(width), static_cast<int32_t>(height), 0,
                                     str(), kDefaultSize, kDefaultColour))
{
}

// Defined here because the header only forward-declares TTextGraphic, and the unique_ptr needs the
// complete type to delete it.
TTextSprite::~TTextSprite() = default;

void TTextSprite::Draw(const TDrawSpec& parentSpec, int32_t levels)
{
    if (!IsVisible())
        return;
    const TDrawSpec combined = CombineSpec(parentSpec);
    const auto over = DrawChildrenUnder(combined, levels);
    DrawSelf(combined);

    // The first row gives both angle and scale: (0, 2) means 90 degrees at scale 2.
    const TVec3& xAxis = combined.transform.row[0];
    const TVec3& translation = combined.transform.row[2];
    const float degrees = std::atan2(xAxis.y, xAxis.x) * kRadiansToDegrees;
    // Set on every draw; the graphic lays out again only when the angle or the pivot changed.
    m_graphic->SetRotation(degrees, static_cast<int32_t>(m_anchor.x), static_cast<int32_t>(m_anchor.y));
    const float scale = TVec2(xAxis.x, xAxis.y).Length();
    // A centred 200 x 40 box has its anchor at (100, 20), so a sprite at (300, 200) passes (200,
    // 180).
    const TVec2 position(translation.x - m_anchor.x, translation.y - m_anchor.y);
    m_graphic->Draw(position, static_cast<int32_t>(m_height), scale, combined.alpha, nullptr);

    DrawChildrenFrom(over, combined, levels);
}

bool TTextSprite::HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t, int32_t levels)
{
    if (!IsVisible())
        return false;
    TRect bounds;
    GetBounds(bounds, parentSpec, levels);
    return bounds.Contains(point);
}

void TTextSprite::SetText(const str& text)
{
    m_graphic->SetText(text);
}

void TTextSprite::SetColor(const TColor& colour)
{
    m_graphic->SetColor(colour);
}

void TTextSprite::SetFont(const str& font)
{
    m_graphic->SetFont(font);
}

void TTextSprite::SetSize(int32_t size)
{
    m_graphic->SetSize(size);
}

void TTextSprite::SetFlags(int32_t flags)
{
    m_flags = flags;
    m_graphic->SetFlags(flags);
    // The centre bit wins when the right bit is set too, and likewise middle over bottom below.
    // Halves are whole pixels: a width of 101 gives 50.
    const uint32_t x = (flags & TTextGraphic::kFlagCentre)  ? m_width / 2
                       : (flags & TTextGraphic::kFlagRight) ? m_width
                                                            : 0;
    const uint32_t y = (flags & TTextGraphic::kFlagMiddle)   ? m_height / 2
                       : (flags & TTextGraphic::kFlagBottom) ? m_height
                                                             : 0;
    m_anchor = TVec2(static_cast<float>(x), static_cast<float>(y));
}

std::shared_ptr<TTextSprite> CreateTextSprite(uint32_t width, uint32_t height, int32_t flags, const str& font,
                                              int32_t size, const TColor& colour, int32_t depth)
{
    auto sprite = std::make_shared<TTextSprite>(width, height, depth);
    sprite->SetColor(colour);
    // The constructor already made the graphic with flags 0 and an empty font name, so those
    // values need no call.
    if (flags != 0)
        sprite->SetFlags(flags);
    if (!font.IsEmpty())
        sprite->SetFont(font);
    sprite->SetSize(size);
    return sprite;
}

} // namespace KW50
