#pragma once

#include <cstdint>

namespace KW50
{

// Sums and differences of 32-bit millisecond values in modulo 2^32 arithmetic. Engine time wraps, so
// "a - b" must be taken modulo 2^32 and read as signed: it stays right across the wrap as long as the two
// times lie less than about 24.8 days apart, and it never overflows (which plain int32 arithmetic would).
inline constexpr int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline constexpr int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace KW50
