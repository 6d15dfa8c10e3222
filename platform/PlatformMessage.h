#pragma once

#include <cstdint>

namespace KW50
{

// One message of the engine window, in the shape the window procedure expects: a code and two
// parameters packed the way the engine's input handling reads them (key flags in the high bits of
// the second parameter, mouse button flags in the first). The SDL back end makes these from its
// events; the engine's window procedure turns them into platform events.
struct TPlatformMessage
{
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// Message codes.
enum : uint32_t
{
    kMsgNone = 0,
    kMsgActivate,      // wParam: kActivateInactive / kActivateActive / kActivateClickActive
    kMsgClose,         // the user asked to close the window
    kMsgSetCursor,     // lParam low word: kHitTestClient when over the client area
    kMsgDisplayChange, // the desktop resolution changed
    kMsgNcHitTest,     // not sent by the SDL back end (the window is not resizable); kept for the procedure
    kMsgKeyDown,       // wParam: virtual key; lParam: key flags
    kMsgKeyUp,
    kMsgSysKeyDown, // a key pressed with Alt held (kKeyFlagAlt set) or F10
    kMsgSysKeyUp,
    kMsgChar,        // wParam: one UTF-16 unit (surrogates arrive as two messages)
    kMsgLButtonDown, // wParam: mouse flags; lParam: client position (x low 16 bits, y high 16 bits, signed)
    kMsgLButtonDblClk,
    kMsgLButtonUp,
    kMsgRButtonDown,
    kMsgRButtonDblClk,
    kMsgRButtonUp,
    kMsgMButtonDown,
    kMsgMButtonDblClk,
    kMsgMButtonUp,
    kMsgXButtonDown, // wParam: mouse flags with kMouseX1 or kMouseX2
    kMsgXButtonUp,
    kMsgMouseWheel, // wParam: mouse flags | (signed wheel delta << 16)
    kMsgMouseMove,
    kMsgMouseHover,   // the cursor rested on the client area (after hover tracking was armed)
    kMsgMouseLeave,   // the cursor left the client area (after leave tracking was armed)
    kMsgTimer,        // wParam: timer id
    kMsgQuit,         // wParam: exit code; ends the main loop
    kMsgUser = 0x400, // a host program's message; wParam carries its value
};

// kMsgActivate states.
enum : uint32_t
{
    kActivateInactive = 0,
    kActivateActive = 1,
    kActivateClickActive = 2,
};

// Key message flags in lParam.
inline constexpr int64_t kKeyFlagExtended = int64_t(1) << 24;
inline constexpr int64_t kKeyFlagAlt = int64_t(1) << 29;

// Mouse message flags in the low word of wParam.
enum : uint32_t
{
    kMouseLeft = 0x0001,
    kMouseRight = 0x0002,
    kMouseShift = 0x0004,
    kMouseControl = 0x0008,
    kMouseMiddle = 0x0010,
    kMouseX1 = 0x0020,
    kMouseX2 = 0x0040,
};

// One wheel notch.
inline constexpr int kWheelDelta = 120;
inline constexpr uint32_t kHitTestClient = 1;

inline int64_t PackPosition(int x, int y)
{
    return static_cast<int64_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                static_cast<uint32_t>(x & 0xFFFF));
}
inline int PositionX(int64_t lParam)
{
    return static_cast<int16_t>(lParam & 0xFFFF);
}
inline int PositionY(int64_t lParam)
{
    return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}

} // namespace KW50
