#pragma once

#include "engine/foundation/TPlatformData.h"

#include <cstdint>

namespace KW50
{

// What decides how often the main loop draws.
struct TFramePacing
{
    int refreshRate = 0;    // of the window's display, in hertz; 0 when it does not report one
    bool vsync = false;     // vertical sync is on: the buffer swap waits for the display
    bool foreground = true; // the window is active: it has not lost the focus
    bool visible = true;    // shown and not minimised
};

// The refresh rate assumed when the display does not report one.
inline constexpr int kDefaultRefreshRate = 60;
// The most frames a second of a window that has lost the focus or cannot be seen.
inline constexpr int kBackgroundFramesPerSecond = 5;

// The shortest time between the starts of two frames, in microseconds. A game in a window must not keep
// a core busy drawing frames nobody sees: a window in the foreground draws once per refresh of its display
// (no wait when the buffer swap itself waits for the display), one in the background or hidden only a few
// times a second.
int64_t FrameIntervalMicroseconds(const TFramePacing& pacing);
// How long the loop waits before the next frame when the last one began sinceLastFrame microseconds ago:
// the rest of the frame interval, 0 when the frame is due.
int64_t FrameWaitMicroseconds(const TFramePacing& pacing, int64_t sinceLastFrame);

// Runs the message loop until the quit message. A frame is rendered when it is due (see
// FrameIntervalMicroseconds) and the message queue is empty, or after every second timer message in a
// row; while no frame is due and no message waits, the loop sleeps. False when there is no window or
// device, or when called from inside a device callback or a running loop.
bool RunMainLoop();
// Hands the engine's device, frame and message callbacks to the framework.
void RegisterFrameworkCallbacks(TPlatformData* data);

// Delivers the queued platform events.
void DrainPlatformEvents();
// The game's update, then the sound thread's queued callbacks.
void RunFrameUpdate(TUpdateCallback update, float elapsed);
void OnFrameMove(double time, float elapsed, TPlatformData* data);
void OnFrameRender(double time, float elapsed, TPlatformData* data);

} // namespace KW50
