#include "platform/PlatformCursor.h"

#include "platform/FrameworkWindow.h"
#include "platform/PlatformLog.h"

#include <SDL.h>

namespace KW50
{

namespace
{
constexpr int kCursorBytesPerPixel = 4;

// The cursor in use, when it was made here; freed when it is replaced.
SDL_Cursor* g_cursor = nullptr;

void UseCursor(SDL_Cursor* cursor)
{
    SDL_SetCursor(cursor);
    if (g_cursor)
        SDL_FreeCursor(g_cursor);
    g_cursor = cursor;
}
} // namespace

bool PlatformHasCursors()
{
    // Every window system with cursors gives SDL a default one when its video starts; a headless driver
    // gives none, and every cursor asked of it fails.
    return SDL_GetDefaultCursor() != nullptr;
}

void PlatformShowCursor(bool shown)
{
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool PlatformSetColorCursor(const uint8_t* pixels, int width, int height, int hotX, int hotY)
{
    if (!pixels || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height)
        return false;
    // SDL only reads the pixels while making the cursor.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32,
                                                              width * kCursorBytesPerPixel, SDL_PIXELFORMAT_BGRA32);
    if (!surface)
    {
        PlatformLog("The cursor image could not be used: %s", SDL_GetError());
        return false;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!cursor)
    {
        PlatformLog("The cursor could not be made: %s", SDL_GetError());
        return false;
    }
    UseCursor(cursor);
    return true;
}

void PlatformSetCursorPosition(int x, int y)
{
    SDL_Window* window = FrameworkGetSdlWindow();
    if (!window)
        return;
    // In full screen the client pixels are stretched over the window.
    int windowWidth = 0, windowHeight = 0, clientWidth = 0, clientHeight = 0;
    FrameworkGetInputScale(&windowWidth, &windowHeight, &clientWidth, &clientHeight);
    if (clientWidth > 0 && clientHeight > 0)
    {
        x = x * windowWidth / clientWidth;
        y = y * windowHeight / clientHeight;
    }
    SDL_WarpMouseInWindow(window, x, y);
}

bool PlatformSetArrowCursor()
{
    SDL_Cursor* cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (!cursor)
        return false;
    UseCursor(cursor);
    return true;
}

void ReleasePlatformCursors()
{
    if (!g_cursor)
        return;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(g_cursor);
    g_cursor = nullptr;
}

} // namespace KW50
