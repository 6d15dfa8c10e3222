#pragma once

#include <string>

namespace KW50
{

// The longest thread name the system keeps; longer names are cut to it.
inline constexpr size_t kMaxThreadNameLength = 15;

// Names the calling thread as debuggers and process lists show it.
void SetCurrentThreadName(const char* name);
// The calling thread's name; empty when the system cannot tell.
std::string GetCurrentThreadName();

} // namespace KW50
