/*
 * Measures a full cycle of building a Game, loading its tables and clearing them. The Game's
 * construction and destruction fall inside the timed loop too, so each iteration starts from a new
 * object.
 */
#include "bench/BundledWorld.h"
#include "game/campaign/CampaignShellLinks.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SoundDefinition.h"
#include "game/model/AircraftType.h"
#include "game/model/City.h"

#include <benchmark/benchmark.h>

using namespace KW50;
using namespace Skarvelans;

namespace
{

// Start-up time is the player's wait: the whole rules read of a start, and the clearing at its end.
void BM_LoadTablesOfTheBundledData(benchmark::State& state)
{
    BundledWorld world;
    GameConfig config;
    size_t definitions = 0;
    for (auto _ : state)
    {
        Game game(config, CampaignShellLinks());
        game.LoadTables();
        // The sizes are summed before ClearTables runs, into a variable declared outside the loop,
        // so the counter reports the last round.
        definitions = game.aircraftTypes.size() + game.researches.size() + game.items.size() +
                      game.weapons.size() + game.equipment.size() + game.cities.size() + game.sounds.size();
        benchmark::DoNotOptimize(definitions);
        game.ClearTables();
    }
    state.counters["definitions"] = static_cast<double>(definitions);
}

} // namespace

BENCHMARK(BM_LoadTablesOfTheBundledData)->Unit(benchmark::kMillisecond);
