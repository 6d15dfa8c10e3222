#pragma once

#include "engine/foundation/TPlatformData.h"

namespace KW50
{

// Runs the message loop until the quit message: a frame is rendered whenever the message queue is
// empty, and after every second timer message in a row. False when there is no window or device,
// or when called from inside a device callback or a running loop.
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
