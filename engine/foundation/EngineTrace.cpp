/*
 * Passes each step name to one process-wide sink, and does nothing while no sink is installed.
 */
#include "engine/foundation/EngineTrace.h"

#include <atomic>

namespace KW50
{

namespace
{
std::atomic<TEngineTraceSink> g_sink{nullptr};
}

void SetEngineTraceSink(TEngineTraceSink sink)
{
    g_sink = sink;
}

void TraceEngineStep(const char* step)
{
    if (TEngineTraceSink sink = g_sink.load())
        sink(step);
}

} // namespace KW50
