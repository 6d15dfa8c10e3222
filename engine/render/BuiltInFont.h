#pragma once

#include <cstddef>
#include <cstdint>

namespace KW50
{

// The "MVC4" font compiled into the program, used when no font file can be read.
const uint8_t* GetBuiltInFontData();
size_t GetBuiltInFontSize();

} // namespace KW50
