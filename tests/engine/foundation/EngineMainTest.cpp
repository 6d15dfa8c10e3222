#include "engine/foundation/EngineMain.h"
#include "engine/foundation/EngineTime.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "platform/ProgramFolder.h"
#include "platform/PlatformEvents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace KW50;

namespace EngineMainTestFile
{
namespace
{

std::vector<std::string> g_trace;
int g_frames = 0;
int g_updates = 0;
bool g_initResult = true;
// The display mode the init callback sets: windowed at this size.
int32_t g_modeWidth = 320;
int32_t g_modeHeight = 240;

void Record(const char* step)
{
    g_trace.emplace_back(step);
}

std::string g_memoryMaxAtInit;
std::string g_commandLineAtInit;

bool OnInit(const char* commandLine)
{
    Record("mwInit");
    g_memoryMaxAtInit = TSettings::Get("memorymax", "").CStr();
    g_commandLineAtInit = commandLine;
    if (g_initResult)
        TPlatform::Get()->SetDisplayMode(g_modeWidth, g_modeHeight, false, false, 0);
    return g_initResult;
}

bool OnMessage(const TPlatformEvent*)
{
    return true;
}

void OnFrame()
{
    ++g_frames;
}

void OnUpdate(float)
{
    ++g_updates;
    if (g_frames == 3)
        TPlatform::Get()->Exit(0);
}

void OnShutdown()
{
    Record("OnEngineShutdown");
}

TGameCallbacks Callbacks()
{
    TGameCallbacks callbacks;
    callbacks.init = &OnInit;
    callbacks.message = &OnMessage;
    callbacks.frame = &OnFrame;
    callbacks.update = &OnUpdate;
    callbacks.shutdown = &OnShutdown;
    return callbacks;
}

size_t IndexOf(const std::string& step)
{
    auto it = std::find(g_trace.begin(), g_trace.end(), step);
    return it == g_trace.end() ? SIZE_MAX : static_cast<size_t>(it - g_trace.begin());
}

size_t CountOf(const std::string& step)
{
    return static_cast<size_t>(std::count(g_trace.begin(), g_trace.end(), step));
}

class EngineMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        g_trace.clear();
        g_frames = g_updates = 0;
        SetEngineTraceSink(&Record);
        EnginePreInit();
    }
    void TearDown() override { SetEngineTraceSink(nullptr); }

    TempFolder m_home;
};

} // namespace

TEST_F(EngineMainTest, RunsFramesAndShutsDownInOrder)
{
    g_initResult = true;
    int exitCode = EngineMain("skarvelans --multiple", 0, Callbacks(), false);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(g_frames, 4) << "the frame whose update asked to quit is still drawn";
    EXPECT_GE(g_updates, 3);
    EXPECT_EQ(TPlatform::Get(), nullptr);

    const char* order[] = {
        "window manager created",
        "asset manager created",
        "string table created",
        "platform data created",
        "window script created",
        "loader started",
        "facade constructed",
        "renderer created",
        "sound manager created",
        "game initialising",
        "mwInit",
        "device created",
        "main loop",
        "sound output stopped",
        "OnEngineShutdown",
        "windows destroyed",
        "window manager deleted",
        "window script deleted",
        "rasterizer deleted",
        "loader deleted",
        "renderer destroyed",
        "sound manager deleted",
        "string table deleted",
        "asset manager deleted",
        "platform data destroyed",
        "facade destroyed",
        "engine shut down",
    };
    size_t previous = 0;
    for (const char* step : order)
    {
        size_t at = IndexOf(step);
        ASSERT_NE(at, SIZE_MAX) << step << " never happened";
        EXPECT_GE(at, previous) << step << " came too early";
        previous = at;
    }
    EXPECT_EQ(CountOf("windows destroyed"), 1u);
    EXPECT_EQ(CountOf("OnEngineShutdown"), 1u);
}

