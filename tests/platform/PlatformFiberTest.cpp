/*
 * Tests cooperative fibers, which start at an entry function and run until they switch away or
 * that function returns. The entry functions get a struct from the test's stack as their argument
 * and write into it, so the order in which control moved can be compared as a string. Further
 * tests cover stack sizes, refused calls, deep use of the stack and running past its end. A fiber
 * must be switched to before its entry runs, and the tests that finish normally delete the fibers
 * they created.
 */
#include "platform/PlatformFiber.h"

#include <gtest/gtest.h>

#include <string>

namespace KW50
{
namespace PlatformFiberTestFile
{
namespace
{

// What a test fiber does: notes each step and switches back to the thread between steps.
struct TStepper
{
    std::string trace;
    int steps = 0;
};

// Needs one switch more than it has steps: with two steps the trace grows to "s0;", then "s0;s1;",
// and the third switch leaves the loop and adds "end;".
void RunSteps(void* argument)
{
    auto* stepper = static_cast<TStepper*>(argument);
    for (int step = 0; step < stepper->steps; ++step)
    {
        stepper->trace += "s" + std::to_string(step) + ";";
        ASSERT_TRUE(SwitchToFiber(GetThreadFiber()));
    }
    stepper->trace += "end;";
}

TEST(PlatformFiberTest, AFiberRunsInStepsAndReturnsToItsResumerWhenItEnds)
{
    TStepper stepper;
    stepper.steps = 2;
    TFiber* fiber = CreateFiber(0, &RunSteps, &stepper);
    ASSERT_NE(fiber, nullptr);
    EXPECT_EQ(stepper.trace, "") << "nothing runs before the first switch";
    EXPECT_EQ(GetCurrentFiber(), GetThreadFiber());

    for (const char* expected : {"s0;", "s0;s1;", "s0;s1;end;"})
    {
        // Checked before each switch: even after the last step the fiber is unfinished until its
        // entry function has returned.
        EXPECT_FALSE(IsFiberFinished(fiber));
        ASSERT_TRUE(SwitchToFiber(fiber));
        EXPECT_EQ(stepper.trace, expected);
        EXPECT_EQ(GetCurrentFiber(), GetThreadFiber());
    }
    EXPECT_TRUE(IsFiberFinished(fiber));
    EXPECT_FALSE(SwitchToFiber(fiber)) << "a finished fiber does not run again";
    EXPECT_TRUE(DeleteFiber(fiber));
}

struct TNested
{
    TFiber* inner = nullptr;
    std::string trace;
};

void RunInner(void* argument)
{
    auto* nested = static_cast<TNested*>(argument);
    nested->trace += "inner;";
}

void RunOuter(void* argument)
{
    auto* nested = static_cast<TNested*>(argument);
    nested->trace += "outer;";
    // The inner fiber ends and comes back here, to the fiber that switched to it.
    EXPECT_TRUE(SwitchToFiber(nested->inner));
    nested->trace += "outer again;";
    // Both refusals are tried from inside the fiber, where the current fiber is one made by
    // CreateFiber and not the thread's own. Deleting it would free the stack this code runs on.
    EXPECT_FALSE(SwitchToFiber(GetCurrentFiber())) << "a fiber cannot switch to itself";
    EXPECT_FALSE(DeleteFiber(GetCurrentFiber())) << "nor delete itself";
}

TEST(PlatformFiberTest, AFiberThatEndsReturnsToTheFiberThatSwitchedToIt)
{
    TNested nested;
    // The inner fiber has to exist before the outer one runs, because RunOuter reads it from the
    // shared struct.
    nested.inner = CreateFiber(0, &RunInner, &nested);
    TFiber* outer = CreateFiber(0, &RunOuter, &nested);
    ASSERT_NE(nested.inner, nullptr);
    ASSERT_NE(outer, nullptr);
    ASSERT_TRUE(SwitchToFiber(outer));
    EXPECT_EQ(nested.trace, "outer;inner;outer again;");
    EXPECT_TRUE(IsFiberFinished(outer));
    EXPECT_TRUE(DeleteFiber(outer));
    EXPECT_TRUE(DeleteFiber(nested.inner));
}

TEST(PlatformFiberTest, RequestsAreRoundedToWholePagesAboveTheMinimum)
{
    TStepper stepper;
    TFiber* small = CreateFiber(1000, &RunSteps, &stepper);
    // One byte over twice the minimum has to round up, never down, so the size must exceed the
    // double and still be a multiple of 4096.
    TFiber* large = CreateFiber(kFiberMinStackBytes * 2 + 1, &RunSteps, &stepper);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(GetFiberStackBytes(small), kFiberMinStackBytes);
    EXPECT_GT(GetFiberStackBytes(large), kFiberMinStackBytes * 2);
    EXPECT_EQ(GetFiberStackBytes(large) % 4096, 0u);
    // The thread's stack was not made by CreateFiber, so its size is reported as 0.
    EXPECT_EQ(GetFiberStackBytes(GetThreadFiber()), 0u);
    // Neither fiber ever ran; one that has not started can be deleted as well.
    EXPECT_TRUE(DeleteFiber(small));
    EXPECT_TRUE(DeleteFiber(large));
}

TEST(PlatformFiberTest, NullEntriesAndThreadFibersAreRefused)
{
    EXPECT_EQ(CreateFiber(0, nullptr, nullptr), nullptr);
    EXPECT_FALSE(SwitchToFiber(nullptr));
    EXPECT_FALSE(SwitchToFiber(GetThreadFiber())) << "the thread fiber is the current one";
    EXPECT_FALSE(DeleteFiber(GetThreadFiber()));
    EXPECT_FALSE(DeleteFiber(nullptr));
}

// Uses most of the stack in frames of about 4 KiB each.
int UseStack(int depth)
{
    // Volatile keeps the compiler from dropping the array, and writing its first and last byte
    // touches both ends of the frame.
    volatile char frame[4000];
    frame[0] = static_cast<char>(depth);
    frame[sizeof(frame) - 1] = frame[0];
    // The work left after the recursive call keeps it from becoming a tail call that reuses one
    // frame. Depth 0 returns 0 and every level above adds nothing, so the result is 0 at any
    // depth.
    return depth == 0 ? frame[sizeof(frame) - 1] : UseStack(depth - 1) + frame[0] - frame[0];
}

struct TStackUse
{
    int depth = 0;
    // Starts at a value UseStack does not return, so an entry function that never ran is noticed.
    int result = -1;
};

void RunStackUse(void* argument)
{
    auto* use = static_cast<TStackUse*>(argument);
    use->result = UseStack(use->depth);
}

TEST(PlatformFiberTest, TheWholeStackIsUsable)
{
    // About 200 KiB of the 256 KiB, also with the sanitizers' larger frames.
    TStackUse use;
    // Depths 40 down to 0 make 41 frames, whose arrays alone take 164,000 bytes.
    use.depth = 40;
    TFiber* fiber = CreateFiber(0, &RunStackUse, &use);
    ASSERT_NE(fiber, nullptr);
    ASSERT_TRUE(SwitchToFiber(fiber));
    EXPECT_EQ(use.result, 0);
    EXPECT_TRUE(DeleteFiber(fiber));
}

TEST(PlatformFiberDeathTest, AnOverflowHitsTheGuardPage)
{
    // This style runs the test binary afresh for the child process instead of continuing from a
    // bare fork, which is more dependable when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto overflow = []
    {
        TStackUse use;
        // A million frames of 4000 bytes come to about 4 GB, far beyond the fiber's stack.
        use.depth = 1000000;
        TFiber* fiber = CreateFiber(0, &RunStackUse, &use);
        SwitchToFiber(fiber);
    };
    // The statement runs in the child process, so the crash does not take the other tests with it.
    EXPECT_DEATH(overflow(), "");
}

} // namespace
} // namespace PlatformFiberTestFile
} // namespace KW50
