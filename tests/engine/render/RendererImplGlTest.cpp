/*
 * Draws with the real OpenGL device into a small window and compares the pixels read back with
 * computed ones. SetUp opens the device, then builds the renderer on it; TearDown takes them apart
 * in the opposite order. A test opens a frame or a render target, requests the drawing states with
 * RequestPlain, draws quads or triangles, and reads pixels before it closes that frame or target.
 * The tests cover pixel placement, clipping, blending, depth, texture orientation, culling,
 * lighting and recovery from a lost device.
 */
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TVertexSet.h"
#include "platform/DeviceFramework.h"
#include "tests/engine/render/DeviceTextures.h"
#include "tests/engine/render/GlTestDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace KW50;

namespace RendererImplGlTestFile
{
namespace
{

// The two sizes differ, so a mix-up of width and height shows. They must agree with the "width"
// and "height" options that SetUp passes as text.
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;
// Colours as packed a << 24 | r << 16 | g << 8 | b, which is also how a read-back pixel compares.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The shifts are 24 for alpha, 16 for red, 8 for green and 0 for blue: Channel(0xCC336699, 16) is
// 0x33, or 51.
int Channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFFu);
}

std::string Describe(uint32_t pixel)
{
    std::ostringstream text;
    text << "argb(" << Channel(pixel, 24) << ", " << Channel(pixel, 16) << ", " << Channel(pixel, 8) << ", "
         << Channel(pixel, 0) << ")";
    return text.str();
}

