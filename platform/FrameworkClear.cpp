/*
 * Clears the colour of the bound framebuffer to zero in all four channels, looking the four OpenGL
 * functions up by name on every call instead of keeping them. Without a device and context, or
 * when one of the functions can't be found, it returns before changing anything. The caller's
 * viewport is put back at the end, but the clear colour stays at zero.
 */
#include "platform/FrameworkClear.h"

#include "platform/DeviceFramework.h"
#include "platform/FrameworkWindow.h"

#include <GL/glcorearb.h>
#include <SDL.h>

namespace KW50
{

void FrameworkClearBackBuffer()
{
    if (!FrameworkHasDevice() || !FrameworkGetGlContext())
        return;
    auto viewport = reinterpret_cast<PFNGLVIEWPORTPROC>(SDL_GL_GetProcAddress("glViewport"));
    auto getIntegers = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    auto clearColor = reinterpret_cast<PFNGLCLEARCOLORPROC>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<PFNGLCLEARPROC>(SDL_GL_GetProcAddress("glClear"));
    if (!viewport || !getIntegers || !clearColor || !clear)
        return;
    // The whole drawable, then the caller's viewport again.
    GLint saved[4] = {};
    getIntegers(GL_VIEWPORT, saved);
    int width = 0, height = 0;
    FrameworkGetDrawableSize(&width, &height);
    viewport(0, 0, width, height);
    clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    clear(GL_COLOR_BUFFER_BIT);
    viewport(saved[0], saved[1], saved[2], saved[3]);
}

} // namespace KW50
