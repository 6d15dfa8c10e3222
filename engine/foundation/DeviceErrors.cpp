/*
 * Turns device-layer result codes into readable text and fills the log line for failed calls.
 * OpenGL errors are recognised by their high 16 bits and formatted with their value; other codes
 * are looked up in a fixed table. Built texts live in a per-thread string, so the returned pointer
 * outlasts the call.
 */
#include "engine/foundation/DeviceErrors.h"

#include "engine/foundation/FormatString.h"

#include <string>

namespace KW50
{

namespace
{

struct TDeviceErrorText
{
    uint32_t code;
    const char* name;
    const char* description;
};

const TDeviceErrorText kDeviceErrorTexts[] = {
    {kDeviceOk, "DEVICE_OK", "The call succeeded"},
    {kDeviceErrOutOfVideoMemory, "DEVICEERR_OUTOFVIDEOMEMORY", "Not enough video memory for the request"},
    {kDeviceErrDeviceLost, "DEVICEERR_DEVICELOST",
     "The rendering context was lost and must be created again"},
    {kDeviceErrInvalidCall, "DEVICEERR_INVALIDCALL", "A parameter or the order of the calls is not valid"},
    {kDeviceErrNotAvailable, "DEVICEERR_NOTAVAILABLE", "The requested format or feature is not available"},
};

const char kUnknownErrorText[] = "UNKNOWN: Unknown error";

// Per thread, so that a worker's error text cannot change under the main thread while it is logged.
thread_local std::string t_errorText;

} // namespace

const char* GetDxErrorText(uint32_t code)
{
    // 0x8A480502 has the OpenGL base in its high half, so the text shows the low half as 0x0502.
    // The table's codes have other high halves and fall through to the loop.
    if ((code & kDeviceErrGlMask) == kDeviceErrGlBase)
    {
        str text = FormatString(str("DEVICEERR_GL: OpenGL reported error 0x%04x"), code & ~kDeviceErrGlMask);
        t_errorText = text.CStr();
        return t_errorText.c_str();
    }
    for (const TDeviceErrorText& entry : kDeviceErrorTexts)
    {
        if (entry.code == code)
        {
            t_errorText = std::string(entry.name) + ": " + entry.description;
            return t_errorText.c_str();
        }
    }
    // This constant leaves the thread's text buffer untouched.
    return kUnknownErrorText;
}

str FormatDxError(const str& format, const char* text, uint32_t code, const char* file, int line)
{
    // The argument order must match the format's placeholders: text, code, file, line.
    return FormatString(format, text, static_cast<unsigned>(code), file, line);
}

} // namespace KW50
