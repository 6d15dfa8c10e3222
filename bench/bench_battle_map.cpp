// A battle map of 80 x 80 tiles on 4 levels filled from the farm tile set, drawn on the null back end
// through a 1024 x 768 view over its middle: the first frame, with every layer's order rebuilt, and a
// steady frame, where the orders stand and only culling and drawing run. Reads the repository's assets,
// so it runs from the repository's top folder (tools/bench does).

#include "bench/FarmBattle.h"

#include <benchmark/benchmark.h>

using farm_battle::FarmBattle;

namespace
{

// Every layer of every level has its order rebuilt before it is drawn.
void BM_BattleMapFirstFrame(benchmark::State& state)
{
    FarmBattle battle;
    if (!battle.IsComplete())
    {
        state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
        return;
    }
    for (auto _ : state)
    {
        battle.MarkEveryLayerDirty();
        battle.DrawFrame();
    }
}

// The orders stand: each sprite is culled against the view, and those inside are drawn.
void BM_BattleMapSteadyFrame(benchmark::State& state)
{
    FarmBattle battle;
    if (!battle.IsComplete())
    {
        state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
        return;
    }
    battle.DrawFrame();
    for (auto _ : state)
        battle.DrawFrame();
}

} // namespace

BENCHMARK(BM_BattleMapFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleMapSteadyFrame)->Unit(benchmark::kMillisecond);
