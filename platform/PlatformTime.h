#pragma once

#include <cstdint>
#include <string>

namespace KW50
{

// Milliseconds of a steady clock (unaffected by changes of the wall clock); wraps after about 49.7
// days, so compare readings only through their unsigned difference.
uint32_t PlatformGetMilliseconds();

// Suspends the calling thread for at least this many milliseconds.
void PlatformSleep(uint32_t milliseconds);

// The current local time formatted with strftime; empty when the local time is not available or the
// formatted text is empty. The text may be of any length.
std::string PlatformGetTimeString(const char* format);

} // namespace KW50
