/*
 * Percent-encodes a text in one pass: MustEncode tells which characters to escape, and UrlEncode
 * copies the others unchanged.
 */
#include "engine/web/UrlEncode.h"

#include <cstring>
#include <string>

namespace KW50
{

namespace
{

constexpr char kEncodedCharacters[] = " \"#$%&+,/:;<=>?@[\\]^`{|}";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kEscape = '%';
constexpr int kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;

bool MustEncode(char c)
{
    // The terminator of the set is no character of a text.
    return c != '\0' && std::strchr(kEncodedCharacters, c) != nullptr;
}

} // namespace

str UrlEncode(const str& text)
{
    const char* bytes = text.CStr();
    std::string encoded;
    // A lower bound only: each escaped character takes three bytes instead of one.
    encoded.reserve(static_cast<size_t>(text.ByteLength()));
    for (const char* p = bytes; *p; ++p)
    {
        if (!MustEncode(*p))
        {
            encoded += *p;
            continue;
        }
        const unsigned value = static_cast<unsigned char>(*p);
        encoded += kEscape;
        // The high half comes first: '&' is 0x26, so it gives '2', then '6', and the output is
        // %26.
        encoded += kHexDigits[value >> kNibbleBits];
        encoded += kHexDigits[value & kNibbleMask];
    }
    return str(encoded.c_str(), static_cast<int>(encoded.size()));
}

} // namespace KW50
