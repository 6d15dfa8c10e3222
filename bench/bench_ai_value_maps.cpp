// The AI's value maps over the farm battle of the battle-map benchmarks (80 x 80 tiles on 4 levels of
// floors, walls and props) with twenty AI units (fourteen aliens with rifles, four civilians, two friendly
// soldiers) and eight soldiers of the player's side: a unit's turn start with the range refresh that
// follows it, the aliens' side turn start, the weighted value of every tile of a level, the sight map,
// which every battle start and load pays, and the firing-position maps one by one: attack vectors with
// the cover that reads them, ambushes, and the shot potential of the alien that knows the most targets.
// Reads the repository's assets, so it runs from the repository's top folder (tools/bench does).

#include "bench/FarmBattle.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AITValueFunction.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace Skarvelans;

constexpr int32_t kSide = farm_battle::kMapSide;
constexpr int32_t kLevels = farm_battle::kLevels;
constexpr int32_t kAliens = 14;
constexpr int32_t kCivilians = 4;
constexpr int32_t kFriendlies = 2;
constexpr int32_t kSoldiers = 8;
// Each soldier sees the square of tiles this far around it.
constexpr int32_t kSoldierView = 10;
constexpr int32_t kAlienFaction = static_cast<int32_t>(Faction::Aliens);
// The aliens' rifle: one aimed mode, a range of 30 tiles.
constexpr int32_t kRifleRange = 30;
constexpr int32_t kRifleClip = 30;
constexpr int32_t kRifleSetAP = 25;
constexpr int32_t kRifleSetAccuracy = 60;
constexpr int32_t kRifleDamage = 30;

// The farm battle in a combat window with its grids built from the map, its blackboard with a level per
// map level and the sight map made, the AI side made from the bundled tables and the player's soldiers,
// all standing on tiles of level 0.
class AIMapsBench
{
    // First made, last gone: the engine and the map's tile set.
    farm_battle::FarmBattle m_farm;

public:
    AIMapsBench()
    {
        if (!m_farm.IsComplete())
            return;
        m_config = std::make_unique<CConfig>();
        window.tilesetIndex = 1;
        window.tilesetName = "farm";
        window.battleMap = std::move(m_farm.map);
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        window.visionGrid = std::make_unique<CVisionGrid>(kSide * CVisionGrid::kSubTilesPerTile,
                                                          kSide * CVisionGrid::kSubTilesPerTile);
        window.aiBlackboard = std::make_unique<AIBlackboard>(kSide, kSide);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            window.movementGrid->AddLevel(kSide, kSide);
            window.visionGrid->AddLevel();
            window.aiBlackboard->AddLevel();
        }
        window.UpdateAllTiles();
        MakeUnits();
        window.aiBlackboard->onMapAlteration(&window, 0, 0, 0);
        window.aiBlackboard->RefreshRanges();
        // The aliens' first turn: each sees what it sees, which the shot potential draws its targets from.
        window.aiBlackboard->knowledge->BeginTurn();
        window.aiBlackboard->onFactionTurnStart(&window, kAlienFaction);
    }
    ~AIMapsBench()
    {
        m_player.units.clear();
        m_ai.reset();
        m_soldiers.clear();
        window.aiBlackboard.reset();
        window.visionGrid.reset();
        window.movementGrid.reset();
        window.battleMap.reset();
    }
    AIMapsBench(const AIMapsBench&) = delete;
    AIMapsBench& operator=(const AIMapsBench&) = delete;

    const char* Failure() const
    {
        if (!m_ai)
            return "the farm tile set was not found: run from the repository's top folder";
        if (m_ai->units.size() != static_cast<size_t>(kAliens + kCivilians + kFriendlies))
            return "the AI tables were not found: run from the repository's top folder";
        return nullptr;
    }
    ICombatObject& FirstAlien() const { return *m_ai->units.front(); }
    // The alien whose side knows the most targets that it could shoot at, with their count.
    ICombatObject& BestInformedAlien(size_t& targets) const
    {
        ICombatObject* best = m_ai->units.front();
        targets = 0;
        std::vector<AIFactEntry*> known;
        for (ICombatObject* unit : m_ai->units)
        {
            if (GetAIFactionIndex(*unit) != kAlienFaction)
                continue;
            window.aiBlackboard->knowledge->CollectKnownTargets(nullptr, *unit, known, false, false, false,
                                                                AIKnowledgeSystem::kAnyFaction);
            if (known.size() > targets)
            {
                targets = known.size();
                best = unit;
            }
        }
        return *best;
    }
    AIBlackboard& Blackboard() { return *window.aiBlackboard; }

    RecordingGroundCombatWindow window;

