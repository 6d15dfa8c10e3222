#pragma once

#include "engine/foundation/TRect.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

namespace KW50
{

// The pixels of a frame that a test picks: how many, and the rectangle around them (empty when none).
struct TPixelCoverage
{
    int count = 0;
    TRect bounds;
};

// Looks at every pixel of a width x height frame; picked tells by position whether a pixel counts.
inline TPixelCoverage CoverageOf(int32_t width, int32_t height,
                                 const std::function<bool(int32_t, int32_t)>& picked)
{
    TPixelCoverage coverage;
    TRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            if (!picked(x, y))
                continue;
            box = TRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                        std::max(box.bottom, y + 1));
            ++coverage.count;
        }
    }
    if (coverage.count > 0)
        coverage.bounds = box;
    return coverage;
}

} // namespace KW50
