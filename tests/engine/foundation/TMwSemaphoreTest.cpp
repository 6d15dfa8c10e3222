/*
 * Checks a counting semaphore that starts at zero: releases are saved up for later acquires, and
 * an acquire with none saved blocks until one comes.
 */
#include "engine/foundation/TMwSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace KW50
{
namespace TMwSemaphoreTestFile
{
namespace
{

TEST(TMwSemaphoreTest, ReleasesMadeBeforeTheWaitsAreNotLost)
{
    TMwSemaphore semaphore;
    constexpr int kReleases = 3;
    for (int i = 0; i < kReleases; ++i)
        semaphore.Release();
    for (int i = 0; i < kReleases; ++i)
        semaphore.Acquire(); // would hang if a release were lost
    SUCCEED();
}

TEST(TMwSemaphoreTest, AcquireWaitsForARelease)
{
    TMwSemaphore semaphore;
    std::atomic<bool> acquired{false};
    std::thread waiter(
        [&]
        {
            semaphore.Acquire();
            acquired = true;
        });
    // The pause gives the waiter time to reach Acquire. If it starts late, acquired is still
    // false, so slowness cannot fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired);
    semaphore.Release();
    waiter.join();
    EXPECT_TRUE(acquired);
}

} // namespace
} // namespace TMwSemaphoreTestFile
} // namespace KW50
