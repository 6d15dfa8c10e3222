#include "engine/foundation/ThreadIndex.h"

#include <atomic>

namespace KW50
{

namespace
{
std::atomic<uint32_t> g_threadCounter{kMainThreadIndex + 1};
thread_local uint32_t t_threadIndex = 0;
} // namespace

void AssignMainThreadIndex()
{
    t_threadIndex = kMainThreadIndex;
}

void AssignThreadIndex()
{
    t_threadIndex = g_threadCounter.fetch_add(1);
}

uint32_t GetCurrentThreadIndex()
{
    return t_threadIndex;
}

} // namespace KW50
