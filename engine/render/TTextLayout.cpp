#include "engine/render/TTextLayout.h"

#include "engine/foundation/Log.h"
#include "engine/render/TFontCache.h"
#include "engine/render/TMiniVecFont.h"
#include "engine/render/TTextGraphic.h"

#include <algorithm>
#include <cmath>

namespace KW50
{

namespace
{
// Markup values are kept within these bounds: texts can come from players and mods, and a size in the
// millions would stall the rasterizer, a tab position beyond them overflow the quarter-pixel pen.
constexpr int32_t kMaxMarkupFontSize = 1024;
constexpr int32_t kMaxMarkupPixels = 16384;
constexpr float kMaxMarkupOutline = 64.0f;
// The outline width of an "outline" tag without "size".
constexpr float kDefaultOutlineSize = 2.0f;
// Wide tracking spaces letters apart by twice the outline: 8 quarter pixels per outline pixel.
constexpr float kTrackQuartersPerOutline = 8.0f;
// An italic run leans 1/3 of a unit per unit of height.
constexpr float kLayoutItalicSlant = 3.0f;
// Pens stay far inside the int range when they are turned into pixels.
constexpr float kMaxPen = 1.0e9f;
const char* const kTrackWide = "wide";
} // namespace

TTextLayout::TTextLayout(const std::vector<uint32_t>& chars, const str& text, int32_t width, int32_t flags,
                         TMarkupState& state)
    : m_chars(chars), m_text(text), m_width(width), m_flags(flags), m_state(state)
{
}

TTextLayout::~TTextLayout() = default;

void TTextLayout::DecodeText(const str& text, std::vector<uint32_t>& chars)
{
    chars.clear();
    chars.reserve(static_cast<size_t>(text.ByteLength()));
    for (const char* p = text.CStr(); *p;)
    {
        const int32_t step = Utf8ByteCount(p, 1);
        if (step <= 0)
            break;
        chars.push_back(DecodeUtf8(p));
        p += step;
    }
}

float TTextLayout::RunScale(const TMiniVecFont* font, int32_t size)
{
    // An empty font (a file that is no font) has no height; its runs take no room instead of dividing
    // by zero.
    const float height = font ? font->GetAscent() + font->GetDescent() : 0.0f;
    if (height <= 0.0f)
        return 0.0f;
    return TMiniVecFont::GetCellFill() * static_cast<float>(size) * kQuarters / height;
}

int32_t TTextLayout::PenToPixels(float pen)
{
    const float rounded = std::round(std::clamp(pen, -kMaxPen, kMaxPen));
    return static_cast<int32_t>(rounded) / static_cast<int32_t>(kQuarters);
}

void TTextLayout::Run(std::vector<std::shared_ptr<TTextLine>>& lines, int32_t& totalHeight)
{
    lines.clear();
    totalHeight = 0;
    m_defaultFont = GetFont(TFontCache::kDefaultFontFile);
    const auto count = static_cast<int32_t>(m_chars.size());
    for (int32_t position = 0; position < count;)
    {
        auto line = std::make_shared<TTextLine>();
        position = FillLine(*line, position);
        FinishLine(*line);
        totalHeight += line->height;
        lines.push_back(std::move(line));
    }
    m_line = nullptr;
}

int32_t TTextLayout::FillLine(TTextLine& line, int32_t start)
{
    m_line = &line;
    m_pen = 0.0f;
    m_carry = 0.0f;
    m_firstGlyph = true;
    m_firstShift = 0.0f;
    m_previousItalic = false;
    m_pad = 0;
    m_lineChars = 0;
    m_space.index = -1;
    m_hyphen.index = -1;
    m_nextUsesDefault = false;

    const auto count = static_cast<int32_t>(m_chars.size());
    const bool wrap = (m_flags & TTextGraphic::kFlagNoWrap) == 0;
    BeginRun(start);
    for (int32_t i = start;;)
    {
        if (i >= count)
        {
            EndRun(i - 1, false);
            return count;
        }
        uint32_t code = m_chars[static_cast<size_t>(i)];
        if (code == kTagOpen && m_tag.Read(m_chars, i))
        {
            const int32_t next = m_tag.GetEnd();
            if (ApplyTag(i))
                return next;
            BeginRun(next);
            i = next;
            continue;
        }

        int32_t step = 1;
        // An escaped character is an ordinary glyph: no tag, no line end, no break opportunity.
        const bool literal = code == kEscape && i + 1 < count;
        if (literal)
        {
            code = m_chars[static_cast<size_t>(i + 1)];
            step = 2;
        }
        if (!literal && code == kNewline)
        {
            EndRun(i - 1, false);
            return i + 1;
        }
        if (!m_runFont)
        {
            LogWrite(str::Format("ERROR: FONT missing in text when attempting to render string %s.",
                                 m_text.CStr()));
            i += step;
            continue;
        }
        if (!literal && code == kSoftHyphen && m_runFont->HasGlyph(kSoftHyphen))
        {
            EndRun(i - 1, false);
            RecordBreak(m_hyphen, i);
            BeginRun(i + 1);
            i += 1;
            continue;
        }
        int32_t glyph = -1;
        if (!SelectGlyph(code, glyph))
        {
            // The other font draws this character: a new run starts with it.
            EndRun(i - 1, false);
            BeginRun(i);
            continue;
        }
        if (!literal && code == kSpace)
        {
            RecordBreak(m_space, i);
            m_hyphen.index = -1;
        }
        const bool firstOfLine = m_lineChars == 0;
        ++m_lineChars;
        if (glyph >= 0)
        {
            const float penBefore = m_pen;
            PlaceGlyph(glyph);
            if (wrap && Overflows())
            {
                if (m_hyphen.index >= 0)
                    return BreakAt(m_hyphen, true);
                if (m_space.index >= 0)
                    return BreakAt(m_space, false);
                // A word longer than the box is cut before the character that does not fit; the line's
                // first character always stays, so that every line takes at least one.
                if (!firstOfLine)
                {
                    m_pen = penBefore;
                    EndRun(i - 1, false);
                    return i;
                }
            }
        }
        i += step;
    }
}

void TTextLayout::FinishLine(TTextLine& line)
{
    int32_t height = 0;
    int32_t baseline = 0;
    float outlineExtra = 0.0f;
    // Measured over the runs that stayed: runs laid out past a break were discarded with their heights.
    for (const TTextRun& run : line.runs)
    {
        height = std::max(height, run.size);
        baseline = std::max(baseline, run.ascent);
        if (run.track)
            outlineExtra = std::max(outlineExtra, run.outlineSize);
    }
    line.height = height + m_pad + static_cast<int32_t>(2.0f * outlineExtra);
    line.baseline = baseline;
    line.outlineExtra = outlineExtra;

    const int32_t lineWidth = PenToPixels(m_pen);
    int32_t alignment = m_rememberedAlignment;
    if (alignment == TMarkupState::kAlignByFlags)
    {
        if (m_flags & TTextGraphic::kFlagCentre)
            alignment = TMarkupState::kAlignCentre;
        else if (m_flags & TTextGraphic::kFlagRight)
            alignment = TMarkupState::kAlignRight;
        else
            alignment = TMarkupState::kAlignLeft;
    }
    line.anchorX = 0;
    line.offsetX = 0.0f;
    if (alignment == TMarkupState::kAlignCentre)
    {
        line.anchorX = m_width / 2;
        line.offsetX = static_cast<float>(-(lineWidth / 2));
    }
    else if (alignment == TMarkupState::kAlignRight)
    {
        line.anchorX = m_width - 1;
        line.offsetX = static_cast<float>(-lineWidth);
    }
    line.offsetX += m_firstShift / kQuarters + 0.5f;
    m_rememberedAlignment = m_state.GetAlignment();
}

void TTextLayout::BeginRun(int32_t first)
{
    const TMarkupState::TFontEntry& entry = m_state.GetFont();
    m_runFace = FaceFont(entry.face);
    m_runUsesDefault = m_nextUsesDefault && m_defaultFont;
    m_nextUsesDefault = false;
    m_runFont = m_runUsesDefault ? m_defaultFont : m_runFace;

    TTextRun run;
    run.font = m_runFont;
    run.size = entry.size;
    run.scale = RunScale(m_runFont, entry.size);
    if (m_state.italic != m_previousItalic && m_runFont)
    {
        // Room for the slant: an italic run leans over its left neighbour at the bottom, a roman run
        // under its italic neighbour at the top.
        m_pen +=
            run.scale / kLayoutItalicSlant * (m_state.italic ? m_runFont->GetDescent() : m_runFont->GetAscent());
    }
    m_previousItalic = m_state.italic;
    run.startX = PenToPixels(m_pen);
    if (m_runFont)
        run.ascent = static_cast<int32_t>((m_runFont->GetAscent() + m_runFont->GetMargin(true)) * run.scale);
    run.colour = entry.colour;
    run.bold = m_state.bold;
    run.italic = m_state.italic;
    run.underline = m_state.underline;
    run.first = first;
    run.last = TTextRun::kOpen;
    run.linkId = m_state.linkId;
    run.linkColour = m_state.linkColour;
    run.outlineSize = m_state.outlineSize;
    run.outlineColour = m_state.outlineColour;
    run.track = m_state.track;
    run.stackDepth = m_state.GetFontTop();
    m_line->runs.push_back(std::move(run));
}

void TTextLayout::EndRun(int32_t last, bool keepHeight)
{
    TTextRun& run = OpenRun();
    run.last = last;
    run.endX = PenToPixels(m_pen);
    if (last < run.first && !run.caret && !keepHeight)
    {
        run.size = 0;
        run.ascent = 0;
    }
    if (run.tabX != 0)
    {
        m_pen = static_cast<float>(run.tabX);
        m_carry = 0.0f;
    }
}

bool TTextLayout::ApplyTag(int32_t at)
{
    TTextRun& run = OpenRun();
    int32_t value = 0;
    switch (m_tag.GetKind())
    {
    case TMarkupTag::TKind::Cursor:
        run.caret = 1;
        EndRun(at - 1, false);
        return false;
    case TMarkupTag::TKind::Tab:
        if (m_tag.GetIntAttribute("pos", -kMaxMarkupPixels, kMaxMarkupPixels, value))
            run.tabX = value * static_cast<int32_t>(kQuarters);
        EndRun(at - 1, false);
        return false;
    case TMarkupTag::TKind::Break:
        if (m_tag.GetIntAttribute("pad", -kMaxMarkupPixels, kMaxMarkupPixels, value))
            m_pad += value;
        EndRun(at - 1, true);
        return true;
    case TMarkupTag::TKind::EndParagraph:
        EndRun(at - 1, true);
        return true;
    case TMarkupTag::TKind::Center:
    case TMarkupTag::TKind::Left:
    case TMarkupTag::TKind::Right:
        EndRun(at - 1, false);
        m_state.PushAlignment(m_tag.GetKind() == TMarkupTag::TKind::Center ? TMarkupState::kAlignCentre
                              : m_tag.GetKind() == TMarkupTag::TKind::Left ? TMarkupState::kAlignLeft
                                                                           : TMarkupState::kAlignRight);
        return true;
    case TMarkupTag::TKind::EndCenter:
    case TMarkupTag::TKind::EndLeft:
    case TMarkupTag::TKind::EndRight:
        EndRun(at - 1, false);
        m_state.PopAlignment();
        return true;
    default:
        EndRun(at - 1, false);
        ApplyStyleTag();
        return false;
    }
}

void TTextLayout::ApplyStyleTag()
{
    switch (m_tag.GetKind())
    {
    case TMarkupTag::TKind::Link:
    {
        str id;
        if (m_tag.GetAttribute("id", id))
            m_state.linkId = id;
        if (!m_tag.GetColourAttribute("color", false, m_state.linkColour))
            m_state.linkColour = m_state.GetFont().colour;
        break;
    }
    case TMarkupTag::TKind::EndLink:
        m_state.linkId = str();
        m_state.linkColour = m_state.GetFont().colour;
        break;
    case TMarkupTag::TKind::Bold:
    case TMarkupTag::TKind::EndBold:
        m_state.bold = m_tag.GetKind() == TMarkupTag::TKind::Bold;
        break;
    case TMarkupTag::TKind::Italic:
    case TMarkupTag::TKind::EndItalic:
        m_state.italic = m_tag.GetKind() == TMarkupTag::TKind::Italic;
        break;
    case TMarkupTag::TKind::Underline:
    case TMarkupTag::TKind::EndUnderline:
        m_state.underline = m_tag.GetKind() == TMarkupTag::TKind::Underline;
        break;
    case TMarkupTag::TKind::Font:
        if (TMarkupState::TFontEntry* entry = m_state.PushFont())
        {
            m_tag.GetIntAttribute("size", 0, kMaxMarkupFontSize, entry->size);
            m_tag.GetColourAttribute("color", true, entry->colour);
            m_tag.GetAttribute("face", entry->face);
        }
        break;
    case TMarkupTag::TKind::EndFont:
        m_state.PopFont();
        break;
    case TMarkupTag::TKind::Outline:
    {
        TColor colour;
        if (m_tag.GetColourAttribute("color", false, colour))
            m_state.outlineColour = colour;
        str track;
        m_state.track = m_tag.GetAttribute("track", track) && track == kTrackWide ? 1 : 0;
        if (!m_tag.GetFloatAttribute("size", 0.0f, kMaxMarkupOutline, m_state.outlineSize))
            m_state.outlineSize = kDefaultOutlineSize;
        break;
    }
    case TMarkupTag::TKind::EndOutline:
        m_state.outlineSize = 0.0f;
        m_state.track = 0;
        m_state.outlineColour = TColor();
        break;
    default:
        // Any other name: the tag disappears from the text.
        break;
    }
}

bool TTextLayout::SelectGlyph(uint32_t code, int32_t& glyph)
{
    glyph = -1;
    if (m_runUsesDefault)
    {
        // Back to the face as soon as it has a character again.
        if (m_runFace && m_runFace->HasGlyph(code))
            return false;
        glyph = m_defaultFont->FindGlyph(code);
        return true;
    }
    glyph = m_runFont->FindGlyph(code);
    if (glyph < 0 && m_defaultFont && m_defaultFont != m_runFont && m_defaultFont->HasGlyph(code))
    {
        m_nextUsesDefault = true;
        return false;
    }
    // A character that neither font has takes no space.
    return true;
}

void TTextLayout::PlaceGlyph(int32_t glyph)
{
    const TTextRun& run = OpenRun();
    const TMiniVecFont& font = *m_runFont;
    m_pen += m_carry;
    m_carry = 0.0f;
    if (m_firstGlyph)
    {
        // One pixel between the line origin and the first glyph's ink.
        m_firstShift = kQuarters - font.GetLeft(glyph) * run.scale;
        m_pen += m_firstShift;
        m_firstGlyph = false;
    }
    float advance = font.GetAdvance(glyph) * run.scale;
    if (run.track)
        advance += kTrackQuartersPerOutline * run.outlineSize;
    const float right = font.GetRight(glyph) * run.scale;
    // Ink that reaches past the advance keeps the next glyph from overlapping; the difference is given
    // back before the next glyph.
    if (advance < right)
    {
        m_pen += right;
        m_carry = advance - right;
    }
    else
    {
        m_pen += advance;
    }
}

bool TTextLayout::Overflows() const
{
    return static_cast<double>(m_width) * kQuarters < std::round(static_cast<double>(m_pen)) + kQuarters;
}

void TTextLayout::RecordBreak(TBreakPoint& point, int32_t index)
{
    point.index = index;
    point.pen = m_pen;
    point.run = m_line->runs.size() - 1;
    point.state.CopyFrom(m_state);
}

int32_t TTextLayout::BreakAt(const TBreakPoint& point, bool atHyphen)
{
    std::vector<TTextRun>& runs = m_line->runs;
    runs.resize(point.run + 1);
    TTextRun& run = runs.back();
    if (atHyphen)
    {
        // The hyphen's run ended just before it; it now takes the hyphen in, so that it is drawn.
        run.last = point.index;
    }
    else
    {
        // The line ends before the space; the space is dropped. What the run was ended by (a tab, a
        // caret) lay after the space and is read again on the next line.
        run.last = point.index - 1;
        run.endX = PenToPixels(point.pen);
        run.caret = 0;
        run.tabX = 0;
        if (run.last < run.first)
        {
            run.size = 0;
            run.ascent = 0;
        }
    }
    m_pen = point.pen;
    // The whole markup state goes back to the break, not only the font stack top: tags read after the
    // break are read again on the next line, and the text there must start in the state it had.
    m_state.CopyFrom(point.state);
    return point.index + 1;
}

TMiniVecFont* TTextLayout::FaceFont(const str& face)
{
    if (!m_face || face != m_faceName)
    {
        m_faceName = face;
        m_face = GetFont(face);
    }
    return m_face;
}

} // namespace KW50
