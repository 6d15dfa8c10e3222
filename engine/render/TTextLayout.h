#pragma once

#include "engine/render/TMarkupState.h"
#include "engine/render/TMarkupTag.h"
#include "engine/render/TTextLine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TMiniVecFont;

// The layout pass of a text graphic: reads the markup text character by character and fills lines of
// styled runs, wrapping at spaces and soft hyphens within the box width, and places each line in the
// box. One object per layout; the graphic keeps only the lines.
class TTextLayout
{
public:
    // One pixel in the quarter pixels that the pen advances in.
    static constexpr float kQuarters = 4.0f;
    // The soft hyphen: drawn only where a line breaks at it.
    static constexpr uint32_t kSoftHyphen = 173;
    static constexpr uint32_t kEscape = '\\';
    static constexpr uint32_t kNewline = '\n';
    static constexpr uint32_t kSpace = ' ';
    static constexpr uint32_t kTagOpen = '<';

    // chars are the text's characters, one code point per character index; text is the same text,
    // for log lines. The state is reset by the caller with the base font.
    TTextLayout(const std::vector<uint32_t>& chars, const str& text, int32_t width, int32_t flags,
                TMarkupState& state);
    TTextLayout(const TTextLayout&) = delete;
    TTextLayout& operator=(const TTextLayout&) = delete;
    ~TTextLayout();

    // Lays the whole text out: the lines top to bottom and the sum of their heights.
    void Run(std::vector<std::shared_ptr<TTextLine>>& lines, int32_t& totalHeight);

    // One code point per character index of the text.
    static void DecodeText(const str& text, std::vector<uint32_t>& chars);
    // Quarter pixels per font unit for a font size: the glyph box fills 0.8 of the character cell.
    static float RunScale(const TMiniVecFont* font, int32_t size);
    // A quarter-pixel pen position rounded to whole quarters and divided into pixels (truncated).
    static int32_t PenToPixels(float pen);

private:
    // A place where the line may break: a space, or a soft hyphen that the font has.
    struct TBreakPoint
    {
        int32_t index = -1;
        float pen = 0.0f;
        size_t run = 0;
        // The markup state there, so that the text laid out again after the break reads as before.
        TMarkupState state;
    };

    int32_t FillLine(TTextLine& line, int32_t start);
    void FinishLine(TTextLine& line);
    void BeginRun(int32_t first);
    // Closes the open run after the character index last. keepHeight: an empty run keeps its font's
    // height (a "br" or "/p" line).
    void EndRun(int32_t last, bool keepHeight);
    // Applies the tag just read at index at; true when it ends the line.
    bool ApplyTag(int32_t at);
    void ApplyStyleTag();
    // The glyph of a character in the open run's font; false when the run must end before the
    // character because the other font (face or default) is the one to draw it.
    bool SelectGlyph(uint32_t code, int32_t& glyph);
    void PlaceGlyph(int32_t glyph);
    bool Overflows() const;
    void RecordBreak(TBreakPoint& point, int32_t index);
    // Ends the line at a recorded break; answers where the next line starts.
    int32_t BreakAt(const TBreakPoint& point, bool atHyphen);
    TMiniVecFont* FaceFont(const str& face);
    TTextRun& OpenRun() { return m_line->runs.back(); }

    const std::vector<uint32_t>& m_chars;
    const str& m_text;
    const int32_t m_width;
    const int32_t m_flags;
    TMarkupState& m_state;
    TMarkupTag m_tag;
    TMiniVecFont* m_defaultFont = nullptr;
    str m_faceName;
    TMiniVecFont* m_face = nullptr;
    // The alignment that the next line takes: alignment tags act from the line after the one they end.
    int32_t m_rememberedAlignment = TMarkupState::kAlignByFlags;

    // The line being filled.
    TTextLine* m_line = nullptr;
    float m_pen = 0.0f;
    float m_carry = 0.0f;
    bool m_firstGlyph = true;
    float m_firstShift = 0.0f;
    bool m_previousItalic = false;
    int32_t m_pad = 0;
    int32_t m_lineChars = 0;
    TBreakPoint m_space;
    TBreakPoint m_hyphen;

    // The open run's face, the font its glyphs come from, and whether that is the default font.
    TMiniVecFont* m_runFace = nullptr;
    TMiniVecFont* m_runFont = nullptr;
    bool m_runUsesDefault = false;
    bool m_nextUsesDefault = false;
};

} // namespace KW50
