// The tile-blocking tests that every line and area walk runs per tile, one call at a time over the farm
// battle's 80 x 80 map of 4 levels (floors everywhere, a wall on every third tile and props between them).
// Reads the repository's assets, so it runs from the repository's top folder (tools/bench does).

#include "bench/FarmBattle.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using farm_battle::FarmBattle;
using farm_battle::kLevels;
using farm_battle::kMapSide;
using namespace Skarvelans;

namespace
{

// The farm map lent to a combat window for as long as the benchmark runs.
struct BlockingBattle
{
    BlockingBattle() { window.battleMap.reset(farm.map.get()); }
    ~BlockingBattle() { [[maybe_unused]] CBattleMap* borrowed = window.battleMap.release(); }
    BlockingBattle(const BlockingBattle&) = delete;
    BlockingBattle& operator=(const BlockingBattle&) = delete;

    FarmBattle farm;
    RecordingGroundCombatWindow window;
};

// The next tile of the map, level by level, row by row.
struct TileCursor
{
    void Advance()
    {
        if (++x < kMapSide)
            return;
        x = 0;
        if (++y < kMapSide)
            return;
        y = 0;
        level = (level + 1) % kLevels;
    }
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
};

void BM_TestTileBlocking(benchmark::State& state)
{
    BlockingBattle battle;
    if (!battle.farm.IsComplete())
    {
        state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
        return;
    }
    std::array<tSubTileBlock, tSubTileBlock::kPerTile> block;
    TileCursor tile;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            battle.window.CCombatWindow::TestTileBlocking(tile.x, tile.y, tile.level, block.data(), false));
        tile.Advance();
    }
}

// The path form, which also lists the objects met and which sub-tiles each one covers.
void BM_TestTileBlockingPath(benchmark::State& state)
{
    BlockingBattle battle;
    if (!battle.farm.IsComplete())
    {
        state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
        return;
    }
    std::array<tSubTileBlock, tSubTileBlock::kPerTile> block;
    std::vector<tBlockingObject> objects;
    TileCursor tile;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(battle.window.CCombatWindow::TestTileBlockingPath(tile.x, tile.y, tile.level,
                                                                                   block.data(), objects));
        tile.Advance();
    }
}

} // namespace

BENCHMARK(BM_TestTileBlocking)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TestTileBlockingPath)->Unit(benchmark::kNanosecond);