// What the first frame found: the sizes of the window, of the back buffer, of what the window shows and of
// the game's drawing area, and whether a frame filled over the game's area covers the whole window.
struct TFrameSizes
{
    bool measured = false;
    bool fullscreen = true;
    int windowWidth = 0, windowHeight = 0;
    int backWidth = 0, backHeight = 0;
    int drawableWidth = 0, drawableHeight = 0;
    int32_t areaWidth = 0, areaHeight = 0;
    int32_t offsetX = -1, offsetY = -1;
    bool frameCoversWindow = false;
};
TFrameSizes g_sizes;

constexpr uint32_t kColourBits = 0x00FFFFFFu;
constexpr uint32_t kFillColour = 0x00FF00FFu;

void OnMeasuredFrame()
{
    OnFrame();
    RendererImpl* device = TRenderer::GetDevice();
    if (g_sizes.measured || !device)
        return;
    g_sizes.measured = true;
    TPlatform* platform = TPlatform::Get();
    g_sizes.fullscreen = platform->IsFullscreen();
    FrameworkGetWindowClientSize(&g_sizes.windowWidth, &g_sizes.windowHeight);
    FrameworkGetBackBufferSize(&g_sizes.backWidth, &g_sizes.backHeight);
    FrameworkGetDrawableSize(&g_sizes.drawableWidth, &g_sizes.drawableHeight);
    const TRect& area = device->GetTargetRect();
    g_sizes.areaWidth = area.right - area.left;
    g_sizes.areaHeight = area.bottom - area.top;
    platform->GetData()->GetCentringOffset(&g_sizes.offsetX, &g_sizes.offsetY);
    if (!device->BeginScene())
        return;
    device->FillRect(0, 0, g_sizes.areaWidth, g_sizes.areaHeight, TColor(1.0f, 0.0f, 1.0f, 1.0f), nullptr);
    std::vector<uint32_t> pixels;
    g_sizes.frameCoversWindow =
        device->ReadPixels(TRect(0, 0, g_sizes.windowWidth, g_sizes.windowHeight), pixels) &&
        std::all_of(pixels.begin(), pixels.end(),
                    [](uint32_t pixel) { return (pixel & kColourBits) == kFillColour; });
    device->EndScene(false);
}

