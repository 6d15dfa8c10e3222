// The management screen on the null device with the bundled scripts and pictures, open on a base whose 36
// grid cells are all built: opening the base tab (its script, the grid of 36 cell scripts, the building
// list and the building pictures, i.e. the view's PostChildrenInit), and one frame of the whole screen
// drawn (the top bar's refresh, the base view's labels, the grid and the placement preview).

#include "bench/ManagementScreenBench.h"
#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"
#include "game/model/Corporation.h"
#include "game/model/Item.h"
#include "game/model/Research.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 800;
// The folder the benchmark started in (the repository's top under tools/bench).
constexpr int32_t kSettleFrames = 30;
constexpr int32_t kSettleMilliseconds = 20;
const std::filesystem::path kStartFolder = std::filesystem::current_path();
const char* const kBuildingPictures[] = {"buildings/quarters", "buildings/laboratory", "buildings/hangar",
                                         "buildings/garage",   "buildings/infirmary",  "buildings/radar"};

// The engine with the bundled assets, the screen coroutine, and the management screen open on a base of
// 36 finished 1 x 1 buildings.
class ManagementScreenEngine
{
public:
    ManagementScreenEngine()
    {
        StartGameScripts(kStartFolder, {"scripts", "uitextures", "ui_screens", "buildings", "fonts"}, kScreenWidth,
                         kScreenHeight);
        TWindowManager* manager = GetWindowManager();

        Corporation& corporation = GetGameShell().game.corporation;
        for (const char* picture : kBuildingPictures)
        {
            auto type = std::make_shared<BuildingTech>();
            type->name = picture;
            type->texture = picture;
            type->width = type->height = 1;
            type->cost = 1000;
            type->livingSpace = 10;
            corporation.availableBuildingTypes.push_back(type);
        }
        m_base = std::make_unique<Base>(str("Bench"));
        for (int32_t row = 0; row < Base::kGridSize; ++row)
            for (int32_t column = 0; column < Base::kGridSize; ++column)
            {
                const BuildingTech& type =
                    *corporation.availableBuildingTypes[(row * Base::kGridSize + column) %
                                                        corporation.availableBuildingTypes.size()];
                Building* building = m_base->PlaceBuilding(type, column, row, 0, true);
                building->minutesLeft = 0.0f;
                if (building->image)
                    building->image->LoadNow();
                m_base->AddCapacities(*building);
            }
        corporation.bases.push_back(m_base.get());
        m_bar = OpenManagementScreen("base", "Bench");
        // The pictures load on the loader's thread: the frames measured show them all.
        for (int32_t frame = 0; m_bar && frame < kSettleFrames; ++frame)
        {
            manager->Draw();
            manager->DispatchEvent(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMilliseconds));
        }
    }
    ~ManagementScreenEngine()
    {
        CloseManagementScreen();
        Corporation& corporation = GetGameShell().game.corporation;
        corporation.bases.clear();
        corporation.availableBuildingTypes.clear();
    }
    ManagementScreenEngine(const ManagementScreenEngine&) = delete;
    ManagementScreenEngine& operator=(const ManagementScreenEngine&) = delete;

    ManagementBar* Bar() const { return m_bar; }

private:
    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    std::unique_ptr<Base> m_base;
    ManagementBar* m_bar = nullptr;
};

// Closing the tab (untimed) and opening it again: the view's script, its grid and list, the buildings.
void BM_OpenBaseTab(benchmark::State& state)
{
    ManagementScreenEngine engine;
    ManagementBar* bar = engine.Bar();
    if (!bar || !bar->FindInScreenHost("baseview"))
    {
        state.SkipWithError("the management screen did not open on its base tab");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        bar->CloseCurrentScreen();
        GetWindowManager()->DestroyPending();
        state.ResumeTiming();
        bar->OnBaseSelected();
    }
}

void BM_ManagementScreenFrame(benchmark::State& state)
{
    ManagementScreenEngine engine;
    if (!engine.Bar())
    {
        state.SkipWithError("the management screen did not open");
        return;
    }
    TWindowManager* manager = GetWindowManager();
    for (auto _ : state)
        manager->Draw();
}

// The research tab over 100 open projects spread over the nine categories, a fifth of them running:
// closing it (untimed) and opening it again, i.e. its script, both project lists, the running rows with
// their button scripts and the nine tech groups with a button script per project.
void BM_OpenResearchTab(benchmark::State& state)
{
    constexpr int32_t kProjects = 100;
    constexpr int32_t kRunningEvery = 5;
    ManagementScreenEngine engine;
    ManagementBar* bar = engine.Bar();
    if (!bar)
    {
        state.SkipWithError("the management screen did not open");
        return;
    }
    Corporation& corporation = GetGameShell().game.corporation;
    std::vector<std::unique_ptr<Research>> projects;
    for (int32_t index = 0; index < kProjects; ++index)
    {
        projects.push_back(std::make_unique<Research>(str::Format("Bench.Project%d", index), 10,
                                                      GetResearchCategoryName(index % kResearchCategoryCount),
                                                      str(), str(), str(), str()));
        projects.back()->active = index % kRunningEvery == 0;
        corporation.availableResearches.push_back(projects.back().get());
    }
    bar->OnResearchSelected();
    if (!bar->FindInScreenHost("researchview"))
        state.SkipWithError("the research tab did not open");
    for (auto _ : state)
    {
        state.PauseTiming();
        bar->CloseCurrentScreen();
        GetWindowManager()->DestroyPending();
        state.ResumeTiming();
        bar->OnResearchSelected();
    }
    bar->CloseCurrentScreen();
    GetWindowManager()->DestroyPending();
    corporation.availableResearches.clear();
}


// The stores tab over 150 stocked items with a second base as the destination: closing it (untimed) and
// opening it again, i.e. its script, the destination combo and both lists, each row with its cells and its
// step-button scripts.
void BM_OpenStoresTab(benchmark::State& state)
{
    constexpr int32_t kItems = 150;
    constexpr int32_t kStock = 10;
    constexpr int32_t kStorage = 100000;
    ManagementScreenEngine engine;
    ManagementBar* bar = engine.Bar();
    if (!bar || !bar->base)
    {
        state.SkipWithError("the management screen did not open");
        return;
    }
    Game& game = GetGameShell().game;
    const std::vector<Item*> savedItems = game.items;
    std::vector<std::unique_ptr<Item>> items;
    game.items.clear();
    Base destination(str("Bench.Destination"));
    destination.storageSpace = kStorage;
    game.corporation.bases.push_back(&destination);
    bar->base->storageSpace = kStorage;
    for (int32_t index = 0; index < kItems; ++index)
    {
        items.push_back(std::make_unique<Item>(str::Format("Bench.Item%d", index), 100 + index, 0, Item::kNormal,
                                               str(), str(), 1));
        game.items.push_back(items.back().get());
        bar->base->AddItems(items.back().get(), kStock);
    }
    bar->OnStoreSelected();
    if (!bar->FindInScreenHost("storeview"))
        state.SkipWithError("the stores tab did not open");
    for (auto _ : state)
    {
        state.PauseTiming();
        bar->CloseCurrentScreen();
        GetWindowManager()->DestroyPending();
        state.ResumeTiming();
        bar->OnStoreSelected();
    }
    bar->CloseCurrentScreen();
    GetWindowManager()->DestroyPending();
    std::erase(game.corporation.bases, &destination);
    game.items = savedItems;
}

} // namespace

BENCHMARK(BM_OpenBaseTab)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManagementScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenResearchTab)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenStoresTab)->Unit(benchmark::kMicrosecond);
