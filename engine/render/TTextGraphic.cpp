/*
 * Turns marked-up text into lines of runs and draws them as vector glyphs through one shared
 * rasterizer. Text, font, size, flags, bounds, colour and rotation setters end in Layout, which
 * rebuilds the lines, the total height and the vertical anchor that measuring, link lookup, paging
 * and drawing then read. Draw walks the lines from the scroll position, DrawLine places each run,
 * and DrawRunGlyphs and DrawBar hand shapes to the rasterizer. A drawing without a target texture
 * is also recorded as quads, and the next Draw replays them when its key is equal and no layout
 * came between.
 */
#include "engine/render/TTextGraphic.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/TFontCache.h"
#include "engine/render/TMarkupState.h"
#include "engine/render/TMiniVecFont.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextLayout.h"
#include "engine/render/TTextLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace KW50
{

namespace
{
// A rotation this close to none counts as none.
constexpr float kRotationEpsilon = 0.0001f;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
// Bold text is stroked in its own colour, this share of the font size wide.
constexpr float kBoldStrokeShare = 0.0125f;
// The caret: 3 quarter pixels wide, reaching half a font unit beyond the ascent and the descent.
constexpr float kCaretWidth = 3.0f;
constexpr float kCaretOverhang = 0.5f;
// The underline: from 8 to 11 quarter pixels below the baseline.
constexpr float kUnderlineTop = 8.0f;
constexpr float kUnderlineThickness = 3.0f;
// Wide tracking puts a gap of 4 quarter pixels per outline pixel on either side of each glyph.
constexpr float kTrackGapPerOutline = 4.0f;
// Divides the ascent or descent to give the room left where upright and italic runs meet.
constexpr float kItalicSlant = 3.0f;
// Converts between quarter pixels, used for the pen, the bars and the baselines, and the whole
// pixels of run origins and box coordinates.
constexpr float kGraphicQuarters = TTextLayout::kQuarters;

// A filled square of one font unit, drawn in the text colour; bars are this square scaled.
constexpr uint8_t kUnit = 128; // one font unit in the program's stored integers
constexpr uint8_t kBarProgram[] = {
    1, 2,     1,           // a style group filled with the text colour
    4, 0,     0, 0,     0, // move to (0, 0)
    5, kUnit, 0, 0,     0, // line to (1, 0)
    5, kUnit, 0, kUnit, 0, // line to (1, 1)
    5, 0,     0, kUnit, 0, // line to (0, 1)
    5, 0,     0, 0,     0, // back to (0, 0)
    8,                     // rasterize
};

// Turns a vector about the origin. With y pointing down a positive angle turns clockwise: at 90
// degrees (1, 0) becomes (0, 1).
TVec2 Rotate(const TVec2& v, float cosine, float sine)
{
    return TVec2(v.x * cosine - v.y * sine, v.x * sine + v.y * cosine);
}
} // namespace

// What every line of one Draw call shares.
struct TTextGraphic::TDrawContext
{
    TMwMiniVecDraw* rasterizer = nullptr;
    // Empty when the drawing goes to the current output instead of a texture; only then do
    // viewport offsets, the hosted scale and the recording apply.
    std::shared_ptr<TTexture> target;
    TVec2 position;
    // The caller's scale, and the scale glyphs are drawn with (times the hosted viewport's scale).
    float scale = 1.0f;
    float drawScale = 1.0f;
    // The hosted viewport's scale: stroke widths and run origins are multiplied by it.
    float viewportScale = 1.0f;
    // Kept apart from viewportScale because a hosted scale of 1 still rounds run origins to whole
    // pixels.
    bool scaleOrigins = false;
    float opacity = 1.0f;
};

// Everything besides the layout that decides the quads of a drawing on the screen.
struct TTextGraphic::TDrawnQuads
{
    // Text, font, colour, bounds and rotation are absent because changing them runs Layout, which
    // clears valid. Scroll, line spacing and the hovered link change without a layout, so they
    // must be compared here.
    struct TKey
    {
        TVec2 position;
        float scale = 0.0f;
        float drawScale = 0.0f;
        float viewportScale = 0.0f;
        bool scaleOrigins = false;
        float opacity = 0.0f;
        int32_t clipHeight = 0;
        float scroll = 0.0f;
        int32_t lineSpacing = 0;
        str hoveredLink;
        float offsetX1 = 0.0f;
        float offsetX2 = 0.0f;
        float offsetY = 0.0f;
        int32_t batchVertices = 0;
        uint64_t outputGeneration = 0;

        // Floats are compared exactly: the smallest change of position or scale means a fresh
        // drawing. A field added to the key must be added here too, or stale quads would be
        // replayed.
        bool operator==(const TKey& other) const
        {
            return position.x == other.position.x && position.y == other.position.y && scale == other.scale &&
                   drawScale == other.drawScale && viewportScale == other.viewportScale &&
                   scaleOrigins == other.scaleOrigins && opacity == other.opacity &&
                   clipHeight == other.clipHeight && scroll == other.scroll && lineSpacing == other.lineSpacing &&
                   hoveredLink == other.hoveredLink && offsetX1 == other.offsetX1 &&
                   offsetX2 == other.offsetX2 && offsetY == other.offsetY && batchVertices == other.batchVertices &&
                   outputGeneration == other.outputGeneration;
        }
    };

    TKey key;
    // False from the start of a recording until StopRecording succeeds, and after every layout.
    bool valid = false;
    std::vector<TVertexScreen> quads;
};

std::unique_ptr<TTextGraphic> TTextGraphic::Create(const str& text, int32_t width, int32_t height,
                                                   int32_t flags, const str& font, int32_t size,
                                                   const TColor& colour)
{
    return std::make_unique<TTextGraphic>(text, width, height, flags, font, size, colour);
}

// Lays the text out at once, so measuring and link lookup work before the first Draw.
TTextGraphic::TTextGraphic(const str& text, int32_t width, int32_t height, int32_t flags, const str& font,
                           int32_t size, const TColor& colour)
    : m_text(text), m_state(std::make_unique<TMarkupState>()), m_width(width), m_height(height),
      m_fontName(font.IsEmpty() ? str(kDefaultFontName) : font), m_size(size), m_colour(colour),
      m_flags(flags)
{
    TTextLayout::DecodeText(m_text, m_chars);
    Layout();
}

// Defined here, where TDrawnQuads is a complete type, because the owning pointer m_drawn needs
// that to delete it.
TTextGraphic::~TTextGraphic() = default;

// Setting the same text again costs nothing and keeps the recorded quads. The characters must be
// decoded before Layout, since the runs hold indices into m_chars.
void TTextGraphic::SetText(const str& text)
{
    if (text == m_text)
        return;
    m_text = text;
    TTextLayout::DecodeText(m_text, m_chars);
    Layout();
}

void TTextGraphic::SetFont(const str& font)
{
    // The empty name is replaced before the comparison, so choosing the default font twice does
    // not lay out again.
    const str name = font.IsEmpty() ? str(kDefaultFontName) : font;
    if (name == m_fontName)
        return;
    m_fontName = name;
    Layout();
}

void TTextGraphic::SetSize(int32_t size)
{
    if (size == m_size)
        return;
    m_size = size;
    Layout();
}

void TTextGraphic::SetFlags(int32_t flags)
{
    if (flags == m_flags)
        return;
    m_flags = flags;
    Layout();
}

void TTextGraphic::SetBounds(int32_t width, int32_t height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    Layout();
}

// Needs a layout because each run carries its own colour, derived from the markup state that
// Layout resets with m_colour.
void TTextGraphic::SetColor(const TColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    Layout();
}

// The line layout does not depend on the rotation; Layout is called here because it drops the
// quads recorded at the old angle.
void TTextGraphic::SetRotation(float degrees, int32_t pivotX, int32_t pivotY)
{
    float cosine = std::cos(degrees * kDegreesToRadians);
    float sine = std::sin(degrees * kDegreesToRadians);
    // Snapping to exactly 1 and 0 lets DrawLine test the sine against zero. For example, 0.005
    // degrees has a sine of about 0.00009 and counts as none, while 0.01 degrees, about 0.00017,
    // still turns the text.
    if (std::fabs(cosine - 1.0f) <= kRotationEpsilon && std::fabs(sine) <= kRotationEpsilon)
    {
        cosine = 1.0f;
        sine = 0.0f;
    }
    if (cosine == m_rotationCos && sine == m_rotationSin && pivotX == m_pivotX && pivotY == m_pivotY)
        return;
    m_rotationCos = cosine;
    m_rotationSin = sine;
    m_pivotX = pivotX;
    m_pivotY = pivotY;
    Layout();
}

void TTextGraphic::SetReplaceMode()
{
    m_replace = true;
    m_accumulate = false;
}

void TTextGraphic::Layout()
{
    if (m_drawn)
        m_drawn->valid = false;
    // The markup state outlives a layout, so it must go back to the base font, size and colour or
    // markup from the previous run would carry over.
    m_state->Reset(m_fontName, m_size, m_colour);
    TTextLayout layout(m_chars, m_text, m_width, m_flags, *m_state);
    layout.Run(m_lines, m_totalHeight);
    // The anchor is a box coordinate that scaling leaves alone; the offset is multiplied by the
    // scale, so scaled text stays centred or bottom-aligned. Text 41 high in a box of 100 gets
    // anchor 50 and offset -20: at scale 2 it spans 50 - 40 = 10 to 10 + 82 = 92. The middle flag
    // wins over the bottom flag.
    m_anchorY = 0;
    m_offsetY = 0.0f;
    if (m_flags & kFlagMiddle)
    {
        m_anchorY = m_height / 2;
        m_offsetY = static_cast<float>(-(m_totalHeight / 2));
    }
    else if (m_flags & kFlagBottom)
    {
        m_anchorY = m_height;
        m_offsetY = static_cast<float>(-m_totalHeight);
    }
}

int32_t TTextGraphic::FirstDrawnLine() const
{
    // The owner writes the scroll; a negative or oversized one must not index outside the lines.
    if (!(m_scroll > 0.0f))
        return 0;
    const float last = static_cast<float>(m_lines.size());
    return m_scroll >= last ? static_cast<int32_t>(m_lines.size()) : static_cast<int32_t>(m_scroll);
}

// The rectangle is relative to the text box, without the draw position or rotation. Top and bottom
// span the whole text whatever the scroll, while left and right skip the lines scrolled off the
// top.
void TTextGraphic::MeasureText(TRect& out, float scale) const
{
    out.top = static_cast<int32_t>(scale * m_offsetY) + m_anchorY;
    out.bottom =
        static_cast<int32_t>(scale * static_cast<float>(m_totalHeight) + static_cast<float>(out.top));
    int32_t left = INT_MAX;
    int32_t right = 0;
    for (size_t i = static_cast<size_t>(FirstDrawnLine()); i < m_lines.size(); ++i)
    {
        const TTextLine& line = *m_lines[i];
        // Asking an empty run list for its front or back would be undefined. When no line has
        // runs, left stays at INT_MAX and is reported as 0.
        if (line.runs.empty())
            continue;
        const float origin = static_cast<float>(line.anchorX) + scale * line.offsetX;
        left = std::min(left,
                        static_cast<int32_t>(scale * static_cast<float>(line.runs.front().startX) + origin));
        right =
            std::max(right, static_cast<int32_t>(scale * static_cast<float>(line.runs.back().endX) + origin));
    }
    out.left = left == INT_MAX ? 0 : left;
    out.right = right;
}

str TTextGraphic::GetLinkAtPoint(const TPoint& point) const
{
    const auto px = static_cast<float>(point.x);
    const auto py = static_cast<float>(point.y);
    float y = static_cast<float>(m_anchorY) + m_offsetY;
    for (size_t i = static_cast<size_t>(FirstDrawnLine()); i < m_lines.size(); ++i)
    {
        const TTextLine& line = *m_lines[i];
        // The spacing above a line belongs to it.
        if (y - static_cast<float>(m_lineSpacing) <= py && py < y + static_cast<float>(line.height))
        {
            const float origin = static_cast<float>(line.anchorX) + line.offsetX;
            for (const TTextRun& run : line.runs)
            {
                // The right edge is excluded, so a point where two runs meet belongs to the right
                // one.
                if (origin + static_cast<float>(run.startX) <= px &&
                    px < origin + static_cast<float>(run.endX))
                    return run.linkId;
            }
            return str();
        }
        y += static_cast<float>(m_lineSpacing + line.height);
    }
    return str();
}

// A null point means that nothing is hovered. True tells the caller that the link changed; the new
// colour needs no layout, because DrawLine picks it per run and every run with the same link id
// lights up together.
bool TTextGraphic::UpdateHoverLink(const TPoint* point)
{
    str link = point ? GetLinkAtPoint(*point) : str();
    if (link == m_hoveredLink)
        return false;
    m_hoveredLink = link;
    return true;
}

// Adds up lines from the end until they overflow the box, and answers the first line from which
// the rest still fits. Five lines of 20 without spacing in a box of 50 give sums of 20, 40 and 60,
// so the answer is 3. It is 0 when everything fits, and the line count when even the last line is
// too tall.
int32_t TTextGraphic::GetLastPageStart(float scale) const
{
    float sum = 0.0f;
    for (auto i = static_cast<int32_t>(m_lines.size()) - 1; i >= 0; --i)
    {
        sum += scale * static_cast<float>(m_lines[static_cast<size_t>(i)]->height + m_lineSpacing);
        if (sum > static_cast<float>(m_height))
            return i + 1;
    }
    return 0;
}

// With allowDefault, a character that only the default font file holds counts as present too.
bool TTextGraphic::HasGlyph(uint32_t code, bool allowDefault) const
{
    if (GetFont(m_fontName)->HasGlyph(code))
        return true;
    return allowDefault && GetFont(TFontCache::kDefaultFontFile)->HasGlyph(code);
}

void TTextGraphic::Draw(const TVec2& position, int32_t clipHeight, float scale, float opacity,
                        const std::shared_ptr<TTexture>& target)
{
    // A scale of 0 draws nothing either, and would divide by zero below.
    if (!(scale > 0.0f))
        return;
    TDrawContext context;
    context.target = target;
    context.position = position;
    context.scale = scale;
    context.drawScale = scale;
    context.opacity = opacity;
    // A texture target takes the position and scale as given. Otherwise the position moves by the
    // viewport's corner and, outside a render target, by the centring offset, and a hosted
    // viewport may add its own scale.
    if (!target)
    {
        if (TRenderer* renderer = TRenderer::GetExisting())
        {
            const TRect& viewport = renderer->GetViewport();
            context.position += TVec2(static_cast<float>(viewport.left), static_cast<float>(viewport.top));
            TPlatform* platform = TPlatform::Get();
            if (renderer->IsNotInRenderTarget() && platform && platform->GetData())
            {
                int32_t x = 0, y = 0;
                platform->GetData()->GetCentringOffset(&x, &y);
                context.position += TVec2(static_cast<float>(x), static_cast<float>(y));
            }
        }
        float viewportScale = 1.0f;
        TPlatform* platform = TPlatform::Get();
        if (platform && platform->GetData() && platform->GetData()->GetViewportScale(viewportScale))
        {
            context.viewportScale = viewportScale;
            context.drawScale *= viewportScale;
            context.scaleOrigins = true;
        }
    }

    // The rasterizer is shared, so mode and rotation are set on every call and not assumed from an
    // earlier drawing.
    context.rasterizer = TMwMiniVecDraw::GetInstance();
    TMwMiniVecDraw& rasterizer = *context.rasterizer;
    rasterizer.SetCompositeMode(m_replace      ? TMwMiniVecDraw::kCompositeReplace
                                : m_accumulate ? TMwMiniVecDraw::kCompositeAccumulate
                                               : TMwMiniVecDraw::kCompositeBlend);
    rasterizer.SetRotation(m_rotationCos, m_rotationSin);

    TDrawnQuads::TKey key;
    if (!target)
    {
        key.position = context.position;
        key.scale = scale;
        key.drawScale = context.drawScale;
        key.viewportScale = context.viewportScale;
        key.scaleOrigins = context.scaleOrigins;
        key.opacity = opacity;
        key.clipHeight = clipHeight;
        key.scroll = m_scroll;
        key.lineSpacing = m_lineSpacing;
        key.hoveredLink = m_hoveredLink;
        key.offsetX1 = rasterizer.GetOffsetX1();
        key.offsetX2 = rasterizer.GetOffsetX2();
        key.offsetY = rasterizer.GetOffsetY();
        key.batchVertices = rasterizer.GetBatchVertexCount();
        key.outputGeneration = TMwMiniVecDraw::GetOutputGeneration();
        // Replay may refuse the quads, in which case the text is drawn and recorded afresh.
        if (m_drawn && m_drawn->valid && m_drawn->key == key && rasterizer.Replay(m_drawn->quads))
        {
            rasterizer.Flush();
            return;
        }
        if (!m_drawn)
            m_drawn = std::make_unique<TDrawnQuads>();
        // The old quads are about to be overwritten, so they must not count as valid if the
        // recording fails.
        m_drawn->valid = false;
        rasterizer.StartRecording(m_drawn->quads);
    }

    const int32_t firstLine = FirstDrawnLine();
    // Line positions are kept unscaled and multiplied by the scale later, so the anchor is divided
    // by it first. Anchor 50, offset -20 and scale 2 give 25 - 20 = 5, drawn at 10, the top that
    // MeasureText reports.
    float y = static_cast<float>(m_anchorY) / scale + m_offsetY;
    // The fraction of a scrolled line moves the text up by that share of the font size, not of the
    // line height: size 20 at scroll 2.25 and scale 1 moves it 5 pixels. The key took the position
    // before this shift and holds the scroll separately.
    context.position.y -= static_cast<float>(m_size) * (m_scroll - static_cast<float>(firstLine)) * scale;
    // Read unsigned: a negative clip height never clips.
    const auto clipLimit = static_cast<float>(static_cast<uint32_t>(clipHeight));
    for (size_t i = static_cast<size_t>(firstLine); i < m_lines.size(); ++i)
    {
        const TTextLine& line = *m_lines[i];
        // A line is drawn whole or left out, judged by its top plus the font size within the text
        // box. With size 20, scale 1 and a clip height of 50, a line at 20 ends at 40 and is
        // drawn; one at 40 ends at 60 and is not.
        const float bottom = scale * (y + static_cast<float>(m_size));
        if (bottom >= 0.0f && bottom <= clipLimit)
            DrawLine(line, y, context);
        y += static_cast<float>(m_lineSpacing + line.height);
    }
    if (!target && rasterizer.StopRecording())
    {
        m_drawn->key = key;
        m_drawn->valid = true;
    }
    rasterizer.Flush();
}

// The runs of a line share one pen, measured in quarter pixels from the line's origin and carried
// from run to run. The origin is worked out again for each run because tracking can lower its
// baseline.
void TTextGraphic::DrawLine(const TTextLine& line, float y, const TDrawContext& context) const
{
    TMwMiniVecDraw& rasterizer = *context.rasterizer;
    float pen = 0.0f;
    bool previousItalic = false;
    for (const TTextRun& run : line.runs)
    {
        const TMiniVecFont* font = run.font;
        if (!font)
            continue;
        // Lowers a tracked run by the line's extra outline room: an outlineExtra of 2 moves it
        // down 2 pixels at scale 1.
        const float tracked = run.track ? kGraphicQuarters * line.outlineExtra : 0.0f;
        TVec2 origin(static_cast<float>(line.anchorX) + context.scale * line.offsetX,
                     ((static_cast<float>(line.baseline) + tracked) / kGraphicQuarters + y) * context.scale);
        // Only the run's origin is turned about the pivot here; the steps along the baseline are
        // turned in DrawRunGlyphs. The pivot is a box coordinate, so this must come before the
        // draw position is added.
        if (m_rotationSin != 0.0f)
        {
            const TVec2 pivot(static_cast<float>(m_pivotX), static_cast<float>(m_pivotY));
            origin = pivot + Rotate(origin - pivot, m_rotationCos, m_rotationSin);
        }
        origin += context.position;
        if (context.scaleOrigins)
        {
            origin = TVec2(std::round(origin.x * context.viewportScale),
                           std::round(origin.y * context.viewportScale));
        }

        // The same room for a change of slant as the layout made.
        const float unitScale = run.scale * context.drawScale;
        // Entering italic adds a third of the descent, leaving it a third of the ascent. At 40
        // quarter pixels per font unit, a descent of 0.3 adds 40 / 3 * 0.3 = 4, one pixel.
        if (static_cast<bool>(run.italic) != previousItalic)
            pen += unitScale / kItalicSlant * (run.italic ? font->GetDescent() : font->GetAscent());
        previousItalic = run.italic;

        // Without the test for an empty name, runs that have no link would match when nothing is
        // hovered.
        const bool hovered = m_hoveredLink.IsNotEmpty() && m_hoveredLink == run.linkId;
        const TColor& body = hovered ? run.linkColour : run.colour;
        const float boldWidth =
            run.bold ? static_cast<float>(run.size) * context.drawScale * kBoldStrokeShare : 0.0f;

        rasterizer.Begin(origin.x, origin.y, context.target);
        if (run.outlineSize != 0.0f)
        {
            // The outline pass: strokes in the outline colour under invisible bodies, so that the
            // outline shows only outside the glyphs.
            rasterizer.DefineStyle(TMwMiniVecDraw::kStyleFirstStroke, run.outlineColour, context.opacity);
            rasterizer.DefineStyle(TMwMiniVecDraw::kStyleText, body, 0.0f);
            // The returned pen is dropped so that the body pass starts at the same place. The bold
            // width is added because the body's own bold stroke would otherwise cover that much of
            // the outline.
            DrawRunGlyphs(run, context, pen, run.outlineSize * context.viewportScale + boldWidth);
        }
        // Both styles are set again after the outline pass, which left the body invisible. The
        // bars below also rely on this text style for their colour.
        rasterizer.DefineStyle(TMwMiniVecDraw::kStyleFirstStroke, body, context.opacity);
        rasterizer.DefineStyle(TMwMiniVecDraw::kStyleText, body, context.opacity);
        const float runStart = pen;
        pen = DrawRunGlyphs(run, context, pen, boldWidth);
        // Taken before the tab moves the pen, so the underline ends with the glyphs and does not
        // stretch across the gap.
        const float glyphsEnd = pen;

        // A tab sets the pen to a distance from the line's origin instead of adding to it; 0 means
        // that the run has no tab.
        if (run.tabX != 0)
            pen = static_cast<float>(run.tabX) * context.drawScale;
        if (run.caret)
        {
            // The baseline is 0 and y grows downwards, so the top is negative. Ascent 1 and
            // descent 0.25 at 40 quarter pixels per unit give -60 to 30, a caret 90 high. Its
            // width does not grow with the scale.
            const float top = -(font->GetAscent() + kCaretOverhang) * unitScale;
            const float bottom = (font->GetDescent() + kCaretOverhang) * unitScale;
            DrawBar(context, pen, top, kCaretWidth, bottom - top);
        }
        if (run.underline && glyphsEnd > runStart)
            DrawBar(context, runStart, kUnderlineTop, glyphsEnd - runStart, kUnderlineThickness);
    }
}

// Draws one pass of a run and returns the pen after its last glyph. The run must have a font;
// DrawLine skips those without one.
float TTextGraphic::DrawRunGlyphs(const TTextRun& run, const TDrawContext& context, float pen,
                                  float strokeWidth) const
{
    TMwMiniVecDraw& rasterizer = *context.rasterizer;
    const TMiniVecFont& font = *run.font;
    rasterizer.SetStrokeWidths(strokeWidth, 0.0f);
    rasterizer.SetItalic(run.italic != 0);
    const float unitScale = run.scale * context.drawScale;
    // The rasterizer scales font units into pixels; the pen is in quarter pixels.
    const float pixelScale = unitScale / kGraphicQuarters;
    const float gap = run.track ? kTrackGapPerOutline * run.outlineSize * context.drawScale : 0.0f;
    const auto count = static_cast<int32_t>(m_chars.size());
    // The run's last index is inclusive, so it is limited to the last decoded character.
    const int32_t last = std::min(run.last, count - 1);
    for (int32_t i = run.first; i <= last; ++i)
    {
        uint32_t code = m_chars[static_cast<size_t>(i)];
        // An escape makes the next character literal, and both are consumed in one step. An escape
        // at the very end of the text has nothing to protect and is looked up as a glyph itself.
        if (code == TTextLayout::kEscape && i + 1 < count)
            code = m_chars[static_cast<size_t>(++i)];
        const int32_t glyph = font.FindGlyph(code);
        // A character the font lacks takes no room, not even the tracking gap.
        if (glyph < 0)
            continue;
        pen += gap;
        rasterizer.SetScale(pixelScale, pixelScale * font.GetHeightFactor(glyph));
        const TMwMiniVecShape shape = font.GetShape(glyph);
        // The pen's distance is projected onto the turned baseline: 100 at 90 degrees lands at (0,
        // 100). Only the drawn place is rounded, so errors do not add up along the run. A glyph
        // that cannot be drawn is reported but still advances the pen, which keeps the following
        // ones in place.
        if (shape.IsEmpty() ||
            !rasterizer.DrawShape(shape, static_cast<int32_t>(std::lround(pen * m_rotationCos)),
                                  static_cast<int32_t>(std::lround(pen * m_rotationSin))))
            font.ReportDamagedGlyph(glyph);
        pen += font.GetAdvance(glyph) * unitScale + gap;
    }
    return pen;
}

// Takes its measures in quarter pixels, along and below the baseline from the origin given to the
// rasterizer's last Begin.
void TTextGraphic::DrawBar(const TDrawContext& context, float alongX, float downY, float length,
                           float thickness) const
{
    TMwMiniVecDraw& rasterizer = *context.rasterizer;
    // The glyphs before may have left a bold stroke or a slant set, which would thicken or tilt
    // the bar.
    rasterizer.SetStrokeWidths(0.0f, 0.0f);
    rasterizer.SetItalic(false);
    // The shape is one font unit square, so the scale is the bar's size in pixels: a thickness of
    // 3 quarter pixels becomes 0.75.
    rasterizer.SetScale(length / kGraphicQuarters, thickness / kGraphicQuarters);
    const TVec2 corner = Rotate(TVec2(alongX, downY), m_rotationCos, m_rotationSin);
    static const TMwMiniVecShape kBar{kBarProgram, sizeof(kBarProgram)};
    rasterizer.DrawShape(kBar, static_cast<int32_t>(std::lround(corner.x)),
                         static_cast<int32_t>(std::lround(corner.y)));
}

} // namespace KW50
