/*
 * Holds the null and OpenGL forms of TGraphicsDevice to one set of expectations about uploads,
 * refused calls, render targets, mipmaps and size rules, then tests what is particular to one back
 * end. The shared tests take a bool parameter that SetUp turns into a ready m_device, so their
 * bodies work through the base interface. The OpenGL side needs a window, then a framework device,
 * then OnCreated, in that order, and is taken down in reverse. Pixels are 32-bit values and
 * pitches are in bytes. Checks mostly write known colours and read them back.
 */
#include "platform/GraphicsDevice.h"
#include "platform/DeviceFramework.h"
#include "platform/NullGraphicsDevice.h"

#include <GL/glcorearb.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KW50
{
namespace GraphicsDeviceTestFile
{
namespace
{

// Some cases depend on these sizes: a read of 8 pixels from x 60 must pass the right edge (68 >
// 64), and the clear test needs at least an 8 by 8 corner. Unequal sides also let a swapped width
// and height show.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

TDeviceSettings DeviceSettings(int width, int height, bool windowed, int multisample)
{
    TDeviceSettings settings;
    settings.backBufferWidth = width;
    settings.backBufferHeight = height;
    settings.windowed = windowed;
    settings.multisample = multisample;
    return settings;
}

// Both back ends, the OpenGL one on a real (headless) window and device.
class GraphicsDeviceTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // OnCreated below needs the framework's window and device to exist already in the OpenGL
        // case, so they are made before the graphics device is told about them.
        if (IsGl())
        {
            ASSERT_TRUE(FrameworkCreateWindow("Skarvelans test", kFrameworkDefaultPosition,
                                              kFrameworkDefaultPosition));
            ASSERT_TRUE(FrameworkCreateDevice(DeviceSettings(kWidth, kHeight, true, 0)));
            m_device = CreateGlGraphicsDevice();
        }
        else
        {
            // Held by its own type first, because the size is set through TNullGraphicsDevice
            // here. In the OpenGL case the size comes from the device settings instead.
            auto null = std::make_unique<TNullGraphicsDevice>();
            null->SetBackBufferSize(kWidth, kHeight);
            m_device = std::move(null);
        }
        ASSERT_TRUE(m_device->OnCreated());
        ASSERT_TRUE(m_device->HasDevice());
    }

    void TearDown() override
    {
        // Textures go back while their device is still up, then the device is told of the loss and
        // deleted, and the framework that carries the OpenGL context is shut down last. Another
        // order would leave OpenGL objects to be released without their context.
        for (TGraphicsTexture* texture : m_textures)
            m_device->DestroyTexture(texture);
        m_device->OnDestroyed();
        m_device.reset();
        if (IsGl())
        {
            FrameworkShutdown(0);
            FrameworkSetExitCode(0);
        }
    }

    bool IsGl() const { return GetParam(); }

    // Creates a texture and records it for TearDown, so a test must not destroy the result itself.
    // The result code starts as an error, which means kGfxOk has to come from CreateTexture.
    // EXPECT is used since ASSERT cannot return from a function with a value.
    TGraphicsTexture* Make(int32_t width, int32_t height, bool renderTarget = false)
    {
        uint32_t result = kGfxErrInvalidCall;
        TGraphicsTexture* texture = m_device->CreateTexture(width, height, renderTarget, &result);
        EXPECT_EQ(result, kGfxOk);
        if (texture)
            m_textures.push_back(texture);
        return texture;
    }

    std::unique_ptr<TGraphicsDevice> m_device;
    // Raw pointers that TearDown hands back through DestroyTexture. A texture made without Make
    // has to be added by hand.
    std::vector<TGraphicsTexture*> m_textures;
};

TEST_P(GraphicsDeviceTest, TexturesKeepWhatIsUploadedRowsAndPitchIncluded)
{
    TGraphicsTexture* texture = Make(4, 3);
    ASSERT_NE(texture, nullptr);
    // Rows of 4 pixels in a pitch of 5: the fifth pixel of each row is not the texture's.
    std::vector<uint32_t> rows(5 * 3);
    // Gives every pixel its own colour, so a shifted or skewed row is noticed. The largest
    // product, 14 * 0x00010203 = 0x000E1C2A, leaves the alpha byte alone.
    for (uint32_t i = 0; i < rows.size(); ++i)
        rows[i] = 0xFF000000u | (i * 0x00010203u);
    ASSERT_EQ(
        m_device->UploadTexture(texture, 0, 0, 0, 4, 3, reinterpret_cast<const uint8_t*>(rows.data()), 5 * 4),
        kGfxOk);
    // Overwrites two pixels in the last row, from x 1, with a pitch of exactly 2 * 4 = 8 bytes.
    // The alpha bytes differ from 0xFF, so losing alpha would fail too.
    const uint32_t patch[2] = {0x11223344u, 0x55667788u};
    ASSERT_EQ(m_device->UploadTexture(texture, 0, 1, 2, 2, 1, reinterpret_cast<const uint8_t*>(patch), 8),
              kGfxOk);

    std::vector<uint32_t> read(4 * 3);
    ASSERT_EQ(m_device->ReadTexture(texture, reinterpret_cast<uint8_t*>(read.data()), 4 * 4), kGfxOk);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            // The source steps 5 pixels a row and the copy read back steps 4. Pixel (3, 2) is
            // rows[13], 0xFF0D1A27, and must arrive at read[11].
            uint32_t expected = rows[static_cast<size_t>(y) * 5 + x];
            if (y == 2 && (x == 1 || x == 2))
                expected = patch[x - 1];
            EXPECT_EQ(read[static_cast<size_t>(y) * 4 + x], expected) << x << ", " << y;
        }
}

