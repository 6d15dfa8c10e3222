#include "engine/foundation/EngineTime.h"

#include <atomic>
#include <chrono>

namespace KW50
{

namespace
{
// Read from any thread (sound and loader threads time themselves too), so the pointer is atomic.
std::atomic<TMillisecondSource> g_millisecondSource{nullptr};

int32_t SteadyMilliseconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point s_firstReading = steady_clock::now();
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - s_firstReading).count();
    // Keep the low 32 bits: engine time wraps instead of saturating.
    return static_cast<int32_t>(static_cast<uint32_t>(elapsed));
}
} // namespace

int32_t GetEngineMilliseconds()
{
    const TMillisecondSource source = g_millisecondSource.load(std::memory_order_acquire);
    return source != nullptr ? source() : SteadyMilliseconds();
}

TMillisecondSource SetMillisecondSource(TMillisecondSource source)
{
    return g_millisecondSource.exchange(source, std::memory_order_acq_rel);
}

} // namespace KW50
