#pragma once

#include <cstdint>

namespace KW50
{
class str;
}

namespace Skarvelans
{

// How the game reads values out of its data files. Numbers are written with a decimal point whatever
// the player's locale, so they are read here by rules of our own instead of the C library's
// locale-dependent conversions: leading white space, an optional sign, digits (for floats also a
// fraction and an exponent, "inf" and "nan"); the first other character ends the number.

// Reads the number at the start of the text. Returns the position just after it, or null (value
// untouched) when the text does not start with one. Integers beyond the int32 range are clamped.
const char* ReadIntPrefix(const char* text, int32_t& value);
const char* ReadFloatPrefix(const char* text, float& value);

// The number at the start of the text; 0 when there is none (also for null).
int32_t TextToInt(const char* text);
float TextToFloat(const char* text);
// As the C library's unsigned conversion: a negative number wraps around ("-1" is 4294967295) and one
// beyond the uint32 range reads as 4294967295; 0 when the text does not start with a number.
uint32_t TextToUnsigned(const char* text);

// True when the two texts are equal with ASCII letters compared without case (null reads as empty).
bool EqualsIgnoringCase(const char* a, const char* b);
// True when the two texts are equal byte for byte. Names and keys of data files compare so, whatever
// collation the engine's own string comparison uses.
bool SameText(const KW50::str& a, const KW50::str& b);

} // namespace Skarvelans
