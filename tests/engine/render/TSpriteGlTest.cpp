#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSprite.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTextSprite.h"
#include "engine/render/TextureLookup.h"
#include "tests/engine/render/GlRendererFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

using namespace KW50;

namespace TSpriteGlTestFile
{
namespace
{

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 64;
constexpr int kAlphaShift = 24;

TDrawSpec Root()
{
    return TDrawSpec(TVec2(0.0f, 0.0f), 1.0f, 1.0f, 0);
}

// Where the ink of a read-back picture lies, and how bright its brightest pixel is.
struct TInk
{
    TRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int count = 0;
    uint32_t brightest = 0;

    float CentreX() const { return static_cast<float>(bounds.left + bounds.right) / 2.0f; }
    float CentreY() const { return static_cast<float>(bounds.top + bounds.bottom) / 2.0f; }
    int Width() const { return bounds.right - bounds.left; }
    int Height() const { return bounds.bottom - bounds.top; }
};

// Sprites on the OpenGL device of a real (offscreen) window: the pixel-exact hit test renders into its
// render target, and text sprites are drawn into a render target of the window's size and read back.
class SpriteGlTest : public GlRendererTest
{
protected:
    SpriteGlTest() : GlRendererTest(kWidth, kHeight) {}
    void SetUp() override
    {
        GlRendererTest::SetUp();
        // Calibrated now, outside any frame or render target.
        if (!HasFatalFailure())
            TMwMiniVecDraw::GetInstance();
    }
    void TearDown() override
    {
        // The last sprite gone, the hit-test target goes too, before the device does.
        EXPECT_EQ(TSprite::GetLiveCount(), 0);
        GlRendererTest::TearDown();
    }

    // An 8 x 8 white image: the left half opaque; the right half transparent above and of alpha 240
    // below.
    static std::shared_ptr<TTexture> MakeImage()
    {
        std::shared_ptr<TTexture> image =
            CreateSurfaceTexture(8, 8, true, TSurfaceTexture::kKindManaged, true, true);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(image->Lock(&pixels, &pitch, TTexture::kLockWriteOnly));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                const uint32_t alpha = x < 4 ? 255u : y < 4 ? 0u : 240u;
                pixels[y * pitch + x] = alpha << kAlphaShift | 0x00FFFFFFu;
            }
        image->Unlock();
        return image;
    }

    // Draws the sprite tree into a black render target of the window's size and reads it back.
    TInk DrawAndRead(TSprite& sprite)
    {
        if (!m_picture)
            m_picture =
                CreateSurfaceTexture(kWidth, kHeight, true, TSurfaceTexture::kKindRenderTarget, true, true);
        EXPECT_TRUE(m_renderer->BeginRenderTarget(m_picture));
        m_renderer->FillRect(TRect(0, 0, kWidth, kHeight), TColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_TRUE(m_renderer->Begin2d());
        sprite.Draw(Root(), TSprite::kAllLevels);
        m_renderer->End2d();
        m_renderer->EndRenderTarget();

        TInk ink;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(m_picture->Lock(&pixels, &pitch, TTexture::kLockReadOnly));
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const uint32_t red = (pixels[y * pitch + x] >> 16) & 0xFFu;
                if (red < 0x40u)
                    continue;
                ++ink.count;
                ink.brightest = std::max(ink.brightest, red);
                ink.bounds = TRect(std::min(ink.bounds.left, x), std::min(ink.bounds.top, y),
                                   std::max(ink.bounds.right, x + 1), std::max(ink.bounds.bottom, y + 1));
            }
        m_picture->Unlock();
        return ink;
    }