TEST_P(GraphicsDeviceTest, CallsThatWouldReachOutsideTheirDataAreRefused)
{
    TGraphicsTexture* texture = Make(4, 4);
    TGraphicsTexture* target = Make(4, 4, true);
    ASSERT_TRUE(texture && target);
    // Larger than any transfer below asks for, so the refusals have to come from the texture,
    // pitch or back buffer limits and not from this buffer's size.
    std::vector<uint8_t> pixels(64 * 64 * 4);
    ASSERT_EQ(m_device->SetVertexFormat(2), kGfxOk);
    const float vertices[3 * 6] = {};
    const uint16_t pastTheEnd[3] = {0, 1, 3};
    const uint16_t inside[3] = {0, 1, 2};

    // Each case pairs a label for the failure message with a call deferred until the loop. The
    // lambdas capture by reference, so they must run before this test's locals go away.
    struct TCase
    {
        const char* what;
        std::function<uint32_t()> call;
    };
    // Each call breaks one limit and keeps its other arguments plausible. The first upload has the
    // right pitch, 3 * 4 = 12, but covers x 2 to 4 in a texture 4 wide. The short pitch is 8 where
    // a row needs 16. The draw passes 3 vertices, so index 3 is one too many.
    const TCase cases[] = {
        {"upload past the right edge",
         [&] { return m_device->UploadTexture(texture, 0, 2, 0, 3, 1, pixels.data(), 12); }},
        {"upload into a face a plain texture lacks",
         [&] { return m_device->UploadTexture(texture, 1, 0, 0, 1, 1, pixels.data(), 4); }},
        {"upload with a pitch shorter than a row",
         [&] { return m_device->UploadTexture(texture, 0, 0, 0, 4, 1, pixels.data(), 8); }},
        {"read past the back buffer", [&] { return m_device->ReadPixels(60, 0, 8, 1, pixels.data(), 32); }},
        {"a plain texture as render target", [&] { return m_device->SetRenderTarget(texture); }},
        {"an index past the vertices",
         [&] {
             return m_device->DrawIndexedPrimitive(TGfxPrimitive::TriangleList, 3, 1, pastTheEnd, vertices,
                                                   24);
         }},
        {"a stage that does not exist", [&] { return m_device->SetTexture(kGfxStageCount, texture); }},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.call(), kGfxErrInvalidCall) << c.what;
    // The same draw with indices 0 to 2 succeeds, which pins the earlier refusal on the index
    // value and not on the format, stride or counts.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(TGfxPrimitive::TriangleList, 3, 1, inside, vertices, 24),
              kGfxOk);
}

