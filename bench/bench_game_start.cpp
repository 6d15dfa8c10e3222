// The game's start and end on the bundled data in an offscreen window, through the engine's entry and the
// game's own callbacks as the program runs them: from the entry to the first frame that shows the main menu
// with its pictures in (the iteration's time), from the entry to the geoscape ready behind it (its screen
// built and the Earth's map loaded), and from the window's close to the engine's return. Reads the
// repository's assets, so it runs from the repository's top folder (tools/bench does).

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/shell/ArePicturesIn.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/InitGame.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace KW50;
using namespace Skarvelans;

namespace
{

using Clock = std::chrono::steady_clock;

// The repository's top, where tools/bench starts the benchmarks, taken before the engine moves on.
const std::filesystem::path kStartFolder = std::filesystem::current_path();
// A start that never shows its menu or its geoscape ends after this many frames.
constexpr int kFrameLimit = 20000;

// What one start saw, in seconds from the engine's entry; negative when it was not reached.
struct StartTimes
{
    double menuFrame = -1.0;
    double geoscapeReady = -1.0;
    double quit = -1.0;
};

StartTimes g_times;
Clock::time_point g_entered;
Clock::time_point g_closed;
int g_frames = 0;

double SecondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

bool IsMenuShown()
{
    TWindowManager* manager = GetWindowManager();
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    return top && top->GetName() == str("mainmenu") && ArePicturesIn(*top);
}

void MeasureFrame()
{
    OnEngineFrame();
    ++g_frames;
    if (g_times.menuFrame < 0.0 && IsMenuShown())
        g_times.menuFrame = SecondsSince(g_entered);
    if (g_times.geoscapeReady < 0.0 && GetGameShell().geoscapeLoad.IsReady())
        g_times.geoscapeReady = SecondsSince(g_entered);
    const bool seen = g_times.menuFrame >= 0.0 && g_times.geoscapeReady >= 0.0;
    if ((seen || g_frames == kFrameLimit) && g_closed == Clock::time_point())
    {
        // The window system turns the termination signal into the quit event a window's close makes.
        g_closed = Clock::now();
        std::raise(SIGTERM);
    }
}

// One start of the game in a fresh user folder, until both are seen, and its end.
StartTimes StartAndQuit()
{
    g_times = StartTimes();
    g_frames = 0;
    g_closed = Clock::time_point();
    const TempFolder home;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    g_entered = Clock::now();
    EnginePreInit();
    TSettings::Set("gamename", "Skarvelans");
    TSettings::Set("softwaretextureculling", "1");
    SetLauncher([](const TDisplayModeList&) -> std::optional<StartMode> {
        return StartMode{kFallbackStartWidth, kFallbackStartHeight, true};
    });
    TGameCallbacks callbacks;
    callbacks.init = &mwInit;
    callbacks.message = &OnEngineMessage;
    callbacks.frame = &MeasureFrame;
    callbacks.update = &OnEngineUpdate;
    callbacks.shutdown = &OnEngineShutdown;
    const std::string commandLine = "skarvelans --multiple -wd=\"" + kStartFolder.string() + "\"";
    EngineMain(commandLine.c_str(), 0, callbacks, false);
    if (g_closed != Clock::time_point())
        g_times.quit = SecondsSince(g_closed);
    return g_times;
}

void BM_GameStart(benchmark::State& state)
{
    double geoscape = 0.0;
    double quit = 0.0;
    for (auto _ : state)
    {
        const StartTimes times = StartAndQuit();
        if (times.menuFrame < 0.0 || times.geoscapeReady < 0.0 || times.quit < 0.0)
        {
            state.SkipWithError("the main menu or the geoscape was never ready");
            break;
        }
        state.SetIterationTime(times.menuFrame);
        geoscape += times.geoscapeReady;
        quit += times.quit;
    }
    const double runs = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["geoscape_ready_ms"] = benchmark::Counter(geoscape * 1000.0 / runs);
    state.counters["quit_ms"] = benchmark::Counter(quit * 1000.0 / runs);
}
BENCHMARK(BM_GameStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
