/*
 * Checks where rectangle fills land by drawing them on a real OpenGL device and reading the pixels
 * back. The tests fill with red over black, then count the red pixels and compare that count, and
 * edges of the rectangle around them, with the expected block. On-screen fills happen inside a
 * frame and are read before it ends, while fills into a texture happen between frames and are read
 * from the texture itself. In the rectangles used here the right and bottom edges lie just outside
 * the block.
 */
#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TMat4.h"
#include "engine/foundation/TVec3.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "tests/engine/render/DeviceTextures.h"
#include "tests/engine/render/GlRendererFixture.h"
#include "tests/support/PixelCoverage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KW50;

namespace TRendererGlTestFile
{
namespace
{

constexpr int32_t kWidth = 80;
constexpr int32_t kHeight = 60;
// The same red as kRedColour in the form the pixels are read back in. Pixels are matched for exact
// equality, so the two must be changed together.
constexpr uint32_t kRed = 0xFFFF0000u;
const TColor kRedColour(1.0f, 0.0f, 0.0f, 1.0f);
const TColor kBlackColour(0.0f, 0.0f, 0.0f, 1.0f);

// The pixels of one colour in a block of pixels: how many, and the rectangle around them.
TPixelCoverage CoverageOf(const std::vector<uint32_t>& pixels, int32_t width, uint32_t colour)
{
    // The height follows from the number of pixels, so the block must consist of whole rows of the
    // given width.
    const auto height = static_cast<int32_t>(pixels.size() / static_cast<size_t>(width));
    // The namespace has to be spelled out: the function of the same name in this file hides the
    // one from KW50 in an unqualified call.
    return KW50::CoverageOf(width, height,
                            [&](int32_t x, int32_t y)
                            { return pixels[static_cast<size_t>(y) * width + x] == colour; });
}

int Area(const TRect& r)
{
    // For (20, 10, 60, 40) this is 40 * 30 = 1200 pixels. An expected rectangle with no area gives
    // 0, so the tests can compare the count even when nothing may be drawn.
    return (r.right - r.left) * (r.bottom - r.top);
}

// The renderer on the OpenGL device of a real (offscreen) window: fills go through the front end's
// viewport and clipping rules and are read back as pixels.
class RendererGlTest : public GlRendererTest
{
protected:
    RendererGlTest() : GlRendererTest(kWidth, kHeight) {}
    void TearDown() override
    {
        // The textures were made on the fixture's graphics device, so they are released before the
        // base class tears its part down.
        m_textures.clear();
        GlRendererTest::TearDown();
    }

    // Fills in a frame of its own on a black back buffer and answers where red landed.
    TPixelCoverage FillOnScreen(const TRect& viewport, const TRect& rect)
    {
        EXPECT_TRUE(m_renderer->BeginDraw());
        m_renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
        // Black goes over the whole window first, under a full viewport, so red left by an earlier
        // case can't be counted.
        m_renderer->FillRect(TRect(0, 0, kWidth, kHeight), kBlackColour);
        m_renderer->SetViewport(viewport);
        m_renderer->FillRect(rect, kRedColour);
        std::vector<uint32_t> pixels;
        // Reads before EndDraw, because the content of a back buffer is not dependable once the
        // frame has been presented.
        EXPECT_TRUE(m_device->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels));
        // Puts the whole window back as the viewport so that the next case does not inherit this
        // one.
        m_renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
        m_renderer->EndDraw(true);
        return CoverageOf(pixels, kWidth, kRed);
    }

    std::shared_ptr<DeviceBackedTexture> MakeTexture(int32_t width, int32_t height, bool renderTarget)
    {
        auto texture =
            std::make_shared<DeviceBackedTexture>(m_device->GetGraphicsDevice(), width, height, renderTarget);
        // The fixture keeps a reference of its own, so the texture lives until TearDown even after
        // the test has dropped it.
        m_textures.push_back(texture);
        // Starts opaque black, so any red found later comes from the fill under test.
        texture->Fill(0xFF000000u);
        return texture;
    }

    static std::vector<uint32_t> PixelsOf(DeviceBackedTexture& texture)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(texture.GetWidth()) * texture.GetHeight());
        // The last argument is the length of a row in bytes, four for each pixel, which matches
        // the tightly packed vector.
        TRenderer::GetDevice()->GetGraphicsDevice()->ReadTexture(
            texture.GetDeviceTexture(), reinterpret_cast<uint8_t*>(pixels.data()), texture.GetWidth() * 4);
        return pixels;
    }

    std::vector<std::shared_ptr<DeviceBackedTexture>> m_textures;
};

