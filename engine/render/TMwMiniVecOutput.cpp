/*
 * Turns coverage spans into screen quads or writes them into the pixels of a locked target
 * texture. Emit looks up the colour in the slot's coverage ramp, then takes one of three paths:
 * drop the span after a failed lock, mix it into the target, or gather two triangles that
 * DrawBatch draws once enough are pending. SetTarget chooses the path and flushes what belongs to
 * the previous target, and Flush ends it by giving the texture back. A recording copies the screen
 * quads as they are gathered, and Replay feeds them through the same batching.
 */
#include "engine/render/TMwMiniVecOutput.h"

#include "engine/foundation/TColor.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TWindowManager.h"

#include <algorithm>

namespace KW50
{

namespace
{
constexpr float kOutputChannelMax = 255.0f;
constexpr int32_t kOutputFullCoverage = 16;
constexpr float kVertexDepth = 0.1f;
constexpr float kVertexRhw = 1.0f;

// Clamps first, then cuts off the fraction: 0.5 becomes 127.
uint8_t ChannelByte(float channel)
{
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * kOutputChannelMax);
}

// Alpha goes into the top byte, then red, green and blue. The arguments must not exceed 255, or
// they would run into the neighbouring channel.
uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

uint32_t OutputChannel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFFu;
}
} // namespace

TMwMiniVecOutput::TMwMiniVecOutput()
{
    SetBatchVertexCount(TMwMiniVecDraw::kBatchVertices);
}

TMwMiniVecOutput::~TMwMiniVecOutput()
{
    // A target still locked is given back; nothing is drawn from a destructor.
    m_vertices.clear();
    if (m_target && m_pixels)
        m_target->Unlock();
}

void TMwMiniVecOutput::DefineSlot(uint8_t slot, const TColor& colour, float alphaScale)
{
    if (slot >= TMwMiniVecRasterizer::kSlotCount)
        return;
    // Clamped after scaling, so an alphaScale above 1 can strengthen a faint colour but not pass
    // 255.
    const float alpha = std::clamp(colour.a * kOutputChannelMax * alphaScale, 0.0f, kOutputChannelMax);
    const uint32_t r = ChannelByte(colour.r), g = ChannelByte(colour.g), b = ChannelByte(colour.b);
    for (int32_t coverage = 0; coverage < kRampSize; ++coverage)
    {
        // Only the alpha follows the coverage; red, green and blue stay at full value. An opaque
        // colour at coverage 8 gets 255 x 8 / 16 = 127.
        const auto a = static_cast<uint32_t>(alpha * static_cast<float>(coverage) / kOutputFullCoverage);
        m_ramps[slot][coverage] = Pack(a, r, g, b);
    }
}

void TMwMiniVecOutput::DefineSlot(uint8_t slot, uint8_t red, uint8_t green, uint8_t blue)
{
    const float scale = 1.0f / kOutputChannelMax;
    DefineSlot(slot, TColor(red * scale, green * scale, blue * scale, 1.0f), 1.0f);
}

uint32_t TMwMiniVecOutput::GetRampColour(uint8_t slot, uint8_t coverage) const
{
    // A slot or coverage out of range gives fully transparent black instead of reading past the
    // ramps.
    if (slot >= TMwMiniVecRasterizer::kSlotCount || coverage >= kRampSize)
        return 0;
    return m_ramps[slot][coverage];
}

void TMwMiniVecOutput::SetOffsets(float x1, float x2, float y)
{
    m_offsetX1 = x1;
    m_offsetX2 = x2;
    m_offsetY = y;
}

void TMwMiniVecOutput::SetBatchVertexCount(int32_t count)
{
    // Draws what is pending before the limit changes, so that no batch gathered under the old
    // limit outgrows the new one. The limit is at least one span.
    DrawBatch();
    m_batchVertices = std::max(count, kVerticesPerSpan);
    m_vertices.reserve(static_cast<size_t>(m_batchVertices / kVerticesPerSpan) * kQuadVertices);
}

