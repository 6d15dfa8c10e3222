/*
 * Turns a stopwatch reading into text at the moment its line is written.
 */
#include "engine/web/TElapsedTimeValue.h"

#include "engine/web/MetricsWriter.h"

namespace KW50
{

namespace
{

constexpr int32_t kElapsedMsPerSecond = 1000;

} // namespace

TElapsedTimeValue::TElapsedTimeValue(const str& key) : m_key(key) {}

str TElapsedTimeValue::GetValue(const MetricsWriter& writer) const
{
    int32_t milliseconds = 0;
    if (!writer.FindTimerReading(m_key, milliseconds))
        milliseconds = 0;
    // Integer division drops the remainder: 1999 ms gives "1".
    return str::Format("%d", milliseconds / kElapsedMsPerSecond);
}

} // namespace KW50
