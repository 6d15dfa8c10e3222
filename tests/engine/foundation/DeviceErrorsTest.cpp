/*
 * Checks the texts made for device error codes and the log line built from them. GetDxErrorText
 * turns a code into a name and a description, and FormatDxError puts that text, the code and a
 * source position into a line. The last test checks that text already handed out survives a call
 * on another thread.
 */
#include "engine/foundation/DeviceErrors.h"

#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace KW50
{
namespace DeviceErrorsTestFile
{
namespace
{

TEST(DeviceErrorsTest, TextsNameAndDescribeTheCode)
{
    struct
    {
        uint32_t code;
        const char* text;
    } const cases[] = {
        {kDeviceErrOutOfVideoMemory, "DEVICEERR_OUTOFVIDEOMEMORY: Not enough video memory for the request"},
        {kDeviceErrDeviceLost,
         "DEVICEERR_DEVICELOST: The rendering context was lost and must be created again"},
        {kDeviceErrInvalidCall, "DEVICEERR_INVALIDCALL: A parameter or the order of the calls is not valid"},
        {kDeviceErrNotAvailable, "DEVICEERR_NOTAVAILABLE: The requested format or feature is not available"},
        {MakeGlDeviceError(0x0505), "DEVICEERR_GL: OpenGL reported error 0x0505"},
        {0x12345678, "UNKNOWN: Unknown error"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetDxErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(DeviceErrorsTest, FormatDxErrorFillsTheDeviceErrorLine)
{
    uint32_t code = kDeviceErrOutOfVideoMemory;
    // The code appears as eight hex digits after the text, while the line number 62 stays decimal.
    str line = FormatDxError(kDeviceErrorLine, GetDxErrorText(code), code, "RendererImpl.cpp", 62);
    EXPECT_EQ(
        line,
        str("DX Error: DEVICEERR_OUTOFVIDEOMEMORY: Not enough video memory for the request (0x8a470001), "
            "File RendererImpl.cpp, Line 62"));
}

TEST(DeviceErrorsTest, AnotherThreadsTextDoesNotChangeThisThreads)
{
    const char* mine = GetDxErrorText(kDeviceErrDeviceLost);
    // Joining at once makes sure the other thread's call has finished before the first pointer is
    // read again.
    std::thread([] { GetDxErrorText(kDeviceErrInvalidCall); }).join();
    EXPECT_STREQ(mine, "DEVICEERR_DEVICELOST: The rendering context was lost and must be created again");
}

} // namespace
} // namespace DeviceErrorsTestFile
} // namespace KW50
