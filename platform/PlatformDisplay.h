#pragma once

#include <string>

namespace KW50
{

// Whether the program has a display to show its window on: a video driver chosen by name
// (SDL_VIDEODRIVER, the offscreen one included), or an X11 or Wayland display (DISPLAY,
// WAYLAND_DISPLAY). Otherwise false with the reason, and the window would go nowhere that anybody sees.
bool PlatformHasDisplay(std::string* reason);

// Whether a person can see what the program shows: the video driver is not a headless one (offscreen,
// dummy, evdev; the one SDL runs, else the one SDL_VIDEODRIVER names) and an X11 or Wayland display is
// given. Message boxes and dialogs that wait for a person are shown only then.
bool PlatformHasVisibleDisplay();

// Calls callback (width, height, bitsPerPixel, context) for each display mode of the display, in
// SDL's order (modes differing only in refresh rate come more than once); when the video driver
// lists no usable mode, the desktop's mode alone. Packed 32-bit formats report 32 even when only 24
// bits hold colour; 24-bit packed formats 24, 15- and 16-bit formats 16. Returns false when the
// display does not exist or the video system cannot start.
using TDisplayModeCallback = void (*)(int width, int height, int bitsPerPixel, void* context);
bool PlatformEnumerateDisplayModes(int displayIndex, TDisplayModeCallback callback, void* context);

} // namespace KW50
