/*
 * Checks how long FrameWaitMicroseconds tells the loop to wait, given a pacing state built by
 * Pacing and the microseconds since the last frame, by running one table of cases through it.
 */
#include "engine/foundation/MainLoop.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace MainLoopTestFile
{
namespace
{

TFramePacing Pacing(int refreshRate, bool vsync, bool foreground, bool visible)
{
    TFramePacing pacing;
    pacing.refreshRate = refreshRate;
    pacing.vsync = vsync;
    pacing.foreground = foreground;
    pacing.visible = visible;
    return pacing;
}

TEST(FramePacingTest, TheLoopWaitsOutTheRestOfTheFramesInterval)
{
    struct TCase
    {
        const char* what;
        TFramePacing pacing;
        int64_t sinceLastFrame;
        int64_t wait;
    };
    // At 60 Hz the interval is 1000000 / 60 = 16666 in whole microseconds, so 10000 gone leaves
    // 6666; at 144 Hz it is 6944, less 1000 gives 5944. In the background the interval is 200000
    // with or without vsync, so 50000 gone leaves 150000.
    const TCase cases[] = {
        {"60 Hz, just drawn", Pacing(60, false, true, true), 0, 16666},
        {"60 Hz, part of the period gone", Pacing(60, false, true, true), 10000, 6666},
        {"60 Hz, the period is over", Pacing(60, false, true, true), 20000, 0},
        {"a display without a rate counts as 60 Hz", Pacing(0, false, true, true), 0, 16666},
        {"144 Hz", Pacing(144, false, true, true), 1000, 5944},
        {"the swap waits for the display itself", Pacing(60, true, true, true), 0, 0},
        {"in the background", Pacing(60, false, false, true), 50000, 150000},
        {"in the background with vertical sync", Pacing(60, true, false, true), 0, 200000},
        {"hidden or minimised", Pacing(144, false, true, false), 0, 200000},
        {"a clock that went back waits one interval", Pacing(60, false, true, true), -5000, 16666},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FrameWaitMicroseconds(c.pacing, c.sinceLastFrame), c.wait) << c.what;
}

} // namespace
} // namespace MainLoopTestFile
} // namespace KW50
