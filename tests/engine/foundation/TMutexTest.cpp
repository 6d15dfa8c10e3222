/*
 * Exercises a recursive mutex that counts its holds and remembers the index of its last taker,
 * along with two scope guards: TMutexLock takes a hold for a scope, and TMutexRelease gives up the
 * caller's holds for a scope and then takes them back. An attempt by the holder itself succeeds at
 * once, so whether the mutex is free can only be tested from a second thread. The helpers start
 * such a thread and join it before returning, so results written through captured references can
 * be read without further synchronisation.
 */
#include "engine/foundation/TMutex.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TMutexRelease.h"
#include "engine/foundation/ThreadIndex.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace KW50
{
namespace TMutexTestFile
{
namespace
{

using Clock = std::chrono::steady_clock;

// Runs a function on a new thread and waits for it. An engine thread takes its own engine index, as
// every TThread does; a foreign one keeps index 0, like every thread made outside TThread.
void RunOnEngineThread(const std::function<void()>& fn)
{
    std::thread(
        [&]
        {
            // The index has to be assigned before fn runs, because a lock taken inside it records
            // the current thread's index as the owner.
            AssignThreadIndex();
            fn();
        })
        .join();
}

void RunOnForeignThread(const std::function<void()>& fn)
{
    std::thread(fn).join();
}

// Tries the mutex with a zero time-out on a fresh thread, since the holder's own attempt would
// just nest. A successful probe undoes its hold on that same thread but still becomes the recorded
// owner, so read GetOwner before calling this.
bool TakenElsewhere(TMutex& mutex)
{
    bool taken = false;
    RunOnEngineThread(
        [&]
        {
            taken = mutex.Lock(0);
            if (taken)
                mutex.Unlock();
        });
    return taken;
}

TEST(TMutexTest, StartsFreeWithItsName)
{
    TMutex mutex;
    EXPECT_EQ(mutex.GetLockCount(), 0);
    EXPECT_EQ(mutex.GetOwner(), 0u);
    str name = mutex.GetName();
    // The prefix is 15 characters, which leaves 8 hexadecimal digits: 15 + 8 = 23.
    ASSERT_EQ(name.Length(), 23);
    EXPECT_EQ(name.Substr(0, 15), str("KilnWorksMutex."));
    std::string digits = name.Substr(15).CStr();
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << digits;
}

TEST(TMutexTest, NestedLocksCountAndEachNeedsAnUnlock)
{
    TMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(mutex.Lock(0));
    EXPECT_EQ(mutex.GetLockCount(), 2);
    EXPECT_EQ(mutex.GetOwner(), GetCurrentThreadIndex());
    mutex.Unlock();
    EXPECT_EQ(mutex.GetLockCount(), 1);
    EXPECT_FALSE(TakenElsewhere(mutex));
    mutex.Unlock();
    EXPECT_EQ(mutex.GetLockCount(), 0);
    EXPECT_TRUE(TakenElsewhere(mutex));
}

TEST(TMutexTest, OwnerIsTheLastTakerAndStaysAfterUnlock)
{
    TMutex mutex;
    for (int taker = 0; taker < 2; ++taker)
    {
        uint32_t takerIndex = 0;
        RunOnEngineThread(
            [&]
            {
                takerIndex = GetCurrentThreadIndex();
                mutex.Lock();
                mutex.Unlock();
            });
        EXPECT_EQ(mutex.GetOwner(), takerIndex) << taker;
    }
}

TEST(TMutexTest, ALockHeldElsewhereIsRefusedWithinTheTimeOut)
{
    TMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    // The lower bound is the time-out itself; the upper one is loose because the scheduler may
    // wake the thread late. A zero time-out must come back without a real wait.
    struct
    {
        uint32_t timeoutMs;
        std::chrono::milliseconds atLeast;
        std::chrono::milliseconds below;
    } const cases[] = {
        {0, std::chrono::milliseconds(0), std::chrono::milliseconds(20)},
        {50, std::chrono::milliseconds(50), std::chrono::milliseconds(2000)},
    };
    for (const auto& c : cases)
    {
        bool taken = true;
        Clock::duration waited{};
        RunOnEngineThread(
            [&]
            {
                auto start = Clock::now();
                taken = mutex.Lock(c.timeoutMs);
                waited = Clock::now() - start;
            });
        EXPECT_FALSE(taken) << c.timeoutMs;
        EXPECT_GE(waited, c.atLeast) << c.timeoutMs;
        EXPECT_LT(waited, c.below) << c.timeoutMs;
        EXPECT_EQ(mutex.GetLockCount(), 1) << c.timeoutMs;
    }
    mutex.Unlock();
}

TEST(TMutexTest, UnlockByAThreadThatDoesNotHoldItChangesNothingAndIsLogged)
{
    auto folder = std::filesystem::temp_directory_path() / "skarvelans_mutex_test";
    // A log left by an earlier run could supply the two messages searched for below.
    std::filesystem::remove_all(folder);
    LogInit(folder.c_str());
    TMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    RunOnForeignThread([&] { mutex.Unlock(); });
    EXPECT_EQ(mutex.GetLockCount(), 1);
    EXPECT_FALSE(TakenElsewhere(mutex));
    mutex.Unlock();
    mutex.Unlock(); // no hold left
    EXPECT_EQ(mutex.GetLockCount(), 0);

    std::ifstream file(folder / "logfile.txt");
    std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string expected =
        std::string(": Unlock of a mutex this thread does not hold: ") + mutex.GetName().CStr();
    size_t first = log.find(expected);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from first + 1 demands a second message: one for the foreign thread's Unlock and
    // one for the surplus Unlock of this thread.
    EXPECT_NE(log.find(expected, first + 1), std::string::npos) << log;
    LogInit(nullptr);
    std::filesystem::remove_all(folder);
}

TEST(TMutexTest, DestroyingAHeldMutexGivesBackTheHolds)
{
    // Held by pointer so that the destructor runs at a chosen point with both holds still open.
    auto mutex = std::make_unique<TMutex>();
    mutex->Lock();
    mutex->Lock();
    mutex.reset(); // must not leave the standard mutex locked (the sanitizers would object)
    SUCCEED();
}

TEST(TMutexLockTest, HoldsForItsScopeOnlyWhenTaken)
{
    TMutex mutex;
    {
        TMutexLock lock(&mutex);
        EXPECT_TRUE(lock.IsTaken());
        EXPECT_EQ(mutex.GetLockCount(), 1);
        EXPECT_FALSE(TakenElsewhere(mutex));
    }
    EXPECT_EQ(mutex.GetLockCount(), 0);

    ASSERT_TRUE(mutex.Lock());
    RunOnEngineThread(
        [&]
        {
            TMutexLock lock(&mutex, 0);
            EXPECT_FALSE(lock.IsTaken());
        });
    EXPECT_EQ(mutex.GetLockCount(), 1); // the refused scope released nothing
    mutex.Unlock();

    // A guard without a mutex reports itself as not taken, and its destructor then has nothing to
    // unlock.
    TMutexLock none(nullptr);
    EXPECT_FALSE(none.IsTaken());
}

TEST(TMutexReleaseTest, OnTheHolderReleasesEveryHoldAndTakesThemBack)
{
    TMutex mutex;
    mutex.Lock();
    mutex.Lock();
    {
        TMutexRelease release(&mutex);
        EXPECT_EQ(mutex.GetLockCount(), 0);
        EXPECT_TRUE(TakenElsewhere(mutex));
    }
    EXPECT_EQ(mutex.GetLockCount(), 2);
    EXPECT_FALSE(TakenElsewhere(mutex));
    mutex.Unlock();
    mutex.Unlock();
}

TEST(TMutexReleaseTest, ReacquireTakesTheHoldsBackOnlyOnce)
{
    TMutex mutex;
    mutex.Lock();
    mutex.Lock();
    {
        TMutexRelease release(&mutex);
        release.Reacquire();
        EXPECT_EQ(mutex.GetLockCount(), 2);
        // Neither this second call nor the destructor may add holds: the count has to stay at 2,
        // or the two Unlock calls at the end would leave the mutex locked.
        release.Reacquire();
        EXPECT_EQ(mutex.GetLockCount(), 2);
    }
    EXPECT_EQ(mutex.GetLockCount(), 2);
    mutex.Unlock();
    mutex.Unlock();
}

TEST(TMutexReleaseTest, OnAnotherThreadReleasesAndTakesNothing)
{
    // The holder and the other thread are either engine threads with different indexes, or two foreign
    // threads that share index 0 and can only be told apart by their real identity.
    using TRunner = void (*)(const std::function<void()>&);
    const TRunner runners[] = {RunOnEngineThread, RunOnForeignThread};
    for (TRunner run : runners)
    {
        TMutex mutex;
        // These flags fix the order: the checks start only once both holds are taken, and the
        // holder keeps them until the checks are over. done must be set before the join, or the
        // holder would spin forever.
        std::atomic<bool> held{false};
        std::atomic<bool> done{false};
        std::thread holder(
            [&]
            {
                run(
                    [&]
                    {
                        mutex.Lock();
                        mutex.Lock();
                        held = true;
                        while (!done)
                            std::this_thread::yield();
                        mutex.Unlock();
                        mutex.Unlock();
                    });
            });
        while (!held)
            std::this_thread::yield();
        run(
            [&]
            {
                {
                    TMutexRelease release(&mutex);
                    EXPECT_EQ(mutex.GetLockCount(), 2);
                    // Refusal shows two things: the guard did not free the mutex, and this thread
                    // is not mistaken for the holder even when both have index 0.
                    EXPECT_FALSE(mutex.Lock(0));
                }
                EXPECT_EQ(mutex.GetLockCount(), 2);
            });
        done = true;
        holder.join();
        EXPECT_EQ(mutex.GetLockCount(), 0);
    }
}

TEST(TMutexReleaseTest, OnAFreeMutexDoesNothing)
{
    TMutex mutex;
    {
        TMutexRelease release(&mutex);
        EXPECT_EQ(mutex.GetLockCount(), 0);
    }
    // If the guard's destructor locked without having released anything, the count here would be
    // 1.
    EXPECT_EQ(mutex.GetLockCount(), 0);
    EXPECT_TRUE(TakenElsewhere(mutex));
}

} // namespace
} // namespace TMutexTestFile
} // namespace KW50
