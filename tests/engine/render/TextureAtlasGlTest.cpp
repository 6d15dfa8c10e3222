#include "engine/foundation/FileTable.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTextureAtlas.h"
#include "engine/render/TextureLookup.h"
#include "tests/engine/render/TestImages.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace KW50
{
namespace TextureAtlasGlTestFile
{
namespace
{

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 64;
constexpr float kCentre = 32.0f;
// Each colour band of the pictures is this many pixels long.
constexpr int32_t kBand = 6;
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kBlue = 0x0000FFu;

// A picture of three bands, red, green and blue, one band wide: stacked from the top when tall, laid
// from the left when wide.
std::string BandsPng(bool tall)
{
    const int32_t width = tall ? kBand : 3 * kBand;
    const int32_t height = tall ? 3 * kBand : kBand;
    std::vector<uint8_t> samples;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const int32_t band = (tall ? y : x) / kBand;
            samples.insert(samples.end(), {uint8_t(band == 0 ? 255 : 0), uint8_t(band == 1 ? 255 : 0),
                                           uint8_t(band == 2 ? 255 : 0)});
        }
    return TestImages::EncodePng(TestImages::TPng(width, height, 2, 8, samples));
}

// An atlas built on the background loader of the engine with the OpenGL device of an offscreen window;
// its entries are drawn as any texture is.
class TextureAtlasGlTest : public EngineWindowTest
{
protected:
    void SetUp() override
    {
        StartEngine(kWidth, kHeight, false);
        AddMemoryFile(str("atlasgl/tall.png"), m_tall.data(), static_cast<int32_t>(m_tall.size()));
        AddMemoryFile(str("atlasgl/wide.png"), m_wide.data(), static_cast<int32_t>(m_wide.size()));
    }
    void TearDown() override
    {
        m_picture.reset();
        AddMemoryFile(str("atlasgl/tall.png"), nullptr, 0);
        AddMemoryFile(str("atlasgl/wide.png"), nullptr, 0);
        EngineWindowTest::TearDown();
    }

    // Draws the texture centred in a black render target of the window's size and reads it back as
    // 0xRRGGBB.
    std::vector<uint32_t> Draw(const std::shared_ptr<TTexture>& texture)
    {
        TRenderer* renderer = TRenderer::GetInstance();
        if (!m_picture)
            m_picture =
                CreateSurfaceTexture(kWidth, kHeight, true, TSurfaceTexture::kKindRenderTarget, true, true);
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(renderer->BeginRenderTarget(m_picture));
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_TRUE(renderer->Begin2d());
        texture->DrawAt(kCentre, kCentre, 1.0f, 1.0f, 0.0f, 0);
        renderer->End2d();
        renderer->EndRenderTarget();
        uint32_t* locked = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(m_picture->Lock(&locked, &pitch, TTexture::kLockReadOnly));
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                pixels.push_back(locked[y * pitch + x] & kColourMask);
        m_picture->Unlock();
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels.at(static_cast<size_t>(y * kWidth + x));
    }

    std::string m_tall = BandsPng(true);
    std::string m_wide = BandsPng(false);
    std::shared_ptr<TTexture> m_picture;
};

TEST_F(TextureAtlasGlTest, PackedImagesDrawUprightFromTheirPage)
{
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("atlasgl");
    atlas->AddImage("atlasgl/tall.png");
    atlas->AddImage("atlasgl/wide.png");
    atlas->Build(true);
    ASSERT_EQ(atlas->GetState(), TAsset::kLoaded);

    std::shared_ptr<TProxyTexture> tall = AssetCast<TProxyTexture>(GetTexture("atlasgl/tall.png"));
    std::shared_ptr<TProxyTexture> wide = AssetCast<TProxyTexture>(GetTexture("atlasgl/wide.png"));
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(tall->IsRotated()) << "the two share a 32 x 32 page only with one of them turned";
    EXPECT_TRUE(tall->GetProxyTarget()->IsFinished()) << "the page reached the device when the wait ended";

    // The tall picture spans rows 23 to 40 around the centre, the wide one columns 23 to 40.
    const std::vector<uint32_t> upright = Draw(tall);
    EXPECT_EQ(At(upright, 32, 25), kRed);
    EXPECT_EQ(At(upright, 32, 31), kGreen);
    EXPECT_EQ(At(upright, 32, 38), kBlue);
    EXPECT_EQ(At(upright, 25, 31), 0u) << "nothing beside it";

    const std::vector<uint32_t> across = Draw(wide);
    EXPECT_EQ(At(across, 25, 32), kRed);
    EXPECT_EQ(At(across, 31, 32), kGreen);
    EXPECT_EQ(At(across, 38, 32), kBlue);
}

} // namespace
} // namespace TextureAtlasGlTestFile
} // namespace KW50
