// The personnel tab of the management screen on the null device with the bundled scripts, open on a base
// of 60 soldiers: rebuilding the roster (60 rows, each with its cells, status combo and check box, sorted
// by the list's column) and sorting it by another column twice (descending, then ascending).

#include "bench/ManagementScreenBench.h"
#include "bench/NullDeviceEngine.h"
#include "engine/ui/TWindowManager.h"
#include "game/basescreens/PersonnelView.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 800;
constexpr int32_t kRosterSize = 60;
// The folder the benchmark started in (the repository's top under tools/bench).
const std::filesystem::path kStartFolder = std::filesystem::current_path();

// The engine with the bundled scripts and the management screen open on the personnel tab of a base of
// kRosterSize soldiers of varied stats.
class PersonnelScreenEngine
{
public:
    PersonnelScreenEngine()
    {
        StartGameScripts(kStartFolder, {"scripts", "uitextures", "ui_screens", "fonts"}, kScreenWidth, kScreenHeight);
        m_base = std::make_unique<Base>(str("Bench"));
        m_base->livingSpace = kRosterSize;
        for (int32_t index = 0; index < kRosterSize; ++index)
        {
            auto* soldier = new Soldier;
            soldier->name = str::Format("Soldier %02d", (index * 37) % kRosterSize);
            soldier->actionPoints = 50 + (index * 7) % 20;
            soldier->resilience = 40 + index % 15;
            soldier->recoveringHitPoints = soldier->resilience - index % 25;
            soldier->strength = 30 + (index * 11) % 30;
            soldier->rankPoints = (index * 13) % 40;
            m_base->soldiers.push_back(soldier);
        }
        GetGameShell().game.corporation.bases.push_back(m_base.get());
        ManagementBar* bar = OpenManagementScreen("personnel", "Bench");
        m_view = bar ? CastToPersonnelView(bar->FindChild(PersonnelView::kWindowName, TWindow::kUnlimitedDepth))
                     : nullptr;
    }
    ~PersonnelScreenEngine()
    {
        CloseManagementScreen();
        GetGameShell().game.corporation.bases.clear();
    }
    PersonnelScreenEngine(const PersonnelScreenEngine&) = delete;
    PersonnelScreenEngine& operator=(const PersonnelScreenEngine&) = delete;

    PersonnelView* View() const { return m_view; }

private:
    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    std::unique_ptr<Base> m_base;
    PersonnelView* m_view = nullptr;
};

// One rebuild of the roster, the old rows' deferred destruction included.
void BM_RebuildRoster(benchmark::State& state)
{
    PersonnelScreenEngine engine;
    PersonnelView* view = engine.View();
    if (!view)
    {
        state.SkipWithError("the management screen did not open on its personnel tab");
        return;
    }
    for (auto _ : state)
    {
        view->RefreshRoster();
        GetWindowManager()->DestroyPending();
    }
}

// A new sort column (descending) and the same column again (ascending) over the 60 rows.
void BM_SortRoster(benchmark::State& state)
{
    PersonnelScreenEngine engine;
    PersonnelView* view = engine.View();
    if (!view)
    {
        state.SkipWithError("the management screen did not open on its personnel tab");
        return;
    }
    int32_t column = 2;
    for (auto _ : state)
    {
        view->SortSoldiers(0, column);
        view->SortSoldiers(0, column);
        column = column == 2 ? 4 : 2;
    }
}

} // namespace

BENCHMARK(BM_RebuildRoster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortRoster)->Unit(benchmark::kMicrosecond);
