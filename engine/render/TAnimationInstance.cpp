/*
 * Derives an instance's time from its clock instead of counting it up: m_start holds the clock
 * reading of time 0, and elapsed time is the difference from it in milliseconds. While paused,
 * m_pausedAt stands in for the clock in GetTime, but GetPlayedTime goes on reading the clock.
 * Seeking and resuming both work by moving m_start.
 */
#include "engine/render/TAnimationInstance.h"

#include "engine/foundation/TClock.h"
#include "engine/foundation/WrapArithmetic.h"
#include "engine/render/TAnimation.h"

#include <algorithm>

namespace KW50
{

namespace
{

constexpr float kMillisecondsPerSecond = 1000.0f;
// The largest float below 2^31: the longest time a clock difference can express.
constexpr float kLongestMilliseconds = 2147483520.0f;

} // namespace

TAnimationInstance::TAnimationInstance(const std::shared_ptr<TAnimation>& animation,
                                       const std::shared_ptr<TClock>& clock)
    : m_animation(animation), m_clock(clock)
{
    if (!m_clock)
    {
        m_clock = TClock::Create();
        m_clock->Start();
    }
    m_start = m_clock->GetTime();
}

TAnimationInstance::~TAnimationInstance() = default;

void TAnimationInstance::Update()
{
    const int32_t now = ClockTime();
    if (WrapSub(now, m_start) < 0)
        m_start = now;
}

float TAnimationInstance::GetPlayedTime() const
{
    const int32_t elapsed = WrapSub(ClockTime(), m_start);
    if (elapsed < 0)
        return 0.0f;
    float seconds = static_cast<float>(elapsed) / kMillisecondsPerSecond;
    if (m_animation)
        seconds = std::min(seconds, m_animation->GetDuration());
    return std::max(seconds, 0.0f);
}

void TAnimationInstance::SetAnimation(const std::shared_ptr<TAnimation>& animation)
{
    m_animation = animation;
}

void TAnimationInstance::SetClock(const std::shared_ptr<TClock>& clock)
{
    // m_start stays a reading of the old clock; if the new clock stands earlier, the next Update
    // moves time 0 to it.
    m_clock = clock;
}

void TAnimationInstance::SetPaused(bool paused)
{
    if (paused && !m_paused)
    {
        m_pausedAt = ClockTime();
        m_paused = true;
    }
    else if (!paused && m_paused)
    {
        // Shifts time 0 by the length of the pause: start 1000, paused at 1500 and resumed at 4000
        // gives start 3500, so 500 ms have still elapsed.
        m_start = WrapAdd(m_start, WrapSub(ClockTime(), m_pausedAt));
        m_pausedAt = 0;
        m_paused = false;
    }
}

float TAnimationInstance::GetTime() const
{
    return static_cast<float>(ElapsedMilliseconds()) / kMillisecondsPerSecond;
}

void TAnimationInstance::SetTime(float seconds)
{
    // Negative (and undefined) times count as 0; times past the clock's range are held at its end rather
    // than converted out of range.
    float milliseconds = seconds * kMillisecondsPerSecond;
    if (!(milliseconds > 0.0f))
        milliseconds = 0.0f;
    milliseconds = std::min(milliseconds, kLongestMilliseconds);
    const int32_t now = ClockTime();
    m_start = WrapSub(now, static_cast<int32_t>(milliseconds));
    // A paused instance measures from m_pausedAt, so that moves too: seeking to 2 s at clock 9000
    // sets start 7000, and an old pause at 5000 would read as -2 s.
    if (m_paused)
        m_pausedAt = now;
}

void TAnimationInstance::Stop()
{
    const int32_t elapsed = ElapsedMilliseconds();
    m_pausedAt = 0;
    m_paused = false;
    m_start = elapsed;
    m_animation.reset();
}

int32_t TAnimationInstance::ClockTime() const
{
    return m_clock ? m_clock->GetTime() : 0;
}

int32_t TAnimationInstance::ElapsedMilliseconds() const
{
    return WrapSub(m_paused ? m_pausedAt : ClockTime(), m_start);
}

} // namespace KW50
