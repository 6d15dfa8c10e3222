/*
 * Percent-encodes text byte by byte for use in a report.
 */
#include "game/telemetry/UtmEncode.h"

#include <cstring>

namespace Skarvelans
{

namespace
{

constexpr char kKeptMarks[] = "~!*()'";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr int kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;

bool IsKept(char c)
{
    // strchr also finds the terminating zero, so a zero byte is excluded first and gets encoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr(kKeptMarks, c) != nullptr);
}

} // namespace

std::string UtmEncode(const std::string& text)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text)
    {
        if (IsKept(c))
        {
            encoded += c;
            continue;
        }
        // A plain char may be negative and would index outside the digits; byte 0xE9 gives "%e9".
        const auto value = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += kHexDigits[value >> kNibbleBits];
        encoded += kHexDigits[value & kNibbleMask];
    }
    return encoded;
}

} // namespace Skarvelans
