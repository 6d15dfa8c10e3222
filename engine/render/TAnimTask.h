#pragma once

#include "engine/foundation/TTask.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TClock;

// A per-frame task that calls Animate at scheduled times on a clock (engine time when it has none),
// dropping the missed runs after a stall and, when asked, catching up on runs missed by late frames.
class TAnimTask : public TTask
{
public:
    // Kinds of Schedule. Any other kind schedules as kScheduleFixed.
    static constexpr int32_t kScheduleEveryUpdate = 0; // one run after the time, then one every update
    static constexpr int32_t kScheduleFromNow = 1;     // each run a period after the previous run began
    static constexpr int32_t kScheduleFixed = 2;       // on a fixed grid; one run per late update
    static constexpr int32_t kScheduleCatchUp = 3;     // on a fixed grid; a late update runs every missed run

    // Next run of a task that is not scheduled.
    static constexpr int32_t kNotScheduled = -1;
    // Lateness beyond which the missed runs are dropped and the schedule restarts from now.
    static constexpr int32_t kResyncLatenessMs = 1000;

    // Due at once. With no clock the task runs on engine time.
    explicit TAnimTask(std::shared_ptr<TClock> clock = nullptr);
    ~TAnimTask() override;

    bool IsReady(int32_t phase) override;
    bool DoTask() override;

    // The time of the task's clock, or engine time without one, in milliseconds.
    int32_t GetTime() const;
    // Sets the period to time and the next run a period after now (or after the pending run, for the
    // grid kinds of a scheduled task). Answers the next run.
    int32_t Schedule(int32_t time, int32_t kind);
    void Unschedule();
    // Whether a next run is set.
    bool IsScheduled() const { return m_nextRun != kNotScheduled; }
    // Now minus the next run (negative while it lies ahead); kNotScheduled when not scheduled.
    int32_t GetLateness() const;
    // Moves the task to another clock, keeping the next run as far from the present as it was.
    void SetClock(std::shared_ptr<TClock> clock);
    // What IsReady answers for the draw phase.
    void SetDrawPhaseFlag(bool flag);

protected:
    // One run; false finishes the task (its list deletes it).
    virtual bool Animate() = 0;

private:
    bool m_drawPhaseFlag = false;
    int32_t m_nextRun = kNotScheduled;
    int32_t m_period = 0;
    bool m_fromNow = false;
    bool m_catchUp = false;
    std::shared_ptr<TClock> m_clock;
};

} // namespace KW50
