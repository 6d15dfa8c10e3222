#include "platform/PlatformDisplay.h"

#include "platform/DeviceFramework.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace KW50
{

namespace
{
constexpr int kTrueColourBits = 32;
constexpr int kPackedRgbBits = 24;
constexpr int kHighColourBits = 16;

int BitsPerPixel(Uint32 format)
{
    if (SDL_ISPIXELFORMAT_FOURCC(format))
        return 0;
    switch (SDL_BYTESPERPIXEL(format))
    {
    case 4:
        return kTrueColourBits;
    case 3:
        return kPackedRgbBits;
    case 2:
        return kHighColourBits;
    default:
        return SDL_BITSPERPIXEL(format);
    }
}

// Video drivers that draw nowhere a person could see.
constexpr const char* kHeadlessDrivers[] = {"offscreen", "dummy", "evdev"};

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}
} // namespace

bool PlatformHasDisplay(std::string* reason)
{
    if (IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return true;
    // Left to itself SDL would fall back to its offscreen driver, and the game would run where nobody sees
    // it until it is killed.
    if (reason)
        *reason = "neither DISPLAY nor WAYLAND_DISPLAY is set; start the game inside a desktop session, or "
                  "choose a video driver with SDL_VIDEODRIVER (offscreen runs without a window)";
    return false;
}

bool PlatformHasVisibleDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        driver = std::getenv("SDL_VIDEODRIVER");
    if (driver)
    {
        for (const char* headless : kHeadlessDrivers)
        {
            if (std::strcmp(driver, headless) == 0)
                return false;
        }
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool PlatformEnumerateDisplayModes(int displayIndex, TDisplayModeCallback callback, void* context)
{
    if (!FrameworkInit())
        return false;
    const int count = SDL_GetNumDisplayModes(displayIndex);
    if (count < 0)
        return false;
    bool reported = false;
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode{};
        // Some video drivers list a placeholder without a size.
        if (SDL_GetDisplayMode(displayIndex, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
            continue;
        reported = true;
        if (callback)
            callback(mode.w, mode.h, BitsPerPixel(mode.format), context);
    }
    // The desktop's own mode is always usable, so the list is never empty.
    SDL_DisplayMode desktop{};
    if (!reported && SDL_GetDesktopDisplayMode(displayIndex, &desktop) == 0 && desktop.w > 0 &&
        desktop.h > 0 && callback)
        callback(desktop.w, desktop.h, BitsPerPixel(desktop.format), context);
    return true;
}

} // namespace KW50