private:
    void MakeUnits()
    {
        m_ai = std::make_unique<CAIControl>(&window);
        const tCharacterStats stats;
        for (int32_t i = 0; i < kAliens; ++i)
            m_ai->CreateAIUnit(KW50::str::Format("Alien %d", i), CAIControl::kRoleDefensive,
                               KW50::str(i % 2 == 0 ? "scout" : "warrior"), KW50::str("Velari"), KW50::str(), stats);
        for (int32_t i = 0; i < kCivilians; ++i)
            m_ai->CreateCivilian(KW50::str::Format("Civilian %d", i), CAIControl::kRoleCivilian,
                                 KW50::str("NonCombatant"), KW50::str("Human"), KW50::str(), stats);
        for (int32_t i = 0; i < kFriendlies; ++i)
            m_ai->CreateFriendlyAIUnit(KW50::str::Format("Friendly AI %d", i), CAIControl::kRoleFriendly,
                                       KW50::str("NonCombatant"), KW50::str("Human"), KW50::str(), stats);
        m_ai->ProcessPendingAdditions();
        m_rifle.name = KW50::str("rifle");
        m_rifle.range = kRifleRange;
        m_rifle.clipSize = kRifleClip;
        m_rifle.singleShotSets = {{kRifleSetAP, kRifleSetAccuracy}};
        tAmmoProps ammo;
        ammo.name = KW50::str("rifle ammo");
        ammo.damage = kRifleDamage;
        m_rifle.ammos.push_back(ammo);
        for (ICombatObject* unit : m_ai->units)
            if (auto* alien = dynamic_cast<ICharacter*>(unit);
                alien && GetAIFactionIndex(*unit) == kAlienFaction)
                alien->handItems[1] = new CWeapon(&m_rifle);
        // The AI side spread over the map's far half, the soldiers in a row across its near half.
        int32_t index = 0;
        for (ICombatObject* unit : m_ai->units)
        {
            unit->SetPosition(0, KW50::TPoint(44 + 7 * (index % 5), 10 + 15 * (index / 5)));
            ++index;
        }
        for (int32_t i = 0; i < kSoldiers; ++i)
        {
            m_soldiers.push_back(std::make_unique<TestCharacter>(ICombatObject::kSidePlayer, 5 + 9 * i, 20 + 4 * i));
            TestCharacter& soldier = *m_soldiers.back();
            std::vector<KW50::TPoint>& seen = soldier.visibleTiles[0];
            for (int32_t y = soldier.tile.y - kSoldierView; y <= soldier.tile.y + kSoldierView; ++y)
                for (int32_t x = soldier.tile.x - kSoldierView; x <= soldier.tile.x + kSoldierView; ++x)
                    if (x >= 0 && y >= 0 && x < kSide && y < kSide)
                        seen.emplace_back(x, y);
            m_player.units.push_back(&soldier);
        }
    }

    std::unique_ptr<CConfig> m_config;
    // The aliens' weapons read it until the AI side deletes them.
    tWeaponProps m_rifle;
    std::unique_ptr<CAIControl> m_ai;
    RecordingPlayerControl m_player;
    std::vector<std::unique_ptr<TestCharacter>> m_soldiers;
};

bool Ready(const AIMapsBench& battle, benchmark::State& state)
{
    if (const char* failure = battle.Failure())
    {
        state.SkipWithError(failure);
        return false;
    }
    return true;
}

