#pragma once

#include <cstdint>

namespace KW50
{

// The main thread's engine thread index.
inline constexpr uint32_t kMainThreadIndex = 0;

// Makes the calling thread the main thread (index 0). The engine's pre-initialisation calls it; calling it
// again, as a second engine start in one process does, changes nothing.
void AssignMainThreadIndex();
// Gives the calling thread the next engine thread index, from 1 up, so that no other thread ever takes
// the main thread's index, whichever thread asks first.
void AssignThreadIndex();
// The calling thread's engine thread index; 0 for threads that never asked for one.
uint32_t GetCurrentThreadIndex();

} // namespace KW50
