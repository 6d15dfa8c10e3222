// The cursor's work on one mouse move over the farm battle of the battle-map benchmarks (80 x 80 tiles on 4
// levels): the tile under the mouse, the markers moved there on every level, and a line of fire of 30
// points with a few losses along it shown. It runs on every mouse move, within a battle frame. Reads the
// repository's assets, so it runs from the repository's top folder (tools/bench does).

#include "bench/FarmBattle.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace Skarvelans;

void BM_CursorMouseMove(benchmark::State& state)
{
    farm_battle::FarmBattle battle;
    if (!battle.IsComplete())
    {
        state.SkipWithError("the farm tile set was not found: run from the repository's top folder");
        return;
    }
    if (KW50::TPlatform* platform = KW50::TPlatform::Get())
        platform->GetStringTable()->Load("strings.xml");
    RecordingGroundCombatWindow window;
    window.battleMap = std::move(battle.map);
    CBattleMap* map = window.battleMap.get();
    map->owner = &window;
    window.movementGrid = std::make_unique<CMovementGrid>(&window, map);
    for (int32_t level = 0; level < farm_battle::kLevels; ++level)
    {
        window.movementGrid->AddLevel(farm_battle::kMapSide, farm_battle::kMapSide);
        for (int32_t y = 0; y < farm_battle::kMapSide; ++y)
            for (int32_t x = 0; x < farm_battle::kMapSide; ++x)
                map->GetCell(level, y, x).flags = {1, 1, 1};
    }
    window.viewedLevel = farm_battle::kLevels - 1;
    CCursorState cursor(map);
    cursor.SetMarkerLevel(farm_battle::kLevels - 1);

    // A diagonal line from (30, 30) over 30 sub-tiles, losing accuracy three times.
    constexpr int32_t kShooter = 30;
    std::vector<CCursorState::tTracePoint> trace;
    float remaining = 1.0f;
    for (int32_t k = 0; k < 30; ++k)
    {
        if (k == 10 || k == 20 || k == 25)
            remaining *= 0.8f;
        trace.push_back({0, kShooter * 3 + 1 + k, kShooter * 3 + 1 + k, 1.0f, remaining});
    }
    // Mouse points over the map's middle, one per move.
    std::vector<KW50::TPoint> points;
    for (int32_t k = 0; k < 16; ++k)
    {
        const KW50::TVec2 at = map->TileToScreen(k % 4, 36 + k, 40 - k / 2) * window.GetCameraTransform().transform;
        points.emplace_back(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    }
    size_t move = 0;
    for (auto _ : state)
    {
        KW50::TPoint tile;
        int32_t level = 0;
        if (window.ScreenToTile(false, points[move++ % points.size()], tile, level))
            cursor.MoveMarkers(level, tile);
        cursor.ShowLineOfFire(trace, 20, KW50::TPoint(kShooter, kShooter));
        benchmark::DoNotOptimize(cursor.lossLabels.data());
    }
}

} // namespace

BENCHMARK(BM_CursorMouseMove)->Unit(benchmark::kMicrosecond);
