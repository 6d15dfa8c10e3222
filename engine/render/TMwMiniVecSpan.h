#pragma once

#include <cstdint>

namespace KW50
{

// A run of pixels of one row with equal coverage in one colour slot, relative to the pixel origin of
// the shape it came from. Pixels x0 up to (not including) x1 of the row.
struct TMwMiniVecSpan
{
    int16_t x0 = 0;
    int16_t x1 = 0;
    int16_t row = 0;
    // Samples of a pixel covered, 1 to 16.
    uint8_t coverage = 0;
    uint8_t slot = 0;
};

} // namespace KW50
