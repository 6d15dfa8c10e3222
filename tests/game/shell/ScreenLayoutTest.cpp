/*
 * Checks the positions and scales that ComputeScreenLayout derives from a width and a height, for
 * a 4:3 screen, for wider ones and for a size of zero. Each case makes one call and compares the
 * returned fields, so no state passes from one test to the next.
 */
#include "game/shell/ScreenLayout.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace ScreenLayoutTestFile
{
namespace
{

constexpr float kTolerance = 0.01f;

TEST(ScreenLayout, NarrowScreensGetATallerManagementTop)
{
    // 4:3 gets the full extra share: the top is 0.184375 of the height.
    const ScreenLayout layout = ComputeScreenLayout(1024, 768);
    // The base share alone would give 0.13 * 768 = 99.84; the extra share lifts that to 0.184375 *
    // 768 = 141.6, and the difference of 41.76 is manBGTopInc.
    EXPECT_NEAR(layout.manBGTop, 141.6f, kTolerance);
    EXPECT_NEAR(layout.manBarTop, 122.4f, kTolerance);
    EXPECT_NEAR(layout.manBGTopInc, 41.76f, kTolerance);
    EXPECT_NEAR(layout.bscreenTop, 183.6f, kTolerance);
    EXPECT_NEAR(layout.screenScaleY, (768.0f - 183.6f - 10.0f) / 639.0f, 0.001f);
    EXPECT_NEAR(layout.screenScaleY, 0.899f, 0.001f);
    EXPECT_FLOAT_EQ(layout.screenScaleX, 1.0f);
    EXPECT_FLOAT_EQ(layout.screenScaleMin, layout.screenScaleY);
    EXPECT_FLOAT_EQ(layout.screenScaleMax, 1.0f);
    EXPECT_FLOAT_EQ(layout.menuScaleX, 1.0f);
    EXPECT_FLOAT_EQ(layout.menuScaleY, 1.0f);
    EXPECT_FLOAT_EQ(layout.buttonScale, 1.0f);
    EXPECT_FLOAT_EQ(layout.screenResolutionW, 1024.0f);
    EXPECT_FLOAT_EQ(layout.screenResolutionH, 768.0f);
}

TEST(ScreenLayout, WideScreensKeepTheTopAtItsBaseShare)
{
    struct Case
    {
        int width;
        int height;
        float buttonScale;
    };
    // The expected buttonScale lies halfway between 1 and the smaller menu scale: 1050 / 768 =
    // 1.3671875 gives 1.18359375, and 1080 / 768 = 1.40625 gives 1.203125.
    const Case cases[] = {{1680, 1050, 1.18359375f}, {1920, 1080, 1.203125f}};
    for (const Case& c : cases)
    {
        const float h = static_cast<float>(c.height);
        const ScreenLayout layout = ComputeScreenLayout(c.width, c.height);
        EXPECT_NEAR(layout.manBGTop, 0.13f * h, kTolerance) << c.width;
        EXPECT_NEAR(layout.manBGTopInc, 0.0f, kTolerance) << c.width;
        EXPECT_NEAR(layout.manBarTop, 0.105f * h, kTolerance) << c.width;
        EXPECT_NEAR(layout.bscreenTop, 0.13f * h + 42.0f, kTolerance) << c.width;
        EXPECT_NEAR(layout.screenScaleX, (c.width - 20.0f) / 1004.0f, 0.001f) << c.width;
        EXPECT_NEAR(layout.screenScaleY, (h - layout.bscreenTop - 10.0f) / 639.0f, 0.001f) << c.width;
        EXPECT_FLOAT_EQ(layout.menuScaleMax, c.width / 1024.0f) << c.width;
        EXPECT_FLOAT_EQ(layout.menuScaleMin, h / 768.0f) << c.width;
        EXPECT_FLOAT_EQ(layout.buttonScale, c.buttonScale) << c.width;
    }
}

TEST(ScreenLayout, AnEmptyRootLeavesEveryValueAtOne)
{
    // Put through the formula of the wide screens, a width of 0 would give a negative
    // screenScaleX, (0 - 20) / 1004.
    const ScreenLayout layout = ComputeScreenLayout(0, 0);
    EXPECT_FLOAT_EQ(layout.manBGTop, 1.0f);
    EXPECT_FLOAT_EQ(layout.screenScaleY, 1.0f);
    EXPECT_FLOAT_EQ(layout.buttonScale, 1.0f);
}

} // namespace
} // namespace ScreenLayoutTestFile
} // namespace Skarvelans
