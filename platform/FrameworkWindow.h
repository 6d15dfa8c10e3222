#pragma once

#include <SDL.h>

namespace KW50
{

// The framework's SDL objects, for the other parts of the platform layer (never for the engine).
// Null when there is none (always with a fake device).
SDL_Window* FrameworkGetSdlWindow();
SDL_GLContext FrameworkGetGlContext();

// The message pump shows the framework every SDL event before translating it (a minimised window
// pauses rendering).
void FrameworkObserveSdlEvent(const SDL_Event& event);

// Window size in SDL's coordinates and client size in back-buffer pixels, for mouse positions.
void FrameworkGetInputScale(int* windowWidth, int* windowHeight, int* clientWidth, int* clientHeight);

} // namespace KW50