void BM_AICharacterTurnStart(benchmark::State& state)
{
    AIMapsBench battle;
    if (!Ready(battle, state))
        return;
    for (auto _ : state)
    {
        battle.Blackboard().onCharacterTurnStart(&battle.window, &battle.FirstAlien());
        battle.Blackboard().RefreshRanges();
    }
}

void BM_AIFactionTurnStart(benchmark::State& state)
{
    AIMapsBench battle;
    if (!Ready(battle, state))
        return;
    for (auto _ : state)
        battle.Blackboard().onFactionTurnStart(&battle.window, kAlienFaction);
}

void BM_AIGetTileValueOfALevel(benchmark::State& state)
{
    AIMapsBench battle;
    if (!Ready(battle, state))
        return;
    battle.Blackboard().onCharacterTurnStart(&battle.window, &battle.FirstAlien());
    battle.Blackboard().RefreshRanges();
    const AIWeights weights = BuildUnitWeights(battle.FirstAlien());
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                sum += battle.Blackboard().GetTileValue(0, x, y, kAlienFaction, weights);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_AISightMap(benchmark::State& state)
{
    AIMapsBench battle;
    if (!Ready(battle, state))
        return;
    for (auto _ : state)
        battle.Blackboard().onMapAlteration(&battle.window, 0, 0, 0);
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kLevels);
    // The tiles with a view at all, and the sub-tiles seen from them on average.
    const AIGlobalValues& global = battle.Blackboard().GetGlobalValues();
    double seeing = 0.0;
    double seen = 0.0;
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                if (const double value = global.Value(level, x, y, AIGlobalValues::Sight); value > 0.0)
                {
                    seeing += 1.0;
                    seen += value;
                }
    state.counters["seeing tiles"] = seeing;
    state.counters["sub-tiles seen"] = seeing > 0.0 ? seen / seeing : 0.0;
}

// The map of one value function of the aliens' maps, as the side's turn start makes it.
void RunAlienFactionMap(AIMapsBench& battle, int32_t channel)
{
    AIFaction& aliens = *battle.Blackboard().GetFaction(kAlienFaction);
    aliens.GetFunction(channel)->onFactionTurnStart(&battle.window, aliens, kAlienFaction);
}

void BM_AIAttackVectorAndCover(benchmark::State& state)
{
    AIMapsBench battle;
    if (!Ready(battle, state))
        return;
    for (auto _ : state)
    {
        RunAlienFactionMap(battle, AIFaction::AttackVector);
        RunAlienFactionMap(battle, AIFaction::Cover);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kLevels);
}

void BM_AIAmbush(benchmark::State& state)
{
    AIMapsBench battle;
    if (!Ready(battle, state))
        return;
    for (auto _ : state)
        RunAlienFactionMap(battle, AIFaction::Ambush);
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kLevels);
}

void BM_AIShotPotential(benchmark::State& state)
{
    AIMapsBench battle;
    if (!Ready(battle, state))
        return;
    size_t targets = 0;
    ICombatObject& alien = battle.BestInformedAlien(targets);
    AIFaction& aliens = *battle.Blackboard().GetFaction(kAlienFaction);
    AITValueFunction& shotPotential = *aliens.GetFunction(AIFaction::ShotPotential);
    for (auto _ : state)
        shotPotential.onCharacterTurnStart(&battle.window, aliens, &alien);
    // The targets the alien's side knows, and the tiles the alien would have a shot from.
    double tiles = 0.0;
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                if (aliens.Value(level, x, y, AIFaction::ShotPotential) > 0.0)
                    tiles += 1.0;
    state.counters["known targets"] = static_cast<double>(targets);
    state.counters["tiles with a shot"] = tiles;
}

} // namespace

BENCHMARK(BM_AIAttackVectorAndCover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AIAmbush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AIShotPotential)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AICharacterTurnStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AIFactionTurnStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AIGetTileValueOfALevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AISightMap)->Unit(benchmark::kMillisecond);
