#pragma once

namespace KW50
{

// Calls callback (width, height, bitsPerPixel, context) for each display mode of the display, in
// SDL's order (modes differing only in refresh rate come more than once); when the video driver
// lists no usable mode, the desktop's mode alone. Packed 32-bit formats report 32 even when only 24
// bits hold colour; 24-bit packed formats 24, 15- and 16-bit formats 16. Returns false when the
// display does not exist or the video system cannot start.
using TDisplayModeCallback = void (*)(int width, int height, int bitsPerPixel, void* context);
bool PlatformEnumerateDisplayModes(int displayIndex, TDisplayModeCallback callback, void* context);

// The space a window's frame takes around its client area: the side borders, the top (title bar and
// border) and the bottom border, in pixels.
struct TWindowFrameMetrics
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Measured on the framework's window when the desktop reports it; otherwise kDefaultWindowFrame.
TWindowFrameMetrics PlatformGetWindowFrameMetrics();

// A typical desktop's frame when none can be measured (before the window exists, or without a window
// manager): thin side and bottom borders and a title bar.
inline constexpr int kDefaultFrameBorder = 4;
inline constexpr int kDefaultFrameTitleBar = 30;
inline constexpr TWindowFrameMetrics kDefaultWindowFrame{kDefaultFrameBorder, kDefaultFrameBorder,
                                                         kDefaultFrameTitleBar, kDefaultFrameBorder};

} // namespace KW50
