#pragma once

#include <cstdint>

namespace KW50
{

// The mouse cursor over the window. Main thread only; needs the framework's window system.

// Whether the window system draws cursors at all: a headless one has none to make or show.
bool PlatformHasCursors();

// Shows or hides the cursor over the window.
void PlatformShowCursor(bool shown);

// Makes a colour cursor from width x height pixels of 32 bits, bytes in memory order blue, green,
// red, alpha (rows packed), with its hot spot, and uses it. False when it cannot be made (the
// current cursor stays).
bool PlatformSetColorCursor(const uint8_t* pixels, int width, int height, int hotX, int hotY);

// Moves the cursor to a position over the window, in client pixels. Nothing without a window.
void PlatformSetCursorPosition(int x, int y);

// Uses the system's arrow cursor.
bool PlatformSetArrowCursor();

// Frees the cursors made here; the system's default cursor is used again.
void ReleasePlatformCursors();

} // namespace KW50
