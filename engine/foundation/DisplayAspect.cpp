/*
 * Fits a game area of fixed size into a back buffer shaped like the desktop, and finds the offset
 * that centres it there.
 */
#include "engine/foundation/DisplayAspect.h"

namespace KW50
{

namespace
{
constexpr float kAspectTolerance = 0.05f;
}

void WidenToDesktopAspect(uint32_t width, uint32_t height, uint32_t desktopWidth, uint32_t desktopHeight,
                          uint32_t* backBufferWidth, uint32_t* backBufferHeight)
{
    *backBufferWidth = width;
    *backBufferHeight = height;
    // The outputs already hold the plain size here, and a zero never reaches the divisions.
    if (width == 0 || height == 0 || desktopWidth == 0 || desktopHeight == 0)
        return;
    float d = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight) -
              static_cast<float>(width) / static_cast<float>(height);
    // Only one side grows: 1024x768 on a 1920x1080 desktop becomes 1365x768. The 64-bit product
    // cannot overflow, and the division rounds down.
    if (d > kAspectTolerance)
        *backBufferWidth = static_cast<uint32_t>(uint64_t(desktopWidth) * height / desktopHeight);
    else if (d < -kAspectTolerance)
        *backBufferHeight = static_cast<uint32_t>(uint64_t(desktopHeight) * width / desktopWidth);
}

void GetCentringOffset(int32_t backBufferWidth, int32_t backBufferHeight, int32_t width, int32_t height,
                       int32_t* x, int32_t* y)
{
    int32_t dx = backBufferWidth - width;
    int32_t dy = backBufferHeight - height;
    if (dx < 0 || dy < 0)
    {
        *x = *y = 0;
        return;
    }
    *x = dx / 2;
    *y = dy / 2;
}

} // namespace KW50
