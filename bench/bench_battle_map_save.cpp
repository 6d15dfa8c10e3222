// The map piece of a saved battle for the farm battle of 80 x 80 tiles on 4 levels, with a building of
// 10 x 10 tiles on every level as an interior: writing it into memory, and reading it back into a fresh
// map of the saved size (the sprites made again from their definitions, every layer's order rebuilt).
// Reads the repository's assets, so it runs from the repository's top folder (tools/bench does).

#include "bench/FarmBattle.h"
#include "game/campaign/SaveFile.h"

#include <benchmark/benchmark.h>

#include <vector>

using farm_battle::FarmBattle;
using namespace Skarvelans;

namespace
{

constexpr int32_t kInteriorId = 1;
constexpr int32_t kBuildingFirst = 20;
constexpr int32_t kBuildingLast = 29;

std::vector<uint8_t> SavePiece(const CBattleMap& map)
{
    SaveFile file;
    file.OpenMemoryForWriting();
    map.Save(file);
    return file.GetMemoryBytes();
}

// False when the farm set was not found, reported as the benchmark's error.
bool Prepare(FarmBattle& battle, benchmark::State& state)
{
    if (!battle.IsComplete())
    {
        state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
        return false;
    }
    for (int32_t level = 0; level < battle.map->GetLevelCount(); ++level)
        for (int32_t y = kBuildingFirst; y <= kBuildingLast; ++y)
            for (int32_t x = kBuildingFirst; x <= kBuildingLast; ++x)
                battle.map->SetInterior(level, y, x, kInteriorId);
    return true;
}

void BM_BattleMapSavePiece(benchmark::State& state)
{
    FarmBattle battle;
    if (!Prepare(battle, state))
        return;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::vector<uint8_t> piece = SavePiece(*battle.map);
        bytes = piece.size();
        benchmark::DoNotOptimize(piece.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_BattleMapLoadPiece(benchmark::State& state)
{
    FarmBattle battle;
    if (!Prepare(battle, state))
        return;
    const std::vector<uint8_t> piece = SavePiece(*battle.map);
    for (auto _ : state)
    {
        SaveFile file;
        file.OpenMemoryForReading(piece, SAVE_FILE_VERSION);
        int32_t levels = 0;
        int32_t width = 0;
        int32_t height = 0;
        if (!CBattleMap::ReadPieceSize(file, levels, width, height))
        {
            state.SkipWithError("the saved piece was refused");
            return;
        }
        CBattleMap loaded(width, height, nullptr);
        for (int32_t level = 0; level < levels; ++level)
            loaded.AddLevel();
        if (!loaded.Load(file))
        {
            state.SkipWithError("the saved piece did not load");
            return;
        }
        benchmark::DoNotOptimize(loaded.levels.data());
    }
}

} // namespace

BENCHMARK(BM_BattleMapSavePiece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleMapLoadPiece)->Unit(benchmark::kMillisecond);
