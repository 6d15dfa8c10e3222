#include "engine/web/DecimalPrefix.h"

#include <limits>

namespace KW50
{

namespace
{

constexpr int64_t kDecimalBase = 10;

} // namespace

int32_t ReadDecimalPrefix(const char* text)
{
    if (!text)
        return 0;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // Gathered as a negative number, whose range reaches one further than the positive one.
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * kDecimalBase - (*text - '0');
        if (value < kLowest)
            value = kLowest;
    }
    if (!negative)
        value = value == kLowest ? std::numeric_limits<int32_t>::max() : -value;
    return static_cast<int32_t>(value);
}

} // namespace KW50
