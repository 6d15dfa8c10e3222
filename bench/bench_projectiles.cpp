// Shots on the bundled barnyard on the null back end, its walls in the sight grid as they stop shots: the
// chance to hit of a soldier inside the barn behind the window of its south wall at a target outside (every
// sub-cell of the soldier's tile is traced, none with a clear line), and one frame of the battle's object
// tree with a scattergun volley of 30 pellets in flight over the yard. Reads the repository's assets, so it
// runs from the repository's top folder (tools/bench does).

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/ScanTileObjects.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/weapons/CBaseBullet.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/PlaceTileMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int32_t kPellets = 30;
// Frames of one volley measured before it is fired again, well before the first pellet arrives.
constexpr int32_t kFramesPerVolley = 20;
// Inside the barn behind the window of its south wall, and a target four tiles out in the yard.
const KW50::TPoint kCoveredTile(5, 6);
const KW50::TPoint kYardTarget(5, 10);
// Across the yard south of the barn.
const KW50::TPoint kVolleyFrom(0, 10);
const KW50::TPoint kVolleyAt(11, 10);

// A soldier whose own chance to hit is fixed.
class BenchSoldier : public TestCharacter
{
public:
    using TestCharacter::TestCharacter;
    float GetChanceToHit(const tWeaponProps*, int32_t, int32_t, const KW50::TPoint&, bool, int32_t) override
    {
        return 60.0f;
    }
};

// The barnyard as the battle: map, movement and sight grids in the window, every cell seen.
class ShotsBattle
{
public:
    ShotsBattle()
    {
        KW50::RestoreStartupFolder();
        KW50::ClearFileTable();
        KW50::InitFileTable();
        LoadTilesetAtlas("");
        spectres = std::make_unique<CSpectreContainer>();
        tileMaps = std::make_unique<CTileMapContainer>();
        config = std::make_unique<CConfig>(CConfig::kConfigFile, "none.xml", "none.xml");
        weapons = std::make_unique<CWeaponManager>("assets/weapons_gc.xml");
        window = std::make_unique<RecordingGroundCombatWindow>();
        const CTileMap* tiles = tileMaps->Get(KW50::str("farm/building/barn/barnyard"));
        if (!tiles || !weapons->GetProps(KW50::str("weapon.scattergun")))
            return;
        window->battleMap = std::make_unique<CBattleMap>(tiles->width, tiles->height, window.get());
        CBattleMap& map = *window->battleMap;
        PlaceTileMap(map, *tiles, *spectres);
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), &map);
        window->visionGrid = std::make_unique<CVisionGrid>(map.width * CVisionGrid::kSubTilesPerTile,
                                                           map.height * CVisionGrid::kSubTilesPerTile);
        for (int32_t level = 0; level < map.GetLevelCount(); ++level)
        {
            window->movementGrid->AddLevel(map.width, map.height);
            window->visionGrid->AddLevel();
            for (int32_t y = 0; y < map.height; ++y)
                for (int32_t x = 0; x < map.width; ++x)
                {
                    map.GetCell(level, y, x).flags[2] = 1;
                    FillSight(level, x, y);
                }
        }
        complete = true;
    }
    ~ShotsBattle()
    {
        // The objects and the map's lamps still call the window while they go.
        if (window)
        {
            window->objectTree->ReleaseChildren();
            window->movementGrid.reset();
            window->battleMap.reset();
        }
        window.reset();
        weapons.reset();
        config.reset();
        tileMaps.reset();
        spectres.reset();
        GetTilesetAtlasCache().clear();
    }
    ShotsBattle(const ShotsBattle&) = delete;
    ShotsBattle& operator=(const ShotsBattle&) = delete;

    void Stand(ICombatObject& unit)
    {
        window->movementGrid->GetLevel(unit.level)->Cell(unit.tile.x, unit.tile.y).occupant = &unit;
    }

    bool complete = false;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<CWeaponManager> weapons;
    std::unique_ptr<CConfig> config;

