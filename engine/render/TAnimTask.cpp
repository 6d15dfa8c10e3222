#include "engine/render/TAnimTask.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/WrapArithmetic.h"

#include <utility>

namespace KW50
{

TAnimTask::TAnimTask(std::shared_ptr<TClock> clock) : m_clock(std::move(clock))
{
    m_nextRun = GetTime();
}

TAnimTask::~TAnimTask() = default;

bool TAnimTask::IsReady(int32_t phase)
{
    if (phase == kDrawPhase)
    {
        return m_drawPhaseFlag;
    }
    return m_nextRun != kNotScheduled && WrapSub(GetTime(), m_nextRun) >= 0;
}

bool TAnimTask::DoTask()
{
    const int32_t now = GetTime();
    if (WrapSub(now, m_nextRun) > kResyncLatenessMs)
    {
        m_nextRun = GetTime();
    }
    bool keep = false;
    do
    {
        m_nextRun = m_fromNow ? WrapAdd(now, m_period) : WrapAdd(m_nextRun, m_period);
        keep = Animate();
        // Catching up needs a schedule that moves forward: with a period of 0 or less the next run would
        // never pass now and the loop would not end. Animate may also have unscheduled the task.
    } while (keep && m_catchUp && m_period > 0 && m_nextRun != kNotScheduled && WrapSub(m_nextRun, now) < 0);
    return keep;
}

int32_t TAnimTask::GetTime() const
{
    return m_clock ? m_clock->GetTime() : GetEngineMilliseconds();
}

int32_t TAnimTask::Schedule(int32_t time, int32_t kind)
{
    m_period = time;
    m_fromNow = false;
    m_catchUp = false;
    switch (kind)
    {
    case kScheduleEveryUpdate:
        m_period = 0;
        break;
    case kScheduleFromNow:
        m_fromNow = true;
        break;
    case kScheduleCatchUp:
        m_catchUp = true;
        break;
    default:
        break;
    }
    const int32_t base = (m_fromNow || m_nextRun == kNotScheduled) ? GetTime() : m_nextRun;
    m_nextRun = WrapAdd(base, time);
    return m_nextRun;
}

void TAnimTask::Unschedule()
{
    m_nextRun = kNotScheduled;
    m_drawPhaseFlag = false;
}

int32_t TAnimTask::GetLateness() const
{
    if (m_nextRun == kNotScheduled)
    {
        return kNotScheduled;
    }
    return WrapSub(GetTime(), m_nextRun);
}

void TAnimTask::SetClock(std::shared_ptr<TClock> clock)
{
    // Decided on the schedule, not on the lateness: a task due in exactly 1 ms also has a lateness of -1.
    const bool scheduled = m_nextRun != kNotScheduled;
    const int32_t lateness = GetLateness();
    m_clock = std::move(clock);
    if (scheduled)
    {
        m_nextRun = WrapSub(GetTime(), lateness);
    }
}

void TAnimTask::SetDrawPhaseFlag(bool flag)
{
    m_drawPhaseFlag = flag;
}

} // namespace KW50
