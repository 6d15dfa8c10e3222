/*
 * Turns shape programs into spans at quarter-pixel positions and hands them to the output. Begin
 * stores the origin, the setters store the parameters, and DrawShape combines both into a whole
 * pixel and a phase, then takes the spans from the cache or rasterizes them and emits them at that
 * pixel. Origin, parameters and colour slots persist between calls, so they must be set before the
 * shapes that use them. The generation counter tells holders of recorded quads when those may no
 * longer match what drawing would give.
 */
#include "engine/render/TMwMiniVecDraw.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TColor.h"
#include "engine/render/TMwMiniVecCalibration.h"
#include "engine/render/TMwMiniVecOutput.h"
#include "engine/render/TMwMiniVecRasterizer.h"
#include "engine/render/TMwMiniVecSpanCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KW50
{

namespace
{
TMwMiniVecDraw* g_instance = nullptr;
// Kept outside the instance, so that the count goes on when the rasterizer is deleted and made
// again and a recording from the earlier one is seen as outdated.
uint64_t g_outputGeneration = 0;

constexpr int32_t kQuarters = TMwMiniVecRasterizer::kSamples;
// Origins beyond this many pixels are clamped; nothing there can be seen.
constexpr float kFarthestOrigin = 1.0e7f;

// Rounds towards minus infinity where C++ division rounds towards zero: -5 by 4 gives -((5 + 3) /
// 4) = -2, not -1. The divisor must be positive.
int64_t FloorDiv(int64_t value, int64_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Casting NaN or an oversized float to an integer is undefined. NaN and infinities become 0, and
// the limit of 1e7 times 4 still fits in 32 bits.
float Finite(float value)
{
    return std::isfinite(value) ? std::clamp(value, -kFarthestOrigin, kFarthestOrigin) : 0.0f;
}

// Spans of the shape being drawn; kept between shapes to save allocations.
std::vector<TMwMiniVecSpan>& Scratch()
{
    // One list shared by successive shapes, so its contents last only until the next shape is
    // rasterized.
    static std::vector<TMwMiniVecSpan> spans;
    return spans;
}
} // namespace

// Placement and drawing state of the rasterizer, kept apart from the header.
struct TMwMiniVecDraw::TState
{
    TMwMiniVecParams params;
    int32_t originX = 0;
    int32_t originY = 0;
    // Can be negative for a negative origin; DrawShape brings the sum back to a phase of 0 to 3.
    int32_t phaseX = 0;
    int32_t phaseY = 0;
    uint64_t rasterized = 0;
    uint64_t replayed = 0;
};

TMwMiniVecDraw* TMwMiniVecDraw::GetInstance()
{
    if (!g_instance)
    {
        g_instance = new TMwMiniVecDraw;
        // Runs once per instance. If the calibration cannot run at this moment, the constructor's
        // fallback offsets stay until someone calls Calibrate again.
        g_instance->Calibrate();
    }
    return g_instance;
}

TMwMiniVecDraw* TMwMiniVecDraw::GetExisting()
{
    return g_instance;
}

void TMwMiniVecDraw::DeleteInstance()
{
    // Pointers obtained earlier from GetInstance or GetExisting are invalid after this; the next
    // GetInstance makes and calibrates a new rasterizer.
    delete g_instance;
    g_instance = nullptr;
}

TMwMiniVecDraw::TMwMiniVecDraw()
    : m_rasterizer(std::make_unique<TMwMiniVecRasterizer>()),
      m_spanCache(std::make_unique<TMwMiniVecSpanCache>()), m_output(std::make_unique<TMwMiniVecOutput>()),
      m_state(std::make_unique<TState>())
{
    m_output->SetOffsets(TMwMiniVecCalibration::kFallbackX1, TMwMiniVecCalibration::kFallbackX2,
                         TMwMiniVecCalibration::kFallbackY);
    ++g_outputGeneration;
}

TMwMiniVecDraw::~TMwMiniVecDraw()
{
    TraceEngineStep("rasterizer deleted");
}

void TMwMiniVecDraw::Calibrate()
{
    // Gathered quads already contain the old offsets, so they are passed on before new ones are
    // measured.
    m_output->DrawBatch();
    TMwMiniVecCalibration::Run(*m_output);
    // Advances whether or not the calibration could run, which at worst makes callers record
    // again.
    ++g_outputGeneration;
    TraceEngineStep("rasterizer calibrated");
}

void TMwMiniVecDraw::Begin(float x, float y, const std::shared_ptr<TTexture>& target)
{
    x = Finite(x);
    y = Finite(y);
    TState& s = *m_state;
    // Both casts cut towards zero, so origin and phase share a sign. For 10.6 they are 10 and 42 %
    // 4 = 2; for -1.3 they are -1 and -5 % 4 = -1, which together make -5 quarters.
    s.originX = static_cast<int32_t>(x);
    s.originY = static_cast<int32_t>(y);
    s.phaseX = static_cast<int32_t>(x * kQuarters) % kQuarters;
    s.phaseY = static_cast<int32_t>(y * kQuarters) % kQuarters;
    m_output->SetTarget(target);
}

void TMwMiniVecDraw::DefineStyle(int32_t style, const TColor& colour, float alphaScale)
{
    m_output->DefineSlot(TMwMiniVecRasterizer::SlotOfStyle(style), colour, alphaScale);
}

bool TMwMiniVecDraw::DrawShape(const TMwMiniVecShape& shape, int32_t x, int32_t y, bool useCache)
{
    if (shape.IsEmpty())
        return true;
    // Origin 10 with phase 2 and x = 3 makes 45 quarters: pixel 11, phase 1. Minus 5 quarters make
    // pixel -2, phase 3. The sum is 64-bit so that adding the shape's position cannot overflow.
    TState& s = *m_state;
    // The shape's position in quarter pixels splits into a whole pixel and a phase of 0 to 3.
    const int64_t qx = static_cast<int64_t>(s.originX) * kQuarters + s.phaseX + x;
    const int64_t qy = static_cast<int64_t>(s.originY) * kQuarters + s.phaseY + y;
    const auto pixelX = static_cast<int32_t>(FloorDiv(qx, kQuarters));
    const auto pixelY = static_cast<int32_t>(FloorDiv(qy, kQuarters));
    const auto phaseX = static_cast<int32_t>(qx - static_cast<int64_t>(pixelX) * kQuarters);
    const auto phaseY = static_cast<int32_t>(qy - static_cast<int64_t>(pixelY) * kQuarters);

    if (useCache)
    {
        // Spans depend on the phase and the parameters but not on the whole pixel, so one entry
        // serves a glyph at different places on the screen.
        if (const TMwMiniVecSpanCache::TEntry* entry =
                m_spanCache->Find(shape.program, phaseX, phaseY, s.params))
        {
            ++s.replayed;
            if (entry->result.definedColour || entry->result.malformed)
                m_output->SpoilRecording();
            // Emit looks the colour up in the ramp, so the program's own colour must be defined
            // again before its spans are emitted.
            if (entry->result.definedColour)
                m_output->DefineSlot(TMwMiniVecRasterizer::kSlotDefined, entry->result.red,
                                     entry->result.green, entry->result.blue);
            for (size_t i = 0; i < entry->count; ++i)
                m_output->Emit(m_spanCache->GetSpan(entry->first + i), pixelX, pixelY);
            return !entry->result.malformed;
        }
    }

    std::vector<TMwMiniVecSpan>& spans = Scratch();
    spans.clear();
    const TMwMiniVecResult result = m_rasterizer->Rasterize(shape, s.params, phaseX, phaseY, spans);
    ++s.rasterized;
    if (result.definedColour || result.malformed)
        m_output->SpoilRecording();
    if (result.definedColour)
        m_output->DefineSlot(TMwMiniVecRasterizer::kSlotDefined, result.red, result.green, result.blue);
    // Damaged shapes are stored too, with their result, so that a replay draws the same part and
    // returns false as well.
    if (useCache)
        m_spanCache->Add(shape.program, phaseX, phaseY, s.params, result, spans);
    for (const TMwMiniVecSpan& span : spans)
        m_output->Emit(span, pixelX, pixelY);
    return !result.malformed;
}

void TMwMiniVecDraw::Flush()
{
    m_output->Flush();
}

void TMwMiniVecDraw::StartRecording(std::vector<TVertexScreen>& quads)
{
    m_output->StartRecording(quads);
}

bool TMwMiniVecDraw::StopRecording()
{
    return m_output->StopRecording();
}

bool TMwMiniVecDraw::Replay(const std::vector<TVertexScreen>& quads)
{
    return m_output->Replay(quads);
}

uint64_t TMwMiniVecDraw::GetOutputGeneration()
{
    return g_outputGeneration;
}

// Takes effect at the next DrawShape. The parameters are part of the cache key, so spans made at
// another scale need not be cleared.
void TMwMiniVecDraw::SetScale(float x, float y)
{
    m_state->params.scaleX = x;
    m_state->params.scaleY = y;
}

float TMwMiniVecDraw::GetScaleX() const
{
    return m_state->params.scaleX;
}

float TMwMiniVecDraw::GetScaleY() const
{
    return m_state->params.scaleY;
}

void TMwMiniVecDraw::SetStrokeWidths(float first, float second)
{
    // The second stroke needs the first; without it the two placements draw alike.
    m_state->params.strokes[0] = first > 0.0f ? first : 0.0f;
    m_state->params.strokes[1] = first > 0.0f && second > 0.0f ? second : 0.0f;
}

void TMwMiniVecDraw::SetItalic(bool italic)
{
    m_state->params.italic = italic;
}

void TMwMiniVecDraw::SetRotation(float cosine, float sine)
{
    m_state->params.cosine = cosine;
    m_state->params.sine = sine;
}

void TMwMiniVecDraw::SetCompositeMode(int32_t mode)
{
    m_output->SetCompositeMode(mode);
}

int32_t TMwMiniVecDraw::GetCompositeMode() const
{
    return m_output->GetCompositeMode();
}

float TMwMiniVecDraw::GetOffsetX1() const
{
    return m_output->GetOffsetX1();
}

float TMwMiniVecDraw::GetOffsetX2() const
{
    return m_output->GetOffsetX2();
}

float TMwMiniVecDraw::GetOffsetY() const
{
    return m_output->GetOffsetY();
}

int32_t TMwMiniVecDraw::GetBatchVertexCount() const
{
    return m_output->GetBatchVertexCount();
}

uint64_t TMwMiniVecDraw::GetRasterizedCount() const
{
    return m_state->rasterized;
}

uint64_t TMwMiniVecDraw::GetReplayedCount() const
{
    return m_state->replayed;
}

void TMwMiniVecDraw::ClearSpanCache()
{
    // Entries are found by program address; a new program placed at a freed address would
    // otherwise replay the old one's spans.
    m_spanCache->Clear();
    ++g_outputGeneration;
}

} // namespace KW50
