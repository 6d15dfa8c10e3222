#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SoundDataSources.h"
#include "game/campaign/CampaignShellLinks.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/ModList.h"
#include "game/campaign/SoundDefinition.h"
#include "game/model/AircraftType.h"
#include "game/model/City.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace KW50;
using namespace Skarvelans;

namespace
{

// A copy of the bundled assets folder, made the current folder, with no mods.
class BundledWorld
{
public:
    BundledWorld()
    {
        const std::filesystem::path bundled =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
        std::filesystem::copy(bundled, std::filesystem::path(m_root.Path()) / "assets",
                              std::filesystem::copy_options::recursive);
        m_current = std::make_unique<ScopedCurrentFolder>(m_root.Path());
        LogInit(nullptr);
        ClearFileTable();
        InitFileTable();
        GetActiveMods().clear();
        RegisterOggBuilder();
    }
    ~BundledWorld() { ClearFileTable(); }

private:
    TempFolder m_root;
    std::unique_ptr<ScopedCurrentFolder> m_current;
};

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
        definitions = game.aircraftTypes.size() + game.researches.size() + game.items.size() +
                      game.weapons.size() + game.equipment.size() + game.cities.size() + game.sounds.size();
        benchmark::DoNotOptimize(definitions);
        game.ClearTables();
    }
    state.counters["definitions"] = static_cast<double>(definitions);
}

} // namespace

BENCHMARK(BM_LoadTablesOfTheBundledData)->Unit(benchmark::kMillisecond);
