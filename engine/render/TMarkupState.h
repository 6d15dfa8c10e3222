#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace KW50
{

// The markup tag interpreter's state while a text graphic is laid out: the font stack, the current
// styles, the alignment stack, the current hyperlink and the outline. Reset at every layout.
class TMarkupState
{
public:
    // Entries of each stack; entry 0 is the base and is never popped.
    static constexpr int32_t kStackSize = 32;
    // Alignment values: the graphic's flags decide, left, centre, right.
    static constexpr int32_t kAlignByFlags = -1;
    static constexpr int32_t kAlignLeft = 0;
    static constexpr int32_t kAlignCentre = 1;
    static constexpr int32_t kAlignRight = 2;

    struct TFontEntry
    {
        str face;
        int32_t size = 0;
        TColor colour;
    };

    // Back to the start of a layout: the base font entry from the graphic, every style off, alignment
    // by the graphic's flags, no link, no outline.
    void Reset(const str& face, int32_t size, const TColor& colour);
    // Takes over another state's current values (a snapshot taken at a break opportunity).
    void CopyFrom(const TMarkupState& other);

    const TFontEntry& GetFont() const { return m_fonts[static_cast<size_t>(m_fontTop)]; }
    int32_t GetFontTop() const { return m_fontTop; }
    // Pushes a copy of the current entry and returns it for the tag's changes; null when the stack is
    // full, in which case the push is only counted so that its closing tag pops nothing.
    TFontEntry* PushFont();
    // Pops the font stack, never below the base entry.
    void PopFont();

    int32_t GetAlignment() const { return m_alignments[static_cast<size_t>(m_alignTop)]; }
    // The same overflow rule as the font stack.
    void PushAlignment(int32_t alignment);
    void PopAlignment();

    bool bold = false;
    bool italic = false;
    bool underline = false;
    str linkId;
    TColor linkColour;
    // Outline width in pixels; 0 means no outline.
    float outlineSize = 0.0f;
    TColor outlineColour;
    // 1 with wide tracking.
    int32_t track = 0;

private:
    std::array<TFontEntry, kStackSize> m_fonts;
    int32_t m_fontTop = 0;
    // Pushes refused because the stack was full, still waiting for their closing tags.
    int32_t m_fontOverflow = 0;
    std::array<int32_t, kStackSize> m_alignments{};
    int32_t m_alignTop = 0;
    int32_t m_alignOverflow = 0;
};

} // namespace KW50