// The real window and OpenGL device (Mesa's software renderer under SDL_VIDEODRIVER=offscreen) with the
// renderer on top, drawing through the device layer.
class RendererImplGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSettings::Clear();
        LogInit(m_folder.Path().c_str());
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test draws without a
        // device. TearDown still runs.
        ASSERT_TRUE(OpenGlTestDevice(kWidth, kHeight));
        int width = 0, height = 0;
        FrameworkGetBackBufferSize(&width, &height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);

        m_renderer = TRenderer::GetInstance();
        m_device = TRenderer::GetDevice();
        // On the null device there would be no real pixels to compare, so the setup stops here if
        // that one was chosen.
        ASSERT_FALSE(m_device->GetGraphicsDevice()->IsNull());
        ASSERT_TRUE(m_device->HasDevice());
        m_gfx = m_device->GetGraphicsDevice();
        m_renderer->SetOption("width", "96");
        m_renderer->SetOption("height", "64");
        m_device->SetTargetSize(kWidth, kHeight);
        m_renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
        // The clip rectangle covers the whole target and stays pushed for the whole test; the
        // renderer is destroyed with it in TearDown.
        m_renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
    }

    void TearDown() override
    {
        // The textures were created on the device, so they are released while it still exists; the
        // renderer follows, and the framework with its window comes last.
        m_textures.clear();
        TRenderer::Destroy();
        FrameworkShutdown(0);
        // The exit code outlives the fixture, so it is put back to 0 for the tests that follow.
        FrameworkSetExitCode(0);
        LogInit(nullptr);
        TSettings::Clear();
    }

    std::string Log() const
    {
        std::ifstream file(m_folder / "logfile.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::shared_ptr<DeviceBackedTexture> MakeTexture(int32_t width, int32_t height, bool renderTarget = false)
    {
        auto texture = std::make_shared<DeviceBackedTexture>(m_gfx, width, height, renderTarget);
        EXPECT_NE(texture->GetDeviceTexture(), nullptr);
        // The fixture keeps a reference of its own, so a texture lives until TearDown even when
        // the test's pointer goes out of scope earlier.
        m_textures.push_back(texture);
        return texture;
    }

    // A frame on the back buffer with the 2D projection of the whole target.
    void BeginFrame()
    {
        // If this fails, only BeginFrame returns; the test records the failure and carries on.
        ASSERT_TRUE(m_renderer->BeginDraw());
        m_device->SetViewport(0, 0, kWidth, kHeight);
        // The projection is set after the viewport, because 2D coordinates count pixels from that
        // viewport's corner.
        m_device->Set2dProjection(0.0f, 1.0f);
    }
    void EndFrame() { m_renderer->EndDraw(true); }

    void RequestPlain(int32_t blendMode, const std::shared_ptr<TTexture>& texture = nullptr)
    {
        // Sets every state the quads here depend on, so nothing left by an earlier draw changes
        // the result. A test that wants another cull mode, depth test or write mask has to set it
        // after this call, since the call would overwrite it.
        m_device->SetTexture(texture);
        m_device->SetBlendMode(blendMode);
        m_device->SetWriteColour(true);
        m_device->SetWriteAlpha(true);
        m_device->SetAlphaTest(0);
        m_device->SetCullMode(kCullNone);
        m_device->SetDepthTest(false);
        m_device->SetDepthWrite(false);
        m_device->SetTextureFilter(kFilterPoint);
        m_device->SetTextureAddressing(kAddressClamp, kAddressClamp, 0);
    }

    // A quad from (left, top) to (right, bottom) in viewport pixels as a triangle fan in the 2D format.
    void DrawQuad(float left, float top, float right, float bottom, uint32_t colour, float z = 0.1f,
                  float maxU = 1.0f, float maxV = 1.0f)
    {
        // The corners go clockwise from the top left. maxU and maxV above 1 run past the texture's
        // edge, which the addressing test uses.
        const TVertexColoured quad[4] = {{left, top, z, colour, 0.0f, 0.0f},
                                         {right, top, z, colour, maxU, 0.0f},
                                         {right, bottom, z, colour, maxU, maxV},
                                         {left, bottom, z, colour, 0.0f, maxV}};
        m_device->DrawVertices(kPrimitiveTriangleFan, TVertexSet(quad, 4));
    }

    // The same with pre-transformed positions in target pixels.
    void DrawScreenQuad(float left, float top, float right, float bottom, uint32_t colour)
    {
        const TVertexScreen quad[4] = {{left, top, 0.1f, 1.0f, colour, 0.0f, 0.0f},
                                       {right, top, 0.1f, 1.0f, colour, 1.0f, 0.0f},
                                       {right, bottom, 0.1f, 1.0f, colour, 1.0f, 1.0f},
                                       {left, bottom, 0.1f, 1.0f, colour, 0.0f, 1.0f}};
        m_device->DrawVertices(kPrimitiveTriangleFan, TVertexSet(quad, 4));
    }

    void Clear(uint32_t colour)
    {
        // Clearing is an ordinary quad, so the current viewport, clip rectangle and projection
        // limit it. It also leaves the plain states behind, with no texture set.
        RequestPlain(kBlendReplace);
        DrawQuad(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), colour);
    }

    std::vector<uint32_t> Read(const TRect& rect)
    {
        std::vector<uint32_t> pixels;
        // Pixels come row by row from the top, so in a block w pixels wide the pixel (x, y) is at
        // y * w + x. They are taken from the target being drawn to at the moment of the call.
        EXPECT_TRUE(m_device->ReadPixels(rect, pixels));
        return pixels;
    }
    std::vector<uint32_t> ReadAll() { return Read(TRect(0, 0, kWidth, kHeight)); }

    // Every pixel of the target inside the rectangle has the colour, every other one the background.
    void ExpectOnly(const TRect& rect, uint32_t colour, uint32_t background, const std::string& what)
    {
        const std::vector<uint32_t> pixels = ReadAll();
        // This has to stop the check, as the loop below indexes a full target's worth of pixels.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
        int wrong = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                // The right and bottom edges lie outside: TRect(20, 10, 21, 11) is the single
                // pixel 20, 10.
                const bool inside = rect.Contains(TPoint(x, y));
                const uint32_t pixel = pixels[static_cast<size_t>(y) * kWidth + x];
                // The count rises just for wrong pixels, because && skips the increment for right
                // ones. The first four are described and the rest are only counted, so a
                // completely wrong target gives four messages and a total, not 6144 messages.
                if (pixel != (inside ? colour : background) && ++wrong <= 4)
                    ADD_FAILURE() << what << ": pixel " << x << ", " << y << " is " << Describe(pixel)
                                  << (inside ? " inside" : " outside");
            }
        EXPECT_EQ(wrong, 0) << what;
    }

    TempFolder m_folder;
    TRenderer* m_renderer = nullptr;
    RendererImpl* m_device = nullptr;
    TGraphicsDevice* m_gfx = nullptr;
    std::vector<std::shared_ptr<DeviceBackedTexture>> m_textures;
};