TEST_P(GraphicsDeviceTest, ARenderTargetIsDrawnWholeAndKeepsItsOwnSize)
{
    TGraphicsTexture* target = Make(8, 4, true);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(m_device->SetRenderTarget(target), kGfxOk);
    // No viewport is set here: binding the target must itself bring the viewport to 8 by 4.
    TGfxViewport viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, 8);
    EXPECT_EQ(viewport.height, 4);
    std::vector<uint8_t> pixels(8 * 4 * 4);
    EXPECT_EQ(m_device->ReadPixels(0, 0, 8, 4, pixels.data(), 32), kGfxOk);
    // Nine pixels would fit the 64-wide back buffer, so this refusal shows that reads are measured
    // against the bound target.
    EXPECT_EQ(m_device->ReadPixels(0, 0, 9, 4, pixels.data(), 36), kGfxErrInvalidCall);
    // A null target selects the back buffer again, and the viewport goes back to its width with
    // it.
    ASSERT_EQ(m_device->SetRenderTarget(nullptr), kGfxOk);
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.width, kWidth);
}

TEST_P(GraphicsDeviceTest, AMipmappedTextureHasTheWholeChainAndKeepsItsUploads)
{
    // Each level halves both sides, rounding down but not below 1, until 1 by 1. So 8 by 3 goes
    // 8x3, 4x1, 2x1, 1x1, and 5 by 128 needs 8 levels because of its longer side.
    EXPECT_EQ(GfxMipmapLevelCount(1, 1), 1);
    EXPECT_EQ(GfxMipmapLevelCount(8, 3), 4);
    EXPECT_EQ(GfxMipmapLevelCount(5, 128), 8);
    uint32_t result = kGfxErrInvalidCall;
    TGraphicsTexture* texture = m_device->CreateMipmappedTexture(8, 4, &result);
    ASSERT_NE(texture, nullptr);
    m_textures.push_back(texture);
    EXPECT_EQ(result, kGfxOk);
    EXPECT_EQ(texture->GetLevelCount(), 4);
    EXPECT_FALSE(texture->IsRenderTarget());
    std::vector<uint32_t> pixels(8 * 4);
    for (uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | i * 0x00030507u;
    // Every upload makes the smaller levels again.
    ASSERT_EQ(
        m_device->UploadTexture(texture, 0, 0, 0, 8, 4, reinterpret_cast<const uint8_t*>(pixels.data()), 32),
        kGfxOk);
    std::vector<uint32_t> read(8 * 4);
    // The read returns the full-size level, which building the smaller ones must leave untouched.
    ASSERT_EQ(m_device->ReadTexture(texture, reinterpret_cast<uint8_t*>(read.data()), 32), kGfxOk);
    EXPECT_EQ(read, pixels);
    EXPECT_EQ(Make(8, 4)->GetLevelCount(), 1);
}

TEST_P(GraphicsDeviceTest, TextureSizeRulesAreOffUntilSwitchedOn)
{
    EXPECT_FALSE(m_device->RequiresPow2Textures());
    EXPECT_FALSE(m_device->RequiresSquareTextures());
    // The first flag is the power-of-two rule and the second the square rule. Setting one alone
    // shows that they are kept apart.
    m_device->SetTextureSizeRules(true, false);
    EXPECT_TRUE(m_device->RequiresPow2Textures());
    EXPECT_FALSE(m_device->RequiresSquareTextures());
    m_device->SetTextureSizeRules(true, true);
    EXPECT_TRUE(m_device->RequiresSquareTextures());
    // Textures hold the device's 32-bit layout: with alpha, or with the alpha byte unused.
    EXPECT_TRUE(m_device->IsTextureFormatSupported(TGfxFormat::A8R8G8B8, false));
    EXPECT_TRUE(m_device->IsTextureFormatSupported(TGfxFormat::A8R8G8B8, true));
    EXPECT_TRUE(m_device->IsTextureFormatSupported(TGfxFormat::X8R8G8B8, false));
    EXPECT_FALSE(m_device->IsTextureFormatSupported(TGfxFormat::X8R8G8B8, true));
    EXPECT_FALSE(m_device->IsTextureFormatSupported(TGfxFormat::R5G6B5, false));
}

// The parameter is false for the null device and true for OpenGL, as IsGl reads it. The lambda
// supplies the test name's suffix, which must be unique for each value.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, GraphicsDeviceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "GlFunction" : "Null"; });

// --- the null back end alone ---------------------------------------------------------------------

TEST(NullGraphicsDeviceTest, TextureCreationFailsForOversizedRequestsAndWhenMadeToFail)
{
    TNullGraphicsDevice device;
    uint32_t result = kGfxOk;
    // One side past the limit is enough, even though the other is 1. The result starts as kGfxOk
    // so that the error must be written by the call.
    EXPECT_EQ(device.CreateTexture(16385, 1, false, &result), nullptr);
    EXPECT_EQ(result, kGfxErrInvalidCall);
    device.SetTextureCreationFails(true);
    for (bool renderTarget : {false, true})
    {
        // Reset on each pass, or the error left by the first pass would satisfy the check in the
        // second.
        result = kGfxOk;
        EXPECT_EQ(device.CreateTexture(4, 4, renderTarget, &result), nullptr);
        EXPECT_EQ(result, kGfxErrOutOfVideoMemory);
    }
    // The result pointer may be null, and the failure then shows in the returned pointer alone.
    EXPECT_EQ(device.CreateMipmappedTexture(4, 4, nullptr), nullptr);
    EXPECT_EQ(device.GetLiveTextureCount(), 0);
    device.SetTextureCreationFails(false);
    TGraphicsTexture* texture = device.CreateTexture(4, 4, false, &result);
    EXPECT_NE(texture, nullptr);
    EXPECT_EQ(result, kGfxOk);
    device.DestroyTexture(texture);
}

// --- the OpenGL back end alone -------------------------------------------------------------------

template <typename T>
T GlFunction(const char* name)
{
    // Needs a current OpenGL context, and T must be the function's exact pointer type because the
    // cast checks nothing.
    return reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

// Starts with a device object but no window or context, so a test can choose its own settings or
// go without. Textures made here are not tracked, and the tests destroy them themselves.
class GlGraphicsDeviceTest : public testing::Test
{
protected:
    void TearDown() override
    {
        m_device.reset();
        FrameworkShutdown(0);
        FrameworkSetExitCode(0);
    }

    std::unique_ptr<TGraphicsDevice> m_device = CreateGlGraphicsDevice();
};

TEST_F(GlGraphicsDeviceTest, WithoutADeviceNothingIsCalled)
{
    // With no context OnCreated fails, and later calls must answer kGfxErrNotAvailable instead of
    // reaching OpenGL.
    EXPECT_FALSE(m_device->OnCreated());
    EXPECT_FALSE(m_device->HasDevice());
    EXPECT_EQ(m_device->SetRenderState(TGfxRenderState::BlendEnable, 1), kGfxErrNotAvailable);
    EXPECT_EQ(m_device->BeginScene(), kGfxErrNotAvailable);
    uint32_t result = kGfxOk;
    EXPECT_EQ(m_device->CreateTexture(4, 4, false, &result), nullptr);
    EXPECT_EQ(result, kGfxErrNotAvailable);
}

TEST_F(GlGraphicsDeviceTest, TexturesOfAnEarlierContextAreLeftAlone)
{
    ASSERT_TRUE(
        FrameworkCreateWindow("Skarvelans test", kFrameworkDefaultPosition, kFrameworkDefaultPosition));
    ASSERT_TRUE(FrameworkCreateDevice(DeviceSettings(kWidth, kHeight, true, 0)));
    ASSERT_TRUE(m_device->OnCreated());
    TGraphicsTexture* old = m_device->CreateTexture(4, 4, true, nullptr);
    ASSERT_NE(old, nullptr);

    // Another multisampling makes a new context; the old texture's names mean nothing in it.
    m_device->OnDestroyed();
    ASSERT_TRUE(FrameworkCreateDevice(DeviceSettings(kWidth, kHeight, true, 4)));
    ASSERT_TRUE(m_device->OnCreated());
    // A new context may hand out the same texture numbers again, so the old texture could pass for
    // this one if only its number were compared.
    TGraphicsTexture* fresh = m_device->CreateTexture(4, 4, false, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(m_device->SetTexture(0, old), kGfxErrInvalidCall);
    EXPECT_EQ(m_device->SetRenderTarget(old), kGfxErrInvalidCall);
    m_device->DestroyTexture(old);
    // Destroying the old texture must not delete a new one with the same number, so the fresh
    // texture still has to bind. The glGetError check then catches any stray OpenGL call made on
    // the way.
    EXPECT_EQ(m_device->SetTexture(0, fresh), kGfxOk);
    EXPECT_EQ(GlFunction<PFNGLGETERRORPROC>("glGetError")(), static_cast<GLenum>(GL_NO_ERROR));
    m_device->DestroyTexture(fresh);
}

TEST_F(GlGraphicsDeviceTest, ClearCoversTheViewportOnly)
{
    ASSERT_TRUE(
        FrameworkCreateWindow("Skarvelans test", kFrameworkDefaultPosition, kFrameworkDefaultPosition));
    ASSERT_TRUE(FrameworkCreateDevice(DeviceSettings(kWidth, kHeight, true, 0)));
    ASSERT_TRUE(m_device->OnCreated());
    ASSERT_EQ(m_device->BeginScene(), kGfxOk);
    ASSERT_EQ(m_device->SetViewport(TGfxViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f}), kGfxOk);
    // An opaque black ground over the whole back buffer, so that the red of the second clear can
    // be told apart.
    ASSERT_EQ(m_device->Clear(kGfxClearTarget, 0xFF000000u, 1.0f, 0), kGfxOk);
    // A scissor rectangle elsewhere does not narrow a clear.
    m_device->SetScissorRect(0, 0, 1, 1);
    m_device->SetRenderState(TGfxRenderState::ScissorTestEnable, 1);
    // Covers x 2 to 5 and y 3 to 4, counted from the top. OpenGL counts rows from the bottom,
    // where the same area starts at 48 - 3 - 2 = 43; without that conversion the red would miss
    // the corner read below.
    ASSERT_EQ(m_device->SetViewport(TGfxViewport{2, 3, 4, 2, 0.0f, 1.0f}), kGfxOk);
    ASSERT_EQ(m_device->Clear(kGfxClearTarget, 0xFFFF0000u, 1.0f, 0), kGfxOk);
    std::vector<uint32_t> pixels(8 * 8);
    ASSERT_EQ(m_device->ReadPixels(0, 0, 8, 8, reinterpret_cast<uint8_t*>(pixels.data()), 32), kGfxOk);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 8 + x], inside ? 0xFFFF0000u : 0xFF000000u)
                << x << ", " << y;
        }
    EXPECT_EQ(m_device->EndScene(), kGfxOk);
}

