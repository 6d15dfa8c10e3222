#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Skarvelans
{
namespace ImageWidgetsGlTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kScreenWidth = 160;
constexpr int32_t kScreenHeight = 120;
// Read-back pixels are 0xAARRGGBB; the back buffer keeps no alpha.
constexpr uint32_t kBlack = 0x000000u;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;

// The picture widgets on an offscreen OpenGL window of 160 x 120, drawn through the window manager.
class ImageWidgetsGlTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        // 8 x 4, red on the left and blue on the right.
        AddPicture("ui/halves.png", 8, 4,
                   [](int32_t x, int32_t) { return x < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
        // 12 x 12, a red frame 4 pixels wide around blue.
        AddPicture("ui/frame.png", 12, 12,
                   [](int32_t x, int32_t y)
                   {
                       const bool frame = x < 4 || y < 4 || x >= 8 || y >= 8;
                       return frame ? 0xFFFF0000u : 0xFF0000FFu;
                   });
        m_page = PushModal("page", TRect(0, 0, kScreenWidth, kScreenHeight));
    }

    std::vector<uint32_t> DrawAndReadBack() { return DrawAndReadScreen(kScreenWidth, kScreenHeight); }
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }

    TModalWindow* m_page = nullptr;
};

TEST_F(ImageWidgetsGlTest, AScaledImageStretchesItsTextureOverTheWindow)
{
    auto* image = Add(m_page, new NonUniformScaledImage);
    image->SetPosition(10, 10);
    image->SetSize(100, 60);
    std::shared_ptr<TTexture> texture = KW50::GetTexture("ui/halves");
    ASSERT_NE(texture, nullptr);
    texture->LoadNow();
    image->SetTexture(texture);

    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    // Red fills the left half of the 100 x 60 window and blue the right half, edge to edge (the texture is
    // filtered, so the points keep clear of where the halves meet).
    EXPECT_EQ(At(pixels, 11, 11), kRed);
    EXPECT_EQ(At(pixels, 35, 68), kRed);
    EXPECT_EQ(At(pixels, 85, 11), kBlue);
    EXPECT_EQ(At(pixels, 108, 68), kBlue);
    EXPECT_EQ(At(pixels, 8, 40), kBlack);
    EXPECT_EQ(At(pixels, 112, 40), kBlack);
    EXPECT_EQ(At(pixels, 60, 72), kBlack);
}

TEST_F(ImageWidgetsGlTest, ASourceRectangleOfNoWidthDrawsTheWholeTexture)
{
    std::shared_ptr<TTexture> texture = KW50::GetTexture("ui/halves");
    ASSERT_NE(texture, nullptr);
    texture->LoadNow();
    auto* whole = Add(m_page, new NonUniformScaledImage);
    whole->SetPosition(10, 10);
    whole->SetSize(60, 40);
    whole->SetTexture(texture);
    whole->SetSourceRect(TRect(3, 0, 3, 4));
    auto* part = Add(m_page, new NonUniformScaledImage);
    part->SetPosition(90, 10);
    part->SetSize(60, 40);
    part->SetTexture(texture);
    part->SetSourceRect(TRect(4, 0, 8, 4));

    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    EXPECT_EQ(At(pixels, 12, 30), kRed);
    EXPECT_EQ(At(pixels, 67, 30), kBlue);
    // Only the blue half, over the whole window (filtered: the points keep clear of the red texels beside it).
    EXPECT_EQ(At(pixels, 100, 30), kBlue);
    EXPECT_EQ(At(pixels, 140, 30), kBlue);
}

TEST_F(ImageWidgetsGlTest, ATiledImageKeepsItsBordersAndStretchesTheMiddle)
{
    auto* frame = Add(m_page, new TiledImage);
    EXPECT_FLOAT_EQ(frame->GetBorderLeft(), TiledImage::kDefaultBorder);
    frame->SetPosition(20, 20);
    frame->SetSize(120, 80);
    frame->SetImage("ui/frame", 4);
    ASSERT_NE(frame->GetTexture(), nullptr);
    EXPECT_EQ(frame->GetTexture()->GetName(), str("ui/frame.png?norotate"));
    frame->GetTexture()->LoadNow();

    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    // The 4-pixel frame stays 4 pixels wide on every side of the 120 x 80 window.
    EXPECT_EQ(At(pixels, 21, 21), kRed);  // corner
    EXPECT_EQ(At(pixels, 80, 22), kRed);  // top edge, stretched along
    EXPECT_EQ(At(pixels, 137, 60), kRed); // right edge
    EXPECT_EQ(At(pixels, 80, 98), kRed);  // bottom edge
    // The middle, stretched from 4 to 112 pixels (filtered: the points keep clear of the borders).
    EXPECT_EQ(At(pixels, 50, 50), kBlue);
    EXPECT_EQ(At(pixels, 80, 60), kBlue);
    EXPECT_EQ(At(pixels, 110, 85), kBlue);
    EXPECT_EQ(At(pixels, 18, 60), kBlack);
    EXPECT_EQ(At(pixels, 80, 101), kBlack);
}

TEST_F(ImageWidgetsGlTest, WithoutATextureNothingIsDrawn)
{
    auto* image = Add(m_page, new NonUniformScaledImage);
    image->SetSize(kScreenWidth, kScreenHeight);
    auto* frame = Add(m_page, new TiledImage);
    frame->SetSize(kScreenWidth, kScreenHeight);
    EXPECT_TRUE(image->IsKindOf(NonUniformScaledImage::GetCreateFn()));
    EXPECT_FALSE(frame->IsKindOf(NonUniformScaledImage::GetCreateFn()));

    const std::vector<uint32_t> pixels = DrawAndReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
    EXPECT_EQ(At(pixels, 80, 60), kBlack);
}

} // namespace
} // namespace ImageWidgetsGlTestFile
} // namespace Skarvelans