    std::shared_ptr<TTexture> m_picture;
};

// The image covers (16, 16) to (24, 24); its texel (x, y) lands on pixel (16 + x, 16 + y).
TEST_F(SpriteGlTest, ThePixelTestSeesThroughTransparentPixels)
{
    auto sprite = MakeSprite(0, MakeImage());
    sprite->spec = TDrawSpec(TVec2(20.0f, 20.0f), 1.0f, 1.0f, 0);
    struct Case
    {
        const char* name;
        TPoint point;
        int32_t threshold;
        bool hit;
    };
    const Case cases[] = {
        {"opaque", TPoint(17, 17), 1, true},
        {"opaque, full threshold", TPoint(18, 22), 255, true},
        {"transparent", TPoint(22, 17), 1, false},
        {"transparent, rectangle only", TPoint(22, 17), TSprite::kRectangleOnly, true},
        {"outside", TPoint(25, 17), 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sprite->HitTest(c.point, Root(), c.threshold, TSprite::kAllLevels), c.hit) << c.name;

    // Drawn replacing, the pixel keeps the texel's alpha of 240: the threshold is a least value.
    sprite->spec.blendMode = kBlendReplace;
    const TPoint partial(22, 22);
    EXPECT_TRUE(sprite->HitTest(partial, Root(), 240, TSprite::kAllLevels));
    EXPECT_FALSE(sprite->HitTest(partial, Root(), 241, TSprite::kAllLevels));
    EXPECT_FALSE(m_renderer->IsDrawing());
}

TEST_F(SpriteGlTest, ThePixelTestDrawsTheWholeVisibleSubtree)
{
    auto parent = MakeSprite(0, nullptr);
    parent->spec = TDrawSpec(TVec2(10.0f, 10.0f), 1.0f, 1.0f, 0);
    auto child = MakeSprite(-1, MakeImage());
    child->spec = TDrawSpec(TVec2(10.0f, 10.0f), 1.0f, 1.0f, 0);
    parent->AddChild(child);
    EXPECT_TRUE(parent->HitTest(TPoint(17, 17), Root(), 1, TSprite::kAllLevels));
    EXPECT_FALSE(parent->HitTest(TPoint(22, 17), Root(), 1, TSprite::kAllLevels));
    // Mirrored by the parent, the transparent half lies on the left.
    TDrawSpec mirrored = Root();
    mirrored.flags = TTexture::kMirrorHorizontal;
    EXPECT_FALSE(parent->HitTest(TPoint(17, 17), mirrored, 1, TSprite::kAllLevels));
    EXPECT_TRUE(parent->HitTest(TPoint(22, 17), mirrored, 1, TSprite::kAllLevels));

    // A hidden child still counts for the bounds but draws nothing to hit.
    child->SetVisible(false);
    EXPECT_TRUE(parent->HitTest(TPoint(17, 17), Root(), TSprite::kRectangleOnly, TSprite::kAllLevels));
    EXPECT_FALSE(parent->HitTest(TPoint(17, 17), Root(), 1, TSprite::kAllLevels));
}

// A centred label in the built-in font hanging under a sprite at the middle of the picture.
TEST_F(SpriteGlTest, ATextSpriteTurnsAndFadesWithItsParent)
{
    auto parent = MakeSprite(0, nullptr);
    parent->spec = TDrawSpec(TVec2(32.0f, 32.0f), 1.0f, 1.0f, 0);
    auto label = CreateTextSprite(60u, 30u, TTextGraphic::kFlagCentre | TTextGraphic::kFlagMiddle, str(), 12,
                                  TColor(1.0f, 1.0f, 1.0f, 1.0f), 0);
    label->SetText("HHHHH");
    parent->AddChild(label);

    const TInk upright = DrawAndRead(*parent);
    ASSERT_GT(upright.count, 0);
    EXPECT_GT(upright.Width(), upright.Height());
    EXPECT_NEAR(upright.CentreX(), 32.0f, 3.0f);
    EXPECT_NEAR(upright.CentreY(), 32.0f, 4.0f);

    // A quarter turn of the parent turns the text about its anchor, which stays on the position.
    parent->spec.transform.row[0] = TVec3(0.0f, 1.0f, 0.0f);
    parent->spec.transform.row[1] = TVec3(-1.0f, 0.0f, 0.0f);
    const TInk turned = DrawAndRead(*parent);
    ASSERT_GT(turned.count, 0);
    EXPECT_GT(turned.Height(), turned.Width());
    EXPECT_NEAR(turned.Height(), upright.Width(), 2);
    EXPECT_NEAR(turned.CentreX(), 32.0f, 4.0f);
    EXPECT_NEAR(turned.CentreY(), 32.0f, 3.0f);

    // Half the parent's alpha halves the text's opacity.
    parent->spec.transform = TMat3();
    parent->spec.transform.row[2] = TVec3(32.0f, 32.0f, 1.0f);
    parent->spec.alpha = 0.5f;
    const TInk faded = DrawAndRead(*parent);
    EXPECT_NEAR(static_cast<float>(faded.brightest), upright.brightest / 2.0f, 12.0f);
}

} // namespace
} // namespace TSpriteGlTestFile