TEST_F(RendererImplGlTest, FilledRectanglesCoverExactlyTheirPixels)
{
    // The cases are the whole target, its first and last pixel, one pixel inside, a small block of
    // 3 x 4 and the bottom row. An offset of half a pixel or a flipped y axis would move at least
    // one of them.
    const TRect cases[] = {
        TRect(0, 0, kWidth, kHeight), TRect(0, 0, 1, 1),   TRect(kWidth - 1, kHeight - 1, kWidth, kHeight),
        TRect(37, 21, 38, 22),        TRect(10, 5, 13, 9), TRect(0, 63, 96, 64),
    };
    BeginFrame();
    for (const TRect& r : cases)
    {
        const std::string what = "rect " + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
                                 std::to_string(r.right) + ", " + std::to_string(r.bottom);
        Clear(kBlack);
        DrawQuad(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                 static_cast<float>(r.bottom), kRed);
        ExpectOnly(r, kRed, kBlack, what);

        // Pre-transformed vertices put pixel centres on whole numbers and cover the same pixels.
        Clear(kBlack);
        RequestPlain(kBlendReplace);
        DrawScreenQuad(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                       static_cast<float>(r.bottom), kGreen);
        ExpectOnly(r, kGreen, kBlack, what + " pre-transformed");
    }
    EndFrame();
}

TEST_F(RendererImplGlTest, FillRectThroughTheRendererLandsOnItsPixels)
{
    BeginFrame();
    Clear(kBlack);
    // A strip one pixel high, so a row too many or too few shows at once.
    m_renderer->FillRect(TRect(4, 6, 20, 7), TColor(0.0f, 0.0f, 1.0f, 1.0f));
    ExpectOnly(TRect(4, 6, 20, 7), kBlue, kBlack, "fill");
    EndFrame();
}

TEST_F(RendererImplGlTest, ViewportsAndClipRectanglesCutWhereTheyShould)
{
    BeginFrame();

    // Viewport coordinates start at the viewport's corner.
    Clear(kBlack);
    // The arguments are edges, not a size: this viewport is 40 pixels wide and 30 high.
    m_device->SetViewport(20, 10, 60, 40);
    m_device->Set2dProjection(0.0f, 1.0f);
    RequestPlain(kBlendReplace);
    // Viewport pixel 0, 0 is target pixel 20, 10.
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, kRed);
    ExpectOnly(TRect(20, 10, 21, 11), kRed, kBlack, "first pixel of a viewport");
    DrawQuad(-100.0f, -100.0f, 1000.0f, 1000.0f, kRed);
    ExpectOnly(TRect(20, 10, 60, 40), kRed, kBlack, "viewport cuts");

    // Pre-transformed positions are target pixels, whatever the viewport's corner.
    Clear(kBlack);
    RequestPlain(kBlendReplace);
    // The clear above reached only the viewport, which is enough because the red quad never left
    // it. If the viewport's corner were added to these positions, the green pixel would appear at
    // 45, 25.
    DrawScreenQuad(25.0f, 15.0f, 26.0f, 16.0f, kGreen);
    ExpectOnly(TRect(25, 15, 26, 16), kGreen, kBlack, "pre-transformed in a viewport");

    // A viewport reaching outside the target: coordinates still start at its own corner.
    m_device->SetViewport(0, 0, kWidth, kHeight);
    Clear(kBlack);
    m_device->SetViewport(-10, -5, 30, 20);
    m_device->Set2dProjection(0.0f, 1.0f);
    RequestPlain(kBlendReplace);
    // With the corner at -10, -5, x from 10 to 12 falls on target columns 0 and 1, and y from 5 to
    // 6 on row 0. If the corner were moved to 0, 0 to fit the target, the quad would land ten
    // columns further right.
    DrawQuad(10.0f, 5.0f, 12.0f, 6.0f, kRed);
    ExpectOnly(TRect(0, 0, 2, 1), kRed, kBlack, "viewport partly outside the target");

    // The clip rectangle cuts in target coordinates.
    m_device->SetViewport(0, 0, kWidth, kHeight);
    m_device->Set2dProjection(0.0f, 1.0f);
    Clear(kBlack);
    m_device->SetClipRect(TRect(10, 10, 25, 15));
    RequestPlain(kBlendReplace);
    DrawQuad(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), kGreen);
    // The full clip rectangle comes back before the next Clear, which would otherwise leave
    // everything outside the small one uncleared.
    m_device->SetClipRect(TRect(0, 0, kWidth, kHeight));
    ExpectOnly(TRect(10, 10, 25, 15), kGreen, kBlack, "clip rectangle");

    // Both together: the intersection.
    Clear(kBlack);
    m_device->SetClipRect(TRect(10, 10, 25, 15));
    // The viewport covers columns 20 to 39 and rows 0 to 39, the clip rectangle columns 10 to 24
    // and rows 10 to 14. Columns 20 to 24 of rows 10 to 14 lie in both.
    m_device->SetViewport(20, 0, 40, 40);
    m_device->Set2dProjection(0.0f, 1.0f);
    RequestPlain(kBlendReplace);
    DrawQuad(-100.0f, -100.0f, 1000.0f, 1000.0f, kGreen);
    m_device->SetClipRect(TRect(0, 0, kWidth, kHeight));
    ExpectOnly(TRect(20, 10, 25, 15), kGreen, kBlack, "clip and viewport");
    EndFrame();
}

