#include "engine/foundation/EngineMain.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "platform/PlatformEvents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using namespace KW50;

namespace
{

std::vector<std::string> g_trace;
int g_frames = 0;
int g_updates = 0;
bool g_initResult = true;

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
        TPlatform::Get()->SetDisplayMode(320, 240, false, false, 0);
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

TEST_F(EngineMainTest, FailedInitShutsDownOnceWithoutTheLoop)
{
    g_initResult = false;
    EngineMain("skarvelans --multiple", 0, Callbacks(), false);
    EXPECT_EQ(CountOf("OnEngineShutdown"), 1u);
    EXPECT_EQ(IndexOf("main loop"), SIZE_MAX);
    EXPECT_EQ(g_frames, 0);
    EXPECT_EQ(TPlatform::Get(), nullptr);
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
