#include "platform/PlatformMessageBox.h"

#include "platform/FrameworkWindow.h"
#include "platform/PlatformLog.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace KW50
{

namespace
{
// Video drivers that draw nowhere a person could see.
constexpr const char* kHeadlessDrivers[] = {"offscreen", "dummy", "evdev"};

bool HasDisplay()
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
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0] != '\0') || (wayland && wayland[0] != '\0');
}
} // namespace

bool PlatformMessageBox(const char* caption, const char* text)
{
    const char* safeCaption = caption ? caption : "";
    const char* safeText = text ? text : "";
    if (!HasDisplay())
    {
        PlatformLog("%s: %s", safeCaption, safeText);
        return false;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, safeCaption, safeText, FrameworkGetSdlWindow()) != 0)
    {
        PlatformLog("%s: %s (the message box could not be shown: %s)", safeCaption, safeText, SDL_GetError());
        return false;
    }
    return true;
}

} // namespace KW50