// Each blend mode over a known background in a render target, whose alpha channel shows what the mode
// does to alpha. Source: a texel (255, 255, 255, 128) times the vertex colour (255, 153, 51, 204).
TEST_F(RendererImplGlTest, EachBlendModeGivesTheExpectedColourAndAlpha)
{
    struct TCase
    {
        int32_t mode;
        bool writeColour;
        bool writeAlpha;
    };
    // Replace and keep-alpha appear again with a write mask off, since their expected values below
    // depend on the masks.
    const TCase cases[] = {
        {kBlendAlpha, true, true},      {kBlendOpaque, true, true},    {kBlendAdditive, true, true},
        {kBlendDarken, true, true},     {kBlendMultiply, true, true},  {kBlendReplace, true, true},
        {kBlendReplace, true, false},   {kBlendKeepAlpha, true, true}, {kBlendKeepAlpha, false, true},
        {kBlendKeepAlpha, true, false},
    };
    const float dest[4] = {51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 204 / 255.0f}; // r, g, b, a
    // The same colour as dest, packed: 0xCC is alpha 204, then 0x33, 0x66 and 0x99 are 51, 102 and
    // 153. The two must be changed together, as must vertex and vertexColour.
    const uint32_t destPixel = 0xCC336699u;
    const float vertex[4] = {1.0f, 153 / 255.0f, 51 / 255.0f, 204 / 255.0f};
    const uint32_t vertexColour = 0xCCFF9933u;
    const float texelAlpha = 128 / 255.0f;

    auto texture = MakeTexture(1, 1);
    // The texel is white, so the source colour equals the vertex colour and the texture
    // contributes only its alpha of 128.
    texture->Fill(0x80FFFFFFu);
    // Replace takes its alpha from the texture alone, so the background comes from a texture too.
    auto background = MakeTexture(1, 1);
    background->Fill(destPixel);
    auto target = MakeTexture(16, 16, true);

    for (const TCase& c : cases)
    {
        // The source alpha the texture stage gives for the mode.
        float sourceAlpha = texelAlpha * vertex[3];
        // For the modes not named here the alphas multiply: 128 / 255 * 204 / 255 is about 0.402.
        if (c.mode == kBlendOpaque || c.mode == kBlendDarken)
            sourceAlpha = 1.0f;
        else if (c.mode == kBlendReplace)
            sourceAlpha = texelAlpha;
        float expected[4];
        for (int i = 0; i < 3; ++i)
        {
            const float s = vertex[i];
            const float d = dest[i];
            switch (c.mode)
            {
            case kBlendAlpha:
                // For red this is 1.0 * 0.402 + 0.2 * 0.598, about 0.521 or 133 of 255.
                expected[i] = s * sourceAlpha + d * (1.0f - sourceAlpha);
                break;
            case kBlendAdditive:
                // Red gives 0.402 + 0.2 = 0.602, about 153. The clamp stands for the channel's
                // upper limit.
                expected[i] = std::min(s * sourceAlpha + d, 1.0f);
                break;
            case kBlendDarken:
                // The source colour takes away from the background: red 1.0 leaves 0, and green
                // 0.6 leaves 0.4 * 0.4 = 0.16, about 41.
                expected[i] = d * (1.0f - s);
                break;
            case kBlendMultiply:
                expected[i] = d * s;
                break;
            case kBlendKeepAlpha:
                // Colour blends as in kBlendAlpha; with colour writing off the background's colour
                // must survive.
                expected[i] = c.writeColour ? s * sourceAlpha + d * (1.0f - sourceAlpha) : d;
                break;
            default:
                // Opaque and replace come here: the source colour covers the background whatever
                // its alpha.
                expected[i] = s;
                break;
            }
        }
        switch (c.mode)
        {
        case kBlendAlpha:
            // Alpha goes through the same factors as colour, so the source alpha is multiplied by
            // itself: 0.161 + 0.8 * 0.598 is about 0.640, or 163.
            expected[3] = sourceAlpha * sourceAlpha + dest[3] * (1.0f - sourceAlpha);
            break;
        case kBlendAdditive:
            expected[3] = std::min(sourceAlpha * sourceAlpha + dest[3], 1.0f);
            break;
        case kBlendDarken:
            // The background's alpha is scaled by one minus the source alpha, which is 1 in this
            // mode, so nothing remains.
            expected[3] = 0.0f;
            break;
        case kBlendMultiply:
            expected[3] = dest[3] * sourceAlpha;
            break;
        case kBlendReplace:
            expected[3] = c.writeAlpha ? sourceAlpha : dest[3];
            break;
        case kBlendKeepAlpha:
            // Here the alphas add up without a factor: 0.402 + 0.8 passes 1 and is held at 255.
            expected[3] = c.writeAlpha ? std::min(sourceAlpha + dest[3], 1.0f) : dest[3];
            break;
        default:
            expected[3] = 1.0f;
            break;
        }

        // The background is drawn anew for each case, so no mode blends over the result of the one
        // before.
        ASSERT_TRUE(m_renderer->BeginRenderTarget(target));
        m_device->Set2dProjection(0.0f, 1.0f);
        RequestPlain(kBlendReplace, background);
        DrawQuad(0.0f, 0.0f, 16.0f, 16.0f, kWhite);
        RequestPlain(c.mode, texture);
        // The masks follow RequestPlain, which switches both on; set earlier they would have no
        // effect, and they would also have spoilt the background.
        m_device->SetWriteColour(c.writeColour);
        m_device->SetWriteAlpha(c.writeAlpha);
        DrawQuad(0.0f, 0.0f, 16.0f, 16.0f, vertexColour);
        // Read before EndRenderTarget, while the texture is still the current target. One pixel
        // will do, as the quads cover the target evenly.
        const std::vector<uint32_t> pixel = Read(TRect(8, 8, 9, 9));
        m_renderer->EndRenderTarget();
        ASSERT_EQ(pixel.size(), 1u);
        // Shifts in the order red, green, blue, alpha, to match the expected array. The tolerance
        // of 2 steps allows for rounding in the texel, the vertex colour and the blend.
        const int shifts[4] = {16, 8, 0, 24};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(Channel(pixel[0], shifts[i]), expected[i] * 255.0f, 2.0f)
                << "mode " << c.mode << " write colour " << c.writeColour << " write alpha " << c.writeAlpha
                << " channel " << i << ": " << Describe(pixel[0]);
    }
}

