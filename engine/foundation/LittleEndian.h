#pragma once

#include <cstdint>

namespace KW50
{

// Field-by-field access to the little-endian integers of binary files, independent of the host's byte order.

inline uint32_t ReadUInt32LE(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t ReadInt32LE(const uint8_t* p)
{
    return static_cast<int32_t>(ReadUInt32LE(p));
}

inline void WriteUInt32LE(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

inline void WriteInt32LE(uint8_t* p, int32_t value)
{
    WriteUInt32LE(p, static_cast<uint32_t>(value));
}

} // namespace KW50
