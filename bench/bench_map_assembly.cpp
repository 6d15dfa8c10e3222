// The battle-map assembly of a UFO site on the bundled farm: the level map "farm/homestead" read, a landed
// light scout and the carrack put at their first free places, then the scene built (UFO, dropship, every
// layer's sub-maps, default ground, interiors, teleporters and the tile update), on the null back end. The
// definition and tile-map caches stay filled between rounds, as they are for the sub-maps a battle repeats.
// Reads the repository's assets, so it runs from the repository's top folder (tools/bench does).

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/controller/maps/CraftSiteLoader.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace Skarvelans;

constexpr uint32_t kSeed = 20261215;

void BM_AssembleFarmSite(benchmark::State& state)
{
    NullDeviceEngine engine(1024, 768);
    // The engine moved into the program's folder; the assets are those of the folder started in.
    KW50::RestoreStartupFolder();
    KW50::ClearFileTable();
    KW50::InitFileTable();
    LoadTilesetAtlas("");
    auto spectres = std::make_unique<CSpectreContainer>();
    auto tileMaps = std::make_unique<CTileMapContainer>();
    RecordingGroundCombatWindow window;
    int64_t cells = 0;
    for (auto _ : state)
    {
        CMapLoader loader(kSeed);
        if (!loader.LoadLevelMap("farm/homestead") ||
            !PrepareCraftSite(loader, {"airplane.alien.lightscout", tLayerSlot::kStatusLanded, 0},
                              {"airplane.human.carrack", 0, tLayerSlot::kOrientationNE}))
        {
            state.SkipWithError("the farm maps were not found: run from the repository's top folder");
            break;
        }
        window.CreateGrids(loader.width, loader.height);
        if (!loader.BuildScene("farm"))
        {
            state.SkipWithError("the farm site could not be assembled");
            break;
        }
        cells += int64_t{loader.width} * loader.height * window.battleMap->GetLevelCount();
    }
    state.SetItemsProcessed(cells);
    window.aiBlackboard.reset();
    window.visionGrid.reset();
    window.movementGrid.reset();
    window.battleMap.reset();
    tileMaps.reset();
    spectres.reset();
    GetTilesetAtlasCache().clear();
}

} // namespace

BENCHMARK(BM_AssembleFarmSite)->Unit(benchmark::kMillisecond);
