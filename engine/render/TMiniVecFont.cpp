/*
 * Keeps a font file's bytes, reads glyph records straight from them and derives once what layout
 * needs: a code table, ascent, descent and a squeeze factor per glyph. The constructor first
 * settles how many records fit, then copies their codes, and computes the metrics last because
 * they depend on both. Afterwards the public glyph getters accept any index and answer an invalid
 * one with a neutral value. Lookup is a binary search, so the file must list its glyphs by rising
 * code.
 */
#include "engine/render/TMiniVecFont.h"

#include "engine/foundation/Log.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace KW50
{

namespace
{
constexpr char kMagic[4] = {'M', 'V', 'C', '4'};
constexpr size_t kHeaderSize = 12;
constexpr size_t kCountOffset = 4;
constexpr size_t kRecordSize = 18;
// Fields of a glyph record.
constexpr size_t kFieldCode = 0;
constexpr size_t kFieldLeft = 4;
constexpr size_t kFieldRight = 6;
constexpr size_t kFieldTop = 8;
constexpr size_t kFieldBottom = 10;
constexpr size_t kFieldAdvance = 12;
constexpr size_t kFieldProgram = 14;
// The glyph whose top gives the ascent, and the glyph left out of the descent (its bar hangs low).
constexpr uint32_t kAscentGlyph = 'W';
constexpr uint32_t kDescentExcluded = '_';
constexpr uint32_t kDescentRangeEnd = 128;

uint16_t ReadUInt16(const uint8_t* p)
{
    // Joining single bytes gives the same little-endian result on every host and needs no
    // alignment, which 18-byte records would not provide.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadUInt32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

TMiniVecFont::TMiniVecFont(std::vector<uint8_t> data, const str& name) : m_data(std::move(data)), m_name(name)
{
    // The size is tested first, so that neither the comparison nor the count read below leaves the
    // buffer. Returning here leaves every count and metric at 0.
    if (m_data.size() < kHeaderSize || std::memcmp(m_data.data(), kMagic, sizeof(kMagic)) != 0)
        return;
    m_declaredCount = ReadUInt16(m_data.data() + kCountOffset);
    // A table that runs past the end of the data keeps only the records that lie inside it.
    const size_t fitting = (m_data.size() - kHeaderSize) / kRecordSize;
    // With 100 bytes, 88 follow the header and hold 4 whole records, so a declared count of 10
    // gives m_count 4.
    m_count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(m_declaredCount), fitting));
    m_codes.resize(static_cast<size_t>(m_count));
    for (int32_t i = 0; i < m_count; ++i)
        m_codes[static_cast<size_t>(i)] = ReadUInt32(Record(i) + kFieldCode);
    ComputeMetrics();
}

TMiniVecFont::~TMiniVecFont() = default;

// Does not check the index: callers must make sure it lies in 0..m_count - 1. Record 2 starts at
// 12 + 2 * 18 = 48.
const uint8_t* TMiniVecFont::Record(int32_t index) const
{
    return m_data.data() + kHeaderSize + static_cast<size_t>(index) * kRecordSize;
}

float TMiniVecFont::ReadMetric(int32_t index, size_t field) const
{
    if (index < 0 || index >= m_count)
        return 0.0f;
    // Metrics are signed, so the cast must come before the conversion to float: 0xFF80 becomes
    // -128 and, divided by 128, -1 unit.
    const auto value = static_cast<int16_t>(ReadUInt16(Record(index) + field));
    return static_cast<float>(value) / kUnitsPerInteger;
}

void TMiniVecFont::ComputeMetrics()
{
    const int32_t w = FindGlyph(kAscentGlyph);
    if (w >= 0)
    {
        // Tops above the baseline are negative, hence the sign change that makes the ascent
        // positive.
        m_ascent = -GetTop(w);
    }
    else
    {
        // Without the reference glyph the highest ink of the basic characters stands in.
        for (int32_t i = 0; i < m_count && m_codes[static_cast<size_t>(i)] < kDescentRangeEnd; ++i)
            m_ascent = std::max(m_ascent, -GetTop(i));
    }
    // Stopping at the first code of 128 or more relies on the sorted table. The descent starts at
    // 0 and so never becomes negative.
    for (int32_t i = 0; i < m_count && m_codes[static_cast<size_t>(i)] < kDescentRangeEnd; ++i)
    {
        if (m_codes[static_cast<size_t>(i)] != kDescentExcluded)
            m_descent = std::max(m_descent, GetBottom(i));
    }

    // GetMargin reads the ascent and descent, so both must be final here. Ascent 8 and descent 2
    // give margins of 1.875 and 0.625, so 9.875 units above the baseline and 2.625 below.
    const float above = m_ascent + GetMargin(true);
    const float below = m_descent + GetMargin(false);
    m_heightFactors.assign(static_cast<size_t>(m_count), 1.0f);
    for (int32_t i = 0; i < m_count; ++i)
    {
        // The tests for zero avoid a division by zero in a font without ink in its basic
        // characters.
        const float h = above > 0.0f ? -GetTop(i) / above : 0.0f;
        const float d = below > 0.0f ? GetBottom(i) / below : 0.0f;
        // The side that overshoots more decides: a glyph reaching 19.75 units up where 9.875 are
        // available has h = 2 and gets the factor 0.5.
        if (h > 1.0f || d > 1.0f)
            m_heightFactors[static_cast<size_t>(i)] = 1.0f / std::max(h, d);
    }
}

int32_t TMiniVecFont::FindGlyph(uint32_t code) const
{
    // An empty font starts with high at -1, so the loop is skipped and the result is -1.
    int32_t low = 0;
    int32_t high = m_count - 1;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const uint32_t at = m_codes[static_cast<size_t>(middle)];
        if (at == code)
            return middle;
        if (at < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

uint32_t TMiniVecFont::GetCode(int32_t index) const
{
    return index >= 0 && index < m_count ? m_codes[static_cast<size_t>(index)] : 0;
}

float TMiniVecFont::GetLeft(int32_t index) const
{
    return ReadMetric(index, kFieldLeft);
}

float TMiniVecFont::GetRight(int32_t index) const
{
    return ReadMetric(index, kFieldRight);
}

float TMiniVecFont::GetTop(int32_t index) const
{
    return ReadMetric(index, kFieldTop);
}

float TMiniVecFont::GetBottom(int32_t index) const
{
    return ReadMetric(index, kFieldBottom);
}

float TMiniVecFont::GetAdvance(int32_t index) const
{
    return ReadMetric(index, kFieldAdvance);
}

float TMiniVecFont::GetHeightFactor(int32_t index) const
{
    return index >= 0 && index < m_count ? m_heightFactors[static_cast<size_t>(index)] : 1.0f;
}

TMwMiniVecShape TMiniVecFont::GetShape(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return {};
    const size_t offset = ReadUInt32(Record(index) + kFieldProgram);
    // Fonts come from mods: a program outside the file is refused.
    if (offset >= m_data.size())
        return {};
    // The size runs to the end of the file, not to the end of this glyph's program, so it is only
    // an outer bound for whoever reads it. The pointer refers to this font's own bytes.
    return {m_data.data() + offset, m_data.size() - offset};
}

void TMiniVecFont::ReportDamagedGlyph(int32_t index) const
{
    const uint32_t code = GetCode(index);
    // The insertion fails for a code already in the set, which keeps a glyph drawn over and over
    // from filling the log.
    if (!m_reportedDamage.insert(code).second)
        return;
    LogWrite(str::Format("Font %s is damaged: the outline of character %u lies outside the file, holds an "
                         "unknown command or ends early",
                         m_name.CStr(), code));
}

float TMiniVecFont::GetMargin(bool top) const
{
    const float share = top ? kTopMarginShare : kBottomMarginShare;
    // Ascent plus descent fill 0.8 of the cell, so dividing by that share gives the cell height:
    // 10 units make a cell of 12.5, with 1.875 on top and 0.625 below.
    return share * (m_ascent + m_descent) / GetCellFill();
}

} // namespace KW50
