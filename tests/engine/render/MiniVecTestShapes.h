#pragma once

#include "engine/render/TMwMiniVecRasterizer.h"
#include "engine/render/TMwMiniVecShape.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

// Builders of small shape programs and ".mvec" fonts for the vector-font tests, in the file format's
// own bytes. Coordinates are font units (stored as 1/128 of a unit).
class ShapeProgram
{
public:
    ShapeProgram& Group()
    {
        m_bytes.push_back(1);
        return *this;
    }
    ShapeProgram& LeftFill(uint8_t style)
    {
        m_bytes.insert(m_bytes.end(), {2, style});
        return *this;
    }
    ShapeProgram& RightFill(uint8_t style)
    {
        m_bytes.insert(m_bytes.end(), {3, style});
        return *this;
    }
    ShapeProgram& Move(float x, float y) { return Command(4, {x, y}); }
    ShapeProgram& Line(float x, float y) { return Command(5, {x, y}); }
    ShapeProgram& Curve(float cx, float cy, float x, float y) { return Command(6, {cx, cy, x, y}); }
    ShapeProgram& Colour(uint8_t r, uint8_t g, uint8_t b)
    {
        m_bytes.insert(m_bytes.end(), {7, r, g, b});
        return *this;
    }
    ShapeProgram& End()
    {
        m_bytes.push_back(8);
        return *this;
    }
    ShapeProgram& Byte(uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    // A closed rectangle from (left, top) to (right, bottom).
    ShapeProgram& Rect(float left, float top, float right, float bottom)
    {
        return Move(left, top).Line(right, top).Line(right, bottom).Line(left, bottom).Line(left, top);
    }
    // One group with fill style 1 around a rectangle, ended.
    static ShapeProgram FilledRect(float left, float top, float right, float bottom)
    {
        ShapeProgram program;
        program.Group().LeftFill(1).Rect(left, top, right, bottom).End();
        return program;
    }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    KW50::TMwMiniVecShape Shape() const { return {m_bytes.data(), m_bytes.size()}; }

private:
    ShapeProgram& Command(uint8_t command, std::initializer_list<float> values)
    {
        m_bytes.push_back(command);
        for (float value : values)
        {
            const auto stored = static_cast<uint16_t>(static_cast<int16_t>(value * 128.0f));
            m_bytes.push_back(static_cast<uint8_t>(stored & 0xFF));
            m_bytes.push_back(static_cast<uint8_t>(stored >> 8));
        }
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// A glyph of a test font: code, metrics in font units and its program.
struct TestGlyph
{
    uint32_t code;
    float left, right, top, bottom, advance;
    ShapeProgram program;
};

// The bytes of an "MVC4" font with the glyphs (given in ascending code order).
inline std::vector<uint8_t> BuildTestFont(const std::vector<TestGlyph>& glyphs)
{
    std::vector<uint8_t> out(12 + 18 * glyphs.size(), 0);
    out[0] = 'M';
    out[1] = 'V';
    out[2] = 'C';
    out[3] = '4';
    auto put16 = [&](size_t at, int32_t value)
    {
        out[at] = static_cast<uint8_t>(value & 0xFF);
        out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    };
    auto put32 = [&](size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put16(4, static_cast<int32_t>(glyphs.size()));
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const TestGlyph& g = glyphs[i];
        const size_t record = 12 + 18 * i;
        put32(record, g.code);
        put16(record + 4, static_cast<int32_t>(g.left * 128.0f));
        put16(record + 6, static_cast<int32_t>(g.right * 128.0f));
        put16(record + 8, static_cast<int32_t>(g.top * 128.0f));
        put16(record + 10, static_cast<int32_t>(g.bottom * 128.0f));
        put16(record + 12, static_cast<int32_t>(g.advance * 128.0f));
        put32(record + 14, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), g.program.Bytes().begin(), g.program.Bytes().end());
    }
    return out;
}

// Coverage by pixel of spans of one slot, keyed by (x, row).
inline std::map<std::pair<int, int>, int> CoverageOf(const std::vector<KW50::TMwMiniVecSpan>& spans,
                                                     uint8_t slot = KW50::TMwMiniVecRasterizer::kSlotText)
{
    std::map<std::pair<int, int>, int> coverage;
    for (const KW50::TMwMiniVecSpan& span : spans)
    {
        if (span.slot != slot)
            continue;
        for (int x = span.x0; x < span.x1; ++x)
            coverage[{x, span.row}] += span.coverage;
    }
    return coverage;
}
