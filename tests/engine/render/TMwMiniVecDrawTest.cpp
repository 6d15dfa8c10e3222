#include "engine/render/TMwMiniVecDraw.h"
#include "engine/foundation/TColor.h"
#include "engine/render/TDrawCache.h"
#include "engine/render/TMwMiniVecCalibration.h"
#include "tests/engine/render/MiniVecTestShapes.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KW50;

namespace TMwMiniVecDrawTestFile
{
namespace
{

// A texture whose pixels live in memory and can be locked, or refuse every lock.
class PixelTexture : public TestSurfaceTexture
{
public:
    PixelTexture(int32_t width, int32_t height, uint32_t fill = 0)
        : TestSurfaceTexture(width, height),
          pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill), m_pitch(width)
    {
    }
    bool Lock(uint32_t** out, int32_t* pitch, int32_t) override
    {
        if (refuseLock || locked)
            return false;
        locked = true;
        *out = pixels.data();
        *pitch = GetWidth();
        return true;
    }
    void Unlock() override
    {
        locked = false;
        ++unlocks;
    }
    bool IsLocked() override { return locked; }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * m_pitch + x)]; }

    std::vector<uint32_t> pixels;
    bool refuseLock = false;
    bool locked = false;
    int unlocks = 0;

private:
    int32_t m_pitch;
};

const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kRed(1.0f, 0.0f, 0.0f, 1.0f);

// The rasterizer over the null renderer, which cannot be calibrated: the fallback offsets apply.
class MwMiniVecDrawTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        m_draw = TMwMiniVecDraw::GetInstance();
        m_draw->SetScale(1.0f, 1.0f);
        m_draw->SetStrokeWidths(0.0f, 0.0f);
        m_draw->SetItalic(false);
        m_draw->SetRotation(1.0f, 0.0f);
        m_draw->SetCompositeMode(TMwMiniVecDraw::kCompositeBlend);
    }
    void TearDown() override
    {
        TMwMiniVecDraw::DeleteInstance();
        NullRendererTest::TearDown();
    }

    // The vertices waiting in the renderer's draw cache, in the pre-transformed format.
    std::vector<TVertexScreen> PendingVertices() const
    {
        const TDrawCache& cache = *State().drawCache;
        const auto* first = reinterpret_cast<const TVertexScreen*>(cache.GetVertexBytes());
        return std::vector<TVertexScreen>(first, first + cache.GetPendingVertexCount());
    }

    TMwMiniVecDraw* m_draw = nullptr;
};

TEST_F(MwMiniVecDrawTest, WithoutADeviceThatDrawsTheFallbackOffsetsApply)
{
    EXPECT_FLOAT_EQ(m_draw->GetOffsetX1(), TMwMiniVecCalibration::kFallbackX1);
    EXPECT_FLOAT_EQ(m_draw->GetOffsetX2(), TMwMiniVecCalibration::kFallbackX2);
    EXPECT_FLOAT_EQ(m_draw->GetOffsetY(), TMwMiniVecCalibration::kFallbackY);
    EXPECT_EQ(m_draw->GetBatchVertexCount(), TMwMiniVecDraw::kBatchVertices);
    EXPECT_EQ(TMwMiniVecDraw::GetExisting(), m_draw);
}

// A shape is rasterized once per placement and phase; moving it by whole pixels replays its spans.
TEST_F(MwMiniVecDrawTest, SpanCacheReplaysShapesAtTheSamePhase)
{
    const ShapeProgram square = ShapeProgram::FilledRect(0, 0, 2, 2);
    struct Step
    {
        const char* name;
        float scale;
        int32_t x;
        uint64_t rasterized, replayed;
    };
    const Step steps[] = {
        {"first drawing", 1.0f, 0, 1, 0},     {"one pixel further", 1.0f, 4, 1, 1},
        {"ten pixels back", 1.0f, -40, 1, 2}, {"a quarter pixel further", 1.0f, 1, 2, 2},
        {"another scale", 2.0f, 0, 3, 2},     {"that scale again", 2.0f, 8, 3, 3},
    };
    m_draw->Begin(100.0f, 50.0f, nullptr);
    for (const Step& step : steps)
    {
        m_draw->SetScale(step.scale, step.scale);
        m_draw->DrawShape(square.Shape(), step.x, 0);
        EXPECT_EQ(m_draw->GetRasterizedCount(), step.rasterized) << step.name;
        EXPECT_EQ(m_draw->GetReplayedCount(), step.replayed) << step.name;
    }
    // A program that is not kept is never cached.
    m_draw->DrawShape(square.Shape(), 0, 0, false);
    m_draw->DrawShape(square.Shape(), 0, 0, false);
    EXPECT_EQ(m_draw->GetRasterizedCount(), 5u);
    m_draw->ClearSpanCache();
    m_draw->DrawShape(square.Shape(), 0, 0);
    EXPECT_EQ(m_draw->GetRasterizedCount(), 6u);
}

