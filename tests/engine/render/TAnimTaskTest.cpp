/*
 * Checks when an animation task is due and how it schedules its next run after being on time, late
 * or early. The tests replace the engine's millisecond source with one they set through At, so
 * time moves only when a test says so. A recording task notes the next run as seen inside Animate,
 * which shows that DoTask schedules first and animates afterwards. From there the tests cover the
 * schedule kinds, the draw phase, tasks on a clock of their own and the wrap of the 32-bit time.
 */
#include "engine/render/TAnimTask.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/WrapArithmetic.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

using namespace KW50;

namespace TAnimTaskTestFile
{
namespace
{
// The millisecond source is a function without arguments, so the time it reports has to live
// outside the fixture.
int32_t g_animTestNow = 0;

int32_t AnimTestNow()
{
    return g_animTestNow;
}

// Records the next run that each Animate call has scheduled, and answers false from a chosen call on.
class RecordingAnimTask : public TAnimTask
{
public:
    using TAnimTask::TAnimTask;

    // Lateness is the present time less the next run, so subtracting it from the time gives the
    // run back: at 1000 with a lateness of -100, the run is 1100. WrapSub keeps this right when
    // the two lie on different sides of the 32-bit wrap.
    int32_t NextRun() const { return WrapSub(GetTime(), GetLateness()); }

    std::vector<int32_t> scheduled;
    size_t finishAtCall = 0; // 0: never finish
    bool unscheduleInAnimate = false;

protected:
    bool Animate() override
    {
        scheduled.push_back(NextRun());
        if (unscheduleInAnimate)
        {
            Unschedule();
        }
        // The current call is already in the list: with finishAtCall = 2 the first call compares 1
        // < 2 and goes on, the second compares 2 < 2 and finishes.
        return finishAtCall == 0 || scheduled.size() < finishAtCall;
    }
};

class AnimTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_animTestNow = 0;
        // The source is shared by the whole process, so the old one is kept and TearDown puts it
        // back for the tests that follow.
        m_previousSource = SetMillisecondSource(AnimTestNow);
    }
    void TearDown() override { SetMillisecondSource(m_previousSource); }

    static void At(int32_t ms) { g_animTestNow = ms; }

    // Runs the task as the update walk of a task list does.
    static bool Update(RecordingAnimTask& task)
    {
        // A task that is not due answers true, like one that ran and wants to go on; false comes
        // only from DoTask.
        return !task.IsReady(TTask::kUpdatePhase) || task.DoTask();
    }

private:
    TMillisecondSource m_previousSource = nullptr;
};

using Times = std::vector<int32_t>;
} // namespace

TEST_F(AnimTaskTest, NewTaskIsDueAtOnce)
{
    At(1000);
    RecordingAnimTask task;
    EXPECT_TRUE(task.IsReady(TTask::kUpdatePhase));
    EXPECT_EQ(task.GetLateness(), 0);
}

struct LateUpdateCase
{
    const char* name;
    int32_t kind;
    Times runsAt1450; // the next runs scheduled by the Animate calls of the late update
    int32_t nextRunAfter;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of LateUpdateCase. Without it a failure would print the bytes of the struct.
void PrintTo(const LateUpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnimTaskLateUpdateTest : public AnimTaskTest, public ::testing::WithParamInterface<LateUpdateCase>
{
};

TEST_P(AnimTaskLateUpdateTest, LateUpdateFollowsTheKind)
{
    const LateUpdateCase& c = GetParam();
    At(1000);
    RecordingAnimTask task;
    EXPECT_EQ(task.Schedule(100, c.kind), 1100);
    At(1099);
    EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase));
    At(1100);
    EXPECT_TRUE(Update(task));
    EXPECT_EQ(task.scheduled, Times{1200});
    task.scheduled.clear();

    // The run due at 1200 is now 250 ms late. From-now counts from the present, 1450 + 100 = 1550.
    // Fixed takes one step on the grid, to 1300, and is still due. Catch-up repeats the step,
    // animating each time, until 1500 lies ahead of the present.
    At(1450);
    EXPECT_TRUE(Update(task));
    EXPECT_EQ(task.scheduled, c.runsAt1450);
    EXPECT_EQ(task.NextRun(), c.nextRunAfter);
    EXPECT_EQ(task.IsReady(TTask::kUpdatePhase), c.nextRunAfter <= 1450);
}

