#include "game/campaign/DataText.h"

#include "engine/foundation/str.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace Skarvelans
{

namespace
{

// The white space the C library skips before a number.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Skips the blanks and one sign; answers whether the number is negative.
const char* SkipBlanksAndSign(const char* p, bool& negative)
{
    while (IsBlank(*p))
        ++p;
    negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    return p;
}

// True when the digits of a number that overflowed were followed by a negative exponent, so that the
// number is too small rather than too large.
bool HasNegativeExponent(const char* first, const char* last)
{
    for (const char* p = first; p + 1 < last; ++p)
        if ((*p == 'e' || *p == 'E') && p[1] == '-')
            return true;
    return false;
}

} // namespace

const char* ReadIntPrefix(const char* text, int32_t& value)
{
    if (!text)
        return nullptr;
    bool negative = false;
    const char* p = SkipBlanksAndSign(text, negative);
    if (!IsDigit(*p))
        return nullptr;
    // Accumulated as a magnitude that stops growing once it is past every int32.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; IsDigit(*p); ++p)
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (*p - '0');
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        signedValue = std::numeric_limits<int32_t>::max();
    if (signedValue < std::numeric_limits<int32_t>::min())
        signedValue = std::numeric_limits<int32_t>::min();
    value = static_cast<int32_t>(signedValue);
    return p;
}

const char* ReadFloatPrefix(const char* text, float& value)
{
    if (!text)
        return nullptr;
    bool negative = false;
    const char* p = SkipBlanksAndSign(text, negative);
    // A second sign is no number ("+-1"), although the conversion below would take it.
    if (*p == '-' || *p == '+')
        return nullptr;
    const char* end = p + std::strlen(p);
    double magnitude = 0.0;
    std::from_chars_result result = std::from_chars(p, end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return nullptr;
    if (result.ec == std::errc::result_out_of_range)
        magnitude = HasNegativeExponent(p, result.ptr) ? 0.0 : HUGE_VAL;
    // Beyond the float range the value is infinite, as the C library's conversion makes it.
    float narrowed =
        magnitude > std::numeric_limits<float>::max() ? HUGE_VALF : static_cast<float>(magnitude);
    value = negative ? -narrowed : narrowed;
    return result.ptr;
}

int32_t TextToInt(const char* text)
{
    int32_t value = 0;
    ReadIntPrefix(text, value);
    return value;
}

float TextToFloat(const char* text)
{
    float value = 0.0f;
    ReadFloatPrefix(text, value);
    return value;
}

uint32_t TextToUnsigned(const char* text)
{
    if (!text)
        return 0;
    bool negative = false;
    const char* p = SkipBlanksAndSign(text, negative);
    constexpr uint64_t kMaximum = std::numeric_limits<uint32_t>::max();
    uint64_t magnitude = 0;
    for (; IsDigit(*p); ++p)
        magnitude = std::min(magnitude * 10 + static_cast<uint64_t>(*p - '0'), kMaximum + 1);
    if (magnitude > kMaximum)
        return static_cast<uint32_t>(kMaximum);
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

bool EqualsIgnoringCase(const char* a, const char* b)
{
    a = a ? a : "";
    b = b ? b : "";
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

bool SameText(const KW50::str& a, const KW50::str& b)
{
    return a.ByteLength() == b.ByteLength() && std::strcmp(a.CStr(), b.CStr()) == 0;
}

} // namespace Skarvelans
