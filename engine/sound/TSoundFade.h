#pragma once

#include <memory>

namespace KW50
{

class TClock;

// A volume ramp of a playing sound over a number of seconds, timed by a clock of its own that starts
// when the fade is made; at its end the sound may stop or pause.
class TSoundFade
{
public:
    TSoundFade(float seconds, float from, float to, bool stopAtEnd, bool pauseAtEnd);

    // The factor now, between from and to; true once the fade has run its time (the factor is then to).
    bool Evaluate(float* value) const;
    bool StopsAtEnd() const { return m_stopAtEnd; }
    bool PausesAtEnd() const { return m_pauseAtEnd; }

private:
    std::shared_ptr<TClock> m_clock;
    float m_seconds;
    float m_from;
    float m_to;
    bool m_stopAtEnd;
    bool m_pauseAtEnd;
};

} // namespace KW50
