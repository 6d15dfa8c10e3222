// The combat window's tile update over the farm battle of the battle-map benchmarks (80 x 80 tiles on 4
// levels of floors, walls and props): every cell's movement and sight data rebuilt, as when a battle's map
// has been assembled. Reads the repository's assets, so it runs from the repository's top folder
// (tools/bench does).

#include "bench/FarmBattle.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Skarvelans;

void BM_UpdateAllTiles(benchmark::State& state)
{
    farm_battle::FarmBattle battle;
    if (!battle.IsComplete())
    {
        state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
        return;
    }
    RecordingGroundCombatWindow window;
    window.battleMap = std::move(battle.map);
    window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
    window.visionGrid = std::make_unique<CVisionGrid>(farm_battle::kMapSide * CVisionGrid::kSubTilesPerTile,
                                                      farm_battle::kMapSide * CVisionGrid::kSubTilesPerTile);
    for (int32_t level = 0; level < farm_battle::kLevels; ++level)
    {
        window.movementGrid->AddLevel(farm_battle::kMapSide, farm_battle::kMapSide);
        window.visionGrid->AddLevel();
    }
    for (auto _ : state)
        window.UpdateAllTiles();
    state.SetItemsProcessed(state.iterations() * farm_battle::kMapSide * farm_battle::kMapSide *
                            farm_battle::kLevels);
}

} // namespace

BENCHMARK(BM_UpdateAllTiles)->Unit(benchmark::kMillisecond);
