#pragma once

#include <cstdint>

namespace KW50
{

struct TDeviceCaps;

// A shading-language version (330 for GLSL 3.30) as a number whose hexadecimal digits read like the
// version: 330 gives 0x330. Logs and the capabilities text show shader versions this way.
uint32_t ShaderVersionCode(int shadingLanguageVersion);

// The framework's device-acceptance test: whether the renderer can work with this OpenGL device and its
// back buffer. A rejection for a missing capability is logged; the settings "disablealphatest" and
// "needshaders" relax and tighten it. The shading-language version is logged whenever it differs from
// the last one logged in this run.
bool IsDeviceAcceptable(const TDeviceCaps& caps);

} // namespace KW50