bool TMwMiniVecOutput::SetTarget(const std::shared_ptr<TTexture>& target)
{
    m_discard = false;
    // An unchanged target keeps its lock, and an unchanged screen keeps its batch, so successive
    // Begin calls on the same destination gather together.
    if (target == m_target)
        return true;
    // Must come before the new lock: it draws pending screen quads or unlocks the old target.
    Flush();
    if (!target)
        return true;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!target->Lock(&pixels, &pitch, TTexture::kLockReadWrite) || !pixels)
    {
        if (pixels)
            target->Unlock();
        // Until the next SetTarget or Flush, spans are dropped rather than drawn on the screen,
        // where they were not meant to go.
        m_discard = true;
        return false;
    }
    m_target = target;
    m_pixels = pixels;
    m_pitch = pitch;
    // The pitch counts pixels, as WritePixel uses it. Taking the smaller value keeps a span from
    // running into the next row.
    m_targetWidth = std::min(target->GetWidth(), pitch);
    m_targetHeight = target->GetHeight();
    return true;
}

void TMwMiniVecOutput::Emit(const TMwMiniVecSpan& span, int32_t originX, int32_t originY)
{
    if (m_discard)
    {
        // A recording cannot stand for spans that never became screen quads; writing into a target
        // spoils it for the same reason.
        SpoilRecording();
        return;
    }
    const uint32_t colour = GetRampColour(span.slot, span.coverage);
    const int32_t y = originY + span.row;
    if (m_target)
    {
        SpoilRecording();
        // Clips the span to the target, since WritePixel does not check its coordinates: a span
        // from -3 to 5 writes pixels 0 to 4.
        const int32_t left = std::max(originX + span.x0, 0);
        const int32_t right = std::min(originX + span.x1, m_targetWidth);
        if (y < 0 || y >= m_targetHeight)
            return;
        for (int32_t x = left; x < right; ++x)
            WritePixel(x, y, colour);
        return;
    }
    // The two ends have separate offsets, so the calibration can adjust the width as well as the
    // position. With both at -0.5, a span from 540 to 544 becomes 539.5 to 543.5, which encloses
    // the whole numbers 540 to 543.
    const float x0 = static_cast<float>(originX + span.x0) + m_offsetX1;
    const float x1 = static_cast<float>(originX + span.x1) + m_offsetX2;
    const float top = static_cast<float>(y) + m_offsetY;
    const float bottom = top + 1.0f;
    const TVertexScreen topLeft{x0, top, kVertexDepth, kVertexRhw, colour, 0.0f, 0.0f};
    const TVertexScreen topRight{x1, top, kVertexDepth, kVertexRhw, colour, 0.0f, 0.0f};
    const TVertexScreen bottomRight{x1, bottom, kVertexDepth, kVertexRhw, colour, 0.0f, 0.0f};
    const TVertexScreen bottomLeft{x0, bottom, kVertexDepth, kVertexRhw, colour, 0.0f, 0.0f};
    // The two triangles of the span's quad, added at once.
    m_vertices.insert(m_vertices.end(), {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
    // Must precede DrawBatch, which empties the list these vertices are copied from.
    if (m_recording)
        m_recording->insert(m_recording->end(), m_vertices.end() - kQuadVertices, m_vertices.end());
    if (GetPendingSpanCount() * kVerticesPerSpan >= m_batchVertices)
        DrawBatch();
}

void TMwMiniVecOutput::StartRecording(std::vector<TVertexScreen>& quads)
{
    quads.clear();
    // Keeps the caller's list by address, so the list must stay alive and in place until
    // StopRecording.
    m_recording = &quads;
    m_recordingSpoiled = false;
}

bool TMwMiniVecOutput::StopRecording()
{
    // Also false when no recording was started. Either way the state is reset for the next one.
    const bool kept = m_recording && !m_recordingSpoiled;
    m_recording = nullptr;
    m_recordingSpoiled = false;
    return kept;
}

bool TMwMiniVecOutput::Replay(const std::vector<TVertexScreen>& quads)
{
    if (m_target || m_discard)
        return false;
    // Whole quads up to the count at which Emit would draw the batch, then the batch, as Emit does.
    const size_t batchSpans =
        static_cast<size_t>(std::max((m_batchVertices + kVerticesPerSpan - 1) / kVerticesPerSpan, 1));
    // Vertices after the last complete quad are ignored.
    const size_t quadCount = quads.size() / kQuadVertices;
    size_t next = 0;
    while (next < quadCount)
    {
        const size_t pending = m_vertices.size() / kQuadVertices;
        // If a batch holds 64 spans and 10 are pending, 200 recorded quads go as 54 to fill the
        // batch, two batches of 64 straight from the recording, and 18 left pending. Room is at
        // least 1, so the loop always advances.
        const size_t room = batchSpans > pending ? batchSpans - pending : 1;
        const size_t taken = std::min(room, quadCount - next);
        const TVertexScreen* first = quads.data() + next * kQuadVertices;
        next += taken;
        // A whole batch with nothing gathered before it is drawn straight from the recording.
        if (pending == 0 && taken == room)
        {
            DrawQuads(first, taken * kQuadVertices);
            continue;
        }
        m_vertices.insert(m_vertices.end(), first, first + taken * kQuadVertices);
        if (GetPendingSpanCount() * kVerticesPerSpan >= m_batchVertices)
            DrawBatch();
    }
    return true;
}

void TMwMiniVecOutput::WritePixel(int32_t x, int32_t y, uint32_t colour)
{
    uint32_t& pixel =
        m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_pitch) + static_cast<size_t>(x)];
    const uint32_t sa = OutputChannel(colour, 24);
    const uint32_t da = OutputChannel(pixel, 24);
    if (m_compositeMode == TMwMiniVecDraw::kCompositeReplace)
    {
        // Replaces the alpha as well, so partly covered pixels keep their coverage as alpha.
        pixel = colour;
        return;
    }
    uint32_t mixed[3];
    if (m_compositeMode == TMwMiniVecDraw::kCompositeAccumulate)
    {
        // Both colours weighted by their alphas; the alphas add up.
        const uint32_t sum = sa + da;
        for (int i = 0; i < 3; ++i)
        {
            const int shift = 16 - 8 * i;
            // Two fully transparent colours would divide by zero, so the new colour is taken. For
            // alphas 64 and 192, red 255 added to red 0 gives 255 x 64 / 256 = 63, and the alpha
            // sum of 256 is held at 255.
            mixed[i] = sum == 0 ? OutputChannel(colour, shift)
                                : (OutputChannel(colour, shift) * sa + OutputChannel(pixel, shift) * da) / sum;
        }
        pixel = Pack(std::min<uint32_t>(sum, 255u), mixed[0], mixed[1], mixed[2]);
        return;
    }
    // The colour over the pixel by its coverage alpha; the pixel keeps its alpha.
    for (int i = 0; i < 3; ++i)
    {
        const int shift = 16 - 8 * i;
        // Red 255 at alpha 127 over red 0 gives 127. The weights add up to 255, so the result
        // stays within a byte.
        mixed[i] = (OutputChannel(colour, shift) * sa + OutputChannel(pixel, shift) * (255u - sa)) / 255u;
    }
    pixel = Pack(da, mixed[0], mixed[1], mixed[2]);
}

