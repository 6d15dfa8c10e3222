/*
 * Computes a linear volume ramp from its own clock; the caller applies the factor and carries out
 * the stop or pause.
 */
#include "engine/sound/TSoundFade.h"

#include "engine/foundation/TClock.h"

namespace KW50
{

namespace
{
constexpr float kMillisecondsPerSecond = 1000.0f;
}

TSoundFade::TSoundFade(float seconds, float from, float to, bool stopAtEnd, bool pauseAtEnd)
    : m_clock(TClock::Create()), m_seconds(seconds), m_from(from), m_to(to), m_stopAtEnd(stopAtEnd),
      m_pauseAtEnd(pauseAtEnd)
{
    m_clock->Start();
}

bool TSoundFade::Evaluate(float* value) const
{
    const float t = static_cast<float>(m_clock->GetTime()) / kMillisecondsPerSecond;
    if (m_seconds < t)
    {
        *value = m_to;
        return true;
    }
    // 500 ms into a 2 s fade from 1 to 0, c is 0.25 and the factor 0.75.
    const float c = t / m_seconds;
    *value = m_from * (1.0f - c) + c * m_to;
    return false;
}

} // namespace KW50
