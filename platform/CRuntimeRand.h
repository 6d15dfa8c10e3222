#pragma once

#include <cstdint>

namespace KW50
{

// The C runtime's small generator that the game's formulas were tuned for: values 0..32767 from the
// linear congruential step x = x * 214013 + 2531011, value (x >> 16) & 0x7fff. The host C library's
// rand() has another range and sequence, so the game draws from this one wherever it calls rand.
inline constexpr int kCRuntimeRandMax = 32767;

void PlatformSrand(uint32_t seed);
int PlatformRand();

} // namespace KW50