TEST_F(GlGraphicsDeviceTest, AFullScreenBackBufferKeepsItsOwnSizeOnALargerWindow)
{
    ASSERT_TRUE(
        FrameworkCreateWindow("Skarvelans test", kFrameworkDefaultPosition, kFrameworkDefaultPosition));
    ASSERT_TRUE(FrameworkCreateDevice(DeviceSettings(kWidth, kHeight, false, 0)));
    int drawableWidth = 0, drawableHeight = 0;
    FrameworkGetDrawableSize(&drawableWidth, &drawableHeight);
    // At equal sizes, drawing straight to the window would give the same pixels and the test would
    // prove nothing.
    if (drawableWidth == kWidth && drawableHeight == kHeight)
        GTEST_SKIP() << "the window system kept the window at the back buffer's size";
    // The back buffer is drawn at its own size, rows counted from its top, and shown stretched at the end
    // of the scene. (The headless window's surface keeps the size it was made with, so what the window
    // shows is not read here.)
    ASSERT_TRUE(m_device->OnCreated());
    ASSERT_EQ(m_device->BeginScene(), kGfxOk);
    ASSERT_EQ(m_device->SetViewport(TGfxViewport{0, 0, kWidth, kHeight, 0.0f, 1.0f}), kGfxOk);
    ASSERT_EQ(m_device->Clear(kGfxClearTarget, 0xFF0000FFu, 1.0f, 0), kGfxOk);
    // One red pixel in the bottom left corner, index 47 * 64 = 3008. If rows were upside down it
    // would land at index 0, which is checked to be blue still, as is the bottom right corner.
    ASSERT_EQ(m_device->SetViewport(TGfxViewport{0, kHeight - 1, 1, 1, 0.0f, 1.0f}), kGfxOk);
    ASSERT_EQ(m_device->Clear(kGfxClearTarget, 0xFFFF0000u, 1.0f, 0), kGfxOk);
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    ASSERT_EQ(
        m_device->ReadPixels(0, 0, kWidth, kHeight, reinterpret_cast<uint8_t*>(pixels.data()), kWidth * 4),
        kGfxOk);
    EXPECT_EQ(pixels[static_cast<size_t>(kHeight - 1) * kWidth], 0xFFFF0000u);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels.back(), 0xFF0000FFu);
    EXPECT_EQ(m_device->EndScene(), kGfxOk);
}

} // namespace
} // namespace GraphicsDeviceTestFile
} // namespace KW50
