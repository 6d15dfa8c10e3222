#pragma once

#include "engine/foundation/MainLoop.h"
#include "platform/DeviceFramework.h"

#include <cstdint>

namespace KW50
{

// Opens the (offscreen) test window with an OpenGL device whose back buffer has the size, with the
// engine's device callbacks and no platform behind them. False when either could not be made.
inline bool OpenGlTestDevice(int32_t width, int32_t height)
{
    RegisterFrameworkCallbacks(nullptr);
    if (!FrameworkCreateWindow("Skarvelans test", kFrameworkDefaultPosition, kFrameworkDefaultPosition))
        return false;
    TDeviceSettings settings;
    settings.backBufferWidth = width;
    settings.backBufferHeight = height;
    return FrameworkCreateDevice(settings);
}

} // namespace KW50
