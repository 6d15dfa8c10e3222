#pragma once

#include <cstdint>

namespace KW50
{

// Gives the calling thread the next engine thread index (the main thread takes 0 by calling first). A
// thread that already has one keeps it.
void AssignThreadIndex();
// The calling thread's engine thread index; 0 for threads that never asked for one.
uint32_t GetCurrentThreadIndex();

} // namespace KW50
