// The load of a battle on the bundled farm at night, with a squad of 16 soldiers and 3 vehicles against a
// crew of 20 aliens: from CGroundCombat::Start until the combat window is loaded, from StartFromSave for
// the same battle saved, and the wall time to the first battle frame through the shell's frame callback
// (which draws the loading screen while the battle loads). Reads the repository's assets, so it runs from
// the repository's top folder (tools/bench does). With SKARVELANS_TRACE set, the loader's "{GCLoading}"
// steps go to standard error.

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/FarmSiteCampaign.h"
#include "tests/game/model/ModelTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kSoldiers = 16;
constexpr int32_t kVehicles = 3;
constexpr int32_t kAliens = 20;

using tBenchClock = std::chrono::steady_clock;

class BattleLoadBench
{
public:
    BattleLoadBench()
    {
        RestoreStartupFolder();
        ClearFileTable();
        InitFileTable();
        m_manager = GetWindowManager();
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), m_manager->GetScript()->GetLuaState());
        m_manager->GetScript()->DoLuaString(str("screenResolutionW = 1024; screenResolutionH = 768"));
        m_manager->GetScript()->DoLuaString(str("return dofile('scripts/mainloop.lua')"));
        GetGameShell().groundCombat = &m_combat;
    }
    ~BattleLoadBench()
    {
        GetGameShell().groundCombat = nullptr;
        for (Base* base : m_game.corporation.bases)
            delete base;
        m_game.corporation.bases.clear();
        m_game.ClearTables();
        GetTilesetAtlasCache().clear();
    }
    BattleLoadBench(const BattleLoadBench&) = delete;
    BattleLoadBench& operator=(const BattleLoadBench&) = delete;

    // Seconds until the window is loaded, and until the first frame after the loader's work was taken over.
    struct tTimes
    {
        double loaded = 0.0;
        double firstFrame = 0.0;
    };
    tTimes StartNew()
    {
        return Run([this] { m_combat.Start(&m_mission, false); });
    }
    tTimes StartSaved(const std::vector<uint8_t>& bytes)
    {
        return Run(
            [this, &bytes]
            {
                m_game.justLoaded = true;
                SaveFile in;
                in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
                m_combat.StartFromSave(&m_mission, &in);
            });
    }
    std::vector<uint8_t> SaveBattle()
    {
        SaveFile out;
        out.OpenMemoryForWriting();
        m_combat.Save(&out);
        m_combat.SaveLists(&out);
        return out.GetMemoryBytes();
    }
    void End()
    {
        m_combat.End();
        m_manager->DestroyPending();
        GetTilesetAtlasCache().clear();
    }
    bool Loaded() const
    {
        const CCombatWindow* window = CCombatWindow::GetInstance();
        return window && window->loaded;
    }

private:
    template <class Starter>
    tTimes Run(const Starter& start)
    {
        if (!CConfig::HasInstance())
        {
            new CConfig();
            new CGame();
        }
        tTimes times;
        const tBenchClock::time_point begin = tBenchClock::now();
        start();
        for (;;)
        {
            CCombatWindow* window = CCombatWindow::GetInstance();
            if (!window)
                break;
            if (times.loaded == 0.0 && window->loaded)
                times.loaded = std::chrono::duration<double>(tBenchClock::now() - begin).count();
            const bool takenOver = !window->loaderThread;
            m_manager->Update();
            OnEngineFrame();
            if (takenOver && window->loaded)
                break;
            if (window->loaderFinished.load() && !window->loaderSucceeded.load())
                break;
        }
        times.firstFrame = std::chrono::duration<double>(tBenchClock::now() - begin).count();
        return times;
    }

    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    TWindowManager* m_manager = nullptr;
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    ScopedCurrentGame m_current{m_game};
    FarmSiteCampaign m_campaign{m_game, kSoldiers, kVehicles, kAliens, true};
    GroundMissionInfo& m_mission = m_campaign.mission;
    CGroundCombat m_combat;
};

// Times the loads that start runs, one an iteration: the time to loaded as the iteration's, and the mean
// time to the first battle frame as a counter.
template <class Start>
void MeasureLoads(benchmark::State& state, BattleLoadBench& bench, const Start& start)
{
    double firstFrame = 0.0;
    for (auto _ : state)
    {
        const BattleLoadBench::tTimes times = start();
        const bool loaded = bench.Loaded();
        bench.End();
        if (!loaded)
        {
            state.SkipWithError("the battle did not load");
            break;
        }
        state.SetIterationTime(times.loaded);
        firstFrame += times.firstFrame;
    }
    state.counters["first_frame_ms"] = benchmark::Counter(
        firstFrame * 1000.0 / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}

void BM_NewBattleLoad(benchmark::State& state)
{
    BattleLoadBench bench;
    MeasureLoads(state, bench, [&bench] { return bench.StartNew(); });
}
BENCHMARK(BM_NewBattleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RestoredBattleLoad(benchmark::State& state)
{
    BattleLoadBench bench;
    bench.StartNew();
    const bool loaded = bench.Loaded();
    const std::vector<uint8_t> bytes = loaded ? bench.SaveBattle() : std::vector<uint8_t>();
    bench.End();
    if (!loaded)
    {
        state.SkipWithError("the battle to save did not load");
        return;
    }
    MeasureLoads(state, bench, [&bench, &bytes] { return bench.StartSaved(bytes); });
}
BENCHMARK(BM_RestoredBattleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