TEST_F(RendererImplGlTest, ARenderTargetDrawsWithItsOwnDepthAndReadsBackTopRowFirst)
{
    auto target = MakeTexture(32, 16, true);
    BeginFrame();
    Clear(kBlack);
    // The back buffer's depth says "nothing passes"; the target's own depth starts at the far plane.
    m_device->ClearDepth(0.0f);
    EndFrame();

    ASSERT_TRUE(m_renderer->BeginRenderTarget(target));
    m_device->Set2dProjection(0.0f, 1.0f);
    RequestPlain(kBlendReplace);
    // Drawn with the depth test and depth writing off, so it paints the background without
    // touching the target's depth.
    DrawQuad(0.0f, 0.0f, 32.0f, 16.0f, kBlack);
    m_device->SetDepthTest(true);
    m_device->SetDepthWrite(true);
    DrawQuad(0.0f, 0.0f, 16.0f, 16.0f, kRed, 0.5f);
    // Green spans columns 8 to 23. At 0.7 it loses to the red at 0.5 in columns 8 to 15 and passes
    // in 16 to 23, so pixels 10, 20 and 30 are red, green and background.
    DrawQuad(8.0f, 0.0f, 24.0f, 16.0f, kGreen, 0.7f); // behind the red half
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, kBlue, 0.3f);    // in front, top-left pixel
    const std::vector<uint32_t> inside = Read(TRect(0, 0, 32, 16));
    m_renderer->EndRenderTarget();
    ASSERT_EQ(inside.size(), 32u * 16u);
    EXPECT_EQ(inside[0], kBlue);
    EXPECT_EQ(inside[1], kRed);
    EXPECT_EQ(inside[10], kRed) << "the nearer red stays where green is behind it";
    EXPECT_EQ(inside[20], kGreen);
    EXPECT_EQ(inside[30], kBlack);

    // The device texture holds the same rows, top first.
    std::vector<uint32_t> texels(32u * 16u);
    // The last argument is the length of a row in bytes: 32 pixels of 4 bytes.
    ASSERT_EQ(
        m_gfx->ReadTexture(target->GetDeviceTexture(), reinterpret_cast<uint8_t*>(texels.data()), 32 * 4),
        kGfxOk);
    EXPECT_EQ(texels[0], kBlue);
    // Row 15 is the bottom one. Its first pixel is red while that of row 0 is blue, so an
    // upside-down copy would fail here.
    EXPECT_EQ(texels[32 * 15], kRed);
    EXPECT_EQ(texels[32 * 15 + 20], kGreen);

    // Drawn on the back buffer, the target appears the right way up; the back buffer's depth is untouched.
    BeginFrame();
    RequestPlain(kBlendReplace, target);
    // The quad has the target's own size, so each texel falls on one pixel.
    DrawQuad(0.0f, 0.0f, 32.0f, 16.0f, kWhite);
    EXPECT_EQ(Read(TRect(0, 0, 1, 1))[0], kBlue);
    EXPECT_EQ(Read(TRect(20, 15, 21, 16))[0], kGreen);
    RequestPlain(kBlendReplace);
    m_device->SetDepthTest(true);
    // The back buffer's depth was cleared to 0, so a quad at 0.5 must fail the test and leave
    // black. Had the render target shared that depth buffer or reset it, red would show.
    DrawQuad(40.0f, 0.0f, 50.0f, 10.0f, kRed, 0.5f);
    EXPECT_EQ(Read(TRect(45, 5, 46, 6))[0], kBlack) << "the back buffer keeps its own depth";
    EndFrame();
}

