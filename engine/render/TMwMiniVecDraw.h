#pragma once

#include "engine/render/TMwMiniVecShape.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TMwMiniVecRasterizer;
class TMwMiniVecSpanCache;
class TMwMiniVecOutput;
class TTexture;
struct TColor;
struct TVertexScreen;

// The process-wide rasterizer of vector shapes (font glyphs). It interprets shape programs, rasterizes
// them with 4 x 4 anti-aliasing into coverage spans, keeps the spans of every shape it has rendered
// and outputs spans as one-pixel-high quads through the renderer, or writes them into the pixels of a
// target texture. Made and calibrated on first use; main thread only.
//
// Use: Begin at an origin, set the scales (and strokes, italic, rotation), DefineStyle the text
// colour (style 1) and the stroke colours (255, 254), DrawShape each glyph, Flush.
class TMwMiniVecDraw
{
public:
    // Fill styles that map to the colour slots.
    static constexpr int32_t kStyleText = 1;
    static constexpr int32_t kStyleFirstStroke = 255;
    static constexpr int32_t kStyleSecondStroke = 254;
    // Colour slots: first stroke, second stroke, colours defined by the program, text.
    static constexpr int32_t kSlotCount = 4;
    // How spans written into a target texture combine with its pixels.
    static constexpr int32_t kCompositeBlend = 0;
    static constexpr int32_t kCompositeReplace = 1;
    static constexpr int32_t kCompositeAccumulate = 2;
    // Vertices gathered before they are drawn, normally and after a failed calibration.
    static constexpr int32_t kBatchVertices = 256;
    static constexpr int32_t kSmallBatchVertices = 64;

    // The rasterizer, made and calibrated on first use.
    static TMwMiniVecDraw* GetInstance();
    // The rasterizer when it exists, else null; never makes one.
    static TMwMiniVecDraw* GetExisting();
    static void DeleteInstance();

    TMwMiniVecDraw(const TMwMiniVecDraw&) = delete;
    TMwMiniVecDraw& operator=(const TMwMiniVecDraw&) = delete;
    ~TMwMiniVecDraw();

    // Finds where the device puts the pixels of the span primitives (again after a device reset).
    void Calibrate();

    // --- drawing ---
    // Sets the origin (whole pixels) and the quarter-pixel phases of x and y. A target texture other
    // than the current one flushes the current output and is locked for writing; an empty target is
    // the screen. A target that cannot be locked leaves no target and the drawing is lost.
    void Begin(float x, float y, const std::shared_ptr<TTexture>& target);
    // Fills the colour ramp of the style's slot: for coverage c of 16 samples the colour with alpha
    // colour alpha x alphaScale x c / 16.
    void DefineStyle(int32_t style, const TColor& colour, float alphaScale);
    // Rasterizes the shape at (x, y) quarter pixels from the origin, or replays it from the span
    // cache. The cache knows a shape by the address of its program, so useCache must be false for a
    // program that does not outlive the rasterizer unchanged (glyphs of cached fonts do). False when the
    // program is damaged (it holds an unknown command or its data ends before its end command): what it
    // defined up to there is drawn.
    bool DrawShape(const TMwMiniVecShape& shape, int32_t x, int32_t y, bool useCache = true);
    // Draws the gathered output, or writes it into the target, which is then unlocked and forgotten.
    void Flush();

    // --- drawing the same thing again ---
    // Until StopRecording, the screen quads that the shapes make are also added to the list (cleared
    // first), so that a caller whose next drawing would be the same can replay them.
    void StartRecording(std::vector<TVertexScreen>& quads);
    // True when the list stands for all that was drawn since StartRecording: everything went to the screen
    // and no shape defined a colour of its own or was damaged (a replay would skip those effects).
    bool StopRecording();
    // Draws recorded quads as the shapes drew them; false, with nothing done, while the output goes into a
    // target texture. Flush afterwards as after drawing shapes.
    bool Replay(const std::vector<TVertexScreen>& quads);
    // Changes whenever what a recording would hold can change: a new rasterizer, a calibration, a cleared
    // span cache.
    static uint64_t GetOutputGeneration();

    // --- parameters of the next shapes ---
    // Multiply shape coordinates (font units) into pixels.
    void SetScale(float x, float y);
    float GetScaleX() const;
    float GetScaleY() const;
    // Widths of the first and second stroke in pixels; 0 = none. The second needs the first.
    void SetStrokeWidths(float first, float second);
    // Slants shapes: x -= y / 3 before scaling.
    void SetItalic(bool italic);
    // Rotates shapes about their origin: x' = x cos - y sin, y' = x sin + y cos; with y downwards a
    // positive angle turns clockwise on the screen.
    void SetRotation(float cosine, float sine);
    // kCompositeBlend, kCompositeReplace or kCompositeAccumulate, for target textures.
    void SetCompositeMode(int32_t mode);
    int32_t GetCompositeMode() const;

    // --- calibration and statistics ---
    // Offsets added to the start x, end x and y of every span.
    float GetOffsetX1() const;
    float GetOffsetX2() const;
    float GetOffsetY() const;
    int32_t GetBatchVertexCount() const;
    // Shapes rasterized from their programs, and shapes replayed from the span cache.
    uint64_t GetRasterizedCount() const;
    uint64_t GetReplayedCount() const;
    // Forgets every cached span (the programs they came from are going away).
    void ClearSpanCache();

private:
    struct TState;

    TMwMiniVecDraw();

    std::unique_ptr<TMwMiniVecRasterizer> m_rasterizer;
    std::unique_ptr<TMwMiniVecSpanCache> m_spanCache;
    std::unique_ptr<TMwMiniVecOutput> m_output;
    std::unique_ptr<TState> m_state;
};

} // namespace KW50