// Spans become one-pixel-high quads of pre-transformed vertices with the ramp's colour, batched
// through the renderer's draw cache.
TEST_F(MwMiniVecDrawTest, SpansBecomeQuadsInTheDrawCache)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    m_draw->Begin(10.0f, 20.0f, nullptr);
    m_draw->DefineStyle(TMwMiniVecDraw::kStyleText, kRed, 1.0f);
    const ShapeProgram bar = ShapeProgram::FilledRect(0, 0, 3, 1);
    m_draw->DrawShape(bar.Shape(), 0, 0);
    m_draw->Flush();
    const std::vector<TVertexScreen> vertices = PendingVertices();
    ASSERT_EQ(vertices.size(), 6u);
    const float left = 10.0f + TMwMiniVecCalibration::kFallbackX1;
    const float right = 13.0f + TMwMiniVecCalibration::kFallbackX2;
    const float top = 20.0f + TMwMiniVecCalibration::kFallbackY;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const TVertexScreen& v : vertices)
    {
        EXPECT_EQ(v.colour, 0xFFFF0000u);
        EXPECT_FLOAT_EQ(v.rhw, 1.0f);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(minX, left);
    EXPECT_FLOAT_EQ(maxX, right);
    EXPECT_FLOAT_EQ(minY, top);
    EXPECT_FLOAT_EQ(maxY, top + 1.0f);
    m_renderer->End2d();
    m_renderer->EndDraw(true);
    ASSERT_FALSE(Draws().empty());
    EXPECT_EQ(Draws().back().format, kVertexFormatScreen);
}

// Outside a frame the output has nowhere to go and is dropped.
TEST_F(MwMiniVecDrawTest, OutsideAFrameNothingIsBatched)
{
    m_draw->Begin(0.0f, 0.0f, nullptr);
    m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 4, 4).Shape(), 0, 0);
    m_draw->Flush();
    EXPECT_EQ(State().drawCache->GetPendingVertexCount(), 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(MwMiniVecDrawTest, QuadsGoToTheRendererWhenTheBatchIsFull)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    m_draw->Begin(0.0f, 0.0f, nullptr);
    // 200 rows: one span each.
    m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 1, 200).Shape(), 0, 0);
    const int32_t batchSpans = TMwMiniVecDraw::kBatchVertices / 2;
    EXPECT_EQ(State().drawCache->GetPendingVertexCount(), batchSpans * 6);
    m_draw->Flush();
    EXPECT_EQ(State().drawCache->GetPendingVertexCount(), 200 * 6);
    m_renderer->End2d();
    m_renderer->EndDraw(true);
}

// Ramps: full coverage has the colour's alpha times the scale, partial coverage its share of 16.
TEST_F(MwMiniVecDrawTest, StylesFillTheirSlotsRamps)
{
    auto target = std::make_shared<PixelTexture>(8, 2);
    m_draw->SetCompositeMode(TMwMiniVecDraw::kCompositeReplace);
    m_draw->Begin(0.0f, 0.0f, target);
    m_draw->DefineStyle(TMwMiniVecDraw::kStyleText, TColor(0.0f, 1.0f, 0.0f, 1.0f), 0.5f);
    // Full pixel 0, half pixel 1.
    m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 1.5f, 1).Shape(), 0, 0);
    m_draw->Flush();
    EXPECT_EQ(target->At(0, 0), 0x7F00FF00u);
    EXPECT_EQ(target->At(1, 0), 0x3F00FF00u);
    EXPECT_EQ(target->At(2, 0), 0u);
}

