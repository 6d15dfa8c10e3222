// Area effects on a battle of 80 x 80 tiles on 3 levels made by a seeded generator: walled rooms with
// doorways, bullet-proof walls that the blasts meet but do not break, and soldiers standing about. A
// spreading blast of radius 6 in the middle of the map, and the suppression pass of a ten-round burst.

#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace Skarvelans;

namespace
{

// Times a spreading explosion and a suppression pass over one shared battlefield. AreaBattle
// builds the window, map, movement grid, walls and soldiers from a fixed seed, and Battle keeps
// that one object for both benchmarks. The blast description answers with constants and the
// soldiers merely add up what they receive, so one run leaves the walls standing and the soldiers
// in place for the next.
constexpr int32_t kSide = 80;
constexpr int32_t kLevels = 3;
// std::mt19937 gives the same numbers everywhere, but how the distributions use them is left to
// the standard library, so layouts, and with them timings, compare only between builds with the
// same library.
constexpr uint32_t kSeed = 74;
constexpr int32_t kRoomsPerLevel = 40;
constexpr int32_t kSoldiers = 60;
// Walls that no blast of the benchmark breaks, so every run meets the same map.
constexpr int32_t kWallHitPoints = 1000000000;
constexpr float kBlastRadius = 6.0f;
constexpr int32_t kBurstRounds = 10;

// The window of the benchmark: answers what the blasts ask and records nothing.
class AreaBenchWindow : public RecordingGroundCombatWindow
{
public:
    void UpdateTile(int32_t, const KW50::TPoint&) override {}
    void AddChangedTiles(CTileSprite*) override {}
    void QueueSound(int32_t, const KW50::str&, int32_t) override {}
    std::vector<ICombatObject*> GetAllUnits() override { return units; }
};

// A soldier that takes hits and suppression without reacting.
class BenchTarget : public TestCharacter
{
public:
    BenchTarget(int32_t x, int32_t y, int32_t level) : TestCharacter(ICombatObject::kSideAI, x, y, level) {}
    void OnExplosionHit(ICombatObject*, const IHitExplodedInfo&, int32_t damage, int32_t) override
    {
        // The sum runs on through the iterations without a reset, hence 64 bits: at 60 a hit, a
        // 32-bit sum would overflow after about 36 million hits.
        taken += damage;
    }
    void TakeSuppression(int32_t, int32_t, int32_t amount) override { taken += amount; }
    int64_t taken = 0;
};

class BenchBlastInfo : public IHitExplodedInfo
{
public:
    int32_t GetRange() const override { return 20; }
    void GetOrigin(KW50::TPoint& out) const override { out = KW50::TPoint(0, 0); }
    int32_t GetMitigation() const override { return 0; }
    int32_t GetDamageType() const override { return 0; }
    int32_t GetDamage() const override { return 60; }
    int32_t GetStunDamage() const override { return 10; }
    int32_t GetEmpDamage() const override { return 0; }
    int32_t GetApDamage() const override { return 0; }
    int32_t GetMoraleDamage() const override { return 0; }
    KW50::str GetImpactSpectre() const override { return KW50::str(); }
    bool IsOverdamage() const override { return false; }
    bool DontDetonateExplosives() const override { return true; }
    bool IsDamageScalingDisabled() const override { return true; }
};

class AreaBattle
{
public:
    AreaBattle()
    {
        config = std::make_unique<CConfig>("none.xml", "none.xml", "none.xml");
        config->minExplosiveDamageLevel = 0.3f;
        config->damageRandomChance = 20.0f;
        window = std::make_unique<AreaBenchWindow>();
        window->battleMap = std::make_unique<CBattleMap>(kSide, kSide, window.get());
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), window->battleMap.get());
        CBattleMap& map = *window->battleMap;
        wall = std::make_unique<CSpectre>(KW50::str("bench.wall"), KW50::str("bench.wall"), 1, 1);
        tSpectreState solid;
        solid.hp = kWallHitPoints;
        solid.bulletScore = 0.0f;
        wall->AddState(KW50::str("default"), solid);
        std::mt19937 random(kSeed);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            // The map and the movement grid each keep their own levels, so one is added to both in
            // every round to keep the level numbers matched.
            map.AddLevel();
            tMoveLevel* cells = window->movementGrid->AddLevel(kSide, kSide);
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                    cells->Cell(x, y).hasFloor = 1;
            for (int32_t room = 0; room < kRoomsPerLevel; ++room)
                BuildRoom(level, random);
        }
        std::uniform_int_distribution<int32_t> anywhere(0, kSide - 1);
        for (int32_t i = 0; i < kSoldiers; ++i)
        {
            const int32_t x = anywhere(random);
            const int32_t y = anywhere(random);
            tMoveCell& cell = window->movementGrid->GetLevel(0)->Cell(x, y);
            // A cell holds one occupant, so a draw that lands on a taken cell is dropped and not
            // repeated; sixty is the upper limit, not a promised count.
            if (cell.occupant)
                continue;
            // The soldiers vector owns the unit, while the cell and the window's list hold plain
            // pointers. These stay valid as the vector grows, because only the unique_ptr moves.
            soldiers.push_back(std::make_unique<BenchTarget>(x, y, 0));
            cell.occupant = soldiers.back().get();
            window->units.push_back(soldiers.back().get());
        }
        // The shooter is put in neither a cell nor the unit list. BenchTarget starts on the AI
        // side, so its side is changed to set it against the soldiers.
        shooter = std::make_unique<BenchTarget>(0, 0, 0);
        shooter->side = ICombatObject::kSidePlayer;
    }

    // A room of 5 to 11 tiles a side walled round, with a doorway in the middle of each side.
    void BuildRoom(int32_t level, std::mt19937& random)
    {
        std::uniform_int_distribution<int32_t> size(5, 11);
        const int32_t w = size(random);
        const int32_t h = size(random);
        // The walls run from x0 to x0 + w inclusive, hence the extra 1: with w = 11 the largest x0
        // is 68 and the right wall stands at 79, the last column.
        std::uniform_int_distribution<int32_t> left(0, kSide - w - 1);
        std::uniform_int_distribution<int32_t> top(0, kSide - h - 1);
        const int32_t x0 = left(random);
        const int32_t y0 = top(random);
        CBattleMap& map = *window->battleMap;
        for (int32_t x = x0; x <= x0 + w; ++x)
        {
            for (int32_t y = y0; y <= y0 + h; ++y)
            {
                const bool edge = x == x0 || x == x0 + w || y == y0 || y == y0 + h;
                const bool doorway = x == x0 + w / 2 || y == y0 + h / 2;
                // Rooms may overlap. A tile that already has a sprite is left alone, so walls do
                // not stack up, but an earlier wall also stays where a later room has its doorway.
                // GetCell takes the row before the column.
                if (!edge || doorway || !map.GetCell(level, y, x).sprites.empty())
                    continue;
                map.PlaceSprite(true, true,
                                CreateTileSprite(nullptr, nullptr, wall.get(), CTileSprite::kKindMapTile,
                                                 map.maxBaseLayer + 1, level, {x, y}, false));
            }
        }
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<AreaBenchWindow> window;
    std::unique_ptr<CSpectre> wall;
    std::vector<std::unique_ptr<BenchTarget>> soldiers;
    std::unique_ptr<BenchTarget> shooter;
};