TEST_F(RendererImplGlTest, TexturesKeepTheirOrientationAndAddressing)
{
    auto texture = MakeTexture(2, 2);
    const uint32_t texels[4] = {kRed, kGreen, kBlue, kWhite};
    // The 8 is the row length in bytes, two texels of 4 bytes; red and green form the top row.
    ASSERT_EQ(m_gfx->UploadTexture(texture->GetDeviceTexture(), 0, 0, 0, 2, 2,
                                   reinterpret_cast<const uint8_t*>(texels), 8),
              kGfxOk);
    BeginFrame();
    Clear(kBlack);
    RequestPlain(kBlendReplace, texture);
    // Each texel covers 2 x 2 pixels, and point filtering keeps the colours unmixed.
    DrawQuad(0.0f, 0.0f, 4.0f, 4.0f, kWhite);
    const std::vector<uint32_t> block = Read(TRect(0, 0, 4, 4));
    const uint32_t expected[16] = {kRed,  kRed,  kGreen, kGreen, kRed,  kRed,  kGreen, kGreen,
                                   kBlue, kBlue, kWhite, kWhite, kBlue, kBlue, kWhite, kWhite};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block[static_cast<size_t>(i)], expected[i]) << "pixel " << i % 4 << ", " << i / 4;

    // Texture coordinates 0..2 across four pixels: wrapping repeats the texture, clamping holds the edge.
    m_device->SetTextureAddressing(kAddressWrap, kAddressWrap, 0);
    // The pixel centres fall at u = 0.25, 0.75, 1.25 and 1.75. Wrapped, the last two become 0.25
    // and 0.75 again; clamped, they stay on the right-hand texel, which is green. With v at 0.25
    // the row reads the texture's top half.
    DrawQuad(0.0f, 10.0f, 4.0f, 11.0f, kWhite, 0.1f, 2.0f, 0.5f);
    const std::vector<uint32_t> wrapped = Read(TRect(0, 10, 4, 11));
    EXPECT_EQ(wrapped, (std::vector<uint32_t>{kRed, kGreen, kRed, kGreen}));
    m_device->SetTextureAddressing(kAddressClamp, kAddressClamp, 0);
    DrawQuad(0.0f, 12.0f, 4.0f, 13.0f, kWhite, 0.1f, 2.0f, 0.5f);
    const std::vector<uint32_t> clamped = Read(TRect(0, 12, 4, 13));
    EXPECT_EQ(clamped, (std::vector<uint32_t>{kRed, kGreen, kGreen, kGreen}));
    EndFrame();
}

