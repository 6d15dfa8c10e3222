#pragma once

#include "game/geoscape/RegionMask.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Skarvelans
{

using Bgra = std::array<uint8_t, 4>;

// A picture of the size whose pixels the test gives.
inline MaskImage TestMaskImage(int32_t width, int32_t height,
                               const std::function<Bgra(int32_t, int32_t)>& pixel)
{
    MaskImage image;
    image.width = width;
    image.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const Bgra p = pixel(x, y);
            image.pixels.insert(image.pixels.end(), p.begin(), p.end());
        }
    return image;
}

// A mask of 8 x 4 pixels, set where the test says; on the standard map each pixel covers 1023 x 1023 map
// pixels.
inline BitMask TestBitMask(const std::function<bool(int32_t, int32_t)>& set)
{
    return BitMask::FromImage(
        TestMaskImage(8, 4,
                      [&](int32_t x, int32_t y) {
                          return set(x, y) ? Bgra{255, 255, 255, 129} : Bgra{255, 255, 255, 128};
                      }));
}

} // namespace Skarvelans
