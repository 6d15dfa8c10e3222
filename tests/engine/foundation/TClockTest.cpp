/*
 * Checks TClock, a stopwatch over engine time that can be paused, stopped and set. The fixture
 * replaces the engine's millisecond source with ClockTestNow, so time moves only when a test calls
 * At, and every expected reading is exact. Seen from outside, a reading is the engine time since
 * Start, less the time spent paused.
 */
#include "engine/foundation/TClock.h"

#include "engine/foundation/EngineTime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace KW50;

namespace TClockTestFile
{
namespace
{
// Global because ClockTestNow takes no argument through which it could reach the fixture.
int32_t g_clockTestNow = 0;

int32_t ClockTestNow()
{
    return g_clockTestNow;
}

// Runs each test on an engine time that the test sets.
class ClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_clockTestNow = 0;
        // The source is not part of any clock, so the former one is kept and put back in TearDown.
        // Otherwise later tests in the same program would read a time that stands still.
        m_previousSource = SetMillisecondSource(ClockTestNow);
    }
    void TearDown() override { SetMillisecondSource(m_previousSource); }

    static void At(int32_t ms) { g_clockTestNow = ms; }

private:
    TMillisecondSource m_previousSource = nullptr;
};
} // namespace

TEST_F(ClockTest, NewClockReadsZeroUntilStarted)
{
    At(1000);
    // Created at 1000 and started at 5000: the reading runs from Start and not from creation, so
    // 5250 reads 250.
    const std::shared_ptr<TClock> clock = TClock::Create();
    EXPECT_EQ(clock->GetTime(), 0);
    At(5000);
    EXPECT_EQ(clock->GetTime(), 0);
    clock->Start();
    EXPECT_EQ(clock->GetTime(), 0);
    At(5250);
    EXPECT_EQ(clock->GetTime(), 250);
}

TEST_F(ClockTest, PausedTimeIsNotCounted)
{
    const std::shared_ptr<TClock> clock = TClock::Create();
    At(1000);
    clock->Start();
    At(1500);
    EXPECT_FALSE(clock->Pause());
    EXPECT_EQ(clock->GetTime(), 500);
    At(4000);
    EXPECT_EQ(clock->GetTime(), 500);
    clock->Start();
    EXPECT_EQ(clock->GetTime(), 500);
    At(4100);
    EXPECT_EQ(clock->GetTime(), 600);

    // A second pause adds to the first.
    At(4200);
    clock->Pause();
    At(9000);
    clock->Start();
    // 9050 less the start at 1000 and the pauses of 2500 and 4800 leaves 750.
    At(9050);
    EXPECT_EQ(clock->GetTime(), 750);
}

TEST_F(ClockTest, SecondPauseAnswersTrueAndKeepsTheHeldTime)
{
    const std::shared_ptr<TClock> clock = TClock::Create();
    At(100);
    clock->Start();
    At(400);
    EXPECT_FALSE(clock->Pause());
    At(900);
    // Pause answers whether the clock was already paused. This call at 900 must not move the
    // reading held since the first one, 400 - 100 = 300.
    EXPECT_TRUE(clock->Pause());
    EXPECT_EQ(clock->GetTime(), 300);
    clock->Start();
    At(1000);
    EXPECT_EQ(clock->GetTime(), 400);
}

TEST_F(ClockTest, StopThenStartCountsFromZero)
{
    const std::shared_ptr<TClock> clock = TClock::Create();
    At(1000);
    clock->Start();
    At(3000);
    clock->Stop();
    EXPECT_EQ(clock->GetTime(), 0);
    At(3500);
    EXPECT_EQ(clock->GetTime(), 0);
    // A stopped clock counts as paused, so Pause answers true. The Start after it takes 3500 as
    // the new zero.
    EXPECT_TRUE(clock->Pause());
    clock->Start();
    At(3600);
    EXPECT_EQ(clock->GetTime(), 100);
}

TEST_F(ClockTest, ResetSetsTheTimeAndKeepsRunningOrPaused)
{
    const std::shared_ptr<TClock> running = TClock::Create();
    const std::shared_ptr<TClock> paused = TClock::Create();
    At(1000);
    running->Start();
    paused->Start();
    At(1200);
    paused->Pause();

    At(2000);
    // Reset changes the reading, not the state. By 2300 the running clock has gained 300, while
    // the paused one holds 5000 until its own Start.
    running->Reset(5000);
    paused->Reset(5000);
    EXPECT_EQ(running->GetTime(), 5000);
    EXPECT_EQ(paused->GetTime(), 5000);

    At(2300);
    EXPECT_EQ(running->GetTime(), 5300);
    EXPECT_EQ(paused->GetTime(), 5000);
    paused->Start();
    At(2400);
    EXPECT_EQ(paused->GetTime(), 5100);
}

TEST_F(ClockTest, ResetBeforeTheFirstStartIsOverriddenByIt)
{
    const std::shared_ptr<TClock> clock = TClock::Create();
    clock->Reset(700);
    EXPECT_EQ(clock->GetTime(), 700);
    At(50);
    // The first Start takes 50 as zero and drops the 700 set before it, so 80 reads 30.
    clock->Start();
    At(80);
    EXPECT_EQ(clock->GetTime(), 30);
}

TEST_F(ClockTest, CountsAcrossTheWrapOfEngineTime)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const std::shared_ptr<TClock> clock = TClock::Create();
    At(kMax - 100);
    clock->Start();
    // The step from kMax to kMin counts as one, so 100 + 1 + 99 = 200. A plain signed subtraction
    // would overflow here.
    At(kMin + 99); // 200 ms later
    EXPECT_EQ(clock->GetTime(), 200);
    clock->Pause();
    // The jump to -10 falls within the pause and adds nothing; the 50 ms from -10 to 40 bring the
    // held 200 to 250.
    At(-10);
    clock->Start();
    At(40); // through the unsigned wrap as well
    EXPECT_EQ(clock->GetTime(), 250);
}

TEST_F(ClockTest, IdentifiesItselfAndSharesItself)
{
    const std::shared_ptr<TClock> clock = TClock::Create();
    EXPECT_STREQ(clock->GetClassName(), "TClock");
    EXPECT_TRUE(clock->IsKindOf(TClock::ClassId()));
    EXPECT_FALSE(clock->IsKindOf(nullptr));
    EXPECT_EQ(clock->shared_from_this(), clock);
}
} // namespace TClockTestFile
