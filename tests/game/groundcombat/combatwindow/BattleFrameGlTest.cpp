/*
 * Draws the combat window over the barnyard map and counts the pixels that are not black, first
 * with the window's loaded flag untouched and then with it set. The fixture reveals the map and
 * aims the camera at its middle, DrawWindow renders one frame and reads it back, and LitPixels
 * reduces that frame to the number the test compares.
 */
#include "engine/foundation/TColor.h"
#include "engine/render/TRenderer.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Skarvelans
{
namespace BattleFrameGlTestFile
{
namespace
{

// The combat window over the bundled barnyard in full light, drawing itself on the OpenGL device.
class BattleFrameGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        // Leaves a missing window for the test's own null check to report.
        if (!window)
            return;
        window->SetSize(kWidth, kHeight);
        window->RevealRect(0, map->width, 0, map->height, 1.0f, true);
        // The middle of the yard in the middle of the screen.
        const KW50::TVec2 middle = map->TileToScreen(0, map->width / 2, map->height / 2);
        // The camera is an offset added to map positions, so half the screen minus the middle's
        // position brings it to the centre.
        window->cameraX = static_cast<int32_t>(kWidth / 2.0f - middle.x);
        window->cameraY = static_cast<int32_t>(kHeight / 2.0f - middle.y);
    }
    // The window's draw over black, read back.
    std::vector<uint32_t> DrawWindow()
    {
        KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->PushClipRect(KW50::TRect(0, 0, kWidth, kHeight));
        renderer->Begin2d();
        // Gives each pixel a known black, so that what LitPixels counts comes from the window's
        // draw.
        renderer->FillRect(KW50::TRect(0, 0, kWidth, kHeight), KW50::TColor(0.0f, 0.0f, 0.0f, 1.0f));
        renderer->End2d();
        window->Draw();
        renderer->PopClipRect();
        EXPECT_TRUE(KW50::TRenderer::GetDevice()->ReadPixels(KW50::TRect(0, 0, kWidth, kHeight), frame));
        renderer->EndDraw(true);
        return frame;
    }
    static size_t LitPixels(const std::vector<uint32_t>& frame)
    {
        // The mask drops the top byte, so opaque black, 0xff000000, still counts as unlit.
        return static_cast<size_t>(
            std::count_if(frame.begin(), frame.end(), [](uint32_t pixel) { return (pixel & 0xffffff) != 0; }));
    }
};

TEST_F(BattleFrameGlTest, TheBattlefieldIsDrawnOnceTheBattleHasLoaded)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(LitPixels(DrawWindow()), 0u) << "nothing while loading";
    window->loaded = true;
    const size_t lit = LitPixels(DrawWindow());
    EXPECT_GT(lit, static_cast<size_t>(kWidth * kHeight / 2)) << "the yard fills the screen";
}

} // namespace
} // namespace BattleFrameGlTestFile
} // namespace Skarvelans
