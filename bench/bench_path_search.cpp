// The path search on a battle of 80 x 80 tiles on 4 levels made by a seeded generator: walled rooms with
// doors, grass, burning cells, stairs between the levels and a teleporter pair. Corner-to-corner searches
// on one level and across all four (also with the action-point limit), and a search that fails only after
// exhausting the grid. Beside the battle's search, a plain A* (octile estimate, binary heap, the same stairs)
// on the same grid gives the yardstick: the counters of the corner-to-corner search across the levels give
// the ratio of the battle's search to it.

#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace Skarvelans;

namespace
{

constexpr int32_t kSide = 80;
constexpr int32_t kLevels = 4;
constexpr int32_t kLast = kSide - 1;
constexpr uint32_t kSeed = 67;
constexpr int32_t kRoomsPerLevel = 14;
constexpr int32_t kStairsPerLevel = 3;
constexpr int32_t kStairCost = 8;
constexpr int32_t kWallClass = 2;
// Per thousand cells.
constexpr int32_t kGrassPerMille = 60;
constexpr int32_t kFirePerMille = 8;
// The closed room of the failing search, and its target.
constexpr int32_t kClosedX = 40;
constexpr int32_t kClosedY = 40;

class BenchFire : public CFireSmoke
{
public:
    BenchFire() { kind = kKindFire; }
    void SetSeen(bool) override {}
    void SetLight(float) override {}
    void MoveTo(const KW50::TPoint&, int32_t) override {}
};

// A soldier facing south-east with more action points than any path costs.
class BenchSoldier : public TestCharacter
{
public:
    BenchSoldier() : TestCharacter(ICombatObject::kSidePlayer, 0, 0)
    {
        facing = 3;
        freeAP = 100000;
    }
};

class GeneratedBattle
{
public:
    GeneratedBattle()
    {
        config = std::make_unique<CConfig>("none.xml", "none.xml", "none.xml");
        config->moveAP = 4;
        config->moveAPDiagonal = 6;
        config->turnAP = 1;
        config->doorOpenAP = 4;
        config->crushableGrassAP = 1;
        config->extraVaultAP = 2;
        map = std::make_unique<CBattleMap>(kSide, kSide, nullptr);
        grid = std::make_unique<CMovementGrid>(nullptr, map.get());
        std::mt19937 random(kSeed);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            map->AddLevel();
            tMoveLevel* cells = grid->AddLevel(kSide, kSide);
            for (int32_t y = 0; y < kSide; ++y)
            {
                for (int32_t x = 0; x < kSide; ++x)
                {
                    cells->Cell(x, y).hasFloor = 1;
                    map->GetCell(level, y, x).flags[0] = 1;
                    const auto roll = static_cast<int32_t>(random() % 1000);
                    if (roll < kGrassPerMille)
                        cells->Cell(x, y).crushableGrass[0] = 1;
                    else if (roll < kGrassPerMille + kFirePerMille && !IsCorner(x, y))
                        AddFire(level, x, y);
                }
            }
            for (int32_t room = 0; room < kRoomsPerLevel; ++room)
                AddRoom(*cells, random);
        }
        for (int32_t level = 0; level + 1 < kLevels; ++level)
        {
            for (int32_t stair = 0; stair < kStairsPerLevel; ++stair)
            {
                const auto x = static_cast<int32_t>(2 + random() % (kSide - 4));
                const auto y = static_cast<int32_t>(2 + random() % (kSide - 4));
                grid->AddLink(level, x, y, level + 1, x, y, kStairCost);
            }
        }
        grid->GetLevel(0)->SetCellLink(70, 10, 0, 10, 70);
        grid->GetLevel(0)->SetCellLink(10, 70, 0, 70, 10);
        // A room closed all round, one tile away from its middle, whose middle has all sides open.
        tMoveLevel& ground = *grid->GetLevel(0);
        for (int32_t y = kClosedY - 1; y <= kClosedY + 1; ++y)
            for (int32_t x = kClosedX - 1; x <= kClosedX + 1; ++x)
                ground.InitCell(ground.Cell(x, y)), ground.Cell(x, y).hasFloor = 1;
        WallBox(ground, kClosedX - 1, kClosedY - 1, kClosedX + 1, kClosedY + 1, -1);
    }

