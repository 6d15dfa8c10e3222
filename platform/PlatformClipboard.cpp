/*
 * Exchanges text with the desktop clipboard through SDL, handing callers a std::string so that
 * they have nothing to free.
 */
#include "platform/PlatformClipboard.h"

#include "platform/PlatformLog.h"

#include <SDL.h>

namespace KW50
{

bool PlatformSetClipboardText(const char* text)
{
    if (SDL_SetClipboardText(text ? text : "") != 0)
    {
        PlatformLog("The clipboard could not be written: %s", SDL_GetError());
        return false;
    }
    return true;
}

std::string PlatformGetClipboardText()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    // Copied first, because SDL_free releases the buffer SDL returned.
    std::string result(text);
    SDL_free(text);
    return result;
}

} // namespace KW50
