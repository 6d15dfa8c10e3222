#pragma once

#include <cstdint>

namespace KW50
{

// Widens the back buffer of a full-screen mode to the desktop's aspect ratio, so the game's
// width x height area sits centred between bars instead of being stretched. Differences of aspect
// up to 0.05 are left alone.
void WidenToDesktopAspect(uint32_t width, uint32_t height, uint32_t desktopWidth, uint32_t desktopHeight,
                          uint32_t* backBufferWidth, uint32_t* backBufferHeight);

// Where the game's area starts inside a widened back buffer; both 0 when either difference is negative.
void GetCentringOffset(int32_t backBufferWidth, int32_t backBufferHeight, int32_t width, int32_t height,
                       int32_t* x, int32_t* y);

} // namespace KW50
