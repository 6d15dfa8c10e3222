#pragma once

#include "engine/render/TMwMiniVecShape.h"
#include "engine/render/TMwMiniVecSpan.h"

#include <cstdint>
#include <vector>

namespace KW50
{

// How a shape is placed: the scales from shape units into pixels, the two stroke widths in pixels,
// the italic slant and the rotation.
struct TMwMiniVecParams
{
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float strokes[2] = {0.0f, 0.0f};
    bool italic = false;
    float cosine = 1.0f;
    float sine = 0.0f;

    bool operator==(const TMwMiniVecParams& other) const;
};

// What a shape program left besides its spans.
struct TMwMiniVecResult
{
    // The program defined a colour (command 7); the last one is in red, green, blue.
    bool definedColour = false;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // The program ended at an unknown command or at the end of its data instead of command 8.
    bool malformed = false;
};

// Interprets a shape program and rasterizes it with 4 x 4 samples per pixel into coverage spans.
// Fills are even-odd per style and group, strokes non-zero; where several groups cover a sample,
// the one defined last paints, and both strokes count as defined before every fill group. The
// interpreter reads only inside the shape's length and always ends.
class TMwMiniVecRasterizer
{
public:
    // Sub-samples per pixel along each axis.
    static constexpr int32_t kSamples = 4;
    // Pixels on either side of the shape's origin that can hold ink, in x and in y.
    static constexpr int32_t kReach = 1600;

    // Colour slots of the styles: 255 first stroke, 254 second stroke, 1 text, others the program's.
    static constexpr uint8_t kSlotFirstStroke = 0;
    static constexpr uint8_t kSlotSecondStroke = 1;
    static constexpr uint8_t kSlotDefined = 2;
    static constexpr uint8_t kSlotText = 3;
    static constexpr int32_t kSlotCount = 4;
    static uint8_t SlotOfStyle(int32_t style);

    TMwMiniVecRasterizer();
    TMwMiniVecRasterizer(const TMwMiniVecRasterizer&) = delete;
    TMwMiniVecRasterizer& operator=(const TMwMiniVecRasterizer&) = delete;
    ~TMwMiniVecRasterizer();

    // Rasterizes the shape with its origin at (phaseX / 4, phaseY / 4) pixels (phases 0 to 3) and
    // appends its spans, row by row, in slot order within a row.
    TMwMiniVecResult Rasterize(const TMwMiniVecShape& shape, const TMwMiniVecParams& params, int32_t phaseX,
                               int32_t phaseY, std::vector<TMwMiniVecSpan>& spans);

private:
    struct TEdge;
    struct TPoint2;

    void Interpret(const TMwMiniVecShape& shape, const TMwMiniVecParams& params, float offsetX, float offsetY,
                   TMwMiniVecResult& result);
    TPoint2 Transform(const TMwMiniVecParams& params, float x, float y, float offsetX, float offsetY) const;
    void AddEdge(const TPoint2& from, const TPoint2& to, int32_t priority, int32_t style, bool stroke);
    void AddSegment(const TPoint2& from, const TPoint2& to, int32_t fillStyle, int32_t fillPriority,
                    const TMwMiniVecParams& params);
    void AddStroke(const TPoint2& from, const TPoint2& to, float width, int32_t style, int32_t priority);
    void Scan(std::vector<TMwMiniVecSpan>& spans);
    void Paint(float from, float to, uint8_t slot);
    void EmitRow(int32_t row, std::vector<TMwMiniVecSpan>& spans);

    std::vector<TEdge> m_edges;
    // One row of cells per slot, each holding the samples covered in one pixel of the current row.
    std::vector<uint8_t> m_cells[kSlotCount];
    int32_t m_touchedLeft[kSlotCount];
    int32_t m_touchedRight[kSlotCount];
};

} // namespace KW50