// A windowed start shows the game's whole frame: the window, the back buffer, what the window shows and
// the game's drawing area all have the asked size, also when that is the size of the whole desktop.
TEST_F(EngineMainTest, AWindowedStartShowsTheWholeFrameInAWindowOfThatSize)
{
    int desktopWidth = 0, desktopHeight = 0;
    ASSERT_TRUE(FrameworkGetDesktopResolution(0, &desktopWidth, &desktopHeight));
    struct Case
    {
        int32_t width;
        int32_t height;
    };
    for (const Case& c : {Case{400, 300}, Case{desktopWidth, desktopHeight}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        g_initResult = true;
        g_modeWidth = c.width;
        g_modeHeight = c.height;
        g_sizes = TFrameSizes{};
        g_frames = 0;
        TGameCallbacks callbacks = Callbacks();
        callbacks.frame = &OnMeasuredFrame;
        EnginePreInit();
        EXPECT_EQ(EngineMain("skarvelans --multiple", 0, callbacks, false), 0);
        ASSERT_TRUE(g_sizes.measured);
        EXPECT_FALSE(g_sizes.fullscreen);
        for (auto [width, height] : {std::pair{g_sizes.windowWidth, g_sizes.windowHeight},
                                     std::pair{g_sizes.backWidth, g_sizes.backHeight},
                                     std::pair{g_sizes.drawableWidth, g_sizes.drawableHeight},
                                     std::pair{g_sizes.areaWidth, g_sizes.areaHeight}})
        {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
        EXPECT_EQ(g_sizes.offsetX, 0);
        EXPECT_EQ(g_sizes.offsetY, 0);
        EXPECT_TRUE(g_sizes.frameCoversWindow);
    }
    g_modeWidth = 320;
    g_modeHeight = 240;
}

// --- frame pacing in a real window (headless under the offscreen driver, which reports no refresh rate) ---

using PacingClock = std::chrono::steady_clock;
constexpr auto kForegroundTime = std::chrono::milliseconds(500);
constexpr auto kBackgroundTime = std::chrono::milliseconds(1000);
PacingClock::time_point g_pacingStart;
bool g_pacingStarted = false;
bool g_inBackground = false;
int g_foregroundFrames = 0;
int g_backgroundFrames = 0;

void CountPacedFrame()
{
    ++(g_inBackground ? g_backgroundFrames : g_foregroundFrames);
}

// From the first update: half a second in the foreground, then a second after the window lost the focus,
// then the end.
void PaceThenQuit(float)
{
    if (!g_pacingStarted)
    {
        g_pacingStarted = true;
        g_pacingStart = PacingClock::now();
    }
    const auto elapsed = PacingClock::now() - g_pacingStart;
    if (!g_inBackground && elapsed >= kForegroundTime)
    {
        g_inBackground = true;
        PlatformPostMessage({kMsgActivate, kActivateInactive, 0});
    }
    else if (elapsed >= kForegroundTime + kBackgroundTime)
        TPlatform::Get()->Exit(0);
}

TEST_F(EngineMainTest, FramesAreDrawnNoFasterThanTheDisplayAndSeldomInTheBackground)
{
    g_initResult = true;
    TGameCallbacks callbacks = Callbacks();
    callbacks.frame = &CountPacedFrame;
    callbacks.update = &PaceThenQuit;
    g_pacingStarted = g_inBackground = false;
    g_foregroundFrames = g_backgroundFrames = 0;
    EXPECT_EQ(EngineMain("skarvelans --multiple", 0, callbacks, false), 0);

    // A frame may fall on either side of each boundary.
    const int foregroundAllowed = kDefaultRefreshRate * kForegroundTime.count() / 1000 + 2;
    const int backgroundAllowed = kBackgroundFramesPerSecond * kBackgroundTime.count() / 1000 + 2;
    EXPECT_GT(g_foregroundFrames, backgroundAllowed)
        << "a window in the foreground draws at its display's rate";
    EXPECT_LE(g_foregroundFrames, foregroundAllowed);
    EXPECT_GT(g_backgroundFrames, 0) << "a window in the background still draws now and then";
    EXPECT_LE(g_backgroundFrames, backgroundAllowed);
}

// Engine time that moves only when a frame is drawn, by a quarter of a second.
std::atomic<int32_t> g_engineNow{0};
constexpr int32_t kEngineFrameMs = 250;
std::vector<float> g_updateSeconds;

int32_t EngineNow()
{
    return g_engineNow.load();
}

void AdvanceEngineTime()
{
    ++g_frames;
    g_engineNow += kEngineFrameMs;
}

void RecordUpdate(float seconds)
{
    g_updateSeconds.push_back(seconds);
    if (g_updateSeconds.size() == 4)
        TPlatform::Get()->Exit(0);
}

// The game's update is given the engine time since the last one, the clock its animations read, and not
// the wall clock: a clock installed in place of the steady one moves the game on with it.
TEST_F(EngineMainTest, TheUpdateIsGivenTheEngineTimeSinceTheLastOne)
{
    g_initResult = true;
    g_updateSeconds.clear();
    g_engineNow = 0;
    const TMillisecondSource previous = SetMillisecondSource(&EngineNow);
    TGameCallbacks callbacks = Callbacks();
    callbacks.frame = &AdvanceEngineTime;
    callbacks.update = &RecordUpdate;
    EXPECT_EQ(EngineMain("skarvelans --multiple", 0, callbacks, false), 0);
    SetMillisecondSource(previous);

    ASSERT_EQ(g_updateSeconds.size(), 4u);
    for (size_t index = 1; index < g_updateSeconds.size(); ++index)
        EXPECT_FLOAT_EQ(g_updateSeconds[index], kEngineFrameMs / 1000.0f) << "update " << index;
}

TEST_F(EngineMainTest, FailedInitShutsDownOnceWithoutTheLoop)
{
    g_initResult = false;
    EngineMain("skarvelans --multiple", 0, Callbacks(), false);
    EXPECT_EQ(CountOf("OnEngineShutdown"), 1u);
    EXPECT_EQ(IndexOf("main loop"), SIZE_MAX);
    EXPECT_EQ(g_frames, 0);
    EXPECT_EQ(TPlatform::Get(), nullptr);
}

// With no display and no video driver chosen by name the engine does not start a game nobody could see:
// it says why on standard error and in the log, and ends with a failure. Asked for by name, the
// offscreen driver still runs without a display.
TEST_F(EngineMainTest, WithoutADisplayTheEngineRefusesToStartAndSaysWhy)
{
    ScopedEnvironment x11("DISPLAY", std::nullopt);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    g_initResult = true;
    {
        ScopedEnvironment driver("SDL_VIDEODRIVER", std::nullopt);
        ::testing::internal::CaptureStderr();
        const int exitCode = EngineMain("skarvelans --multiple", 0, Callbacks(), false);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(exitCode, 0);
        EXPECT_EQ(IndexOf("mwInit"), SIZE_MAX);
        EXPECT_EQ(errors.rfind("no display: ", 0), 0u) << errors;
        const std::string log = ReadWholeFile(GetLogPath().CStr()).value_or("");
        EXPECT_NE(log.find("no display: "), std::string::npos) << log;
    }
    ScopedEnvironment driver("SDL_VIDEODRIVER", "offscreen");
    g_trace.clear();
    EnginePreInit();
    EXPECT_EQ(EngineMain("skarvelans --multiple", 0, Callbacks(), false), 0);
    EXPECT_NE(IndexOf("mwInit"), SIZE_MAX);
}

TEST_F(EngineMainTest, HostWindowSwitchEndsWithMinusOne)
{
    g_initResult = true;
    EXPECT_EQ(EngineMain("skarvelans -wnd=1234", 0, Callbacks(), false), -1);
    EXPECT_EQ(IndexOf("mwInit"), SIZE_MAX);
}

TEST_F(EngineMainTest, CommandLineOptionsOverrideTheFacadeDefaults)
{
    g_initResult = false;
    EngineMain("skarvelans --multiple options=memorymax=1", 0, Callbacks(), false);
    EXPECT_EQ(g_memoryMaxAtInit, "1");
    EXPECT_EQ(g_commandLineAtInit, "skarvelans --multiple options=memorymax=1");
    g_trace.clear();
    EnginePreInit();
    EngineMain("skarvelans --multiple", 0, Callbacks(), false);
    EXPECT_EQ(g_memoryMaxAtInit, "536870912");
}

// While it runs, the engine works in its program folder; its shutdown puts the process back in the folder
// it started in, so a second start in the same process builds the same paths.
TEST_F(EngineMainTest, ShutdownReturnsToTheFolderTheProcessStartedIn)
{
    g_initResult = false;
    EngineMain("skarvelans --multiple", 0, Callbacks(), false); // ends the start of SetUp
    TempFolder startFolder;
    const std::filesystem::path started = std::filesystem::canonical(startFolder.Path());
    ScopedCurrentFolder current(startFolder.Path());
    for (int start = 1; start <= 2; ++start)
    {
        EnginePreInit();
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(GetProgramFolder())) << start;
        EXPECT_EQ(std::filesystem::canonical(TSettings::Get("startupdir", "").CStr()), started) << start;
        EngineMain("skarvelans --multiple", 0, Callbacks(), false);
        EXPECT_EQ(std::filesystem::current_path(), started) << start;
    }
}
} // namespace EngineMainTestFile
