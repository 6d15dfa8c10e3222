#pragma once

#include "engine/render/TTextRun.h"

#include <cstdint>
#include <vector>

namespace KW50
{

// One laid-out line of a text graphic: its styled runs, left to right, with the line's height, baseline
// and horizontal placement in the box.
struct TTextLine
{
    // Pixels: the largest font size of the runs, plus the "pad" of a "br" tag, plus twice the largest
    // tracked outline.
    int32_t height = 0;
    // The largest outline size among the runs with wide tracking.
    float outlineExtra = 0.0f;
    // The largest run ascent, quarter pixels.
    int32_t baseline = 0;
    // 0, half the box width, or the box width - 1.
    int32_t anchorX = 0;
    // Pixels added to the anchor: the alignment's share of the line width, the first glyph's shift and
    // half a pixel.
    float offsetX = 0.0f;
    std::vector<TTextRun> runs;
};

} // namespace KW50
