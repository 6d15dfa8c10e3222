#pragma once

#include "engine/render/RenderTypes.h"
#include "engine/render/TMwMiniVecRasterizer.h"
#include "engine/render/TMwMiniVecSpan.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{

class TTexture;
struct TColor;

// Where the rasterizer's spans go: one-pixel-high quads of pre-transformed vertices batched through
// the renderer, or pixels written into a locked target texture. Each span takes the colour of its
// slot's ramp entry for its coverage.
class TMwMiniVecOutput
{
public:
    // Coverage levels of a ramp: 0 to 16 samples of a pixel.
    static constexpr int32_t kRampSize = 17;
    // Line-primitive vertices per span, in which the batch size is counted.
    static constexpr int32_t kVerticesPerSpan = 2;

    TMwMiniVecOutput();
    TMwMiniVecOutput(const TMwMiniVecOutput&) = delete;
    TMwMiniVecOutput& operator=(const TMwMiniVecOutput&) = delete;
    ~TMwMiniVecOutput();

    // The ramp of a slot: for coverage c the colour with alpha (colour alpha x alphaScale) x c / 16.
    void DefineSlot(uint8_t slot, const TColor& colour, float alphaScale);
    // An opaque colour from a shape program (command 7).
    void DefineSlot(uint8_t slot, uint8_t red, uint8_t green, uint8_t blue);
    // The packed colour (a << 24 | r << 16 | g << 8 | b) of a slot's ramp at a coverage.
    uint32_t GetRampColour(uint8_t slot, uint8_t coverage) const;

    void SetOffsets(float x1, float x2, float y);
    float GetOffsetX1() const { return m_offsetX1; }
    float GetOffsetX2() const { return m_offsetX2; }
    float GetOffsetY() const { return m_offsetY; }
    void SetBatchVertexCount(int32_t count);
    int32_t GetBatchVertexCount() const { return m_batchVertices; }
    void SetCompositeMode(int32_t mode) { m_compositeMode = mode; }
    int32_t GetCompositeMode() const { return m_compositeMode; }

    // Makes the texture the destination (locked for writing) or, when empty, the screen; the
    // previous destination is flushed first. False when the texture cannot be locked: nothing is
    // then written anywhere until the destination changes or the output is flushed.
    bool SetTarget(const std::shared_ptr<TTexture>& target);
    const std::shared_ptr<TTexture>& GetTarget() const { return m_target; }

    // One span with its shape's pixel origin.
    void Emit(const TMwMiniVecSpan& span, int32_t originX, int32_t originY);
    // Draws the batched quads; unlocks and forgets a target (the window manager then redraws).
    void Flush();
    // Draws the batched quads through the renderer; dropped when the renderer is not drawing.
    void DrawBatch();
    int32_t GetPendingSpanCount() const { return static_cast<int32_t>(m_vertices.size() / kQuadVertices); }

    // --- keeping the quads of a drawing for drawing it again ---
    // From now until StopRecording every quad batched for the screen is also added to the list.
    void StartRecording(std::vector<TVertexScreen>& quads);
    // Something went where a list of screen quads cannot stand for it (a target texture, a colour that a
    // shape defined, a damaged shape): the recording is not to be replayed.
    void SpoilRecording() { m_recordingSpoiled = true; }
    // Ends the recording; true when the list stands for everything output since it started.
    bool StopRecording();
    // Batches recorded quads for the screen as Emit batched them, drawing each full batch; false, with
    // nothing done, while the output has a target texture or discards.
    bool Replay(const std::vector<TVertexScreen>& quads);

private:
    static constexpr size_t kQuadVertices = 6;

    void WritePixel(int32_t x, int32_t y, uint32_t colour);
    // Draws the quads' vertices through the renderer; nothing when the renderer is not drawing.
    void DrawQuads(const TVertexScreen* vertices, size_t count);

    uint32_t m_ramps[TMwMiniVecRasterizer::kSlotCount][kRampSize] = {};
    float m_offsetX1 = 0.0f;
    float m_offsetX2 = 0.0f;
    float m_offsetY = 0.0f;
    int32_t m_batchVertices = 0;
    int32_t m_compositeMode = 0;
    std::vector<TVertexScreen> m_vertices;
    std::vector<TVertexScreen>* m_recording = nullptr;
    bool m_recordingSpoiled = false;

    std::shared_ptr<TTexture> m_target;
    bool m_discard = false;
    uint32_t* m_pixels = nullptr;
    int32_t m_pitch = 0;
    int32_t m_targetWidth = 0;
    int32_t m_targetHeight = 0;
};

} // namespace KW50