void TMwMiniVecOutput::DrawBatch()
{
    if (m_vertices.empty())
        return;
    DrawQuads(m_vertices.data(), m_vertices.size());
    // Emptied even when DrawQuads could not draw, so that quads from outside a frame do not turn
    // up in a later one.
    m_vertices.clear();
}

void TMwMiniVecOutput::DrawQuads(const TVertexScreen* vertices, size_t count)
{
    TRenderer* renderer = TRenderer::GetExisting();
    // Quads are in screen coordinates and need a frame in progress that is not in its 3D part;
    // otherwise they are dropped.
    if (!renderer || !renderer->IsDrawing() || renderer->IsIn3d())
        return;
    bool began = false;
    if (!renderer->IsIn2d())
    {
        began = renderer->Begin2d();
        if (!began)
            return;
    }
    // Spans are plain coloured quads blended by their coverage alpha.
    const std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    // The default effect is shared with other 2D drawing, so its blend mode is remembered and put
    // back after the quads.
    const int32_t blendMode = effect->GetBlendMode();
    effect->SetTexture(nullptr);
    if (blendMode != kBlendAlpha)
        effect->SetBlendMode(kBlendAlpha);
    renderer->DrawVertices(kPrimitiveTriangleList, TVertexSet(vertices, static_cast<int32_t>(count)));
    if (blendMode != kBlendAlpha)
        effect->SetBlendMode(blendMode);
    // Ends the 2D state only if it was begun here, so a caller already drawing in 2D can go on.
    if (began)
        renderer->End2d();
}

void TMwMiniVecOutput::Flush()
{
    DrawBatch();
    m_discard = false;
    if (!m_target)
        return;
    // Unlocks while the pointer is still held, then forgets texture and pixels together, so that
    // later spans go to the screen.
    m_target->Unlock();
    m_target.reset();
    m_pixels = nullptr;
    // Reached only after writing to a target: the texture's contents may have changed, so the
    // window manager is told to invalidate.
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

} // namespace KW50
