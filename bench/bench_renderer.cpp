// A game frame of sprites through the engine (sprites, renderer, draw cache, OpenGL device) against the
// same frame drawn with plain OpenGL calls. Every iteration draws one frame of each, in alternating order so
// that both see the same load, and ends each with a one-pixel read-back so that the drawing itself is
// inside the timing. The counters give the median frame of each path and their ratio.

#include "bench/EngineSpriteFrame.h"
#include "bench/PlainGlSpriteFrame.h"
#include "bench/SpriteScene.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "platform/FrameworkWindow.h"
#include "platform/GraphicsDevice.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace KW50;

namespace
{

// Both paths draw this many frames before the measured loop and their times are thrown away, so
// one-time costs such as first use of a texture or a cold cache stay out of the medians.
constexpr int kWarmUpFrames = 5;

// The renderer on the OpenGL device of a real (offscreen unless chosen otherwise) window without vsync.
bool StartGlRenderer()
{
    // The last argument 0 keeps a value already in the environment, so running with
    // SDL_VIDEODRIVER=x11 shows a real window. It is set before the window is created because SDL
    // chooses its driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TSettings::Set("gfxnull", "0");
    if (!FrameworkCreateWindow("bench_renderer", kFrameworkDefaultPosition, kFrameworkDefaultPosition))
        return false;
    TDeviceSettings settings;
    settings.backBufferWidth = SpriteScene::kScreenWidth;
    settings.backBufferHeight = SpriteScene::kScreenHeight;
    settings.vsync = false;
    if (!FrameworkCreateDevice(settings))
        return false;
    TRenderer* renderer = TRenderer::GetInstance();
    RendererImpl* device = TRenderer::GetDevice();
    // The device events are delivered by hand, in the order created, reset, restored, and
    // HasDevice is asked only after all three.
    device->OnDeviceEvent(kDeviceEventCreated);
    device->OnDeviceEvent(kDeviceEventReset);
    device->OnDeviceEvent(kDeviceEventRestored);
    if (!device->HasDevice())
        return false;
    device->SetTargetSize(SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
    const TRect screen(0, 0, SpriteScene::kScreenWidth, SpriteScene::kScreenHeight);
    renderer->SetOption("width", std::to_string(SpriteScene::kScreenWidth).c_str());
    renderer->SetOption("height", std::to_string(SpriteScene::kScreenHeight).c_str());
    renderer->SetOption("initcache", "1");
    renderer->SetViewport(screen);
    renderer->PushClipRect(screen);
    return true;
}

// Also runs after a StartGlRenderer that returned false, so it may find only part of the set-up
// done. The renderer goes before the framework that made its window and device, and the settings
// are cleared so that "gfxnull" does not carry over into the next run.
void StopGlRenderer()
{
    TRenderer::Destroy();
    FrameworkShutdown(0);
    TSettings::Clear();
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values, not their mean: 4, 1, 3, 2 gives index 2, which is 3. No samples gives 0, as when the
// first measured frame fails.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

void BM_SpriteFrame(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    EngineSpriteFrame engine;
    PlainGlSpriteFrame plain;
    // Build runs only once the renderer has started. Either failure takes the same way out:
    // release the sprites, then stop the renderer.
    if (!StartGlRenderer() || !engine.Build(count))
    {
        engine.Release();
        StopGlRenderer();
        state.SkipWithError("no OpenGL device for the engine");
        return;
    }
    // Kept before the plain path opens its own context, because every engine frame and the final
    // teardown have to switch back to this pair.
    SDL_Window* engineWindow = FrameworkGetSdlWindow();
    SDL_GLContext engineContext = FrameworkGetGlContext();
    if (!plain.Open())
    {
        engine.Release();
        StopGlRenderer();
        state.SkipWithError("no OpenGL context for the plain frame");
        return;
    }
    RendererImpl* device = TRenderer::GetDevice();
    std::vector<uint32_t> pixel;

    using Clock = std::chrono::steady_clock;
    // The context switch comes before the clock starts, so its cost is not counted. A frame that
    // was not drawn or read back returns -1, which no real duration can be.
    auto engineFrame = [&]
    {
        SDL_GL_MakeCurrent(engineWindow, engineContext);
        const Clock::time_point start = Clock::now();
        const bool drawn = engine.Draw() && device->ReadPixels(TRect(0, 0, 1, 1), pixel);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return drawn ? ms : -1.0;
    };
    auto plainFrame = [&]
    {
        plain.MakeCurrent();
        const Clock::time_point start = Clock::now();
        plain.Draw(count);
        plain.ReadFrame(1, 1);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };

    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        engineFrame();
        plainFrame();
    }
    std::vector<double> engineMs, plainMs;
    // Flipped after each iteration: the engine draws first in the first, third and fifth, the
    // plain path in those between.
    bool engineFirst = true;
    for (auto _ : state)
    {
        double e = 0.0, p = 0.0;
        if (engineFirst)
        {
            e = engineFrame();
            p = plainFrame();
        }
        else
        {
            p = plainFrame();
            e = engineFrame();
        }
        engineFirst = !engineFirst;
        // Checked before either time is stored, so a failed frame never reaches the medians and
        // both lists stay the same length.
        if (e < 0.0)
        {
            state.SkipWithError("the engine's frame did not begin");
            break;
        }
        engineMs.push_back(e);
        plainMs.push_back(p);
        // The library wants seconds, and the time reported is that of both frames together: 3 ms
        // and 2 ms give 0.005 s.
        state.SetIterationTime((e + p) / 1000.0);
    }
    const double engineMedian = Median(engineMs);
    const double plainMedian = Median(plainMs);
    state.counters["engine_ms"] = engineMedian;
    state.counters["plain_gl_ms"] = plainMedian;
    // Medians of 3 ms and 2 ms give a ratio of 1.5 and 1 ms extra. Without plain samples the ratio
    // is 0 instead of a division by zero.
    state.counters["ratio"] = plainMedian > 0.0 ? engineMedian / plainMedian : 0.0;
    state.counters["extra_ms"] = engineMedian - plainMedian;

    // OpenGL calls act on the current context, so the engine's is made current again before its
    // sprites and renderer are released.
    plain.Close();
    SDL_GL_MakeCurrent(engineWindow, engineContext);
    engine.Release();
    StopGlRenderer();
}

} // namespace

// The run with 0 sprites shows the fixed cost of a frame, against which the larger counts can be
// read. UseManualTime makes the library take the time from SetIterationTime instead of its own
// clock, which would include the context switches.
BENCHMARK(BM_SpriteFrame)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