    std::unique_ptr<CConfig> config;
    std::unique_ptr<CBattleMap> map;
    std::unique_ptr<CMovementGrid> grid;
    BenchSoldier soldier;

private:
    static bool IsCorner(int32_t x, int32_t y) { return (x < 2 && y < 2) || (x > kLast - 2 && y > kLast - 2); }

    void AddFire(int32_t level, int32_t x, int32_t y)
    {
        m_fires.push_back(std::make_unique<BenchFire>());
        map->AddObjectToCell(m_fires.back().get(), {x, y}, level);
    }

    // Walls on the inner face of the box's border cells, with a door in the border cell numbered door
    // (counted along the top edge; -1 for none).
    static void WallBox(tMoveLevel& cells, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t door)
    {
        for (int32_t x = x1; x <= x2; ++x)
        {
            cells.SetSideValue(x, y1, kWallClass, 2);
            cells.SetSideValue(x, y2, kWallClass, 4);
            cells.SetSideValue(x, y1 - 1, kWallClass, 4);
            cells.SetSideValue(x, y2 + 1, kWallClass, 2);
        }
        for (int32_t y = y1; y <= y2; ++y)
        {
            cells.SetSideValue(x1, y, kWallClass, 3);
            cells.SetSideValue(x2, y, kWallClass, 1);
            cells.SetSideValue(x1 - 1, y, kWallClass, 1);
            cells.SetSideValue(x2 + 1, y, kWallClass, 3);
        }
        if (door >= 0)
            cells.Cell(x1 + door, y1).doorValue[2] = 1;
    }

    void AddRoom(tMoveLevel& cells, std::mt19937& random)
    {
        const auto width = static_cast<int32_t>(5 + random() % 8);
        const auto height = static_cast<int32_t>(5 + random() % 8);
        const auto x = static_cast<int32_t>(3 + random() % (kSide - 6 - width));
        const auto y = static_cast<int32_t>(3 + random() % (kSide - 6 - height));
        WallBox(cells, x, y, x + width - 1, y + height - 1, static_cast<int32_t>(1 + random() % (width - 2)));
    }

    std::vector<std::unique_ptr<BenchFire>> m_fires;
};

GeneratedBattle& Battle()
{
    static GeneratedBattle battle;
    return battle;
}

// A plain A* over the grid's cells: a step enters a cell with a floor at the cell's cost for the direction,
// stairs cost what they cost in the grid. No doors, grass, fire, footprint or turning: what any search of
// such a grid must do at least.
class PlainSearch
{
public:
    explicit PlainSearch(const CMovementGrid& grid) : m_grid(grid)
    {
        const tMoveLevel& first = *grid.GetLevel(0);
        m_width = first.width;
        m_height = first.height;
        m_levels = grid.GetLevelCount();
        m_cost.resize(static_cast<size_t>(m_width * m_height * m_levels));
        m_closed.resize(m_cost.size());
    }

