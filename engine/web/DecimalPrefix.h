#pragma once

#include <cstdint>

namespace KW50
{

// The decimal integer at the start of a text: an optional sign and the digits that follow, 0 when there
// are none; a number beyond the 32-bit range stops at its end. Null reads as 0.
int32_t ReadDecimalPrefix(const char* text);

} // namespace KW50
