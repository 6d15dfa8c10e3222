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
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/ai/CAIControl.h"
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
constexpr int32_t kFarmTileset = 1;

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
        MakeCampaign();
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
    tTimes StartNew() { return Run([this] { m_combat.Start(&m_mission, false); }); }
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

    void MakeCampaign()
    {
        auto* home = new Base("Home");
        m_game.corporation.bases.push_back(home);
        AircraftType carrack;
        carrack.name = "airplane.human.carrack";
        carrack.hitPoints = 100;
        carrack.soldiers = kSoldiers;
        carrack.grid[Airplane::kBayLayoutCount] = 8;
        carrack.grid[Airplane::kBayLayoutCount + 1] = 6;
        m_game.aircraftTypes.push_back(carrack);
        Airplane* craft = m_game.CreateAirplane("airplane.human.carrack", home, 0.0f, 1.0f);
        home->airplanes.push_back(craft);
        auto rifle = std::make_shared<Weapon>();
        rifle->name = "weapon.rifle";
        rifle->kind = Equipable::kWeapon;
        m_game.weapons.push_back(rifle);
        for (int32_t index = 0; index < kSoldiers; ++index)
        {
            auto* soldier = new Soldier();
            soldier->name = ("Soldier" + std::to_string(index)).c_str();
            soldier->resilience = 40;
            soldier->recoveringHitPoints = 30;
            soldier->accuracy = soldier->strength = soldier->reflexes = soldier->bravery = 50;
            soldier->actionPoints = 55;
            soldier->carried.hand1 = rifle;
            home->soldiers.push_back(soldier);
            craft->bay.push_back(BoardingEntry{soldier, nullptr, index % 4, index / 4});
        }
        for (int32_t index = 0; index < kVehicles; ++index)
        {
            auto* vehicle = new Vehicle();
            vehicle->type.name = "vehicle.human.strider";
            vehicle->type.gcWidth = 2;
            vehicle->name = ("Strider-" + std::to_string(index)).c_str();
            vehicle->hitPoints = 90;
            vehicle->actionPoints = 50;
            vehicle->primaryWeapon = "vweapon.tracker.cannon";
            home->vehicles.push_back(vehicle);
            craft->bay.push_back(BoardingEntry{nullptr, vehicle, 4 + (index % 2) * 2, (index / 2) * 2, 2, 2});
        }
        m_scoutType.name = "airplane.alien.lightscout";
        m_scout = std::make_unique<Airplane>(m_scoutType, nullptr, 0.0f, 1.0f);
        m_scout->fuel = 1.0f;
        m_mission.tilesetIndex = kFarmTileset;
        m_mission.isNight = true;
        m_mission.craft = craft;
        m_mission.target = m_scout.get();
        for (int32_t index = 0; index < kAliens; ++index)
            m_mission.targetCrew.push_back({"velari", index % 4 == 0 ? "velari_scout_Passive" : "velari_warrior_Guard"});
    }

    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    TWindowManager* m_manager = nullptr;
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    ScopedCurrentGame m_current{m_game};
    GroundMissionInfo m_mission;
    CGroundCombat m_combat;
    AircraftType m_scoutType;
    std::unique_ptr<Airplane> m_scout;
};

void BM_NewBattleLoad(benchmark::State& state)
{
    BattleLoadBench bench;
    double firstFrame = 0.0;
    for (auto _ : state)
    {
        const BattleLoadBench::tTimes times = bench.StartNew();
        if (!bench.Loaded())
        {
            state.SkipWithError("the battle did not load");
            bench.End();
            break;
        }
        state.SetIterationTime(times.loaded);
        firstFrame += times.firstFrame;
        bench.End();
    }
    state.counters["first_frame_ms"] =
        benchmark::Counter(firstFrame * 1000.0 / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_NewBattleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RestoredBattleLoad(benchmark::State& state)
{
    BattleLoadBench bench;
    bench.StartNew();
    if (!bench.Loaded())
    {
        state.SkipWithError("the battle did not load");
        bench.End();
        return;
    }
    const std::vector<uint8_t> bytes = bench.SaveBattle();
    bench.End();
    double firstFrame = 0.0;
    for (auto _ : state)
    {
        const BattleLoadBench::tTimes times = bench.StartSaved(bytes);
        if (!bench.Loaded())
        {
            state.SkipWithError("the saved battle did not load");
            bench.End();
            break;
        }
        state.SetIterationTime(times.loaded);
        firstFrame += times.firstFrame;
        bench.End();
    }
    state.counters["first_frame_ms"] =
        benchmark::Counter(firstFrame * 1000.0 / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_RestoredBattleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
