#include "engine/foundation/Rounding.h"

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TVec2.h"

#include <cmath>
#include <limits>

namespace KW50
{

namespace
{

// Converting an out-of-range or NaN float to int is undefined; a wild coordinate must not be.
int SaturatedInt(double whole)
{
    constexpr double kIntMin = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double kIntMax = static_cast<double>(std::numeric_limits<int>::max());
    if (std::isnan(whole))
    {
        return 0;
    }
    if (whole <= kIntMin)
    {
        return std::numeric_limits<int>::min();
    }
    if (whole >= kIntMax)
    {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(whole);
}

} // namespace

float FloorFloat(float x)
{
    return std::floor(x);
}

int FloorToInt(float x)
{
    return SaturatedInt(std::floor(static_cast<double>(x)));
}

TPoint FloorPoint(const TVec2& v)
{
    return TPoint(FloorToInt(v.x), FloorToInt(v.y));
}

int RoundToInt(float x)
{
    // In double the sum x + 0.5 is exact for every float, so 0.49999997 stays below 1 and large odd
    // values are not rounded to even before the floor.
    constexpr double kHalf = 0.5;
    return SaturatedInt(std::floor(static_cast<double>(x) + kHalf));
}

int CeilToInt(float x)
{
    return SaturatedInt(std::ceil(static_cast<double>(x)));
}

float FloatLibCall(float x)
{
    return std::sqrt(x);
}

} // namespace KW50
