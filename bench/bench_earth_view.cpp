// The Earth view on the null device with the generated map of assets/earth: one frame of the view (its
// map, grid, night shading and borders, then the radar rings of 8 bases over them) at the smallest zoom
// and at zoom 1, and the region lookup that runs at every mouse move.

#include "bench/NullDeviceEngine.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kBaseCount = 8;
constexpr int32_t kLoadPolls = 30000;

// The engine with an Earth view filling the screen, its map loaded, and 8 bases with radar shown.
class EarthViewEngine
{
public:
    EarthViewEngine()
    {
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());
        TWindowManager* manager = GetWindowManager();
        manager->AddWindowType("EarthView", &EarthView::Create);
        manager->RunLuaString(manager->GetScreenWindow(),
                              str::Format("EarthView { name = 'earthview', x = 0, y = 0, w = %d, h = %d }",
                                          kScreenWidth, kScreenHeight));
        m_view = FindEarthView();
        if (!m_view)
            return;
        auto* radar = new TButton;
        radar->SetName("showRadarRanges");
        radar->SetType(TButton::kToggle);
        m_view->GetParent()->AddChild(radar, true);
        radar->SetToggleState(true);
        for (int32_t i = 0; i < kBaseCount && m_view; ++i)
        {
            auto* base = new Base(TPoint(500 + i * 950, 900 + (i % 3) * 700), str::Format("base%d", i), "NA");
            base->radarStrength = 1 + i % 3;
            GetGameShell().game.corporation.bases.push_back(base);
        }
        for (int32_t poll = 0; poll < kLoadPolls && !m_view->IsMapLoaded(); ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The first frame measures the map and fetches the tiles.
        manager->Draw();
    }
    ~EarthViewEngine()
    {
        for (Base* base : GetGameShell().game.corporation.bases)
            delete base;
        GetGameShell().game.corporation.bases.clear();
    }
    EarthViewEngine(const EarthViewEngine&) = delete;
    EarthViewEngine& operator=(const EarthViewEngine&) = delete;

    EarthView* View() const { return m_view; }

private:
    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    EarthView* m_view = nullptr;
};

void DrawFrames(benchmark::State& state, bool zoomedIn)
{
    EarthViewEngine engine;
    EarthView* view = engine.View();
    if (!view || !view->IsMapLoaded())
    {
        state.SkipWithError("the Earth map did not load (is assets/earth built?)");
        return;
    }
    if (zoomedIn)
    {
        view->Zoom(100.0f);
        view->CenterOnMapPoint(TPoint(4300, 1500));
    }
    TWindowManager* manager = GetWindowManager();
    for (auto _ : state)
        manager->Draw();
}

void BM_EarthViewFrameZoomedOut(benchmark::State& state)
{
    DrawFrames(state, false);
}

void BM_EarthViewFrameAtZoom1(benchmark::State& state)
{
    DrawFrames(state, true);
}

void BM_FindRegionAtMapPoint(benchmark::State& state)
{
    EarthViewEngine engine;
    EarthView* view = engine.View();
    if (!view)
    {
        state.SkipWithError("no Earth view");
        return;
    }
    std::vector<TPoint> points;
    for (int32_t i = 0; i < 4096; ++i)
        points.emplace_back((i * 7919) % GetMapWidth(), (i * 104729) % GetMapHeight());
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindRegionAtMapPoint(*view, points[next]));
        next = (next + 1) % points.size();
    }
}

} // namespace

BENCHMARK(BM_EarthViewFrameZoomedOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EarthViewFrameAtZoom1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindRegionAtMapPoint);