// The kind 7 stands for values outside the known kinds: they follow the same path as fixed.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimTaskLateUpdateTest,
    ::testing::Values(LateUpdateCase{"FromNow", TAnimTask::kScheduleFromNow, {1550}, 1550},
                      LateUpdateCase{"Fixed", TAnimTask::kScheduleFixed, {1300}, 1300},
                      LateUpdateCase{"CatchUp", TAnimTask::kScheduleCatchUp, {1300, 1400, 1500}, 1500},
                      LateUpdateCase{"UnknownKind", 7, {1300}, 1300}),
    [](const ::testing::TestParamInfo<LateUpdateCase>& info) { return info.param.name; });

TEST_F(AnimTaskTest, CatchUpStopsWhenAnimateFinishes)
{
    At(1000);
    RecordingAnimTask task;
    task.Schedule(100, TAnimTask::kScheduleCatchUp);
    // The second Animate call ends the catch-up at 1300, although 1300 still lies before 1450, and
    // DoTask passes its false on.
    task.finishAtCall = 2;
    At(1450);
    EXPECT_FALSE(task.DoTask());
    EXPECT_EQ(task.scheduled, (Times{1200, 1300}));
}

TEST_F(AnimTaskTest, CatchUpStopsWhenAnimateUnschedules)
{
    At(1000);
    RecordingAnimTask task;
    task.Schedule(100, TAnimTask::kScheduleCatchUp);
    task.unscheduleInAnimate = true;
    At(1450);
    // Unscheduling ends the catch-up too, but it is not a finish: DoTask still answers true, and
    // the task is simply never due until it is scheduled again.
    EXPECT_TRUE(task.DoTask());
    EXPECT_EQ(task.scheduled.size(), 1u);
    EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase));
}

TEST_F(AnimTaskTest, StallDropsTheMissedRuns)
{
    for (int32_t kind : {TAnimTask::kScheduleFixed, TAnimTask::kScheduleCatchUp})
    {
        SCOPED_TRACE(kind);
        At(1000);
        RecordingAnimTask task;
        task.Schedule(100, kind);
        // The run was due at 1100 and is 5000 ms late. Catching up would take 51 calls, from 1200
        // to 6200; after a stall this long both kinds animate once and continue one period from
        // the present.
        At(6100);
        EXPECT_TRUE(task.DoTask());
        EXPECT_EQ(task.scheduled, Times{6200});
    }
}

TEST_F(AnimTaskTest, KindZeroRunsAfterTheTimeThenAtEveryUpdate)
{
    At(1000);
    RecordingAnimTask task;
    EXPECT_EQ(task.Schedule(500, TAnimTask::kScheduleEveryUpdate), 1500);
    At(1499);
    EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase));
    At(1500);
    EXPECT_TRUE(Update(task));
    EXPECT_TRUE(task.IsReady(TTask::kUpdatePhase));
    At(1516);
    // The time passed to Schedule is only the first delay. Afterwards the task stays due, so two
    // updates within the same millisecond both run.
    EXPECT_TRUE(Update(task));
    EXPECT_TRUE(Update(task));
    EXPECT_EQ(task.scheduled.size(), 3u);
}

TEST_F(AnimTaskTest, CatchUpWithoutAPeriodRunsOnce)
{
    At(1000);
    RecordingAnimTask task;
    // With a period of 0 the next run never gets past the present, so a catch-up that waited for
    // that would not end.
    task.Schedule(0, TAnimTask::kScheduleCatchUp);
    At(1016);
    EXPECT_TRUE(task.DoTask());
    EXPECT_EQ(task.scheduled.size(), 1u);
}

TEST_F(AnimTaskTest, ScheduleContinuesFromThePendingRunOrFromNow)
{
    At(1000);
    RecordingAnimTask task;
    At(1300);
    // The grid kinds keep the pending run as their base; from-now starts from the present.
    EXPECT_EQ(task.Schedule(100, TAnimTask::kScheduleFixed), 1100);
    EXPECT_EQ(task.Schedule(100, TAnimTask::kScheduleFromNow), 1400);
    // Unscheduling drops the pending run. With no base left on the grid, the fixed kind starts
    // from the present as well: 1300 + 100 = 1400.
    task.Unschedule();
    EXPECT_EQ(task.GetLateness(), TAnimTask::kNotScheduled);
    EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase));
    EXPECT_EQ(task.Schedule(100, TAnimTask::kScheduleFixed), 1400);
}

