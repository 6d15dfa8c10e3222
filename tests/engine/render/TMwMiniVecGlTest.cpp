#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/BuiltInFont.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TMiniVecFont.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "tests/engine/render/DeviceTextures.h"
#include "tests/engine/render/GlRendererFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace KW50;

namespace TMwMiniVecGlTestFile
{
namespace
{

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 64;
constexpr uint32_t kColourMask = 0x00FFFFFFu;

// The rasterizer on the OpenGL device of a real (offscreen) window: calibrated on the device, drawing
// text that is read back as pixels.
class MwMiniVecGlTest : public GlRendererTest
{
protected:
    MwMiniVecGlTest() : GlRendererTest(kWidth, kHeight) {}
    void SetUp() override
    {
        GlRendererTest::SetUp();
        TSettings::Set("debugtextcalibration", "1");
    }

    std::string Log() const
    {
        std::ifstream file(m_folder / "logfile.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(MwMiniVecGlTest, CalibrationFindsOffsetsThatDrawTheSpansOwnPixels)
{
    TMwMiniVecDraw* draw = TMwMiniVecDraw::GetInstance();
    const std::string log = Log();
    EXPECT_NE(log.find("TEXT CALIBRATION pass 1"), std::string::npos);
    EXPECT_NE(log.find("TEXT CALIBRATION PIXELS x1: "), std::string::npos);
    EXPECT_NE(log.find("TEXT CALIBRATION SUCCESS: "), std::string::npos);
    EXPECT_EQ(log.find("TEXT CALIBRATION pass 2"), std::string::npos);
    EXPECT_EQ(draw->GetBatchVertexCount(), TMwMiniVecDraw::kBatchVertices);
    // Pixel centres of pre-transformed positions lie on whole numbers: a span's edges may move left
    // by less than a pixel, never right.
    EXPECT_GT(draw->GetOffsetX1(), -1.0f);
    EXPECT_LE(draw->GetOffsetX1(), 0.0f);
    EXPECT_GT(draw->GetOffsetX2(), -1.0f);
    EXPECT_LE(draw->GetOffsetX2(), 0.0f);
    EXPECT_GT(draw->GetOffsetY(), -1.0f);
    EXPECT_LE(draw->GetOffsetY(), 0.0f);
}

// A line of text in the built-in font: ink inside the cell of every glyph that has any, none
// outside the glyphs' ink boxes, and none in the gap of a space.
TEST_F(MwMiniVecGlTest, RenderedTextHasInkWhereTheGlyphsAre)
{
    const TMiniVecFont font(
        std::vector<uint8_t>(GetBuiltInFontData(), GetBuiltInFontData() + GetBuiltInFontSize()));
    TMwMiniVecDraw* draw = TMwMiniVecDraw::GetInstance();
    const char* text = "Hi, W_g| !";
    const float size = 24.0f;
    // Pixels per font unit: ascent + descent fill 0.8 of the size.
    const float scale = TMiniVecFont::GetCellFill() * size / (font.GetAscent() + font.GetDescent());
    const float originX = 10.0f;
    const float baseline = 30.0f;

    struct Box
    {
        int left, top, right, bottom;
    };
    std::vector<Box> boxes;
    std::vector<Box> gaps;
    // Drawn into a render target, whose end draws everything batched.
    auto target = std::make_shared<DeviceBackedTexture>(m_device->GetGraphicsDevice(), kWidth, kHeight, true);
    ASSERT_TRUE(m_renderer->BeginRenderTarget(target));
    ASSERT_TRUE(m_renderer->Begin2d());
    m_renderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(0.0f, 0.0f, 0.0f, 1.0f));
    draw->Begin(originX, baseline, nullptr);
    draw->SetScale(scale, scale);
    draw->DefineStyle(TMwMiniVecDraw::kStyleText, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
    float pen = 0.0f;
    for (const char* c = text; *c != '\0'; ++c)
    {
        const int32_t glyph = font.FindGlyph(static_cast<uint8_t>(*c));
        ASSERT_GE(glyph, 0) << *c;
        const int32_t quarters = static_cast<int32_t>(std::floor(pen * 4.0f));
        draw->DrawShape(font.GetShape(glyph), quarters, 0);
        const float x = originX + static_cast<float>(quarters) / 4.0f;
        if (font.GetRight(glyph) > font.GetLeft(glyph))
        {
            boxes.push_back({static_cast<int>(std::floor(x + font.GetLeft(glyph) * scale)),
                             static_cast<int>(std::floor(baseline + font.GetTop(glyph) * scale)),
                             static_cast<int>(std::ceil(x + font.GetRight(glyph) * scale)),
                             static_cast<int>(std::ceil(baseline + font.GetBottom(glyph) * scale))});
        }
        else
        {
            gaps.push_back({static_cast<int>(std::ceil(x)), 0,
                            static_cast<int>(x + font.GetAdvance(glyph) * scale), kHeight});
        }
        pen += font.GetAdvance(glyph) * scale;
    }
    draw->Flush();
    m_renderer->End2d();
    m_renderer->EndRenderTarget();
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    ASSERT_EQ(m_device->GetGraphicsDevice()->ReadTexture(
                  target->GetDeviceTexture(), reinterpret_cast<uint8_t*>(pixels.data()), kWidth * 4),
              kGfxOk);

    auto ink = [&](int x, int y)
    {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
               (pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] & kColourMask) != 0;
    };
    // Every glyph with ink shows some, and thin ones at least one pixel mostly covered.
    for (const Box& box : boxes)
    {
        int count = 0;
        uint32_t strongest = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (ink(x, y))
                {
                    ++count;
                    strongest = std::max(strongest, pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFu);
                }
        EXPECT_GT(count, 3) << box.left;
        EXPECT_GT(strongest, 0x80u) << box.left;
    }
    // No ink outside the boxes (a pixel of slack for the boxes' rounding).
    int stray = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (!ink(x, y))
                continue;
            bool inside = false;
            for (const Box& box : boxes)
                inside = inside ||
                         (x >= box.left - 1 && x < box.right + 1 && y >= box.top - 1 && y < box.bottom + 1);
            stray += inside ? 0 : 1;
        }
    EXPECT_EQ(stray, 0);
    for (const Box& gap : gaps)
        for (int x = gap.left + 1; x < gap.right - 1; ++x)
            for (int y = 0; y < kHeight; ++y)
                EXPECT_FALSE(ink(x, y)) << "space at " << x << "," << y;
}

} // namespace
} // namespace TMwMiniVecGlTestFile
