/*
 * Converts numbers and pointers to text, and text to float, and builds grouped thousands and money
 * texts. The two grouping functions pass a widened magnitude to GroupedDigits and write the sign
 * themselves, since a negative value there would come out ungrouped.
 */
#include "engine/foundation/FormatString.h"

#include <cstdint>

namespace KW50
{

str IntToStr(int value)
{
    return str::Format("%d", value);
}

str FloatToStr(float value)
{
    return str::Format("%f", static_cast<double>(value));
}

str UIntToStrUD(unsigned value)
{
    return str::Format("%u", value);
}

float CStrToFloat(const char* text)
{
    return str(text).ToFloat(0);
}

str PointerToStr(const void* pointer)
{
    if (!pointer)
        return str("[null]");
    // The casts give %jx the uintmax_t it expects, whatever the pointer's width.
    return str::Format("[%jx]", static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(pointer)));
}

str UnescapePercent(const str& text)
{
    str copy(text);
    return copy.Replace("%%", "%", TStrFlags(kStrAll), kStrStart);
}

namespace
{

constexpr long long kMillion = 1000000;
constexpr long long kThousand = 1000;

// The digits of |value| in groups of three; the leading group above a million stays whole.
str GroupedDigits(long long m)
{
    str out;
    // 1234567 puts "1," here and leaves 234 and 567 to the steps below; 1234567890 puts "1234,".
    if (m > kMillion - 1)
        out += str::Format("%lld", m / kMillion) + str(",");
    if (m < kThousand)
    {
        out += FormatString<int>("%d", static_cast<int>(m));
        return out;
    }
    int thousands = static_cast<int>((m / kThousand) % kThousand);
    // Zeros are needed only behind a millions group: 2500 starts with "2", but 1002500 needs "002"
    // for "1,002,500".
    out += FormatString<int>(m < kMillion ? "%d" : "%03d", thousands);
    out += str(",");
    out += FormatString<int>("%03d", static_cast<int>(m % kThousand));
    return out;
}

} // namespace

str FormatThousands(int value)
{
    // Widened first, so the most negative int keeps all its digits.
    long long m = value < 0 ? -static_cast<long long>(value) : value;
    return str(value < 0 ? "-" : "") + GroupedDigits(m);
}

str FormatMoneyChange(int value)
{
    long long m = value < 0 ? -static_cast<long long>(value) : value;
    const char* prefix = value < 0 ? "-$" : (value > 0 ? "+$" : "$");
    return str(prefix) + GroupedDigits(m);
}

} // namespace KW50
