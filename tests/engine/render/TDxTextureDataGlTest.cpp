/*
 * Checks texture contents on a real OpenGL device by reading pixels back. A six-colour PNG goes
 * from a memory file through TDxTextureData into a TSurfaceTexture, is drawn enlarged, and the
 * back buffer is compared pixel by pixel. Other tests write or read texels through Lock, which
 * shows whether the memory that a lock gives and the device's texture agree. The size rules of the
 * device must be set before a texture is loaded, as they decide its padding.
 */
#include "engine/render/TDxTextureData.h"

#include "engine/foundation/MainLoop.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/render/TextureLookup.h"
#include "platform/DeviceFramework.h"
#include "platform/GraphicsDevice.h"
#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/engine/render/GlTestDevice.h"
#include "tests/engine/render/TestImages.h"

#include <memory>

namespace KW50
{
namespace TDxTextureDataGlTestFile
{
namespace
{

// The target is larger than the picture, which covers 3 * 8 = 24 by 2 * 8 = 16 pixels, so
// background remains to the right and below for the check that nothing is drawn there.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 32;
// Each texel is drawn as a square of this many pixels.
constexpr int32_t kScale = 8;
constexpr uint32_t kBackground = 0xFF000000u;

// Packed a << 24 | r << 16 | g << 8 | b, as read-back pixels compare.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Each part must be from 0 to 255, or it would spill into its neighbour. Argb(255, 10, 20, 30)
    // gives 0xFF0A141E.
    return a << 24 | r << 16 | g << 8 | b;
}

// A 3 x 2 picture of six colours, as RGB samples of a PNG and as the pixels it decodes to.
const uint8_t kSamples[3 * 2 * 3] = {255, 0,   0, 0, 255, 0,   0,   0,   255,
                                     255, 255, 0, 0, 255, 255, 255, 255, 255};
// The PNG has no alpha samples, so its pixels must decode with an alpha of 255.
const uint32_t kTexels[6] = {Argb(255, 255, 0, 0),   Argb(255, 0, 255, 0),   Argb(255, 0, 0, 255),
                             Argb(255, 255, 255, 0), Argb(255, 0, 255, 255), Argb(255, 255, 255, 255)};

// The real window and OpenGL device (headless) with the renderer, and a file layer for the image.
class TDxTextureDataGlTest : public FileLayerTest
{
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        ASSERT_TRUE(OpenGlTestDevice(kWidth, kHeight));
        m_renderer = TRenderer::GetInstance();
        m_device = TRenderer::GetDevice();
        // The pixel comparisons need a device that really draws, so the setup stops here if only
        // the null device came up.
        ASSERT_FALSE(m_device->GetGraphicsDevice()->IsNull());
        ASSERT_TRUE(m_device->HasDevice());
        m_renderer->SetOption("width", "64");
        m_renderer->SetOption("height", "32");
        m_device->SetTargetSize(kWidth, kHeight);
        m_renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
        m_renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        // The sample data is 3 * 2 pixels of 3 bytes, 18 in all. The encoded file is kept in a
        // member so that its bytes last as long as the test.
        m_png = TestImages::EncodePng(
            TestImages::TPng(3, 2, 2, 8, std::vector<uint8_t>(kSamples, kSamples + 18)));
        AddMemoryFile("six.png", m_png.data(), int32_t(m_png.size()));
    }

    void TearDown() override
    {
        // The texture has to go first, while the renderer and the device that its contents belong
        // to still exist.
        m_texture.reset();
        TRenderer::Destroy();
        FrameworkShutdown(0);
        FrameworkSetExitCode(0);
        FileLayerTest::TearDown();
    }

    // The picture as a loaded surface texture.
    void Load()
    {
        // Does by hand what loading an asset would otherwise do: the data is read, handed over to
        // the texture, the state set to loaded, and the texture coordinate scale worked out from
        // the finished sizes.
        auto data = std::make_unique<TDxTextureData>();
        ASSERT_TRUE(data->LoadFromFile("six.png", str()));
        m_texture = std::make_shared<TSurfaceTexture>(str("six.png"), std::move(data));
        m_texture->SetState(TAsset::kLoaded);
        m_texture->UpdateUVScale();
    }

