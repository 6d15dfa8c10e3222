#pragma once

// The CPU time a clock has counted, in milliseconds: CLOCK_THREAD_CPUTIME_ID for the calling thread,
// CLOCK_PROCESS_CPUTIME_ID for the whole process (the software renderer's own threads included).

#include <time.h>

inline double CpuMilliseconds(clockid_t clock)
{
    constexpr double kMillisecondsPerSecond = 1000.0;
    constexpr double kMillisecondsPerNanosecond = 1e-6;
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * kMillisecondsPerSecond +
           static_cast<double>(now.tv_nsec) * kMillisecondsPerNanosecond;
}
