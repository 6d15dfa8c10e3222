// The load of a battle at night on an 80 x 80 farm map of four levels with ten lamps, with a squad of 16
// soldiers and 3 vehicles against a crew of 20 aliens: from CGroundCombat::Start until the combat window is
// loaded, from StartFromSave for the same battle saved, and the wall time to the first battle frame through
// the shell's frame callback (which draws the loading screen while the battle loads). The farm's level maps
// and barns are replaced in memory by the map of the frame benchmark's size: ten barns of four levels, each
// with a lamp, fields between them and the craft in the middle. Reads the repository's assets, so it runs
// from the repository's top folder (tools/bench does). With SKARVELANS_TRACE set, the loader's
// "{GCLoading}" steps go to standard error.

#include "bench/FarmSiteBattle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace KW50;
using namespace Skarvelans;

namespace
{

constexpr int32_t kSoldiers = 16;
constexpr int32_t kVehicles = 3;
constexpr int32_t kAliens = 20;

using farm_site_battle::FarmSiteBattle;

// Times the loads that start runs, one an iteration: the time to loaded as the iteration's, and the mean
// time to the first battle frame as a counter.
template <class Start>
void MeasureLoads(benchmark::State& state, FarmSiteBattle& bench, const Start& start)
{
    double firstFrame = 0.0;
    for (auto _ : state)
    {
        const FarmSiteBattle::tTimes times = start();
        const char* wrong = bench.Loaded() ? FarmSiteBattle::WrongBattle() : "the battle did not load";
        bench.End();
        if (wrong)
        {
            state.SkipWithError(wrong);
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
    FarmSiteBattle bench(kSoldiers, kVehicles, kAliens);
    MeasureLoads(state, bench, [&bench] { return bench.StartNew(); });
}
BENCHMARK(BM_NewBattleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RestoredBattleLoad(benchmark::State& state)
{
    FarmSiteBattle bench(kSoldiers, kVehicles, kAliens);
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