TEST_F(RendererImplGlTest, CullingDropsTheNamedWindingOnTheBackBufferAndInARenderTarget)
{
    // Clockwise as seen on the screen: right along the top, then down to the left.
    const TVertexColoured clockwise[3] = {
        {0.0f, 0.0f, 0.1f, kRed, 0, 0}, {16.0f, 0.0f, 0.1f, kRed, 0, 0}, {0.0f, 16.0f, 0.1f, kRed, 0, 0}};
    // Swapping the last two corners turns the winding round and keeps the same area.
    const TVertexColoured counterClockwise[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct TCase
    {
        int32_t cull;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    const TCase cases[] = {
        {kCullNone, true, true}, {kCullClockwise, false, true}, {kCullCounterClockwise, true, false}};
    auto target = MakeTexture(16, 16, true);
    // Both kinds of target are tried because a vertical flip of the picture also reverses the
    // winding on it, so a device that flips one of them must adjust its culling there.
    for (bool inTarget : {false, true})
        for (const TCase& c : cases)
            for (bool cw : {true, false})
            {
                if (inTarget)
                {
                    ASSERT_TRUE(m_renderer->BeginRenderTarget(target));
                    m_device->Set2dProjection(0.0f, 1.0f);
                }
                else
                {
                    BeginFrame();
                }
                RequestPlain(kBlendReplace);
                DrawQuad(0.0f, 0.0f, 16.0f, 16.0f, kBlack);
                // Culling is set after the black quad, which needs RequestPlain's kCullNone to be
                // drawn whatever its winding.
                m_device->SetCullMode(c.cull);
                m_device->DrawVertices(kPrimitiveTriangleList,
                                       TVertexSet(cw ? clockwise : counterClockwise, 3));
                // Pixel 2, 2 lies well inside the triangle, away from its slanted edge, so it is
                // red if the triangle was drawn and black if it was culled.
                const uint32_t pixel = Read(TRect(2, 2, 3, 3))[0];
                if (inTarget)
                    m_renderer->EndRenderTarget();
                else
                    EndFrame();
                EXPECT_EQ(pixel == kRed, cw ? c.clockwiseDrawn : c.counterClockwiseDrawn)
                    << "cull " << c.cull << (cw ? " clockwise" : " counter-clockwise")
                    << (inTarget ? " in a render target" : " on the back buffer");
            }
}

TEST_F(RendererImplGlTest, LitMeshesAndTheToonModeShadeWithLightAndMaterial)
{
    // The viewport as -1..1 in x and y, depth 0..1; the triangles face the viewer.
    TMat4 projection;
    projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f);
    // One triangle reaching to 3 covers the whole -1..1 square. Its normals point along -z,
    // straight against the light's direction, so the light counts in full.
    const TVertexLit triangle[3] = {{-1.0f, -1.0f, 0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
                                    {-1.0f, 3.0f, 0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
                                    {3.0f, -1.0f, 0.5f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f}};
    TLight light;
    light.direction = TVec3(0.0f, 0.0f, 1.0f);
    light.diffuse = TColor(0.8f, 0.8f, 0.8f, 1.0f);
    TMaterial material;
    material.diffuse = TColor(1.0f, 0.5f, 0.25f, 1.0f);

    // Both modes are held to the same numbers, since with the light hitting head-on the surface is
    // at its brightest in either.
    for (int32_t mode : {kRenderModeGouraud, kRenderModeToon})
    {
        ASSERT_TRUE(m_renderer->BeginDraw());
        m_device->SetViewport(0, 0, kWidth, kHeight);
        ASSERT_TRUE(m_renderer->Begin3d());
        m_renderer->SetProjectionTransform(projection);
        // The plain states come first and the render mode, light and material are set on top of
        // them.
        RequestPlain(kBlendOpaque);
        m_device->SetRenderMode(mode);
        m_device->SetLight(0, light);
        m_device->SetMaterial(material);
        m_device->DrawVertices(kPrimitiveTriangleList, TVertexSet(triangle, 3));
        const uint32_t pixel = Read(TRect(48, 32, 49, 33))[0];
        m_renderer->End3d();
        EndFrame();
        // Light times material: 0.8 * 1.0 is 204 of 255, 0.8 * 0.5 is 102 and 0.8 * 0.25 is 51.
        EXPECT_NEAR(Channel(pixel, 16), 204, 3) << "mode " << mode << ": " << Describe(pixel);
        EXPECT_NEAR(Channel(pixel, 8), 102, 3) << "mode " << mode << ": " << Describe(pixel);
        EXPECT_NEAR(Channel(pixel, 0), 51, 3) << "mode " << mode << ": " << Describe(pixel);
    }
}

TEST_F(RendererImplGlTest, AfterADeviceLossTheResetLetsDrawingResume)
{
    FrameworkSetDeviceLost(true);
    // BeginDraw reports the loss by returning false, so no frame is open and no EndDraw follows.
    EXPECT_FALSE(m_renderer->BeginDraw());
    EXPECT_FALSE(m_device->IsUsable());
    EXPECT_NE(Log().find("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene"), std::string::npos);

    // The framework resets a lost device before its next frame: lost, reset and restored reach the layer.
    FrameworkRender3DEnvironment();
    EXPECT_TRUE(m_device->IsUsable());
    EXPECT_EQ(m_device->GetLastDeviceEvent(), kDeviceEventRestored);
    // This texture belongs to the device layer itself, so it has to be there again after the reset
    // without the test asking for it.
    EXPECT_NE(m_device->GetNormalisationCubeMap(), nullptr);
    BeginFrame();
    Clear(kBlack);
    RequestPlain(kBlendReplace);
    // A single pixel checked against the whole target shows that viewport, projection and states
    // work again, not just that drawing calls succeed.
    DrawQuad(3.0f, 3.0f, 4.0f, 4.0f, kGreen);
    ExpectOnly(TRect(3, 3, 4, 4), kGreen, kBlack, "after the reset");
    EndFrame();
}

} // namespace
} // namespace RendererImplGlTestFile