    // The cost of the cheapest way, or -1.
    int32_t Find(int32_t startLevel, int32_t startX, int32_t startY, int32_t targetLevel, int32_t targetX,
                 int32_t targetY)
    {
        static constexpr int32_t kDx[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
        static constexpr int32_t kDy[8] = {0, 1, 0, -1, 1, 1, -1, -1};
        std::fill(m_cost.begin(), m_cost.end(), -1);
        std::fill(m_closed.begin(), m_closed.end(), 0);
        m_open.clear();
        const auto estimate = [&](int32_t x, int32_t y) {
            const int32_t dx = std::abs(targetX - x);
            const int32_t dy = std::abs(targetY - y);
            return 4 * std::max(dx, dy) + 2 * std::min(dx, dy);
        };
        const auto push = [&](int32_t level, int32_t x, int32_t y, int32_t cost) {
            const size_t index = Index(level, x, y);
            if (m_closed[index] || (m_cost[index] >= 0 && m_cost[index] <= cost))
                return;
            m_cost[index] = cost;
            m_open.push_back({cost + estimate(x, y), static_cast<int32_t>(index)});
            std::push_heap(m_open.begin(), m_open.end(), std::greater<>());
        };
        push(startLevel, startX, startY, 0);
        const size_t target = Index(targetLevel, targetX, targetY);
        while (!m_open.empty())
        {
            std::pop_heap(m_open.begin(), m_open.end(), std::greater<>());
            const auto [key, at] = m_open.back();
            m_open.pop_back();
            const auto index = static_cast<size_t>(at);
            if (m_closed[index])
                continue;
            m_closed[index] = 1;
            if (index == target)
                return m_cost[index];
            const int32_t level = at / (m_width * m_height);
            const int32_t x = at % m_width;
            const int32_t y = at / m_width % m_height;
            const tMoveLevel& cells = *m_grid.GetLevel(level);
            for (int32_t direction = 0; direction < 8; ++direction)
            {
                const int32_t nx = x + kDx[direction];
                const int32_t ny = y + kDy[direction];
                if (!cells.IsInside(nx, ny))
                    continue;
                const tMoveCell& next = cells.Cell(nx, ny);
                const int32_t step = next.dirCost[static_cast<size_t>(direction)];
                if (next.hasFloor && step > 0)
                    push(level, nx, ny, m_cost[index] + step);
            }
            if (const tMoveLink* link = m_grid.FindLinkAt(level, x, y))
                push(link->targetLevel, link->targetX, link->targetY, m_cost[index] + link->cost);
        }
        return -1;
    }

private:
    size_t Index(int32_t level, int32_t x, int32_t y) const
    {
        return static_cast<size_t>((level * m_height + y) * m_width + x);
    }

    const CMovementGrid& m_grid;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_levels = 0;
    std::vector<int32_t> m_cost;
    std::vector<uint8_t> m_closed;
    std::vector<std::pair<int32_t, int32_t>> m_open;
};

// The battle's search and the plain one across the four levels, corner to corner, one after the other in
// each iteration; the counters are the median of each and their ratio.
void BM_AcrossFourLevelsAgainstAPlainSearch(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    GeneratedBattle& battle = Battle();
    PlainSearch plain(*battle.grid);
    std::vector<double> battleMs;
    std::vector<double> plainMs;
    for (auto _ : state)
    {
        auto start = Clock::now();
        const bool found =
            battle.grid->FindPathForUnit(&battle.soldier, 0, 0, 0, kLevels - 1, kLast, kLast, false, false);
        battleMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        const int32_t cost = plain.Find(0, 0, 0, kLevels - 1, kLast, kLast);
        plainMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!found || cost < 0)
            state.SkipWithError("no path");
        benchmark::DoNotOptimize(cost);
    }
    const auto median = [](std::vector<double>& values) {
        if (values.empty())
            return 0.0;
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double battleMedian = median(battleMs);
    const double plainMedian = median(plainMs);
    state.counters["battle_ms"] = battleMedian;
    state.counters["plain_ms"] = plainMedian;
    state.counters["ratio"] = plainMedian > 0.0 ? battleMedian / plainMedian : 0.0;
}
BENCHMARK(BM_AcrossFourLevelsAgainstAPlainSearch)->Unit(benchmark::kMicrosecond);

void BM_CornerToCornerOneLevel(benchmark::State& state)
{
    GeneratedBattle& battle = Battle();
    for (auto _ : state)
    {
        const bool found = battle.grid->FindPathForUnit(&battle.soldier, 0, 0, 0, 0, kLast, kLast, false, false);
        if (!found)
            state.SkipWithError("no path");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CornerToCornerOneLevel)->Unit(benchmark::kMicrosecond);

void BM_CornerToCornerAcrossFourLevels(benchmark::State& state)
{
    GeneratedBattle& battle = Battle();
    for (auto _ : state)
    {
        const bool found =
            battle.grid->FindPathForUnit(&battle.soldier, 0, 0, 0, kLevels - 1, kLast, kLast, false, false);
        if (!found)
            state.SkipWithError("no path");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CornerToCornerAcrossFourLevels)->Unit(benchmark::kMicrosecond);

void BM_CornerToCornerAcrossFourLevelsAI(benchmark::State& state)
{
    GeneratedBattle& battle = Battle();
    for (auto _ : state)
    {
        const bool found = battle.grid->FindPathAI(&battle.soldier, 0, 0, 0, kLevels - 1, kLast, kLast);
        if (!found)
            state.SkipWithError("no path");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CornerToCornerAcrossFourLevelsAI)->Unit(benchmark::kMicrosecond);

void BM_FailedSearchExhaustsTheGrid(benchmark::State& state)
{
    GeneratedBattle& battle = Battle();
    for (auto _ : state)
    {
        const bool found =
            battle.grid->FindPathForUnit(&battle.soldier, 0, 0, 0, 0, kClosedX, kClosedY, false, false);
        if (found)
            state.SkipWithError("the closed room was reached");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FailedSearchExhaustsTheGrid)->Unit(benchmark::kMicrosecond);

} // namespace
