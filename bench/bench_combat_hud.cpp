// The battle's heads-up display on the null device with the bundled battle screen, over a squad of 16
// soldiers and 3 vehicles on a map of four levels: one update of the display (the unit strip with its
// bars and role pictures, the level buttons), which runs every 16 ms while a battle is on screen.

#include "bench/ManagementScreenBench.h"
#include "bench/NullDeviceEngine.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kSoldiers = 16;
constexpr int32_t kVehicles = 3;
constexpr int32_t kLevels = 4;
const std::filesystem::path kStartFolder = std::filesystem::current_path();

TWindow* CreateHudBenchBattlefield()
{
    return new RecordingGroundCombatWindow;
}

// A soldier of the squad: in action unless told otherwise.
class HudBenchSoldier : public TestCharacter
{
public:
    explicit HudBenchSoldier(int32_t index) : TestCharacter(ICombatObject::kSidePlayer, index, 1)
    {
        ap = maxAP = 60 - index;
        hitPoints = maxHitPoints = 40 + index;
        morale = 70 + index;
        // Every fourth soldier is down: his button sinks.
        outOfAction = index % 4 == 3;
    }
};

class HudBenchVehicle : public TestVehicle
{
public:
    explicit HudBenchVehicle(int32_t index) : TestVehicle(ICombatObject::kSidePlayer, index, 3)
    {
        ap = maxAP = 80;
        hitPoints = maxHitPoints = 120 - index * 10;
    }
};

// The engine with the bundled battle screen built, a map of kLevels levels and the squad on the player's
// side.
class HudBenchBattle
{
public:
    HudBenchBattle()
    {
        StartGameScripts(kStartFolder, {"scripts", "uitextures", "fonts", "gui"}, kScreenWidth, kScreenHeight);
        TWindowManager* manager = GetWindowManager();
        RegisterGroundCombatWindowTypes(*manager);
        manager->AddWindowType(str("GameWindow"), &CreateHudBenchBattlefield);
        manager->GetScript()->DoLuaString("gc_tileset = 'farm'; gc_time = 'day'");
        auto* layer = new TModalWindow;
        layer->SetName(str("combatWindow"));
        manager->PushModal(layer);
        manager->RunScriptFile(layer, str("scripts/combatguiexport.lua"));
        CCombatWindow* window = CCombatWindow::GetInstance();
        if (!window)
            return;
        window->battleMap = std::make_unique<CBattleMap>(8, 8, window);
        for (int32_t level = 0; level < kLevels; ++level)
            window->battleMap->AddLevel();
        for (int32_t index = 0; index < kSoldiers; ++index)
        {
            m_soldiers.push_back(std::make_unique<HudBenchSoldier>(index));
            m_side.characters.push_back(m_soldiers.back().get());
            m_side.units.push_back(m_soldiers.back().get());
        }
        for (int32_t index = 0; index < kVehicles; ++index)
        {
            m_vehicles.push_back(std::make_unique<HudBenchVehicle>(index));
            m_side.vehicles.push_back(m_vehicles.back().get());
            m_side.units.push_back(m_vehicles.back().get());
        }
    }
    ~HudBenchBattle()
    {
        m_side.units.clear();
        m_side.characters.clear();
        m_side.vehicles.clear();
        if (CCombatWindow* window = CCombatWindow::GetInstance())
            window->battleMap.reset();
        TWindowManager* manager = GetWindowManager();
        manager->DoPopModal(str("combatWindow"));
        manager->DestroyPending();
    }
    HudBenchBattle(const HudBenchBattle&) = delete;
    HudBenchBattle& operator=(const HudBenchBattle&) = delete;

private:
    NullDeviceEngine m_engine{kScreenWidth, kScreenHeight};
    RecordingPlayerControl m_side;
    std::vector<std::unique_ptr<HudBenchSoldier>> m_soldiers;
    std::vector<std::unique_ptr<HudBenchVehicle>> m_vehicles;
};

void BM_CombatHudUpdate(benchmark::State& state)
{
    HudBenchBattle battle;
    CGameGUI* hud = CGameGUI::GetInstance();
    if (!hud || !CCombatWindow::HasInstance())
    {
        state.SkipWithError("the battle screen did not build its display");
        return;
    }
    for (auto _ : state)
        hud->Update();
}

} // namespace

BENCHMARK(BM_CombatHudUpdate)->Unit(benchmark::kMicrosecond);
