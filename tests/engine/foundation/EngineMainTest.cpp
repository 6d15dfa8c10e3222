#include "engine/foundation/EngineMain.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