// Into a target texture: where the position's quarter-pixel phases put the shape, and how the three
// composite modes mix a half-covered pixel with what is there.
TEST_F(MwMiniVecDrawTest, TargetTexturesReceivePixels)
{
    auto placed = std::make_shared<PixelTexture>(6, 4);
    m_draw->SetCompositeMode(TMwMiniVecDraw::kCompositeReplace);
    m_draw->Begin(2.5f, 1.25f, placed);
    m_draw->DefineStyle(TMwMiniVecDraw::kStyleText, kWhite, 1.0f);
    m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 1, 1).Shape(), 0, 0);
    m_draw->Flush();
    // Samples: 2 of each row's 4 in x, 3 rows of samples in pixel row 1 and 1 in row 2.
    EXPECT_EQ(placed->At(2, 1), 0x5FFFFFFFu);
    EXPECT_EQ(placed->At(3, 1), 0x5FFFFFFFu);
    EXPECT_EQ(placed->At(2, 2), 0x1FFFFFFFu);
    EXPECT_EQ(placed->At(3, 2), 0x1FFFFFFFu);
    EXPECT_EQ(placed->At(1, 1), 0u);
    EXPECT_EQ(placed->At(4, 1), 0u);
    EXPECT_EQ(placed->At(2, 0), 0u);
    EXPECT_EQ(placed->At(2, 3), 0u);
    EXPECT_EQ(placed->unlocks, 1);
    EXPECT_FALSE(placed->locked);

    struct Case
    {
        const char* name;
        int32_t mode;
        uint32_t before;
        uint32_t after;
    };
    // Red at half coverage (alpha 127) on blue.
    const Case cases[] = {
        {"blend keeps the pixel's alpha", TMwMiniVecDraw::kCompositeBlend, 0x400000FFu, 0x407F0080u},
        {"replace writes colour and alpha", TMwMiniVecDraw::kCompositeReplace, 0x400000FFu, 0x7FFF0000u},
        {"accumulate mixes by alpha and adds the alphas", TMwMiniVecDraw::kCompositeAccumulate, 0x400000FFu,
         0xBFA90055u},
        {"accumulate clamps the alpha", TMwMiniVecDraw::kCompositeAccumulate, 0xF00000FFu, 0xFF5800A6u},
    };
    for (const Case& c : cases)
    {
        auto target = std::make_shared<PixelTexture>(2, 1, c.before);
        m_draw->SetCompositeMode(c.mode);
        m_draw->Begin(0.0f, 0.0f, target);
        m_draw->DefineStyle(TMwMiniVecDraw::kStyleText, kRed, 1.0f);
        m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 0.5f, 1).Shape(), 0, 0);
        m_draw->Flush();
        EXPECT_EQ(target->At(0, 0), c.after) << c.name;
        EXPECT_EQ(target->At(1, 0), c.before) << c.name;
    }
}

// A target that cannot be locked loses that drawing: nothing reaches it or the screen.
TEST_F(MwMiniVecDrawTest, TargetThatCannotBeLockedLosesTheDrawing)
{
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    auto target = std::make_shared<PixelTexture>(4, 4);
    target->refuseLock = true;
    m_draw->Begin(0.0f, 0.0f, target);
    m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 2, 2).Shape(), 0, 0);
    m_draw->Flush();
    EXPECT_EQ(State().drawCache->GetPendingVertexCount(), 0);
    EXPECT_EQ(target->unlocks, 0);
    // The screen works again afterwards.
    m_draw->Begin(0.0f, 0.0f, nullptr);
    m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 2, 2).Shape(), 0, 0);
    m_draw->Flush();
    EXPECT_EQ(State().drawCache->GetPendingVertexCount(), 2 * 6);
    m_renderer->End2d();
    m_renderer->EndDraw(true);
}

// Shapes that lie partly outside a target are cut at its edges.
TEST_F(MwMiniVecDrawTest, TargetEdgesCutShapes)
{
    auto target = std::make_shared<PixelTexture>(3, 3);
    m_draw->SetCompositeMode(TMwMiniVecDraw::kCompositeReplace);
    m_draw->DefineStyle(TMwMiniVecDraw::kStyleText, kWhite, 1.0f);
    m_draw->Begin(-2.0f, -2.0f, target);
    m_draw->DrawShape(ShapeProgram::FilledRect(0, 0, 10, 10).Shape(), 0, 0);
    m_draw->Flush();
    for (uint32_t pixel : target->pixels)
        EXPECT_EQ(pixel, 0xFFFFFFFFu);
}

} // namespace
} // namespace TMwMiniVecDrawTestFile
