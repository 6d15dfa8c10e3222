#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TMarkupState;
class TTexture;
struct TPoint;
struct TRect;
struct TTextLine;
struct TTextRun;
struct TVec2;

// A text with a small HTML-like markup (fonts, sizes, colours, bold, italic, underline, outlines,
// alignment, links, tab stops, a caret, breaks), laid out into lines of styled runs within a box and
// drawn with the vector fonts. Every setter that changes the outcome lays the whole text out again at
// once; drawing, measuring and hit testing only read the stored layout. Main thread only.
class TTextGraphic
{
public:
    // Layout flags.
    static constexpr int32_t kFlagCentre = 1;
    static constexpr int32_t kFlagRight = 2;
    static constexpr int32_t kFlagMiddle = 4;
    static constexpr int32_t kFlagBottom = 8;
    static constexpr int32_t kFlagNoWrap = 16;
    // The font name that stands for the built-in font.
    static constexpr const char* kDefaultFontName = "__DEFAULT";

    static std::unique_ptr<TTextGraphic> Create(const str& text, int32_t width, int32_t height, int32_t flags,
                                                const str& font, int32_t size, const TColor& colour);
    // An empty font name means the built-in font.
    TTextGraphic(const str& text, int32_t width, int32_t height, int32_t flags, const str& font, int32_t size,
                 const TColor& colour);
    TTextGraphic(const TTextGraphic&) = delete;
    TTextGraphic& operator=(const TTextGraphic&) = delete;
    virtual ~TTextGraphic();

    // Draws the laid-out text with its top-left box corner at the position: lines whose scaled bottom
    // falls outside 0 to clipHeight (read unsigned, so a negative value never clips) are skipped; the
    // opacity multiplies every alpha. An empty target draws on the screen, otherwise into the texture's
    // pixels.
    virtual void Draw(const TVec2& position, int32_t clipHeight, float scale, float opacity,
                      const std::shared_ptr<TTexture>& target);

    // --- setters that lay the text out again when they change something ---
    void SetText(const str& text);
    void SetFont(const str& font);
    void SetSize(int32_t size);
    void SetFlags(int32_t flags);
    void SetBounds(int32_t width, int32_t height);
    void SetColor(const TColor& colour);
    // Turns the drawn text by the angle about the pivot.
    void SetRotation(float degrees, int32_t pivotX, int32_t pivotY);

    // --- settings that only drawing reads ---
    // Extra pixels between stacked lines.
    void SetLineSpacing(int32_t spacing) { m_lineSpacing = spacing; }
    int32_t GetLineSpacing() const { return m_lineSpacing; }
    // Glyph pixels drawn into a texture replace the texture's pixels instead of blending.
    void SetReplaceMode();
    // The index of the first line drawn; its fraction moves the text up by that part of a base-font line.
    void SetScroll(float scroll) { m_scroll = scroll; }
    float GetScroll() const { return m_scroll; }

    // --- reading the layout ---
    // The box that the drawn text covers at the scale: from the first drawn line's runs across, from the
    // vertical anchor down by the total height.
    void MeasureText(TRect& out, float scale) const;
    // The id of the link under the point (unscaled text coordinates), empty when none.
    str GetLinkAtPoint(const TPoint& point) const;
    // The link under the point (none when no point is given) becomes the hovered one, drawn in its link
    // colour; true when that changed.
    bool UpdateHoverLink(const TPoint* point);
    const str& GetHoveredLink() const { return m_hoveredLink; }
    int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
    const std::vector<std::shared_ptr<TTextLine>>& GetLines() const { return m_lines; }
    // The first line of the last page: the index after the last line (from the end backwards) that no
    // longer fits in the box height at the scale; 0 when all lines fit.
    int32_t GetLastPageStart(float scale) const;
    // True when the graphic's font has the character, or (allowDefault) "fonts/default.mvec" has it.
    bool HasGlyph(uint32_t code, bool allowDefault) const;

    const str& GetText() const { return m_text; }
    // The base font name as stored ("__DEFAULT" when none was given).
    const str& GetFontName() const { return m_fontName; }
    int32_t GetSize() const { return m_size; }
    const TColor& GetColor() const { return m_colour; }
    int32_t GetFlags() const { return m_flags; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // The sum of the line heights (line spacing not included).
    int32_t GetTotalHeight() const { return m_totalHeight; }

private:
    void Layout();
    int32_t FirstDrawnLine() const;
    struct TDrawContext;
    struct TDrawnQuads;
    void DrawLine(const TTextLine& line, float y, const TDrawContext& context) const;
    // Draws a run's glyphs from the pen (quarter pixels along the line) and answers the pen after them.
    float DrawRunGlyphs(const TTextRun& run, const TDrawContext& context, float pen, float strokeWidth) const;
    // A filled bar in the text colour, its corner at (alongX, downY) quarter pixels from the run's origin.
    void DrawBar(const TDrawContext& context, float alongX, float downY, float length, float thickness) const;

    str m_text;
    std::unique_ptr<TMarkupState> m_state;
    int32_t m_anchorY = 0;
    int32_t m_totalHeight = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_rotationCos = 1.0f;
    float m_rotationSin = 0.0f;
    int32_t m_pivotX = 0;
    int32_t m_pivotY = 0;
    bool m_replace = false;
    bool m_accumulate = false;
    int32_t m_lineSpacing = 0;
    std::vector<std::shared_ptr<TTextLine>> m_lines;
    str m_fontName;
    int32_t m_size = 0;
    TColor m_colour;
    float m_scroll = 0.0f;
    float m_offsetY = 0.0f;
    str m_hoveredLink;
    int32_t m_flags = 0;
    // The text's characters, one code point per character index, decoded once per text.
    std::vector<uint32_t> m_chars;
    // The screen quads of the last drawing and what they were drawn for: a text drawn again in the same
    // place, size and look (as the heads-up display's texts are every frame) replays them instead of
    // turning every glyph into spans again. Forgotten whenever the layout changes.
    std::unique_ptr<TDrawnQuads> m_drawn;
};

} // namespace KW50
