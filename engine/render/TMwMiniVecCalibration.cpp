/*
 * Measures where the device puts the pixels of span quads and sets the output's offsets to suit.
 * Run creates an off-screen target, DrawTests draws one white span per offset combination through
 * an output of its own, and Run reads the pixels back and probes around each span. The combination
 * index ties the two halves together: it selects the cell in the target and, through GetOffsets,
 * the offsets, so drawing and probing must use the same layout. A pass ends in a match, in the
 * fallback offsets, or in a smaller batch and another pass.
 */
#include "engine/render/TMwMiniVecCalibration.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TMwMiniVecOutput.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "platform/GraphicsDevice.h"

#include <cmath>
#include <memory>
#include <vector>

namespace KW50
{

namespace
{
constexpr float kQuarter = 0.25f;
// Each combination draws its test span in a cell of its own.
constexpr int32_t kCellColumns = 8;
constexpr int32_t kCellWidth = TMwMiniVecCalibration::kTargetWidth / kCellColumns;
// With 8 columns the 128 combinations fill 16 rows of 32 pixels, exactly the target height of 512.
// A change to the columns, cell size or combination count must keep the last cell inside the
// target, because Run computes its pixel indexes from this layout.
constexpr int32_t kCellHeight = 32;
constexpr int32_t kSpanLeft = 40;
// The span covers x 40 to 43 of its cell, and the probes reach one pixel further, so shifts of up
// to a pixel stay well inside a cell 100 pixels wide.
constexpr int32_t kSpanLength = 4;
constexpr int32_t kSpanRow = 16;
constexpr int32_t kProbes = 8;
// Leaves out the alpha byte, so that a probe counts as set by its colour alone.
constexpr uint32_t kColourMask = 0x00FFFFFFu;
// 16 of 16 samples: with an opaque white slot the ramp gives alpha 255, the strongest pixel a span
// can make.
constexpr uint8_t kFullCoverage = 16;

// The device render target the test spans are drawn into; it exists only for the calibration.
class TCalibrationTarget : public TTexture
{
public:
    TCalibrationTarget(TGraphicsDevice* device, int32_t width, int32_t height)
        : m_device(device), m_width(width), m_height(height)
    {
        // Creation can leave m_texture null; Run checks for that through GetDeviceTexture before
        // it draws anything.
        m_texture = device->CreateTexture(width, height, true, nullptr);
        SetState(kLoaded);
    }
    ~TCalibrationTarget() override
    {
        if (m_texture)
            m_device->DestroyTexture(m_texture);
    }

    // Reads the whole target back, rows top to bottom, 32-bit pixels.
    bool Read(std::vector<uint32_t>& pixels)
    {
        // The buffer is zeroed and sized for the whole target first; the pitch handed to the
        // device is in bytes, 800 x 4 = 3200 for a row.
        pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
        return m_texture && m_device->ReadTexture(m_texture, reinterpret_cast<uint8_t*>(pixels.data()),
                                                  m_width * static_cast<int32_t>(sizeof(uint32_t))) == kGfxOk;
    }

