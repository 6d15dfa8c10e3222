#pragma once

#include <cstdint>

namespace KW50
{

inline constexpr int kGuidWordCount = 4;

// A globally unique identifier as four 32-bit words.
struct TGuid
{
    uint32_t words[kGuidWordCount] = {};
};

// Fills the record with a new identifier.
void NewGuid(TGuid* guid);

} // namespace KW50
