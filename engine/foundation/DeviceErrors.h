#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace KW50
{

// Result codes of the device layer (OpenGL through SDL2). 0 is success; every other code is a failure that
// the call site reports with the device-error line.
inline constexpr uint32_t kDeviceOk = 0;
inline constexpr uint32_t kDeviceErrOutOfVideoMemory = 0x8A470001;
inline constexpr uint32_t kDeviceErrDeviceLost = 0x8A470002;
inline constexpr uint32_t kDeviceErrInvalidCall = 0x8A470003;
inline constexpr uint32_t kDeviceErrNotAvailable = 0x8A470004;
// An OpenGL error: the GL error value sits in the low 16 bits.
inline constexpr uint32_t kDeviceErrGlBase = 0x8A480000;
inline constexpr uint32_t kDeviceErrGlMask = 0xFFFF0000;

// The format of the line every failed device call writes to the log.
inline constexpr const char* kDeviceErrorLine = "DX Error: %s (0x%x), File %s, Line %d";

// Wraps an OpenGL error value as a device-layer result code.
constexpr uint32_t MakeGlDeviceError(uint32_t glError)
{
    return kDeviceErrGlBase | (glError & ~kDeviceErrGlMask);
}

// "NAME: description" of a device-layer result code. The text stays valid until the calling thread's
// next call.
const char* GetDxErrorText(uint32_t code);
// The device-error line: the format filled with the text, the code, the source file and the line.
str FormatDxError(const str& format, const char* text, uint32_t code, const char* file, int line);

} // namespace KW50
