/*
 * Tracks nested markup styling in two fixed arrays, each with a top index and a count of pushes
 * that did not fit. Pops use up that count before they touch real entries, which keeps opening and
 * closing tags paired at any depth. Reset must run before a layout, because a fresh object's base
 * alignment is 0, which means left and not "by flags".
 */
#include "engine/render/TMarkupState.h"

namespace KW50
{

void TMarkupState::Reset(const str& face, int32_t size, const TColor& colour)
{
    m_fontTop = 0;
    m_fontOverflow = 0;
    m_fonts[0].face = face;
    m_fonts[0].size = size;
    m_fonts[0].colour = colour;
    bold = false;
    italic = false;
    underline = false;
    m_alignTop = 0;
    m_alignOverflow = 0;
    m_alignments[0] = kAlignByFlags;
    linkId = str();
    linkColour = TColor();
    outlineSize = 0.0f;
    outlineColour = TColor();
    track = 0;
}

void TMarkupState::CopyFrom(const TMarkupState& other)
{
    // Entries above the top are dead: a push writes its entry in full before it is read.
    for (int32_t i = 0; i <= other.m_fontTop; ++i)
        m_fonts[static_cast<size_t>(i)] = other.m_fonts[static_cast<size_t>(i)];
    m_fontTop = other.m_fontTop;
    m_fontOverflow = other.m_fontOverflow;
    for (int32_t i = 0; i <= other.m_alignTop; ++i)
        m_alignments[static_cast<size_t>(i)] = other.m_alignments[static_cast<size_t>(i)];
    m_alignTop = other.m_alignTop;
    m_alignOverflow = other.m_alignOverflow;
    bold = other.bold;
    italic = other.italic;
    underline = other.underline;
    linkId = other.linkId;
    linkColour = other.linkColour;
    outlineSize = other.outlineSize;
    outlineColour = other.outlineColour;
    track = other.track;
}

TMarkupState::TFontEntry* TMarkupState::PushFont()
{
    // The top runs from 0 to 31, so 31 pushes fit above the base and the next one returns null.
    if (m_fontTop + 1 >= kStackSize)
    {
        ++m_fontOverflow;
        return nullptr;
    }
    m_fonts[static_cast<size_t>(m_fontTop + 1)] = m_fonts[static_cast<size_t>(m_fontTop)];
    ++m_fontTop;
    return &m_fonts[static_cast<size_t>(m_fontTop)];
}

void TMarkupState::PopFont()
{
    // After 33 pushes the overflow is 2: the first two pops only lower it, and the third moves the
    // top from 31 to 30.
    if (m_fontOverflow > 0)
        --m_fontOverflow;
    else if (m_fontTop > 0)
        --m_fontTop;
}

void TMarkupState::PushAlignment(int32_t alignment)
{
    if (m_alignTop + 1 >= kStackSize)
    {
        ++m_alignOverflow;
        return;
    }
    // Stores the given value outright; unlike a font push, nothing is inherited from the entry
    // below.
    m_alignments[static_cast<size_t>(++m_alignTop)] = alignment;
}

void TMarkupState::PopAlignment()
{
    if (m_alignOverflow > 0)
        --m_alignOverflow;
    else if (m_alignTop > 0)
        --m_alignTop;
}

} // namespace KW50