AreaBattle& Battle()
{
    // Built on the first call and kept to the end of the program. Google Benchmark may call a
    // benchmark function several times while it settles the iteration count, and this spares
    // building the map each time.
    static AreaBattle battle;
    return battle;
}

void BM_SpreadingBlastOfRadiusSix(benchmark::State& state)
{
    // The battle is made before the first run.
    Battle();
    const BenchBlastInfo info;
    for (auto _ : state)
    {
        // A fresh spreader for each run, so that nothing it gathers while spreading carries over.
        CGasSpreader blast;
        CExplosionBase::Explode(blast, 0, KW50::TPoint(kSide / 2, kSide / 2), kBlastRadius, nullptr, info,
                                KW50::str(), 0, 0, KW50::str());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpreadingBlastOfRadiusSix);

void BM_SuppressionOfATenRoundBurst(benchmark::State& state)
{
    AreaBattle& battle = Battle();
    tWeaponProps weapon;
    weapon.range = 60;
    weapon.burstSuppressionRadius = 5.0f;
    weapon.burstSuppressionValue = 30;
    weapon.ammos.emplace_back();
    std::vector<tImpactPoint> impacts;
    // The ten impacts form a block around the middle, four to a row with two in the last: round 0
    // gives 38 and 39, round 9 gives 39 and 41.
    for (int32_t round = 0; round < kBurstRounds; ++round)
        impacts.push_back(tImpactPoint{0, kSide / 2 + round % 4 - 2, kSide / 2 + round / 4 - 1});
    for (auto _ : state)
    {
        ApplySuppression(weapon, 0, battle.shooter.get(), impacts, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SuppressionOfATenRoundBurst);

} // namespace