    // Draws the image scaled up from the top-left corner, with the texture coordinates of the image's part
    // of its texture, and reads the back buffer.
    std::vector<uint32_t> DrawAndRead()
    {
        // Filled as left, top, width and height, hence the sums at the right and bottom edges.
        // With a texture padded from 3 to 4 columns the image ends at 0.75, and using 1.0 would
        // draw the padding too.
        float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        bool rotated = false;
        m_texture->GetUVRect(uv, rotated);
        const float right = 3.0f * kScale, bottom = 2.0f * kScale;
        const uint32_t white = 0xFFFFFFFFu;
        const TVertexColoured quad[4] = {{0.0f, 0.0f, 0.1f, white, uv[0], uv[1]},
                                         {right, 0.0f, 0.1f, white, uv[0] + uv[2], uv[1]},
                                         {right, bottom, 0.1f, white, uv[0] + uv[2], uv[1] + uv[3]},
                                         {0.0f, bottom, 0.1f, white, uv[0], uv[1] + uv[3]}};
        EXPECT_TRUE(m_renderer->BeginDraw());
        m_device->SetViewport(0, 0, kWidth, kHeight);
        m_device->Set2dProjection(0.0f, 1.0f);
        m_device->SetTexture(nullptr);
        // The states are set explicitly so that a pixel is exactly one texel: replacing keeps
        // blending out of it, point filtering keeps neighbouring texels from mixing, and no alpha
        // or depth test can discard it.
        m_device->SetBlendMode(kBlendReplace);
        m_device->SetWriteColour(true);
        m_device->SetWriteAlpha(true);
        m_device->SetAlphaTest(0);
        m_device->SetCullMode(kCullNone);
        m_device->SetDepthTest(false);
        m_device->SetDepthWrite(false);
        m_device->SetTextureFilter(kFilterPoint);
        m_device->SetTextureAddressing(kAddressClamp, kAddressClamp, 0);
        // Covers the whole target with the background colour, drawn without a texture, so that old
        // contents of the back buffer cannot pass for a result.
        const TVertexColoured clear[4] = {{0.0f, 0.0f, 0.1f, kBackground, 0, 0},
                                          {float(kWidth), 0.0f, 0.1f, kBackground, 0, 0},
                                          {float(kWidth), float(kHeight), 0.1f, kBackground, 0, 0},
                                          {0.0f, float(kHeight), 0.1f, kBackground, 0, 0}};
        m_device->DrawVertices(kPrimitiveTriangleFan, TVertexSet(clear, 4));
        // The vertices are white, which leaves the texel colours unchanged when the two are
        // multiplied.
        m_device->SetTexture(m_texture);
        m_device->DrawVertices(kPrimitiveTriangleFan, TVertexSet(quad, 4));
        m_renderer->EndDraw(true);
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_device->ReadPixels(TRect(0, 0, kWidth, kHeight), pixels));
        return pixels;
    }

    // Every texel covers its square; nothing is drawn beside the image.
    void ExpectPicture(const std::vector<uint32_t>& pixels, const uint32_t texels[6])
    {
        ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
        int wrong = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const bool inside = x < 3 * kScale && y < 2 * kScale;
                // The pixel (17, 9) lies in column 17 / 8 = 2 and row 9 / 8 = 1, so it must show
                // texel 1 * 3 + 2 = 5.
                const uint32_t expected = inside ? texels[(y / kScale) * 3 + x / kScale] : kBackground;
                // Only the first four wrong pixels are reported one by one, to keep the log short;
                // the counter goes on and the total is checked at the end.
                if (pixels[size_t(y) * kWidth + x] != expected && ++wrong <= 4)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex
                                  << pixels[size_t(y) * kWidth + x];
            }
        EXPECT_EQ(wrong, 0);
    }

    TRenderer* m_renderer = nullptr;
    RendererImpl* m_device = nullptr;
    std::string m_png;
    std::shared_ptr<TSurfaceTexture> m_texture;
};

