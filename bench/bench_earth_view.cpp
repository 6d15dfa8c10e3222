// The Earth view on the null device with the generated map of assets/earth: one frame of the view (its
// map, grid, night shading and borders, then the radar rings of 8 bases over them) at the smallest zoom
// and at zoom 1, and the region lookup that runs at every mouse move.

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <thread>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kBaseCount = 8;
constexpr int32_t kLoadPolls = 15000;
// The folder the benchmark started in (the repository's top under tools/bench), taken before the engine
// moves to folders of its own.
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// The engine with an Earth view filling the screen, its map loaded, and 8 bases with radar shown.
class EarthViewEngine
{
public:
    explicit EarthViewEngine(bool waitForMap)
    {
        TRenderer* renderer = TRenderer::GetInstance();
        renderer->PushViewport(renderer->GetViewport());
        ServeAssets();
        TWindowManager* manager = GetWindowManager();
        RegisterGameWindowTypes(*manager);
        const str screen = str::Format("MakeDialog { name = 'geoscape', w = %d, h = %d, EarthView { name = "
                                       "'earthview', x = 0, y = 0, w = %d, h = %d } }",
                                       kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight);
        if (manager->GetScript()->DoLuaString(screen.CStr()) != 0)
            return;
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
        for (int32_t poll = 0; waitForMap && poll < kLoadPolls && !m_view->IsMapLoaded(); ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The first frame measures the map and fetches the tiles.
        manager->Draw();
    }
    ~EarthViewEngine()
    {
        for (const auto& [name, bytes] : m_files)
            AddMemoryFile(name.c_str(), nullptr, 0);
        for (Base* base : GetGameShell().game.corporation.bases)
            delete base;
        GetGameShell().game.corporation.bases.clear();
    }
    EarthViewEngine(const EarthViewEngine&) = delete;
    EarthViewEngine& operator=(const EarthViewEngine&) = delete;

    EarthView* View() const { return m_view; }

private:
    // The generated map and the radar's texture, read from the assets folder below the working folder (the
    // repository's top, where tools/bench runs the benchmarks).
    void ServeAssets()
    {
        namespace fs = std::filesystem;
        std::vector<fs::path> files;
        const fs::path assets = kStartFolder / "assets";
        if (fs::is_directory(assets / "earth"))
            for (const auto& entry : fs::recursive_directory_iterator(assets / "earth"))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        files.push_back(assets / "uitextures/white.png");
        for (const fs::path& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string name = fs::relative(file, assets).string();
            const std::string& kept = m_files.emplace_back(name, std::move(bytes)).second;
            AddMemoryFile(name.c_str(), kept.data(), static_cast<int32_t>(kept.size()));
        }
    }

    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    std::list<std::pair<std::string, std::string>> m_files;
    EarthView* m_view = nullptr;
};

void DrawFrames(benchmark::State& state, bool zoomedIn)
{
    EarthViewEngine engine(true);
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
    EarthViewEngine engine(false);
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
