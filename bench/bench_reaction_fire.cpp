// Reaction fire for one step of an alien on the bundled barnyard map, seen by twenty armed soldiers around
// it: every soldier passes its sight test and runs the choice of its shot, the worth of the shot (chance to
// hit, the sight trace and the friendly-risk rule) and the contest of reflexes. The hidden alien move pays
// this at every step of every alien. Reads the repository's assets, so it runs from the repository's top
// folder (tools/bench does).

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMap.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Skarvelans;

namespace
{

// Twenty observers on a ring of radius 5 round to twenty different tiles, so each gets a grid cell
// of its own; a cell holds one occupant, and a second unit on it would replace the first.
constexpr int32_t kObservers = 20;
// The barnyard is 12 x 12 tiles: the ring stays inside it.
constexpr float kRingRadius = 5.0f;
constexpr float kTwoPi = 6.2831853f;
constexpr const char* kMapName = "farm/building/barn/barnyard";

// The reaction window of the benchmark: it keeps the queue and records nothing.
class ReactionBenchWindow : public RecordingGroundCombatWindow
{
public:
    // Showing the prompt only points the window at its own reactionWindow and hiding it only
    // clears that pointer, so the queue there stays readable for Step.
    void ShowReactionFirePrompt(bool show) override { reactionFireWnd = show ? &reactionWindow : nullptr; }
};

class ReactionBattle
{
public:
    ReactionBattle()
    {
        // The benchmark library may call the benchmark function several times in one process, so
        // each battle empties the file table and fills it again from the startup folder.
        KW50::RestoreStartupFolder();
        KW50::ClearFileTable();
        KW50::InitFileTable();
        m_config = std::make_unique<CConfig>();
        m_config->turnAP = 1;
        m_config->shortRangeHitBonusPerTile = 2;
        // After rounding, the observers stand 5 to about 5.4 tiles from the mover, a number below
        // this 7.0.
        m_config->burstReactionFireRange = 7.0f;
        m_spectres = std::make_unique<CSpectreContainer>();
        m_tileMaps = std::make_unique<CTileMapContainer>();
        const CTileMap* tiles = m_tileMaps->Get(kMapName);
        // Leaving here keeps complete false and mover null, so a caller must test complete before
        // calling Step. The destructor copes, since it only resets empty pointers.
        if (!tiles || tiles->width <= 0 || tiles->height <= 0)
            return;
        PlaceMap(*tiles);

        m_rifle.name = "bench.rifle";
        m_rifle.range = 20;
        m_rifle.clipSize = 30;
        m_rifle.hasSingleShot = true;
        m_rifle.singleShotSets = {{25, 60}};
        // With single shots and bursts both enabled there are two modes to choose from, and the
        // observers' 60 points cover the burst's 40.
        m_rifle.hasBurst = true;
        m_rifle.burstAP = 40;
        m_rifle.burstAccuracy = 50;
        m_rifle.shotCount = 3;
        m_rifle.ammos.resize(1);
        m_rifle.ammos[0].damage = 30;

        // On the 12 x 12 map this is tile (6, 6), so a ring of radius 5 covers 1 to 11 on both
        // axes.
        const KW50::TPoint middle(tiles->width / 2, tiles->height / 2);
        mover = std::make_unique<TestCharacter>(ICombatObject::kSideAI, middle.x, middle.y);
        Arm(*mover, 40);
        mover->human = false;
        m_ai.units = {mover.get()};
        for (int32_t i = 0; i < kObservers; ++i)
        {
            // The step is 18 degrees. For i = 1 the offsets 4.76 and 1.55 round to 5 and 2, giving
            // tile (11, 8). The clamps change nothing on a 12 x 12 map and matter only on a
            // smaller one.
            const float angle = kTwoPi * static_cast<float>(i) / kObservers;
            const KW50::TPoint at(
                std::clamp(middle.x + static_cast<int32_t>(std::lround(kRingRadius * std::cos(angle))), 0,
                           tiles->width - 1),
                std::clamp(middle.y + static_cast<int32_t>(std::lround(kRingRadius * std::sin(angle))), 0,
                           tiles->height - 1));
            observers.push_back(std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, at.x, at.y));
            TestCharacter& observer = *observers.back();
            Arm(observer, 60);
            observer.stats.reflexes = 80;
            // What the soldier sees: the square of its sight around it.
            std::vector<KW50::TPoint>& seen = observer.visibleTiles[0];
            // This lists 17 x 17 = 289 tiles, some of them off the map. The mover is at most 5
            // tiles away on either axis, so its tile is always among them.
            for (int32_t y = at.y - 8; y <= at.y + 8; ++y)
                for (int32_t x = at.x - 8; x <= at.x + 8; ++x)
                    seen.emplace_back(x, y);
            m_player.units.push_back(&observer);
        }
        window.aiTurnRunning = 1;
        complete = true;
    }
    ~ReactionBattle()
    {
        // The units go first, while the window and map they refer to still exist, and the map goes
        // before the containers its sprites were made from. The window is declared ahead of
        // m_engine and so outlives it; resetting the map here frees it while the engine is still
        // alive.
        observers.clear();
        mover.reset();
        window.battleMap.reset();
        m_tileMaps.reset();
        m_spectres.reset();
    }
    ReactionBattle(const ReactionBattle&) = delete;
    ReactionBattle& operator=(const ReactionBattle&) = delete;