TEST_F(TDxTextureDataGlTest, ALoadedTextureIsDrawnWithItsPixels)
{
    for (bool pow2 : {false, true})
    {
        SCOPED_TRACE(pow2 ? "padded to powers of two" : "at its own size");
        // Must come before Load, because the texture is created with the rules that hold at that
        // time.
        m_device->GetGraphicsDevice()->SetTextureSizeRules(pow2, false);
        Load();
        int32_t width = 0, height = 0;
        m_texture->GetTextureSize(width, height);
        // The next power of two after 3 is 4. The height of 2 is one already and stays the same
        // under both rules.
        EXPECT_EQ(width, pow2 ? 4 : 3);
        EXPECT_EQ(height, 2);
        ExpectPicture(DrawAndRead(), kTexels);
    }
}

TEST_F(TDxTextureDataGlTest, WhatALockWritesIsDrawnAndThePaddingRepeatsTheEdge)
{
    m_device->GetGraphicsDevice()->SetTextureSizeRules(true, true);
    Load();
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(m_texture->Lock(&pixels, &pitch, TTexture::kLockReadWrite));
    // The pitch counts pixels, not bytes, as it is added to indices of 32-bit pixels. It is 4 here
    // because the padded row is locked, not the 3 columns of the image.
    ASSERT_EQ(pitch, 4);
    // The device texture as it was read: the image, its last column once more, and its last row once more.
    EXPECT_EQ(pixels[3], kTexels[2]);
    EXPECT_EQ(pixels[pitch + 3], kTexels[5]);
    // Row 1 and column 1 of the image, which is texel 1 * 3 + 1 = 4 in the expected picture.
    pixels[pitch + 1] = Argb(255, 10, 20, 30);
    m_texture->Unlock();

    uint32_t texels[6];
    std::copy(kTexels, kTexels + 6, texels);
    texels[4] = Argb(255, 10, 20, 30);
    ExpectPicture(DrawAndRead(), texels);
}

// Writes eight alpha values from 0 to 7 * 30 = 210 under white pixels. A texture that lost its
// alpha, or multiplied it into the colours, would read back differently.
TEST_F(TDxTextureDataGlTest, ACreatedTextureKeepsTheAlphaALockWrites)
{
    for (int32_t kind : {TSurfaceTexture::kKindManaged, TSurfaceTexture::kKindDynamic})
    {
        SCOPED_TRACE(kind);
        std::shared_ptr<TSurfaceTexture> texture = CreateSurfaceTexture(4, 2, true, kind, true, true);
        ASSERT_NE(texture, nullptr);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(texture->Lock(&pixels, &pitch, TTexture::kLockWriteOnly));
        // Rows are addressed through the pitch because a locked row may be longer than the four
        // pixels of the image.
        for (int32_t i = 0; i < 8; ++i)
            pixels[(i / 4) * pitch + i % 4] = Argb(uint32_t(i * 30), 255, 255, 255);
        texture->Unlock();
        std::vector<uint32_t> read(8);
        // Reads the device's own texture instead of locking again, so the check does not depend on
        // the lock. Here the pitch is in bytes: 4 pixels of 4 bytes are 16.
        ASSERT_EQ(m_device->GetGraphicsDevice()->ReadTexture(texture->GetDeviceTexture(),
                                                             reinterpret_cast<uint8_t*>(read.data()), 16),
                  kGfxOk);
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(read[i], Argb(uint32_t(i * 30), 255, 255, 255)) << i;
    }
}

TEST_F(TDxTextureDataGlTest, AClearedRenderTargetReadsAsZero)
{
    std::shared_ptr<TSurfaceTexture> target =
        CreateSurfaceTexture(8, 4, true, TSurfaceTexture::kKindRenderTarget, true, true);
    ASSERT_NE(target, nullptr);
    // Filled with red first and checked through a lock, so that the zeros found later must come
    // from Clear and not from a target that was empty all along.
    m_renderer->FillRect(TRect(0, 0, 8, 4), TColor(1.0f, 0.0f, 0.0f, 1.0f), target);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(target->Lock(&pixels, &pitch, TTexture::kLockReadOnly));
    EXPECT_EQ(pixels[pitch + 3], Argb(255, 255, 0, 0));
    target->Unlock();
    target->Clear();
    ASSERT_TRUE(target->Lock(&pixels, &pitch, TTexture::kLockReadOnly));
    // After Clear, alpha must be 0 as well as the colours, so the pixels are compared with 0 and
    // not with opaque black.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * pitch + x], 0u) << x << ", " << y;
    target->Unlock();
}

} // namespace
} // namespace TDxTextureDataGlTestFile
} // namespace KW50
