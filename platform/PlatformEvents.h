#pragma once

#include "platform/PlatformMessage.h"

#include <cstdint>

namespace KW50
{

// The window's message queue. Main thread only.
//
// PlatformPeekMessage takes the next message without waiting. It first collects SDL's pending events
// (translated into messages, see SdlEventTranslation.h) and a due mouse hover. The order of delivery
// is: queued messages (input and posted, in arrival order), then a posted quit (kMsgQuit, wParam the
// exit code, once), then one due timer (kMsgTimer, wParam its id). False when nothing is waiting.
bool PlatformPeekMessage(TPlatformMessage* out);

// Waits until a message is waiting (one that PlatformPeekMessage would take: input, a posted message or
// quit, a due timer or hover) or the time has passed, and answers whether one is waiting. The thread
// sleeps meanwhile and looks for input every few milliseconds.
bool PlatformWaitForMessage(uint32_t timeoutMicroseconds);

// Appends a message to the queue.
void PlatformPostMessage(const TPlatformMessage& message);

// Asks for kMsgQuit with this exit code once the queue is empty.
void PlatformPostQuitMessage(int exitCode);

// Starts (or restarts) timer id: a kMsgTimer every intervalMs milliseconds. A timer that came due
// more than once since the last look is delivered once.
void PlatformSetTimer(uint32_t id, uint32_t intervalMs);

// Hands a message to the framework's message callback and returns its result. When the callback
// leaves it unhandled, the framework's own handling follows: an unhandled kMsgClose posts the quit
// message with exit code 0; every other message is ignored.
int64_t PlatformDispatchMessage(const TPlatformMessage& message);

// Arms one-shot mouse tracking. An armed hover gives kMsgMouseHover once the cursor has rested on
// the client area for kMouseHoverMs (counted from the later of its last move and the arming); an
// armed leave gives kMsgMouseLeave when the cursor leaves the window (at once when it is outside
// already), which also ends hover tracking.
void PlatformTrackMouse(bool hover, bool leave);
inline constexpr uint32_t kMouseHoverMs = 400;

// Mouse capture: the window keeps receiving the mouse while a button is held outside it.
bool PlatformSetCapture();
void PlatformReleaseCapture();

// The cursor's last known position over the window, in client pixels.
void PlatformGetCursorPosition(int* x, int* y);

// Whether a key is held now; kVkShift, kVkControl and kVkMenu stand for either side's key.
bool PlatformIsKeyDown(uint32_t virtualKey);

// The millisecond clock that timers and hover use; null restores the default (PlatformGetMilliseconds).
using TMessageClock = uint32_t (*)();
void PlatformSetMessageClock(TMessageClock clock);

// Drops the queued messages, the quit request, the timers and the mouse tracking state.
void PlatformResetMessageQueue();

} // namespace KW50
