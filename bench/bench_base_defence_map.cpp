// The battle map of a base defence from the bundled base maps: a base of six buildings (command centre,
// hangar, laboratory, storeroom, radar and living quarters under construction), its wall breaches cut for
// seven attackers at one breach per three, then the scene built (every building's interior, walls and
// corners, the breaches, default ground, teleporters and the tile update), on the null back end. The
// definition and tile-map caches stay filled between rounds. Reads the repository's assets, so it runs from
// the repository's top folder (tools/bench does).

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
#include "tests/game/groundcombat/controller/maps/SixBuildingBase.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace Skarvelans;

constexpr uint32_t kBaseDefenceSeed = 20261215;
constexpr int32_t kCellTiles = 12;

void BM_BuildSixBuildingBaseDefence(benchmark::State& state)
{
    NullDeviceEngine engine(1024, 768);
    // The engine moved into the program's folder; the assets are those of the folder started in.
    KW50::RestoreStartupFolder();
    KW50::ClearFileTable();
    KW50::InitFileTable();
    auto spectres = std::make_unique<CSpectreContainer>();
    auto tileMaps = std::make_unique<CTileMapContainer>();
    RecordingGroundCombatWindow window;
    Base base("Bench");
    AddSixBuildingBase(base);
    int64_t cells = 0;
    for (auto _ : state)
    {
        CMapLoader loader(kBaseDefenceSeed);
        if (!loader.ChooseBaseBreaches(&base, kCellTiles, CMapLoader::BreachCount(7, 3)))
        {
            state.SkipWithError("the base has no area");
            break;
        }
        window.CreateGrids(loader.width, loader.height);
        if (!loader.BuildBaseScene("skarvelanbase", &base.buildings) ||
            window.battleMap->GetLevelCount() == 0)
        {
            state.SkipWithError("the base maps were not found: run from the repository's top folder");
            break;
        }
        loader.HandOverBaseBuildingAreas(&base, window);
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

BENCHMARK(BM_BuildSixBuildingBaseDefence)->Unit(benchmark::kMillisecond);
