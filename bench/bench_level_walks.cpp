// Sight and light over an 80 x 80 map of 4 levels (240 x 240 sub-tiles a level) with walls, windows and
// floors from a seeded generator: one unit's field of view over every level at a reach of 20 tiles with a
// 90 and a 360 degree cone, the sight walk that fills the unit's fields from it, and thirty lamps of radius
// 10 spread over the map.

#include "bench/WalkBattle.h"
#include "engine/foundation/TPoint.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr int32_t kReach = 20;
constexpr int32_t kLampRadius = 10;
using WalkBench::Battle;
using WalkBench::kLampCount;
using WalkBench::kLevels;
using WalkBench::kMapSide;
using WalkBench::kSub;
using WalkBench::WalkBattle;

// One unit in the middle of the ground level: a stamp, then its field of view on every level.
void BM_UnitFieldOfView(benchmark::State& state)
{
    CVisionGrid& grid = *Battle().window.visionGrid;
    const auto cone = static_cast<int32_t>(state.range(0));
    const int32_t middle = kSub * kMapSide / 2 + 1;
    for (auto _ : state)
    {
        grid.AdvanceStamp();
        for (uint32_t level = 0; level < kLevels; ++level)
            benchmark::DoNotOptimize(grid.ComputeFieldOfView(middle, middle, 0, cone, 0, -1,
                                                             LevelWalk::SightRange(kReach), 0.0,
                                                             2.0 * std::numbers::pi, level));
    }
}

// The same unit's sight walk: the field of view and the fields of seen sub-tiles and tiles of every level.
void BM_ComputeSightLevels(benchmark::State& state)
{
    WalkBattle& battle = Battle();
    tViewLimits limits;
    limits.cone = static_cast<int32_t>(state.range(0));
    tLevelFields fields;
    SizeLevelFields(fields, kLevels, kReach);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ComputeSightLevels(*battle.map, 0, {kMapSide / 2, kMapSide / 2}, kReach, limits, fields));
}

// Thirty all-round lamps of radius 10 at seeded tiles of the ground level, each into its own fields.
void BM_SpreadThirtyLamps(benchmark::State& state)
{
    WalkBattle& battle = Battle();
    std::vector<tLevelFields> fields(kLampCount);
    for (tLevelFields& lamp : fields)
        SizeLevelFields(lamp, kLevels, kLampRadius);
    for (auto _ : state)
        for (size_t i = 0; i < battle.lamps.size(); ++i)
            benchmark::DoNotOptimize(
                battle.map->SpreadLight(battle.lamps[i], 0, kLampRadius, 0.0f, 360.0f, fields[i]));
}

} // namespace

BENCHMARK(BM_UnitFieldOfView)->Arg(90)->Arg(360)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputeSightLevels)->Arg(90)->Arg(360)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpreadThirtyLamps)->Unit(benchmark::kMillisecond);
