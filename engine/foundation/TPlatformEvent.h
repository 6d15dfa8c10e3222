#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

// Platform event types.
enum : int32_t
{
    kEventQuit = 0,
    kEventLeftDown = 1,
    kEventOtherButton = 2,
    kEventLeftUp = 3,
    kEventMouseMove = 4,
    kEventMouseLeave = 5,
    kEventMouseHover = 6,
    kEventKeyDown = 7,
    kEventKeyUp = 8,
    kEventChar = 9,
    kEventActivate = 12,
    kEventFullscreen = 13,
};

// Params of kEventOtherButton.
enum : int32_t
{
    kButtonRightUp = 0,
    kButtonRightDown = 1,
    kButtonMiddleUp = 2,
    kButtonMiddleDown = 3,
    kButtonExtra1Down = 4,
    kButtonExtra2Down = 5,
    kButtonWheelForward = 6,
    kButtonWheelBackward = 7,
};

// Modifier bits.
enum : int32_t
{
    kModShift = 1,
    kModControl = 2,
    kModAlt = 4,
    kModExtended = 8,
};

// Engine key codes of the keys without a character of their own.
enum : int32_t
{
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeyTab = 9,
    kKeyBackspace = 8,
    kKeyUp = -128,
    kKeyDown = -127,
    kKeyLeft = -126,
    kKeyRight = -125,
    kKeyPaste = -124, // Insert, used as paste
    kKeyPageUp = -123,
    kKeyPageDown = -122,
    kKeyShift = -121,
    kKeyControl = -120,
    kKeyAlt = -119,
    kKeyDelete = -1,
    kKeyF1 = -100, // .. kKeyF12 = -89
    kKeyF12 = -89,
};

// A position meaning "where the cursor is now".
inline constexpr int32_t kCursorPosition = -10000;
// A modifiers value meaning "read the keyboard state".
inline constexpr int32_t kKeyboardModifiers = -1;

// One input or window-state event handed to the game.
struct TPlatformEvent
{
    int32_t type = 0;
    int32_t param = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t modifiers = 0;
    std::shared_ptr<void> attached; // never filled by the engine itself
};

// Virtual key code to engine key code.
int32_t TranslateVirtualKey(uint32_t virtualKey);
// "Enter", "F12", "Paste", or the key's character.
str GetKeyName(int32_t code);

} // namespace KW50
