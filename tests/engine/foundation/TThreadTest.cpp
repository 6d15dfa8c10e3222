/*
 * Starts real threads with bodies supplied by the tests and checks starting, stopping, restarting,
 * naming, indexing and priority. A body receives a quit flag and is expected to return once it is
 * set; Stop requests that and waits for the body to end, so results can be read as plain values
 * afterwards. Where a test must know how far a body has got, it waits on an atomic that the body
 * sets. Fixed time limits appear only where the speed of a stop is itself the subject.
 */
#include "engine/foundation/TThread.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMwSemaphore.h"
#include "engine/foundation/ThreadIndex.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace KW50
{
namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// A thread whose body is given by the test.
class TBodyThread : public TThread
{
public:
    using TBody = std::function<void(const std::atomic<bool>*)>;

    explicit TBodyThread(TBody body, const char* name = "") : TThread(name), m_body(std::move(body)) {}
    // The stop has to happen here and not in the base destructor: by then m_body would be
    // destroyed, and perhaps still running.
    ~TBodyThread() override { Stop(); }

    void Run(const std::atomic<bool>* quit) override { m_body(quit); }
    using TThread::WaitForStopRequest;

private:
    TBody m_body;
};

void WaitForQuit(const std::atomic<bool>* quit)
{
    while (!quit->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WaitUntil(const std::atomic<bool>& flag)
{
    while (!flag.load())
        std::this_thread::yield();
}

TEST(TThreadTest, StopOfANeverStartedThreadReturnsAtOnce)
{
    TBodyThread thread([](const std::atomic<bool>*) {});
    auto start = Clock::now();
    thread.Stop();
    // With no thread to wait for, Stop must return without delay, and it must not leave a request
    // behind that a later start would find.
    EXPECT_LT(Clock::now() - start, kPollInterval);
    EXPECT_FALSE(thread.IsStopRequested());
}

// A body between two pieces of work waits for the stop request itself: the request ends its wait at once,
// however long the wait was meant to be, so that a stop never waits out a tick.
TEST(TThreadTest, AStopRequestEndsTheBodysWaitForIt)
{
    // An hour against a deadline of 60 seconds leaves no doubt: only a wake-up can end the wait in
    // time, and a slow machine still passes.
    constexpr int kHourMs = 3600 * 1000;
    constexpr auto kGenerousDeadline = std::chrono::seconds(60);
    std::atomic<bool> waiting{false};
    std::atomic<bool> woken{false};
    TBodyThread thread(
        [&](const std::atomic<bool>*)
        {
            // The flag is set just before the wait begins, so the stop request may arrive before
            // or during it. The wait has to return true in either case.
            waiting = true;
            woken = thread.WaitForStopRequest(kHourMs);
        });
    thread.Start(0);
    WaitUntil(waiting);
    const auto start = Clock::now();
    thread.Stop();
    EXPECT_TRUE(woken);
    EXPECT_LT(Clock::now() - start, kGenerousDeadline);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(TThreadTest, AWaitForAStopRequestWithoutOneRunsItsTimeAndSaysSo)
{
    std::atomic<bool> first{true};
    std::atomic<bool> ran{false};
    TBodyThread thread(
        [&](const std::atomic<bool>* quit)
        {
            // No request has been made yet, so the wait runs out after a millisecond and returns
            // false. The variable starts as true, which proves that the false was written by the
            // body.
            first = thread.WaitForStopRequest(1);
            ran = true;
            WaitForQuit(quit);
        });
    thread.Start(0);
    WaitUntil(ran);
    EXPECT_FALSE(first);
    thread.Stop();
}

TEST(TThreadTest, StopEndsARunningBodyAndClearsTheQuitFlag)
{
    std::atomic<bool> ended{false};
    TBodyThread thread(
        [&](const std::atomic<bool>* quit)
        {
            WaitForQuit(quit);
            ended = true;
        });
    thread.Start(0);
    EXPECT_FALSE(thread.IsStopRequested());
    thread.Stop();
    EXPECT_TRUE(ended);
    // Stop clears the flag after the body has ended, which leaves the object ready for another
    // start.
    EXPECT_FALSE(thread.IsStopRequested());
}

TEST(TThreadTest, ARestartedThreadSeesItsQuitFlagFalse)
{
    std::atomic<int> runs{0};
    // Both entries start as true, so a false can only come from the body having read its flag.
    std::atomic<bool> quitAtStart[2] = {true, true};
    TBodyThread thread(
        [&](const std::atomic<bool>* quit)
        {
            // The value is stored before the counter goes up. The loop below waits on the counter,
            // and so knows the flag has been read before it calls Stop.
            quitAtStart[runs] = quit->load();
            ++runs;
            WaitForQuit(quit);
        });
    for (int run = 1; run <= 2; ++run)
    {
        thread.Start(0);
        while (runs < run) // the body must see its flag before the stop request sets it
            std::this_thread::yield();
        thread.Stop();
    }
    EXPECT_FALSE(quitAtStart[0]);
    EXPECT_FALSE(quitAtStart[1]);
}

TEST(TThreadTest, DestructionStopsTheThread)
{
    std::atomic<bool> ended{false};
    {
        // The inner block ends while the body is still waiting, so the destructor has to stop it.
        // The flag is declared outside because the body writes to it during that destruction.
        TBodyThread thread(
            [&](const std::atomic<bool>* quit)
            {
                WaitForQuit(quit);
                ended = true;
            });
        thread.Start(0);
    }
    EXPECT_TRUE(ended);
}

// A second thread on an object whose body still runs would outlive the object (or share it): the start
// is refused with a log line and the body runs on alone. Once the body has returned, a start runs it again.
TEST(TThreadTest, AStartWhileTheBodyRunsIsRefusedAndOneAfterItReturnedRunsAgain)
{
    TempFolder logFolder;
    LogInit(logFolder.Path().c_str());
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    TBodyThread thread(
        [&](const std::atomic<bool>* quit)
        {
            ++runs;
            // Watching the quit flag as well lets the destructor end the body if an assertion
            // leaves the test before release is set.
            while (!release.load() && !quit->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        "worker");
    ASSERT_TRUE(thread.Start(0));
    while (runs < 1)
        std::this_thread::yield();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.Start(0));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(runs, 1);
    const std::string log = ReadWholeFile(logFolder.Path() + "/logfile.txt").value_or("");
    EXPECT_NE(log.find("The thread worker is still running and was not started again."), std::string::npos)
        << log;

    release = true;
    // The body ends by itself here, without Stop, so the next start meets a finished thread that
    // has not been joined. Release stays true, and the second run therefore returns at once.
    while (thread.IsRunning())
        std::this_thread::yield();
    EXPECT_TRUE(thread.Start(0)) << "the ended run is joined, not refused";
    thread.Stop();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(thread.IsRunning());
    LogInit(nullptr);
}

TEST(TThreadTest, ThreadsCarryTheirNameCutToWhatTheSystemKeeps)
{
    struct Case
    {
        const char* name;
        const char* seen;
    };
    // The second name keeps its first 15 characters, the most a Linux thread name can hold beside
    // its terminator.
    const Case cases[] = {{"loader", "loader"}, {"a-very-long-thread-name", "a-very-long-thr"}};
    for (const Case& c : cases)
    {
        std::string seen;
        TBodyThread thread([&](const std::atomic<bool>*) { seen = GetCurrentThreadName(); }, c.name);
        thread.Start(0);
        // Stop waits for the body to end, so the plain string can be read afterwards without a
        // lock.
        thread.Stop();
        EXPECT_EQ(seen, c.seen);
    }
}

// A worker that sleeps on a semaphore, as the asset loader does: its stop request must wake it.
class TSleepingThread : public TThread
{
public:
    // Stopping here keeps this class's RequestStop in effect. In the base destructor the call
    // would reach the base version, and the sleeping body would not be woken.
    ~TSleepingThread() override { Stop(); }

    void Run(const std::atomic<bool>* quit) override
    {
        while (!quit->load())
            m_wake.Acquire();
    }
    void RequestStop() override
    {
        // The flag is set before the semaphore is released. The other way round, the body could
        // wake, find the flag still false and go back to sleep for good.
        TThread::RequestStop();
        m_wake.Release();
    }

private:
    TMwSemaphore m_wake;
};

TEST(TThreadTest, StopUsesTheSubclassStopRequestToWakeTheThread)
{
    TSleepingThread thread;
    thread.Start(0);
    thread.Stop();
    thread.Start(0);
    thread.Stop();
    SUCCEED(); // reaching here means both stops woke the sleeping body
}

TEST(TThreadTest, ThreadsTakeEngineIndexesInTheOrderTheyStart)
{
    constexpr int kThreads = 3;
    std::atomic<bool> assigned[kThreads] = {};
    uint32_t index[kThreads] = {};
    // Declared last and so destroyed first: the threads are stopped while the arrays their bodies
    // write to still exist.
    std::unique_ptr<TBodyThread> threads[kThreads];
    for (int i = 0; i < kThreads; ++i)
    {
        threads[i] = std::make_unique<TBodyThread>(
            [&, i](const std::atomic<bool>* quit)
            {
                index[i] = GetCurrentThreadIndex();
                assigned[i] = true;
                WaitForQuit(quit);
            });
        threads[i]->Start(0);
        // Waiting for each index before starting the next thread fixes the order; otherwise two
        // new threads could ask in either order.
        WaitUntil(assigned[i]);
    }
    EXPECT_EQ(index[1], index[0] + 1);
    EXPECT_EQ(index[2], index[1] + 1);

    // The value 99 is a marker that must be overwritten. A thread that was not started through
    // TThread gets index 0.
    uint32_t foreignIndex = 99;
    std::thread foreign([&] { foreignIndex = GetCurrentThreadIndex(); });
    foreign.join();
    EXPECT_EQ(foreignIndex, 0u);
}

TEST(TThreadTest, EnginePrioritiesMapToSchedulingClasses)
{
    struct
    {
        int priority;
        // Just 1, -1 and -2 have a class of their own. The other values tried, even 2 and -15, map
        // to normal and not to the nearest class.
        TThreadPriority expected;
    } const cases[] = {
        {1, TThreadPriority::AboveNormal}, {-1, TThreadPriority::BelowNormal}, {-2, TThreadPriority::Idle},
        {0, TThreadPriority::Normal},      {2, TThreadPriority::Normal},       {-15, TThreadPriority::Normal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapThreadPriority(c.priority), c.expected) << c.priority;
}

TEST(TThreadTest, StartRunsTheBodyAtTheMappedPriority)
{
    struct
    {
        int priority;
        TThreadPriority expected;
    } const cases[] = {
        {-2, TThreadPriority::Idle},
        {-1, TThreadPriority::BelowNormal},
        {2, TThreadPriority::Normal},
    };
    for (const auto& c : cases)
    {
        // No case expects this starting value, so a body that never ran or never stored its
        // priority would fail the comparison.
        TThreadPriority seen = TThreadPriority::AboveNormal;
        TBodyThread thread([&](const std::atomic<bool>*) { seen = GetCurrentThreadPriority(); });
        thread.Start(c.priority);
        thread.Stop();
        EXPECT_EQ(seen, c.expected) << c.priority;
    }
}

} // namespace
} // namespace KW50
