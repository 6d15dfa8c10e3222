#include "engine/foundation/TColor.h"
#include "engine/foundation/TRect.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextGraphic.h"
#include "game/groundcombat/controller/CConfig.h"
#include "tests/engine/render/DeviceTextures.h"
#include "tests/engine/render/GlRendererFixture.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{
namespace FloatingTextGlTestFile
{
namespace
{

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
// The text's box: two characters of 12 pixels, 16 high, with its corner where the unit stands.
constexpr KW50::TRect kTextBox(80, 60, 104, 76);

// What a frame shows: the strongest red inside the text's box, and whether anything else than the
// black background shows outside it or in another colour than red.
struct tFrameLook
{
    int32_t redInBox = 0;
    int32_t strayPixels = 0;
};

// A unit of the tests with a floating damage number, drawn on the OpenGL device of an offscreen window.
class FloatingTextGlTest : public KW50::GlRendererTest
{
protected:
    FloatingTextGlTest() : KW50::GlRendererTest(kWidth, kHeight) {}
    void SetUp() override
    {
        KW50::GlRendererTest::SetUp();
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->damageColour = KW50::TColor(1.0f, 0.0f, 0.0f, 1.0f);
        config->damageTextDisplayDelay = 0.5f;
        config->damageTextFadeDelay = 0.5f;
    }
    void TearDown() override
    {
        config.reset();
        KW50::GlRendererTest::TearDown();
    }

    tFrameLook Draw(const ICombatObject& unit)
    {
        // Drawn into a render target, whose end draws everything batched.
        auto target =
            std::make_shared<DeviceBackedTexture>(m_device->GetGraphicsDevice(), kWidth, kHeight, true);
        EXPECT_TRUE(m_renderer->BeginRenderTarget(target));
        EXPECT_TRUE(m_renderer->Begin2d());
        m_renderer->FillRect(KW50::TRect(0, 0, kWidth, kHeight), KW50::TColor(0.0f, 0.0f, 0.0f, 1.0f));
        unit.DrawFloatingTexts();
        m_renderer->End2d();
        m_renderer->EndRenderTarget();
        std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
        EXPECT_EQ(m_device->GetGraphicsDevice()->ReadTexture(
                      target->GetDeviceTexture(), reinterpret_cast<uint8_t*>(frame.data()), kWidth * 4),
                  KW50::kGfxOk);
        tFrameLook look;
        for (int32_t y = 0; y < kHeight; ++y)
        {
            for (int32_t x = 0; x < kWidth; ++x)
            {
                const uint32_t pixel = frame[static_cast<size_t>(y * kWidth + x)];
                const int32_t red = static_cast<int32_t>((pixel >> 16) & 0xFF);
                const int32_t greenBlue = static_cast<int32_t>(pixel & 0xFFFF);
                const bool inBox =
                    x >= kTextBox.left && x < kTextBox.right && y >= kTextBox.top && y < kTextBox.bottom;
                if (inBox && greenBlue == 0)
                    look.redInBox = std::max(look.redInBox, red);
                else if (red != 0 || greenBlue != 0)
                    ++look.strayPixels;
            }
        }
        return look;
    }

    std::unique_ptr<CConfig> config;
};

TEST_F(FloatingTextGlTest, ADamageNumberShowsInItsColourAboveTheUnitFadesAndIsGone)
{
    TestCharacter unit(ICombatObject::kSidePlayer, 0, 0);
    unit.pathCursor = KW50::TVec2(static_cast<float>(kTextBox.left), static_cast<float>(kTextBox.top));
    unit.ShowFloatingNumber(ICombatObject::kTextDamage, 88);

    const tFrameLook shown = Draw(unit);
    EXPECT_GT(shown.redInBox, 200);
    EXPECT_EQ(shown.strayPixels, 0);

    // Half way through the fade the text is drawn at half strength.
    unit.Update(0.75f);
    const tFrameLook fading = Draw(unit);
    EXPECT_GT(fading.redInBox, 80);
    EXPECT_LT(fading.redInBox, 180);
    EXPECT_EQ(fading.strayPixels, 0);

    unit.Update(0.3f);
    EXPECT_TRUE(unit.floatingTexts.empty());
    const tFrameLook gone = Draw(unit);
    EXPECT_EQ(gone.redInBox, 0);
    EXPECT_EQ(gone.strayPixels, 0);
}

} // namespace
} // namespace FloatingTextGlTestFile
} // namespace Skarvelans
