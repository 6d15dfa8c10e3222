/*
 * Checks that a thread can set its own priority and read it back. Two tests judge the pair that
 * ApplyOnNewThread returns; the third ignores it and looks at the calling thread instead.
 */
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <thread>

namespace KW50
{
namespace ThreadPriorityTestFile
{
namespace
{

// Each case runs on a fresh thread: an ordinary user cannot raise a thread's priority back.
struct TPriorityResult
{
    bool applied = false;
    TThreadPriority seen = TThreadPriority::Normal;
};

TPriorityResult ApplyOnNewThread(TThreadPriority priority)
{
    TPriorityResult result;
    std::thread thread(
        [&]
        {
            result.applied = SetCurrentThreadPriority(priority);
            result.seen = GetCurrentThreadPriority();
        });
    // The new thread writes to result by reference, so it must end before result is returned.
    thread.join();
    return result;
}

TEST(ThreadPriorityTest, LoweringAlwaysWorks)
{
    for (TThreadPriority priority :
         {TThreadPriority::Normal, TThreadPriority::BelowNormal, TThreadPriority::Idle})
    {
        TPriorityResult result = ApplyOnNewThread(priority);
        EXPECT_TRUE(result.applied) << static_cast<int>(priority);
        EXPECT_EQ(result.seen, priority) << static_cast<int>(priority);
    }
}

TEST(ThreadPriorityTest, RaisingEitherWorksOrLeavesTheThreadAtNormal)
{
    TPriorityResult result = ApplyOnNewThread(TThreadPriority::AboveNormal);
    // A refused raise must read back as Normal, which presumes that the new thread started at
    // Normal.
    EXPECT_EQ(result.seen, result.applied ? TThreadPriority::AboveNormal : TThreadPriority::Normal);
}

TEST(ThreadPriorityTest, ChangesOnlyTheCallingThread)
{
    // Compared with itself later, not with Normal, so the test holds whatever priority the runner
    // has.
    TThreadPriority before = GetCurrentThreadPriority();
    ApplyOnNewThread(TThreadPriority::Idle);
    ApplyOnNewThread(TThreadPriority::BelowNormal);
    EXPECT_EQ(GetCurrentThreadPriority(), before);
}

} // namespace
} // namespace ThreadPriorityTestFile
} // namespace KW50
