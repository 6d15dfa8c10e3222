#pragma once

#include "engine/foundation/TPoint.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace KW50
{

// Puts the event on SDL's queue, stamped with the current time, as the platform would have it from the
// windowing system.
inline void PushSdlEvent(SDL_Event& event)
{
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The pointer moves to the point of the window; with held, the left button is down while it moves.
inline void PushSdlMotion(SDL_Window* window, const TPoint& at, bool held)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = at.x;
    motion.motion.y = at.y;
    motion.motion.state = held ? SDL_BUTTON_LMASK : 0;
    PushSdlEvent(motion);
}

// The left button goes down, or up, at the point of the window.
inline void PushSdlButton(SDL_Window* window, const TPoint& at, bool down)
{
    SDL_Event button{};
    button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    button.button.windowID = SDL_GetWindowID(window);
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    button.button.clicks = 1;
    button.button.x = at.x;
    button.button.y = at.y;
    PushSdlEvent(button);
}

// The pointer moves to the point of the window, and the left button is pressed and released there.
inline void PushSdlClick(SDL_Window* window, const TPoint& at)
{
    PushSdlMotion(window, at, false);
    PushSdlButton(window, at, true);
    PushSdlButton(window, at, false);
}

// A key of the window pressed and released; a key that types brings its text between the two, as SDL
// reports typing.
inline void PushSdlKey(SDL_Window* window, SDL_Keycode key, SDL_Scancode position, const char* text = nullptr)
{
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.windowID = SDL_GetWindowID(window);
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = key;
    down.key.keysym.scancode = position;
    PushSdlEvent(down);
    if (text)
    {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        typed.text.windowID = SDL_GetWindowID(window);
        SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
        PushSdlEvent(typed);
    }
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    PushSdlEvent(up);
}

} // namespace KW50
