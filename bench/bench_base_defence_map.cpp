// The map choice of a base defence from the bundled base maps, as the battle loader runs it: the combat
// window's ChooseAndBuildMap for a base of six buildings (command centre, hangar, laboratory, storeroom,
// radar and living quarters under construction) attacked by sixteen living aliens, so that the shipped ratio
// of one breach per eight cuts up to three wall breaches; then the scene is built (every building's interior,
// walls and corners, the breaches, default ground, teleporters and the tile update) and handed over, on the
// null back end. The definition and tile-map caches stay filled between rounds. Reads the repository's
// assets, so it runs from the repository's top folder (tools/bench does).

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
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
#include <string>

namespace
{

using namespace Skarvelans;

constexpr uint32_t kBaseDefenceSeed = 20261215;
constexpr int32_t kBaseDefenceTileset = 7;
constexpr int32_t kLivingAttackers = 16;

void BM_ChooseAndBuildSixBuildingBaseDefence(benchmark::State& state)
{
    NullDeviceEngine engine(1024, 768);
    // The engine moved into the program's folder; the assets are those of the folder started in.
    KW50::RestoreStartupFolder();
    KW50::ClearFileTable();
    KW50::InitFileTable();
    auto spectres = std::make_unique<CSpectreContainer>();
    auto tileMaps = std::make_unique<CTileMapContainer>();
    auto config =
        std::make_unique<CConfig>(CConfig::kConfigFile, "missing_sounds.xml", "missing_psionics.xml");
    Base base("Bench");
    AddSixBuildingBase(base);
    GroundMissionInfo mission;
    mission.tilesetIndex = kBaseDefenceTileset;
    mission.base = &base;
    for (int32_t i = 0; i < kLivingAttackers; ++i)
        mission.targetCrew.push_back({"korrath", ("korrath_" + std::to_string(i)).c_str()});
    auto combat = std::make_unique<CGroundCombat>();
    combat->Start(&mission, true);
    auto window = std::make_unique<RecordingGroundCombatWindow>();
    int64_t cells = 0;
    for (auto _ : state)
    {
        if (!window->ChooseAndBuildMap(kBaseDefenceSeed) || window->battleMap->GetLevelCount() == 0)
        {
            state.SkipWithError("the base maps were not found: run from the repository's top folder");
            break;
        }
        cells += int64_t{window->battleMap->width} * window->battleMap->height *
                 window->battleMap->GetLevelCount();
    }
    state.SetItemsProcessed(cells);
    window->aiBlackboard.reset();
    window->visionGrid.reset();
    window->movementGrid.reset();
    window->battleMap.reset();
    window.reset();
    combat.reset();
    config.reset();
    tileMaps.reset();
    spectres.reset();
    GetTilesetAtlasCache().clear();
}

} // namespace

BENCHMARK(BM_ChooseAndBuildSixBuildingBaseDefence)->Unit(benchmark::kMillisecond);
