/*
 * Checks how an animation instance turns the time of its clock into playing time, including
 * pauses, clocks that go back, and missing arguments. Most cases set a held clock to chosen
 * milliseconds and compare the seconds that the instance reports.
 */
#include "engine/render/TAnimationInstance.h"

#include "engine/foundation/TClock.h"
#include "engine/render/TAnimation.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace TAnimationInstanceTestFile
{
namespace
{

class TFixedAnimation : public TAnimation
{
public:
    TFixedAnimation() : TAnimation("fixed") {}
    float GetDuration() const override { return 2.0f; }
};

// An instance on a held clock that starts at 1000 ms, so each step sets the time exactly.
struct TInstanceOnHeldClock
{
    // Must be declared before instance: members are built in this order, and the instance takes
    // its start time, 1000 ms, from this clock.
    std::shared_ptr<TClock> clock = []
    {
        std::shared_ptr<TClock> c = TClock::Create();
        c->Reset(1000);
        return c;
    }();
    TAnimationInstance instance{std::make_shared<TFixedAnimation>(), clock};
};

TEST(AnimationInstance, TimeRunsFromTheClockTimeAtCreation)
{
    TInstanceOnHeldClock held;
    EXPECT_EQ(held.instance.GetTime(), 0.0f);
    // 3500 - 1000 = 2500 ms, so 2.5 s, which is past the duration of 2 s.
    held.clock->Reset(3500);
    EXPECT_FLOAT_EQ(held.instance.GetTime(), 2.5f) << "not limited";
    EXPECT_FLOAT_EQ(held.instance.GetPlayedTime(), 2.0f) << "limited to the duration";
    held.clock->Reset(400);
    EXPECT_EQ(held.instance.GetPlayedTime(), 0.0f) << "clock before the start";
    // Before this call only the reported time was held at 0; Update moves the start itself.
    held.instance.Update();
    EXPECT_EQ(held.instance.GetTime(), 0.0f) << "the start followed the clock back";
}

TEST(AnimationInstance, PausedTimeIsTakenOut)
{
    TInstanceOnHeldClock held;
    held.clock->Reset(1500);
    held.instance.SetPaused(true);
    held.clock->Reset(4000);
    EXPECT_FLOAT_EQ(held.instance.GetTime(), 0.5f) << "held while paused";
    held.instance.SetPaused(false);
    // 0.5 s had played before the pause. The 2500 ms of the pause do not count, and 250 ms follow
    // it: 0.75 s.
    held.clock->Reset(4250);
    EXPECT_FLOAT_EQ(held.instance.GetTime(), 0.75f);

    held.instance.SetTime(-3.0f);
    EXPECT_EQ(held.instance.GetTime(), 0.0f) << "negative counts as 0";
}

TEST(AnimationInstance, OwnClockAndDefaultWeight)
{
    TAnimationInstance instance(nullptr, nullptr);
    ASSERT_TRUE(instance.GetClock()) << "made one of its own";
    EXPECT_EQ(instance.GetWeight(), 1.0f);
    EXPECT_GE(instance.GetTime(), 0.0f) << "started now";
}

} // namespace
} // namespace TAnimationInstanceTestFile