// A fill over the whole viewport (which may clear instead of drawing) is still cut by the clip rectangle
// and still moved by a world transform set inside the 2D block.
TEST_F(RendererGlTest, AWholeViewportFillKeepsToTheClipRectangleAndTheWorldTransform)
{
    const TRect viewport(20, 10, 60, 40);
    auto fill = [&](const TRect& clip, float shiftX)
    {
        EXPECT_TRUE(m_renderer->BeginDraw());
        m_renderer->FillRect(TRect(0, 0, kWidth, kHeight), kBlackColour);
        m_renderer->SetViewport(viewport);
        m_renderer->PushClipRect(clip);
        m_renderer->Begin2d();
        TMat4 world;
        world.Translate(TVec3(shiftX, 0.0f, 0.0f));
        // The transform is set after Begin2d because opening a 2D block may set the world
        // transform itself. A shift of 0 skips the call, so those cases run with the block's own
        // transform.
        if (shiftX != 0.0f)
            m_renderer->SetWorldTransform(world);
        // The viewport is 40 by 30, so this rectangle covers it exactly, the case where a clear
        // could stand in for drawing.
        m_renderer->FillRect(TRect(0, 0, 40, 30), kRedColour);
        m_renderer->End2d();
        m_renderer->PopClipRect();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_device->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels));
        m_renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
        m_renderer->EndDraw(true);
        return CoverageOf(pixels, kWidth, kRed);
    };
    struct Case
    {
        const char* name;
        TRect clip;
        float shiftX;
        TRect expected;
    };
    // The clip rectangle is in back-buffer pixels, not relative to the viewport, so "clipped"
    // expects its own numbers back. "moved right" shifts the block from 20..60 to 25..65, and the
    // viewport cuts it at 60, leaving 35 * 30 = 1050 pixels.
    const Case cases[] = {
        {"unclipped", TRect(0, 0, kWidth, kHeight), 0.0f, viewport},
        {"clipped", TRect(30, 15, 50, 35), 0.0f, TRect(30, 15, 50, 35)},
        {"moved right", TRect(0, 0, kWidth, kHeight), 5.0f, TRect(25, 10, 60, 40)},
    };
    for (const Case& c : cases)
    {
        const TPixelCoverage red = fill(c.clip, c.shiftX);
        EXPECT_EQ(red.count, Area(c.expected)) << c.name;
        EXPECT_EQ(red.bounds.left, c.expected.left) << c.name;
        EXPECT_EQ(red.bounds.top, c.expected.top) << c.name;
        EXPECT_EQ(red.bounds.right, c.expected.right) << c.name;
        EXPECT_EQ(red.bounds.bottom, c.expected.bottom) << c.name;
    }
}

// A fill is given in viewport coordinates, cut by the viewport and then by the back buffer.
TEST_F(RendererGlTest, FillsAreCutByTheViewportAndTheBackBuffer)
{
    struct Case
    {
        const char* name;
        TRect viewport;
        TRect rect;
        TRect expected; // in back-buffer pixels; empty when nothing may be drawn
    };
    // The viewport's corner is added first and the cut comes after. (2, 3, 7, 9) in a viewport at
    // (20, 10) becomes (22, 13, 27, 19), while (-5, 2, 5, 6) becomes 15..25 across and loses its
    // first five columns. A left edge of 50 lands at 70, already past the viewport's right edge at
    // 60.
    const Case cases[] = {
        {"inside a viewport", TRect(20, 10, 60, 40), TRect(2, 3, 7, 9), TRect(22, 13, 27, 19)},
        {"left of the viewport", TRect(20, 10, 60, 40), TRect(-5, 2, 5, 6), TRect(20, 12, 25, 16)},
        {"past the viewport", TRect(20, 10, 60, 40), TRect(50, 0, 90, 20), TRect()},
        {"over the back buffer's corner", TRect(0, 0, kWidth, kHeight), TRect(-10, -10, 5, 5),
         TRect(0, 0, 5, 5)},
        {"beyond the width", TRect(0, 0, kWidth, kHeight), TRect(kWidth + 1, 0, kWidth + 9, 9), TRect()},
        {"over the whole viewport", TRect(20, 10, 60, 40), TRect(-5, -5, 100, 100), TRect(20, 10, 60, 40)},
    };
    for (const Case& c : cases)
    {
        const TPixelCoverage red = FillOnScreen(c.viewport, c.rect);
        EXPECT_EQ(red.count, Area(c.expected)) << c.name;
        // Without red pixels there is no rectangle around them to compare, so the count of 0 is
        // the whole check.
        if (Area(c.expected) > 0)
        {
            EXPECT_EQ(red.bounds.left, c.expected.left) << c.name;
            EXPECT_EQ(red.bounds.top, c.expected.top) << c.name;
            EXPECT_EQ(red.bounds.right, c.expected.right) << c.name;
            EXPECT_EQ(red.bounds.bottom, c.expected.bottom) << c.name;
        }
    }
}

TEST_F(RendererGlTest, AFillReachesARenderTargetBetweenFramesAndRestoresTheStacks)
{
    auto target = MakeTexture(16, 8, true);
    // No frame is open here. The target is 16 by 8, so (-2, 5, 3, 20) is cut to (0, 5, 3, 8),
    // three columns by three rows.
    m_renderer->FillRect(TRect(-2, 5, 3, 20), kRedColour, target);
    const TPixelCoverage red = CoverageOf(PixelsOf(*target), 16, kRed);
    EXPECT_EQ(red.count, 3 * 3);
    EXPECT_EQ(red.bounds.left, 0);
    EXPECT_EQ(red.bounds.top, 5);
    // The viewport is as wide as the window again and not 16, so the fill has undone its own
    // change.
    EXPECT_EQ(m_renderer->GetViewport().right, kWidth);
    EXPECT_FALSE(m_renderer->IsDrawing());
}

TEST_F(RendererGlTest, AFillIntoAPlainTextureIsCutToTheTexture)
{
    auto texture = MakeTexture(10, 10, false);
    // The texture is not a render target, yet the same cutting applies: (-3, -3, 2, 2) leaves (0,
    // 0, 2, 2), four pixels.
    m_renderer->FillRect(TRect(-3, -3, 2, 2), kRedColour, texture);
    const TPixelCoverage red = CoverageOf(PixelsOf(*texture), 10, kRed);
    EXPECT_EQ(red.count, 4);
    EXPECT_EQ(red.bounds.right, 2);
    EXPECT_EQ(red.bounds.bottom, 2);
}

} // namespace
} // namespace TRendererGlTestFile