private:
    // What the tile refresh gives the sight grid: each sub-cell covered by raised objects passes shots by
    // the lowest bullet score among them, as one object.
    void FillSight(int32_t level, int32_t x, int32_t y)
    {
        tSubCellGrid grid;
        std::vector<tScannedObject> objects;
        if (!ScanTileObjects(*window->battleMap, level, x, y, grid, objects))
            return;
        for (int32_t sx = 0; sx < CVisionGrid::kSubTilesPerTile; ++sx)
            for (int32_t sy = 0; sy < CVisionGrid::kSubTilesPerTile; ++sy)
            {
                const tSubCellObjects& sub = grid[static_cast<size_t>(sx)][static_cast<size_t>(sy)];
                if (sub.lowObjectsOnly)
                    continue;
                float score = 1.0f;
                for (int32_t position : sub.objects)
                {
                    const CTileSprite& sprite = *objects[static_cast<size_t>(position)].sprite;
                    if (const tSpectreState* state = sprite.definition->GetDefaultState())
                        score = std::min(score, state->bulletScore);
                }
                tVisionCell& cell = window->visionGrid->Cell(static_cast<uint32_t>(level),
                                                             x * CVisionGrid::kSubTilesPerTile + sx,
                                                             y * CVisionGrid::kSubTilesPerTile + sy);
                cell.sightFactor = score;
                cell.objectId = ++m_nextObjectId;
            }
    }

    NullDeviceEngine m_engine{1024, 768};
    std::unique_ptr<CSpectreContainer> spectres;
    std::unique_ptr<CTileMapContainer> tileMaps;
    int32_t m_nextObjectId = 0;
};

void BM_HitChanceBehindCover(benchmark::State& state)
{
    ShotsBattle battle;
    if (!battle.complete)
    {
        state.SkipWithError("the barnyard or the weapons table is missing: run from the repository's top");
        return;
    }
    BenchSoldier soldier(ICombatObject::kSidePlayer, kCoveredTile.x, kCoveredTile.y);
    BenchSoldier target(ICombatObject::kSideAI, kYardTarget.x, kYardTarget.y);
    battle.Stand(soldier);
    battle.Stand(target);
    CWeapon rifle(battle.weapons->GetProps(KW50::str("weapon.rifle")));
    rifle.ammoCount = 24;
    const KW50::TPoint aim(kYardTarget.x * CVisionGrid::kSubTilesPerTile + 1,
                           kYardTarget.y * CVisionGrid::kSubTilesPerTile + 1);
    float chance = 0.0f;
    for (auto _ : state)
    {
        chance = rifle.ComputeHitChance(&soldier, 0, kYardTarget, aim, false, 0, false, nullptr, nullptr);
        benchmark::DoNotOptimize(chance);
        battle.window->calls.clear();
    }
    state.counters["chance"] = chance;
}
BENCHMARK(BM_HitChanceBehindCover);

void BM_ObjectTreeFrameWithThirtyProjectiles(benchmark::State& state)
{
    ShotsBattle battle;
    if (!battle.complete)
    {
        state.SkipWithError("the barnyard or the weapons table is missing: run from the repository's top");
        return;
    }
    tWeaponProps scattergun = *battle.weapons->GetProps(KW50::str("weapon.scattergun"));
    scattergun.ammos[0].pelletCount = kPellets;
    BenchSoldier soldier(ICombatObject::kSidePlayer, kVolleyFrom.x, kVolleyFrom.y);
    battle.Stand(soldier);
    CWeapon weapon(&scattergun);
    RecordingGroundCombatWindow& window = *battle.window;
    const auto fire = [&]
    {
        // The last volley arrives at once, taking its sprites off the map.
        for (const std::shared_ptr<IGameObject>& child : window.objectTree->GetChildren())
        {
            IGameObject* found = nullptr;
            if (child->IsKindOf(IGameObject::kTypeBulletBase, &found))
                static_cast<CBaseBullet*>(found)->OnArrived();
        }
        window.objectTree->ReleaseChildren();
        // The map's own frame takes the impact sparks that have played off it.
        window.battleMap->Update();
        window.volleys.clear();
        window.calls.clear();
        window.shotInProgress = 0;
        CBaseBullet::ResetFlightState();
        weapon.ammoCount = 1;
        weapon.Fire(&soldier, 0, kVolleyAt,
                    KW50::TPoint(kVolleyAt.x * CVisionGrid::kSubTilesPerTile + 1,
                                 kVolleyAt.y * CVisionGrid::kSubTilesPerTile + 1),
                    0, false);
        weapon.ReleaseShot();
    };
    fire();
    int32_t frame = 0;
    for (auto _ : state)
    {
        window.objectTree->Update(kFrameSeconds);
        if (++frame == kFramesPerVolley)
        {
            state.PauseTiming();
            fire();
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["in flight"] = static_cast<double>(CBaseBullet::GetInFlightCount());
}
BENCHMARK(BM_ObjectTreeFrameWithThirtyProjectiles);

} // namespace
