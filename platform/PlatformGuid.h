#pragma once

#include <cstdint>

namespace KW50
{

// The byte length of a GUID.
inline constexpr int kGuidByteCount = 16;

// Fills 16 bytes with a new unique identifier (random where the system can give randomness).
void CreatePlatformGuid(uint8_t (&bytes)[kGuidByteCount]);

} // namespace KW50