    // The calibration reads pixels through Read, so the drawing, copying and locking parts of the
    // texture interface do nothing or report failure.
    void Draw(const TDrawSpec&) override {}
    void CopyTo(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) override {}
    bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
    void Unlock() override {}
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    str GetName() const override { return str(); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() override { return true; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const str&, float) override { return false; }
    bool GetUVRect(float rect[4], bool& rotated) override
    {
        rect[0] = 0.0f;
        rect[1] = 0.0f;
        rect[2] = 1.0f;
        rect[3] = 1.0f;
        rotated = false;
        return true;
    }
    bool IsSurface() override { return true; }
    void GetTextureSize(int32_t& width, int32_t& height) override
    {
        width = m_width;
        height = m_height;
    }
    bool HasTextureData() override { return m_texture != nullptr; }
    TGraphicsTexture* GetDeviceTexture() override { return m_texture; }

private:
    TGraphicsDevice* m_device;
    TGraphicsTexture* m_texture = nullptr;
    int32_t m_width;
    int32_t m_height;
};

// A combination whose probes matched; GetOffsets turns its index back into offsets.
struct TCandidate
{
    int32_t index = -1;
    uint32_t strength = 0;
};

// Draws the test span of every combination; false when the target could not be drawn into.
bool DrawTests(TRenderer* renderer, const std::shared_ptr<TCalibrationTarget>& target, int32_t batchVertices)
{
    if (!renderer->BeginRenderTarget(target))
        return false;
    const bool began = renderer->Begin2d();
    // Clears to transparent black, so that a colour other than zero at a probe comes from a test
    // span.
    renderer->FillRect(TRect(0, 0, TMwMiniVecCalibration::kTargetWidth, TMwMiniVecCalibration::kTargetHeight),
                       TColor(0.0f, 0.0f, 0.0f, 0.0f));
    // An output of its own, so that the client's colours and batch stay as they are.
    TMwMiniVecOutput output;
    // The tests use the client's batch size, so that a device that loses batches of that size
    // shows it here as blank cells.
    output.SetBatchVertexCount(batchVertices);
    output.DefineSlot(TMwMiniVecRasterizer::kSlotText, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
    for (int32_t index = 0; index < TMwMiniVecCalibration::kCombinations; ++index)
    {
        float x1 = 0.0f, x2 = 0.0f, y = 0.0f;
        TMwMiniVecCalibration::GetOffsets(index, x1, x2, y);
        // Emit adds the offsets to the vertices as it makes them, so spans with different offsets
        // can share one batch.
        output.SetOffsets(x1, x2, y);
        TMwMiniVecSpan span;
        span.x0 = static_cast<int16_t>(kSpanLeft);
        span.x1 = static_cast<int16_t>(kSpanLeft + kSpanLength);
        span.row = static_cast<int16_t>(kSpanRow);
        span.coverage = kFullCoverage;
        span.slot = TMwMiniVecRasterizer::kSlotText;
        output.Emit(span, (index % kCellColumns) * kCellWidth, (index / kCellColumns) * kCellHeight);
    }
    // Emit draws a batch when it is full; this draws the remainder, and it must happen before the
    // 2D state and the render target end.
    output.DrawBatch();
    if (began)
        renderer->End2d();
    renderer->EndRenderTarget();
    return true;
}
} // namespace

// Reads the index as mixed digits, y fastest and x1 slowest. Index 77 gives qy 1, qx2 19 % 8 = 3
// and qx1 77 / 32 = 2, so x1 = -0.5, x2 = -0.25 and y = 0.25. The ranges are -1 to -0.25 for x1,
// -1 to 0.75 for x2 and 0 to 0.75 for y.
void TMwMiniVecCalibration::GetOffsets(int32_t index, float& x1, float& x2, float& y)
{
    const int32_t qy = index % kYSteps;
    const int32_t qx2 = (index / kYSteps) % kX2Steps;
    const int32_t qx1 = index / (kYSteps * kX2Steps);
    x1 = static_cast<float>(qx1) * kQuarter - 1.0f;
    x2 = static_cast<float>(qx2) * kQuarter - 1.0f;
    y = static_cast<float>(qy) * kQuarter;
}

bool TMwMiniVecCalibration::Run(TMwMiniVecOutput& output)
{
    TRenderer* renderer = TRenderer::GetExisting();
    RendererImpl* device = TRenderer::GetDevice();
    // The test switches render targets and begins its own 2D drawing, so it does not start while a
    // frame is being drawn.
    if (!renderer || !device || !device->HasDevice() || renderer->IsDrawing())
        return false;
    TGraphicsDevice* graphics = device->GetGraphicsDevice();
    if (!graphics || graphics->IsNull())
        return false;
    auto target = std::make_shared<TCalibrationTarget>(graphics, kTargetWidth, kTargetHeight);
    if (!target->GetDeviceTexture())
        return false;

    const bool debug = IsSettingEnabled("debugtextcalibration");
    std::vector<uint32_t> pixels;
    // At most two passes run: another one needs a batch above the small size, and the first retry
    // sets exactly that size.
    for (int32_t pass = 1;; ++pass)
    {
        if (debug)
            LogWrite(str::Format("TEXT CALIBRATION pass %d", pass));
        if (!DrawTests(renderer, target, output.GetBatchVertexCount()) || !target->Read(pixels))
            return false;

        std::vector<TCandidate> matches;
        uint32_t strongest = 0;
        int32_t blank = 0;
        for (int32_t index = 0; index < kCombinations; ++index)
        {
            // The same cell arithmetic as in DrawTests. Index 77 lies in column 5 and row 9, so
            // its span should cover x 540 to 543 on row 9 x 32 + 16 = 304.
            const int32_t left = (index % kCellColumns) * kCellWidth + kSpanLeft;
            const int32_t right = left + kSpanLength - 1;
            const int32_t row = (index / kCellColumns) * kCellHeight + kSpanRow;
            // The span's first and last pixels must be set; beside, above and below them clear.
            const int32_t probes[kProbes][2] = {{left, row},      {right, row},    {left - 1, row},
                                                {right + 1, row}, {left, row - 1}, {left, row + 1},
                                                {right, row - 1}, {right, row + 1}};
            uint32_t values[kProbes];
            bool drewNothing = true;
            bool matched = true;
            uint32_t strength = 0;
            for (int32_t p = 0; p < kProbes; ++p)
            {
                values[p] = pixels[static_cast<size_t>(probes[p][1]) * kTargetWidth +
                                   static_cast<size_t>(probes[p][0])];
                const bool set = (values[p] & kColourMask) != 0;
                drewNothing = drewNothing && !set;
                // Relies on the order of the probes: the first two are the span's ends, the other
                // six its neighbours.
                matched = matched && (p < 2 ? set : !set);
                // Sums the three colour bytes of both end pixels, at most 2 x 3 x 255 = 1530. A
                // device that spreads the quad over neighbouring pixels gives a lower sum.
                if (p < 2)
                    strength +=
                        (values[p] & 0xFFu) + ((values[p] >> 8) & 0xFFu) + ((values[p] >> 16) & 0xFFu);
            }
            float x1 = 0.0f, x2 = 0.0f, y = 0.0f;
            GetOffsets(index, x1, x2, y);
            if (debug)
                LogWrite(
                    str::Format("TEXT CALIBRATION PIXELS x1: %f x2: %f y: %f: %08x %08x %08x %08x %08x %08x "
                                "%08x %08x",
                                x1, x2, y, values[0], values[1], values[2], values[3], values[4], values[5],
                                values[6], values[7]));
            // Counted separately from mismatches: a misplaced span shows up at some probe, while a
            // lost batch leaves the eight probes of its cells black.
            if (drewNothing)
                ++blank;
            if (!matched)
                continue;
            if (debug)
                LogWrite(str::Format("TEXT CALIBRATION SUCCESS: %f %f %f", x1, x2, y));
            // A stronger match drops the weaker ones gathered so far, so the list holds matches of
            // equal strength. A match has both end pixels set, so its strength is above the
            // initial 0.
            if (strength > strongest)
            {
                strongest = strength;
                matches.clear();
            }
            if (strength == strongest)
                matches.push_back({index, strength});
        }

        if (!matches.empty())
        {
            // Of equally strong matches the one nearest their middle keeps the widest margin.
            float mx1 = 0.0f, mx2 = 0.0f, my = 0.0f;
            for (const TCandidate& match : matches)
            {
                float x1 = 0.0f, x2 = 0.0f, y = 0.0f;
                GetOffsets(match.index, x1, x2, y);
                mx1 += x1;
                mx2 += x2;
                my += y;
            }
            // The list is not empty here, so the division is defined.
            const auto count = static_cast<float>(matches.size());
            mx1 /= count;
            mx2 /= count;
            my /= count;
            int32_t best = matches.front().index;
            float bestDistance = 0.0f;
            for (size_t i = 0; i < matches.size(); ++i)
            {
                float x1 = 0.0f, x2 = 0.0f, y = 0.0f;
                GetOffsets(matches[i].index, x1, x2, y);
                // Sum of the distances along the three axes. If matches differ only in x1, at -1,
                // -0.75 and -0.5, the mean is -0.75 and the middle one wins with distance 0; on a
                // tie the earlier index stays.
                const float distance = std::fabs(x1 - mx1) + std::fabs(x2 - mx2) + std::fabs(y - my);
                if (i == 0 || distance < bestDistance)
                {
                    best = matches[i].index;
                    bestDistance = distance;
                }
            }
            float x1 = 0.0f, x2 = 0.0f, y = 0.0f;
            GetOffsets(best, x1, x2, y);
            output.SetOffsets(x1, x2, y);
            return true;
        }
        // Many blank cells suggest lost batches rather than wrong offsets, so the batch is reduced
        // and the test repeated. With the small batch already set, the code falls through to the
        // fallback offsets.
        if (blank > kBlankLimit && output.GetBatchVertexCount() > TMwMiniVecDraw::kSmallBatchVertices)
        {
            output.SetBatchVertexCount(TMwMiniVecDraw::kSmallBatchVertices);
            continue;
        }
        output.SetOffsets(kFallbackX1, kFallbackX2, kFallbackY);
        return true;
    }
}

} // namespace KW50
