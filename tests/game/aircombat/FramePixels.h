#pragma once

#include "engine/foundation/TRect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Skarvelans
{

// How many pixels of the rectangle pass the test in a frame read back as 0xRRGGBB rows of the given size;
// the part of the rectangle off the frame counts nothing.
inline int32_t CountPixelsIn(const std::vector<uint32_t>& frame, int32_t width, int32_t height,
                             const KW50::TRect& rect, bool (*test)(uint32_t rgb))
{
    int32_t count = 0;
    for (int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, height); ++y)
        for (int32_t x = std::max(rect.left, 0); x < std::min(rect.right, width); ++x)
            if (test(frame[static_cast<size_t>(y * width + x)]))
                ++count;
    return count;
}

} // namespace Skarvelans
