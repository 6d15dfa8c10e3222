#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "engine/render/TSprite.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TTextGraphic;
struct TColor;

// A sprite that shows markup text, so that the text moves, turns, scales and fades with the sprite it
// hangs under (floating labels over units). It may carry an image too, drawn under the text. The text
// box's anchor (a corner, an edge's middle or the centre, chosen by the flags) sits on the sprite's
// position. Main thread only.
class TTextSprite : public TSprite
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TTextSprite::ClassId); }

    // An empty text in the built-in font, size 10, opaque black, in a box of the size.
    TTextSprite(uint32_t width, uint32_t height, int32_t depth);
    ~TTextSprite() override;

    const char* GetClassName() const override { return "TTextSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TSprite::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // Children of negative depth, the image, the text (turned about its anchor by the combined
    // transform's rotation, scaled by its first row's length, faded by the combined alpha, lines below the
    // box height left out), then the other children.
    void Draw(const TDrawSpec& parentSpec, int32_t levels) override;
    // True when a visible text sprite's bounds hold the point; the text itself does not count and the
    // alpha threshold is not used.
    bool HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold,
                 int32_t levels) override;

    // Each lays the text out again when it changes something.
    void SetText(const str& text);
    void SetColor(const TColor& colour);
    void SetFont(const str& font);
    void SetSize(int32_t size);
    // The layout flags of TTextGraphic; the horizontal and vertical alignment bits also move the anchor.
    void SetFlags(int32_t flags);

    int32_t GetFlags() const { return m_flags; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    // The point of the text box that sits on the sprite's position.
    const TVec2& GetAnchor() const { return m_anchor; }
    // The laid-out text, for measuring it.
    const TTextGraphic& GetGraphic() const { return *m_graphic; }

private:
    uint32_t m_width;
    uint32_t m_height;
    int32_t m_flags = 0;
    TVec2 m_anchor;
    std::unique_ptr<TTextGraphic> m_graphic;
};

// A new text sprite with the colour, the flags (when not 0), the font (when named) and the size; the
// caller sets the text and attaches it to a parent.
std::shared_ptr<TTextSprite> CreateTextSprite(uint32_t width, uint32_t height, int32_t flags, const str& font,
                                              int32_t size, const TColor& colour, int32_t depth);

} // namespace KW50
