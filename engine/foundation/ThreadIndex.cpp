#include "engine/foundation/ThreadIndex.h"

#include <atomic>

namespace KW50
{

namespace
{
std::atomic<uint32_t> g_threadCounter{0};
thread_local uint32_t t_threadIndex = 0;
thread_local bool t_assigned = false;
} // namespace

void AssignThreadIndex()
{
    // A thread keeps its first index: the main thread stays 0 when the engine starts again in the
    // same process.
    if (t_assigned)
        return;
    t_threadIndex = g_threadCounter.fetch_add(1);
    t_assigned = true;
}

uint32_t GetCurrentThreadIndex()
{
    return t_threadIndex;
}

} // namespace KW50
