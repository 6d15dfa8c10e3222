/*
 * Shows an error box through SDL and waits for its dismissal, or sends the same caption and text
 * to the log when no display is visible or SDL reports a failure, which the caller sees as false.
 */
#include "platform/PlatformMessageBox.h"

#include "platform/FrameworkWindow.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformLog.h"

#include <SDL.h>

namespace KW50
{

bool PlatformMessageBox(const char* caption, const char* text)
{
    const char* safeCaption = caption ? caption : "";
    const char* safeText = text ? text : "";
    if (!PlatformHasVisibleDisplay())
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
