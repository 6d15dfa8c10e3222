#pragma once

#include "engine/foundation/str.h"
#include "engine/render/TMwMiniVecShape.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace KW50
{

// One ".mvec" vector font ("MVC4"): a sorted table of glyphs with metrics in font units and a shape
// program per glyph. The font keeps the whole file; glyph reads go to it through bounded offsets,
// so a damaged or hostile file (fonts come from mods) never makes a read leave the buffer.
class TMiniVecFont
{
public:
    // Font units per stored integer.
    static constexpr float kUnitsPerInteger = 128.0f;
    // Share of the character cell above the ascent, below the descent, and filled by the glyph box.
    static constexpr float kTopMarginShare = 0.15f;
    static constexpr float kBottomMarginShare = 0.05f;

    // Takes the file's bytes; the name is the one its log lines give. Data that is too short or does not
    // begin with "MVC4" gives an empty font (no glyphs, ascent and descent 0); a glyph table that runs
    // past the end of the data is cut to the records that fit.
    explicit TMiniVecFont(std::vector<uint8_t> data, const str& name = str());
    TMiniVecFont(const TMiniVecFont&) = delete;
    TMiniVecFont& operator=(const TMiniVecFont&) = delete;
    ~TMiniVecFont();

    bool IsEmpty() const { return m_count == 0; }
    int32_t GetCount() const { return m_count; }
    // The glyph count that the header gives; more than GetCount when the file was cut short.
    int32_t GetDeclaredCount() const { return m_declaredCount; }
    // The index of the glyph of a character code, or -1.
    int32_t FindGlyph(uint32_t code) const;
    bool HasGlyph(uint32_t code) const { return FindGlyph(code) >= 0; }
    // The character code of a glyph, 0 outside the table.
    uint32_t GetCode(int32_t index) const;

    // Glyph metrics in font units; 0 for an index outside the table.
    float GetLeft(int32_t index) const;
    float GetRight(int32_t index) const;
    float GetTop(int32_t index) const;
    float GetBottom(int32_t index) const;
    float GetAdvance(int32_t index) const;
    // The vertical squeeze that keeps a glyph inside the character cell; at most 1, 1 outside the
    // table.
    float GetHeightFactor(int32_t index) const;
    // The glyph's shape program; empty outside the table or when the program's offset lies outside
    // the file.
    TMwMiniVecShape GetShape(int32_t index) const;
    // Logs that the glyph's shape program is damaged, once per character code: a font from a mod still
    // draws what it can, but whoever made it should hear of it.
    void ReportDamagedGlyph(int32_t index) const;

    float GetAscent() const { return m_ascent; }
    float GetDescent() const { return m_descent; }
    // The share of the cell that ascent + descent fill: 1 - 0.15 - 0.05.
    static constexpr float GetCellFill() { return 1.0f - kTopMarginShare - kBottomMarginShare; }
    // The margin of the cell above the ascent (top) or below the descent, in font units.
    float GetMargin(bool top) const;

    const std::vector<uint8_t>& GetData() const { return m_data; }

private:
    const uint8_t* Record(int32_t index) const;
    float ReadMetric(int32_t index, size_t field) const;
    void ComputeMetrics();

    std::vector<uint8_t> m_data;
    str m_name;
    // The codes of the glyphs reported damaged.
    mutable std::set<uint32_t> m_reportedDamage;
    int32_t m_count = 0;
    int32_t m_declaredCount = 0;
    std::vector<uint32_t> m_codes;
    std::vector<float> m_heightFactors;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
};

} // namespace KW50