TEST_F(AnimTaskTest, SetClockKeepsTheDistanceToTheNextRun)
{
    for (int32_t dueIn : {50, 1})
    {
        SCOPED_TRACE(dueIn);
        At(1000);
        RecordingAnimTask task;
        task.Schedule(dueIn, TAnimTask::kScheduleFromNow);
        EXPECT_EQ(task.GetLateness(), -dueIn);

        const std::shared_ptr<TClock> clock = TClock::Create();
        task.SetClock(clock);
        // The new clock has not been started and reads 0, while engine time is 1000. The pending
        // run is moved by the same amount, so the distance stays dueIn.
        EXPECT_EQ(task.GetTime(), 0);
        EXPECT_EQ(task.NextRun(), dueIn);
        EXPECT_EQ(task.GetLateness(), -dueIn);

        clock->Start();
        At(1000 + dueIn - 1);
        EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase));
        At(1000 + dueIn);
        EXPECT_TRUE(task.IsReady(TTask::kUpdatePhase));
    }
}

TEST_F(AnimTaskTest, SetClockLeavesAnUnscheduledTaskUnscheduled)
{
    RecordingAnimTask task;
    task.Unschedule();
    task.SetClock(TClock::Create());
    EXPECT_EQ(task.GetLateness(), TAnimTask::kNotScheduled);
}

TEST_F(AnimTaskTest, RunsOnItsOwnClock)
{
    // The task measures time on this clock alone: engine time of 5000 leaves it at 0, and the run
    // at 100 comes due only 100 ms after the start at 9000.
    const std::shared_ptr<TClock> clock = TClock::Create();
    At(5000);
    RecordingAnimTask task(clock);
    EXPECT_EQ(task.GetTime(), 0);
    EXPECT_EQ(task.Schedule(100, TAnimTask::kScheduleFixed), 100);
    At(9000);
    EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase)); // the clock has not been started
    clock->Start();
    At(9100);
    EXPECT_TRUE(task.IsReady(TTask::kUpdatePhase));
}

TEST_F(AnimTaskTest, DrawPhaseAnswersOnlyTheFlag)
{
    At(1000);
    RecordingAnimTask task;
    EXPECT_TRUE(task.IsReady(TTask::kUpdatePhase));
    EXPECT_FALSE(task.IsReady(TTask::kDrawPhase));

    // With the flag set the draw phase ignores the schedule: the task is ready to draw although
    // its next run is 100 ms away. Only an unscheduled task is left out.
    task.SetDrawPhaseFlag(true);
    task.Schedule(100, TAnimTask::kScheduleFromNow);
    EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase));
    EXPECT_TRUE(task.IsReady(TTask::kDrawPhase));

    task.Unschedule();
    EXPECT_FALSE(task.IsReady(TTask::kDrawPhase));
}

TEST_F(AnimTaskTest, RunAheadOfScheduleAnimatesOnce)
{
    // A draw-phase run can come before the task is due, here with the clock below zero.
    At(0);
    RecordingAnimTask task;
    task.Schedule(100, TAnimTask::kScheduleCatchUp);
    // The run at 100 is still 150 ms ahead. DoTask does not check that; it moves the run one
    // period on, to 200, and has nothing to catch up.
    At(-50);
    EXPECT_TRUE(task.DoTask());
    EXPECT_EQ(task.scheduled, Times{200});
}

TEST_F(AnimTaskTest, CatchesUpAcrossTheWrapOfEngineTime)
{
    // Adding 1 to kMax wraps to kMin. The first case is due at kMax - 49, so one period later is
    // kMin + 50. The second is due at -250 and steps through zero up to 250, the first run after
    // 200.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct WrapCase
    {
        int32_t start;
        int32_t lateUpdate;
        Times runs;
    };
    // Through the signed wrap (2^31) and through the unsigned one (0).
    const WrapCase cases[] = {
        {kMax - 149, kMin + 200, {kMin + 50, kMin + 150, kMin + 250}},
        {-350, 200, {-150, -50, 50, 150, 250}},
    };
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE(c.start);
        At(c.start);
        RecordingAnimTask task;
        task.Schedule(100, TAnimTask::kScheduleCatchUp);
        // One millisecond before the run is due. The first start lies 149 below the maximum, so
        // this plain addition does not overflow.
        At(c.start + 99);
        EXPECT_FALSE(task.IsReady(TTask::kUpdatePhase));
        At(c.lateUpdate);
        EXPECT_TRUE(task.IsReady(TTask::kUpdatePhase));
        EXPECT_TRUE(task.DoTask());
        EXPECT_EQ(task.scheduled, c.runs);
    }
}
} // namespace TAnimTaskTestFile