    // One step's reaction checks from scratch: no observer has checked the mover yet.
    size_t Step()
    {
        // Both clearings fall inside the timed loop, so their cost is part of the result. Without
        // emptying the queue, the returned size would include shooters left from earlier steps.
        for (const std::unique_ptr<TestCharacter>& observer : observers)
            observer->reactionTargets.clear();
        window.reactionWindow.pendingShooters.clear();
        mover->ProvokeReactionFire();
        return window.reactionWindow.pendingShooters.size();
    }

    ReactionBenchWindow window;
    std::unique_ptr<TestCharacter> mover;
    // Held by pointer because the player's unit list and the movement grid keep raw addresses,
    // which must stay valid as this vector grows.
    std::vector<std::unique_ptr<TestCharacter>> observers;
    bool complete = false;

private:
    void PlaceMap(const CTileMap& tiles)
    {
        const auto levels = static_cast<int32_t>(tiles.levels.size());
        window.battleMap = std::make_unique<CBattleMap>(tiles.width, tiles.height, &window);
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        window.visionGrid = std::make_unique<CVisionGrid>(tiles.width * CVisionGrid::kSubTilesPerTile,
                                                          tiles.height * CVisionGrid::kSubTilesPerTile);
        // Every level is added to the map, sight grid and movement grid before the first sprite is
        // placed. Each movement cell gets a floor, whatever the tile map has there.
        for (int32_t level = 0; level < levels; ++level)
        {
            window.battleMap->AddLevel();
            window.visionGrid->AddLevel();
            tMoveLevel* cells = window.movementGrid->AddLevel(tiles.width, tiles.height);
            for (int32_t y = 0; y < tiles.height; ++y)
                for (int32_t x = 0; x < tiles.width; ++x)
                    cells->Cell(x, y).hasFloor = 1;
        }
        for (size_t level = 0; level < tiles.levels.size(); ++level)
            for (size_t y = 0; y < tiles.levels[level].size(); ++y)
                for (size_t x = 0; x < tiles.levels[level][y].size(); ++x)
                    for (const auto& [layer, definitions] : tiles.levels[level][y][x].layers)
                        for (const CSpectre* definition : definitions)
                            window.battleMap->PlaceSprite(
                                true, true,
                                CreateTileSprite(nullptr, nullptr, m_spectres->Get(definition->GetFileName()),
                                                 CTileSprite::kKindMapTile, layer, static_cast<int32_t>(level),
                                                 {static_cast<int32_t>(x), static_cast<int32_t>(y)}, true));
    }
    // Needs the unit's tile set and PlaceMap already run, because it writes the unit into level 0
    // of the movement grid.
    void Arm(TestCharacter& unit, int32_t points)
    {
        unit.combatWindow = &window;
        unit.ap = unit.maxAP = points;
        unit.hitPoints = unit.maxHitPoints = 100;
        m_weapons.push_back(std::make_unique<CWeapon>(&m_rifle));
        // The hand holds a plain pointer; m_weapons owns the weapon and keeps its address stable
        // as the list grows.
        unit.handItems[1] = m_weapons.back().get();
        window.movementGrid->GetLevel(0)->Cell(unit.tile.x, unit.tile.y).occupant = &unit;
    }

    NullDeviceEngine m_engine{640, 480};
    std::unique_ptr<CConfig> m_config;
    std::unique_ptr<CSpectreContainer> m_spectres;
    std::unique_ptr<CTileMapContainer> m_tileMaps;
    RecordingPlayerControl m_player;
    RecordingAIControl m_ai;
    // Shared by all the weapons, which are built on its address; declared before m_weapons so that
    // it is destroyed after them.
    tWeaponProps m_rifle;
    std::vector<std::unique_ptr<CWeapon>> m_weapons;
};

// Loading the map and placing the units happen before the loop and are not timed; one iteration is
// one Step.
void ProvokeReactionFire(benchmark::State& state)
{
    ReactionBattle battle;
    if (!battle.complete)
    {
        state.SkipWithError("the barnyard map was not found: run from the repository's top folder");
        return;
    }
    size_t queued = 0;
    for (auto _ : state)
    {
        queued = battle.Step();
        benchmark::DoNotOptimize(queued);
    }
    state.counters["observers"] = static_cast<double>(battle.observers.size());
    // The count from the last iteration only, not a sum or an average.
    state.counters["reacting"] = static_cast<double>(queued);
}

} // namespace

BENCHMARK(ProvokeReactionFire)->Unit(benchmark::kMicrosecond);
