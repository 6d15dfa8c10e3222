// A save and a load of a whole campaign on the bundled data, as an autosave stalls the game: a base with
// 200 soldiers, 20 craft and 10 vehicles, and the hire pool.
#include "bench/BundledCampaignStart.h"
#include "bench/BundledWorld.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFolder.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace Skarvelans;

namespace
{

// Times a whole campaign's save to disk and its load back. BenchCampaign starts a bundled campaign
// in a scratch data folder and tops its base up to the sizes below, before any timing. The save
// benchmark rewrites one file in each iteration; the load benchmark writes it once and then loads
// it repeatedly into the same Game.
constexpr size_t kSoldiers = 200;
constexpr size_t kCraft = 20;
constexpr size_t kVehicles = 10;
constexpr char kCraftType[] = "airplane.human.carrack";
constexpr char kSaveName[] = "bench.sav";

class BenchCampaign
{
public:
    BenchCampaign()
    {
        // The save folder lies in the user's data folder: a scratch one here.
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        Base* base = StartBundledCampaign(config, game, KW50::TPoint(100, 100));
        if (!base)
            return;
        // Fills up to the target rather than adding 200, so soldiers the base already has are
        // counted.
        while (base->soldiers.size() < kSoldiers)
            base->CreateRandomSoldier();
        while (base->airplanes.size() < kCraft)
        {
            Airplane* craft = game.CreateAirplane(kCraftType, base, 0.0f, 1.0f);
            // Without a craft the loop could never reach its target. The campaign still counts as
            // ready, only with fewer craft.
            if (!craft)
                break;
            base->airplanes.push_back(craft);
        }
        // The check for an empty type list guards front(); with no types, the base gets no
        // vehicles.
        while (!game.vehicleTypes.empty() && base->vehicles.size() < kVehicles)
            base->vehicles.push_back(game.CreateVehicle(game.vehicleTypes.front().GetName(), base, 0, 0));
        ready = true;
    }
    // The bases are held by plain pointers, so they are deleted by hand and the list emptied
    // before the tables go. The current game is unset because the Game member is destroyed next.
    ~BenchCampaign()
    {
        game.justLoaded = false;
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.ClearTables();
        SetCurrentGame(nullptr);
    }

    // Declared first, so the folder is there before the game is built and outlasts it.
    TempFolder m_home;
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    bool ready = false;
};

void BM_SaveCampaign(benchmark::State& state)
{
    BundledWorld world;
    BenchCampaign campaign;
    if (!campaign.ready)
    {
        state.SkipWithError("the campaign could not be set up");
        return;
    }
    for (auto _ : state)
    {
        if (!campaign.game.Save(kSaveName, "Bench"))
        {
            state.SkipWithError("the save failed");
            break;
        }
    }
    // The name is joined on directly, so the folder's path must end in a separator.
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(std::string(GetSaveFolder().CStr()) + kSaveName));
}
BENCHMARK(BM_SaveCampaign)->Unit(benchmark::kMillisecond);

void BM_LoadCampaign(benchmark::State& state)
{
    BundledWorld world;
    BenchCampaign campaign;
    // Save is tried only on a campaign that was set up.
    if (!campaign.ready || !campaign.game.Save(kSaveName, "Bench"))
    {
        state.SkipWithError("the campaign could not be set up and saved");
        return;
    }
    for (auto _ : state)
    {
        if (!campaign.game.Load(kSaveName))
        {
            state.SkipWithError("the load failed");
            break;
        }
    }
    // Looked up after the loop, so the counters describe the base as loaded; without a base they
    // read zero.
    const Base* base =
        campaign.game.corporation.bases.empty() ? nullptr : campaign.game.corporation.bases.front();
    state.counters["soldiers"] = base ? static_cast<double>(base->soldiers.size()) : 0.0;
    state.counters["craft"] = base ? static_cast<double>(base->airplanes.size()) : 0.0;
    state.counters["vehicles"] = base ? static_cast<double>(base->vehicles.size()) : 0.0;
}
BENCHMARK(BM_LoadCampaign)->Unit(benchmark::kMillisecond);

} // namespace
