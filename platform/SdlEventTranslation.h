#pragma once

#include "platform/PlatformMessage.h"

#include <SDL.h>
#include <cstdint>
#include <vector>

namespace KW50
{

// Everything a translation needs besides the event itself. Only the platform layer uses this header.
struct TInputContext
{
    // SDL_Keymod at the time of the event; used for mouse events (key events carry their own).
    uint16_t keyModifiers = 0;
    // SDL_BUTTON masks of the buttons held before the event.
    uint32_t mouseButtons = 0;
    // Window size in SDL's coordinates and the client size in back-buffer pixels; positions are
    // scaled from the one to the other when they differ (a full-screen window on a larger desktop).
    int windowWidth = 0;
    int windowHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

// The virtual key of an SDL key, 0 when it has none. *extended tells whether the key counts as an
// extended key (the navigation block, the keypad's Enter and divide, the right-hand Ctrl and Alt).
uint32_t TranslateSdlKey(const SDL_Keysym& key, bool* extended);

// Appends the messages that one SDL event makes, in the order the window would receive them (a key
// that types a control character gives its key message first, then the character). Mouse hover and
// leave are not made here: they depend on tracking state over time (see PlatformEvents).
void TranslateSdlEvent(const SDL_Event& event, const TInputContext& context,
                       std::vector<TPlatformMessage>* out);

// The SDL_BUTTON masks held after the event, given those held before it.
uint32_t UpdateMouseButtons(uint32_t buttons, const SDL_Event& event);

// Mouse flags (kMouse...) from SDL button masks and SDL_Keymod.
uint32_t MouseFlags(uint32_t buttons, uint16_t keyModifiers);

// Scales a window position to client pixels by the context's sizes and packs it.
int64_t ClientPosition(const TInputContext& context, int x, int y);

} // namespace KW50
