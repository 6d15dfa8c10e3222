/*
 * Runs the clipboard, display mode, display detection, message box and cursor services against a
 * started framework. The fixture starts the framework before each test and shuts it down
 * afterwards, so SDL's video system is up while a test body runs. Two tests skip themselves unless
 * the current driver is offscreen or dummy, because what they expect holds for headless drivers.
 * Log lines reach the message box test through a sink that fills a vector at namespace scope.
 */
#include "platform/DeviceFramework.h"
#include "platform/PlatformClipboard.h"
#include "platform/PlatformCursor.h"
#include "platform/PlatformDisplay.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformMessageBox.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace KW50
{
namespace PlatformDesktopServicesTestFile
{
namespace
{

// The services that need SDL's video system, started by the framework (headless in tests).
class DesktopServices : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FrameworkInit()); }
    void TearDown() override
    {
        // The sink goes first, so lines logged during shutdown or by a later test no longer land
        // in g_lines.
        SetPlatformLogSink(nullptr);
        FrameworkShutdown(0);
    }
};

TEST_F(DesktopServices, ClipboardKeepsUtf8Text)
{
    // The text holds a two-byte and a four-byte UTF-8 sequence, so a conversion that handles only
    // short sequences would show up here.
    ASSERT_TRUE(PlatformSetClipboardText("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_EQ(PlatformGetClipboardText(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

struct TMode
{
    int width;
    int height;
    int bits;
};

TEST_F(DesktopServices, DisplayModesReportTrueColourAs32Bits)
{
    std::vector<TMode> modes;
    ASSERT_TRUE(PlatformEnumerateDisplayModes(
        0,
        [](int width, int height, int bits, void* context) {
            // A lambda without captures converts to a plain function pointer, so the vector has to
            // travel through the context argument.
            static_cast<std::vector<TMode>*>(context)->push_back({width, height, bits});
        },
        &modes));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(modes.empty());
    for (const TMode& mode : modes)
    {
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
        EXPECT_EQ(mode.bits, 32);
    }
    EXPECT_FALSE(PlatformEnumerateDisplayModes(99, nullptr, nullptr));
}

// A display is there when a video driver is named or an X11 or Wayland display is given; an empty
// variable counts as unset.
TEST_F(DesktopServices, ADisplayNeedsADriverByNameOrADesktopSession)
{
    struct Case
    {
        const char* driver;
        const char* x11;
        const char* wayland;
        bool hasDisplay;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},    {"", "", "", false},
        {"offscreen", nullptr, nullptr, true}, {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
    };
    for (const Case& c : cases)
    {
        // Keeps unset (null) apart from set but empty; building a std::string from null would be
        // undefined.
        auto value = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
        // All three variables are set or cleared for every row, so the session that runs the tests
        // cannot decide the result.
        ScopedEnvironment driver("SDL_VIDEODRIVER", value(c.driver));
        ScopedEnvironment x11("DISPLAY", value(c.x11));
        ScopedEnvironment wayland("WAYLAND_DISPLAY", value(c.wayland));
        std::string reason;
        EXPECT_EQ(PlatformHasDisplay(&reason), c.hasDisplay)
            << (c.driver ? c.driver : "-") << " " << (c.x11 ? c.x11 : "-") << " "
            << (c.wayland ? c.wayland : "-");
        // The reason is filled exactly when there is no display; it is declared inside the loop,
        // so no text carries over from the row before.
        EXPECT_EQ(reason.empty(), c.hasDisplay) << reason;
    }
}

std::vector<std::string> g_lines;

TEST_F(DesktopServices, MessageBoxWithoutADisplayOnlyLogs)
{
    // SDL returns null when no video driver is active, and a std::string must not be built from
    // null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "offscreen" && driver != "dummy")
        GTEST_SKIP() << "a box would wait for a person on the " << driver << " display";
    g_lines.clear();
    // The sink takes no context pointer, which is why the lines are collected in a global.
    SetPlatformLogSink([](const char* line) { g_lines.push_back(line); });
    EXPECT_FALSE(PlatformMessageBox("ERROR", "Something failed"));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "ERROR: Something failed");
}

// The headless drivers draw no cursor: the renderer learns that up front instead of failing at each one.
TEST_F(DesktopServices, AHeadlessDisplayHasNoCursors)
{
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "offscreen" && driver != "dummy")
        GTEST_SKIP() << "the " << driver << " display has cursors";
    EXPECT_FALSE(PlatformHasCursors());
}

TEST_F(DesktopServices, CursorImageIsCheckedBeforeUse)
{
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0xFF);
    EXPECT_FALSE(PlatformSetColorCursor(nullptr, 4, 4, 0, 0));
    // Columns of an image 4 pixels wide run from 0 to 3, so a hot spot at 4 lies just outside it.
    EXPECT_FALSE(PlatformSetColorCursor(pixels.data(), 4, 4, 4, 0));
    EXPECT_FALSE(PlatformSetColorCursor(pixels.data(), 0, 4, 0, 0));
}

} // namespace
} // namespace PlatformDesktopServicesTestFile
} // namespace KW50
