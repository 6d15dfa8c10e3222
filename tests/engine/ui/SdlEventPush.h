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

// The pointer moves to the point of the window, and the left button is pressed and released there.
inline void PushSdlClick(SDL_Window* window, const TPoint& at)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = at.x;
    motion.motion.y = at.y;
    PushSdlEvent(motion);
    for (SDL_EventType type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
    {
        SDL_Event button{};
        button.type = type;
        button.button.windowID = SDL_GetWindowID(window);
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = at.x;
        button.button.y = at.y;
        PushSdlEvent(button);
    }
}

} // namespace KW50
