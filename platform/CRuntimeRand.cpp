#include "platform/CRuntimeRand.h"

namespace KW50
{

namespace
{
constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
constexpr int kValueShift = 16;
// One state per thread, as the C runtime keeps it.
thread_local uint32_t t_state = 1;
} // namespace

void PlatformSrand(uint32_t seed)
{
    t_state = seed;
}

int PlatformRand()
{
    t_state = t_state * kMultiplier + kIncrement;
    return static_cast<int>((t_state >> kValueShift) & kCRuntimeRandMax);
}

} // namespace KW50
