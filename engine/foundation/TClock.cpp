/*
 * Works out the time from engine milliseconds when asked: the base value plus what has passed
 * since the last reset, less the time spent paused. While paused, a held value is answered
 * instead.
 */
#include "engine/foundation/TClock.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/WrapArithmetic.h"

namespace KW50
{

std::shared_ptr<TClock> TClock::Create()
{
    return std::shared_ptr<TClock>(new TClock());
}

TClock::TTypeTag TClock::ClassId()
{
    return reinterpret_cast<TTypeTag>(&TClock::ClassId);
}

const char* TClock::GetClassName() const
{
    return "TClock";
}

bool TClock::IsKindOf(TTypeTag tag) const
{
    return tag == ClassId();
}

void TClock::Start()
{
    if (!m_paused)
    {
        return;
    }
    // For example, a clock held at 500 whose running value has reached 800 adds 300 to the paused
    // total and shows 500 again.
    if (m_started)
    {
        // Everything the running value gained since the pause is paused time, so the clock resumes
        // from its held time.
        m_pausedTotal = WrapAdd(m_pausedTotal, WrapSub(RunningTime(), m_heldTime));
        m_paused = false;
        return;
    }
    m_started = true;
    m_paused = false;
    // A time set by Reset before the first start is dropped here.
    Reset(0);
}

bool TClock::Pause()
{
    if (m_paused)
    {
        return true;
    }
    // Must precede the flag, since a paused clock answers its old held time.
    m_heldTime = GetTime();
    m_paused = true;
    return false;
}

void TClock::Stop()
{
    Reset(0);
    m_paused = true;
}

int32_t TClock::GetTime() const
{
    return m_paused ? m_heldTime : RunningTime();
}

void TClock::Reset(int32_t ms)
{
    m_startMark = GetEngineMilliseconds();
    m_base = ms;
    m_heldTime = ms;
    m_pausedTotal = 0;
}

int32_t TClock::RunningTime() const
{
    const int32_t elapsed = WrapSub(GetEngineMilliseconds(), m_startMark);
    return WrapSub(WrapAdd(m_base, elapsed), m_pausedTotal);
}

} // namespace KW50
