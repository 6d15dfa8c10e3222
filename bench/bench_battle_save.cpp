// The battle in progress of a campaign save: a battle on a map of 80 x 80 tiles on 4 levels with floors
// under the tiles of a few buildings, a few hundred farm props, 16 soldiers and a few hundred items on the
// ground. Writing the battle block into memory, and reading it back into a fresh combat window (the loader
// thread's half and the main thread's half). Reads the repository's assets, so it runs from the
// repository's top folder (tools/bench does).

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/CreateAIControl.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/COtherItem.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/game/groundcombat/SavingCombatWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace Skarvelans;

// Measures how long a ground battle takes to write into memory and to read back. Both benchmarks
// build a SavedBattleBench outside the timed loop; it fills a combat window with props, floors,
// items and soldiers and notes whether the tile definitions were found. If one was missing, Ready
// skips the run. The save benchmark then writes the same window again and again, while the load
// benchmark saves it once and restores those bytes into a new window in each iteration.
constexpr int32_t kMapSide = 80;
constexpr int32_t kLevels = 4;
constexpr int32_t kSoldiers = 16;
// On the ground level's 6400 tiles this gives 105 props, at indices 0, 61, 122 and so on up to
// 6344.
constexpr int32_t kPropEvery = 61;
constexpr int32_t kItemEvery = 25;
constexpr int32_t kBuildingSide = 8;

// The battle, set up as the loader thread leaves a new battle.
class SavedBattleBench
{
public:
    // The file table is rebuilt before the atlas is loaded, and the grids are made before Fill,
    // because Place puts its sprites into window->battleMap. UpdateAllTiles comes after Fill so
    // that it sees the finished map.
    SavedBattleBench()
    {
        KW50::RestoreStartupFolder();
        KW50::ClearFileTable();
        KW50::InitFileTable();
        LoadTilesetAtlas("");
        SetAIControlMaker(&MakeRecordingAIControl);
        m_spectres = std::make_unique<CSpectreContainer>();
        m_tileMaps = std::make_unique<CTileMapContainer>();
        window = std::make_unique<SavingCombatWindow>();
        window->tilesetIndex = 1;
        window->MakeGrids(kMapSide, kMapSide, kLevels);
        Fill();
        window->UpdateAllTiles();
        m_ai = std::make_unique<RecordingAIControl>();
        m_player = std::make_unique<CPlayerControl>(window.get());
        for (int32_t i = 0; i < kSoldiers; ++i)
        {
            CHumanCharacter* soldier = m_player->AddSoldier(tCharacterStats(), "Soldier", nullptr, KW50::str(),
                                                            nullptr, nullptr);
            // The soldiers stand in one row, from tile (2, 2) to tile (17, 2).
            soldier->tile = KW50::TPoint(2 + i, 2);
        }
    }
    // The order is spelled out because window is declared first and would otherwise be destroyed
    // last, after the sprite definitions its map was built from. The player control goes before
    // the window whose pointer it was given.
    ~SavedBattleBench()
    {
        m_player.reset();
        m_ai.reset();
        window->objectTree->ReleaseChildren();
        window->aiBlackboard.reset();
        window->visionGrid.reset();
        window->movementGrid.reset();
        window->battleMap.reset();
        window.reset();
        m_tileMaps.reset();
        m_spectres.reset();
        SetAIControlMaker(nullptr);
        GetTilesetAtlasCache().clear();
    }
    SavedBattleBench(const SavedBattleBench&) = delete;
    SavedBattleBench& operator=(const SavedBattleBench&) = delete;

    bool IsComplete() const { return m_complete; }
    // Each call starts a new SaveFile, so one save never appends to the last. The bytes are
    // returned by value and outlive the file.
    std::vector<uint8_t> Save()
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        window->SaveBattle(file);
        return file.GetMemoryBytes();
    }

    std::unique_ptr<SavingCombatWindow> window;
    int32_t tileObjects = 0;
    int32_t groundItems = 0;

