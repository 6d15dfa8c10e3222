// The vision refresh of a night battle frame on the 80 x 80 map of 4 levels of the sight benchmarks, with
// 16 soldiers, 12 aliens and 6 civilians on the ground level and 10 lights: the frame's refresh of the
// changed tiles, the changed light and the four sides' lists after a flare lands and after a door opens,
// and the player's recomputation after a lamp goes out.

#include "bench/WalkBattle.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr int32_t kSoldierCount = 16;
constexpr int32_t kAlienCount = 12;
constexpr int32_t kCivilianCount = 6;
constexpr int32_t kLightCount = 10;
constexpr int32_t kSightRange = 12;
constexpr float kLightRadius = 5.0f;
constexpr float kFlareRadius = 4.0f;
constexpr float kConeDegrees = 90.0f;
constexpr float kNightMultiplier = 0.5f;
constexpr uint32_t kPlacementSeed = 91;
constexpr int32_t kAlienRole = 3;
constexpr int32_t kCivilianRole = 5;
constexpr int32_t kDoorSide = 2;

// The benchmark's window with the window's own refresh lists and lights.
class RefreshWindow : public WalkBench::WalkBenchWindow
{
public:
    void AddVisionDirtyRect(const KW50::TRect& rect, int32_t kind, bool player) override
    {
        CCombatWindow::AddVisionDirtyRect(rect, kind, player);
    }
    void RefreshSideLights(const KW50::TRect& rect, int32_t side) override
    {
        CCombatWindow::RefreshSideLights(rect, side);
    }
};

// The AI side with a role per unit.
class RoleAIControl : public RecordingAIControl
{
public:
    int32_t GetAIRole(const ICombatObject& unit) const override
    {
        auto found = roles.find(&unit);
        return found == roles.end() ? kAlienRole : found->second;
    }
    std::map<const ICombatObject*, int32_t> roles;
};

class LightKey : public IGameObject
{
};

class NightBattle
{
public:
    NightBattle()
    {
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->losAngle = kConeDegrees;
        config->losNightMultiplier = kNightMultiplier;
        RefreshWindow& window = battle.window;
        battle.map->night = 1;
        std::mt19937 random(kPlacementSeed);
        std::uniform_int_distribution<int32_t> tile(0, WalkBench::kMapSide - 1);
        std::uniform_int_distribution<int32_t> facing(0, ICombatObject::kFacingCount - 1);
        for (int32_t i = 0; i < kSoldierCount + kAlienCount + kCivilianCount; ++i)
        {
            const bool soldier = i < kSoldierCount;
            auto unit = std::make_unique<TestCharacter>(soldier ? ICombatObject::kSidePlayer : ICombatObject::kSideAI,
                                                        tile(random), tile(random));
            unit->combatWindow = &window;
            unit->sightRange = kSightRange;
            unit->facing = facing(random);
            window.units.push_back(unit.get());
            if (soldier)
                player.units.push_back(unit.get());
            else
            {
                ai.units.push_back(unit.get());
                ai.roles[unit.get()] = i < kSoldierCount + kAlienCount ? kAlienRole : kCivilianRole;
            }
            units.push_back(std::move(unit));
        }
        for (int32_t i = 0; i < kLightCount; ++i)
        {
            lights.push_back(std::make_unique<LightKey>());
            window.SetObjectLight(0, battle.lamps[static_cast<size_t>(i)], kLightRadius, lights.back().get());
        }
        for (const auto& unit : units)
            unit->UpdateVision(unit->level, unit->tile);
        Settle();
    }
    // Runs the frame's refresh until nothing is left queued.
    void Settle() { battle.window.RefreshChangedVisionStep(); }
    // A tile two steps ahead of the first soldier.
    KW50::TPoint AheadOfSoldier() const
    {
        const ICombatObject& soldier = *units.front();
        static constexpr int32_t kStepX[] = {-1, 0, 1, 1, 1, 0, -1, -1};
        static constexpr int32_t kStepY[] = {1, 1, 1, 0, -1, -1, -1, 0};
        const auto f = static_cast<size_t>(soldier.facing);
        return {std::clamp(soldier.tile.x + 2 * kStepX[f], 0, WalkBench::kMapSide - 1),
                std::clamp(soldier.tile.y + 2 * kStepY[f], 0, WalkBench::kMapSide - 1)};
    }

    WalkBench::WalkBattleOf<RefreshWindow> battle;
    std::unique_ptr<CConfig> config;
    RecordingPlayerControl player;
    RoleAIControl ai;
    std::vector<std::unique_ptr<TestCharacter>> units;
    std::vector<std::unique_ptr<LightKey>> lights;
};

NightBattle& Battle()
{
    static NightBattle night;
    return night;
}

// A flare lands near a soldier; the frame refreshes what changed.
void BM_RefreshAfterFlareLands(benchmark::State& state)
{
    NightBattle& night = Battle();
    RefreshWindow& window = night.battle.window;
    LightKey flare;
    const KW50::TPoint where = night.AheadOfSoldier();
    for (auto _ : state)
    {
        window.SetObjectLight(0, where, kFlareRadius, &flare);
        window.RefreshChangedVisionStep();
        state.PauseTiming();
        window.RemoveObjectLight(&flare);
        night.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshAfterFlareLands)->Unit(benchmark::kMicrosecond);

// A door opens in front of a soldier; the frame refreshes what changed.
void BM_RefreshAfterDoorOpens(benchmark::State& state)
{
    NightBattle& night = Battle();
    RefreshWindow& window = night.battle.window;
    const KW50::TPoint door = night.AheadOfSoldier();
    for (auto _ : state)
    {
        window.AddChangedTiles(0, door, 1, 1, kDoorSide);
        window.RefreshChangedVisionStep();
    }
}
BENCHMARK(BM_RefreshAfterDoorOpens)->Unit(benchmark::kMicrosecond);

// A lamp goes out; the player's units near it recompute their sight.
void BM_ProcessLightChangesAfterLampDestroyed(benchmark::State& state)
{
    NightBattle& night = Battle();
    RefreshWindow& window = night.battle.window;
    LightKey* lamp = night.lights.front().get();
    const KW50::TPoint where = night.battle.lamps.front();
    for (auto _ : state)
    {
        window.RemoveObjectLight(lamp);
        window.ProcessLightChanges();
        state.PauseTiming();
        window.SetObjectLight(0, where, kLightRadius, lamp);
        night.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcessLightChangesAfterLampDestroyed)->Unit(benchmark::kMicrosecond);

} // namespace