private:
    // A name without a definition only clears m_complete and leaves the tile empty; filling goes
    // on, and Ready reports it later. tileObjects counts just the sprites placed.
    void Place(const char* name, int32_t layer, int32_t level, int32_t x, int32_t y)
    {
        CSpectre* definition = m_spectres->Get(name);
        if (!definition)
        {
            m_complete = false;
            return;
        }
        window->battleMap->PlaceSprite(true, true,
                                       CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindMapTile,
                                                        layer, level, {x, y}, true));
        ++tileObjects;
    }
    void Fill()
    {
        static constexpr const char* kProps[] = {"farm/crate", "farm/barrel_fuel", "farm/tallgrass"};
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < kMapSide; ++y)
                for (int32_t x = 0; x < kMapSide; ++x)
                {
                    // Tiles are numbered row by row, then level by level: on level 0, tile (61, 0)
                    // is 61 and tile (42, 1) is 122.
                    const int32_t index = (level * kMapSide + y) * kMapSide + x;
                    // Floors only in the four buildings in the map's corners.
                    const bool inBuilding = (x % (kMapSide - kBuildingSide)) < kBuildingSide &&
                                            (y % (kMapSide - kBuildingSide)) < kBuildingSide;
                    // Dividing by the spacing numbers the props, so the three kinds take turns:
                    // index 61 is prop 1, a barrel. In the building test, x % 72 < 8 holds for 0
                    // to 7 and 72 to 79. Taking even tiles only leaves 64 floor pieces on each of
                    // the three upper levels.
                    if (level == 0 && index % kPropEvery == 0)
                        Place(kProps[(index / kPropEvery) % 3], 1, level, x, y);
                    else if (level > 0 && inBuilding && x % 2 == 0 && y % 2 == 0)
                        Place("farm/upperfloor", 0, level, x, y);
                    if (level == 0 && index % kItemEvery == 3)
                    {
                        // The item is deleted here only when the ground refuses it; once placed,
                        // it is no longer this loop's to free. At most 256 are placed.
                        auto* item = new COtherItem("grounditemimages/assaultrifle_ammo.png", "Items.Thing");
                        if (item->PlaceOnGround(level, KW50::TPoint(x, y)))
                            ++groundItems;
                        else
                            delete item;
                    }
                }
    }

    // As a member, the engine exists before the constructor's body loads anything, and it goes
    // only after the destructor's body has taken the window down.
    NullDeviceEngine m_engine{1024, 768};
    std::unique_ptr<CSpectreContainer> m_spectres;
    std::unique_ptr<CTileMapContainer> m_tileMaps;
    std::unique_ptr<RecordingAIControl> m_ai;
    std::unique_ptr<CPlayerControl> m_player;
    bool m_complete = true;
};

bool Ready(const SavedBattleBench& battle, benchmark::State& state)
{
    if (battle.IsComplete())
        return true;
    state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
    return false;
}

void BM_SaveBattle(benchmark::State& state)
{
    SavedBattleBench battle;
    if (!Ready(battle, state))
        return;
    // Kept outside the loop because each block dies with its iteration; the counter shows the size
    // of the last one.
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::vector<uint8_t> block = battle.Save();
        bytes = block.size();
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["tileObjects"] = battle.tileObjects;
    state.counters["groundItems"] = battle.groundItems;
}

void BM_LoadBattle(benchmark::State& state)
{
    SavedBattleBench battle;
    if (!Ready(battle, state))
        return;
    // Saved once, untimed, so that every iteration reads identical bytes.
    const std::vector<uint8_t> block = battle.Save();
    for (auto _ : state)
    {
        // Building the empty window and opening the file are left out of the time.
        state.PauseTiming();
        auto loaded = std::make_unique<SavingCombatWindow>();
        SaveFile file;
        file.OpenMemoryForReading(block, SAVE_FILE_VERSION);
        state.ResumeTiming();
        if (!loaded->LoadBattle(file))
        {
            state.SkipWithError("the saved battle did not load");
            return;
        }
        // Runs only after LoadBattle has succeeded. Both halves are timed together, one after the
        // other on this thread.
        loaded->FinishBattleLoad();
        state.PauseTiming();
        loaded.reset();
        // The timer has to be running again here, since the next iteration begins by pausing it.
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SaveBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBattle)->Unit(benchmark::kMillisecond);
