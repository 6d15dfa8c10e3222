// The path search on a battle of 80 x 80 tiles on 4 levels made by a seeded generator: walled rooms with
// doors, grass, burning cells, stairs between the levels and a teleporter pair. Corner-to-corner searches
// on one level and across all four (also with the action-point limit), and a search that fails only after
// exhausting the grid. Beside the battle's search, a plain A* (octile estimate, binary heap, the same stairs)
// on the same grid gives the yardstick: the counters of the corner-to-corner search across the levels give
// the ratio of the battle's search to it.

#include "game/groundcombat/map/CMovementGrid.h"
#include "tests/game/groundcombat/map/GeneratedWalkGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <memory>
#include <random>
#include <vector>

using namespace Skarvelans;
using namespace Skarvelans::generated_walk_grid;

namespace
{

// The outcomes of the replay's searches as the search chose them when they were recorded; the benchmark
// runs from the repository's top folder.
constexpr const char* kRecordedPaths = "tests/data/pathsearch/generated-walk-grid.txt";
constexpr size_t kReplayCases = 300;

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

// Replays the recorded searches and compares each outcome with the recorded one; fails on the first that
// differs. With SKARVELANS_RECORD_PATHS set to a file name, writes the outcomes there instead.
void BM_ReplayMatchesRecordedPaths(benchmark::State& state)
{
    GeneratedBattle& battle = Battle();
    const std::vector<tReplayCase> cases = ReplayCases(kReplayCases);
    if (const char* record = std::getenv("SKARVELANS_RECORD_PATHS"))
    {
        std::ofstream out(record);
        for (const tReplayCase& replay : cases)
            out << ReplayOutcome(battle, replay) << '\n';
    }
    std::vector<std::string> recorded;
    std::ifstream in(kRecordedPaths);
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);
    if (recorded.size() != cases.size())
    {
        state.SkipWithError("the recorded paths are missing (run from the repository's top folder)");
        return;
    }
    size_t differing = 0;
    for (auto _ : state)
    {
        differing = 0;
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const std::string outcome = ReplayOutcome(battle, cases[i]);
            if (outcome != recorded[i])
            {
                if (differing == 0)
                    std::cerr << "case " << i << ": recorded " << recorded[i] << ", now " << outcome << '\n';
                ++differing;
            }
        }
    }
    // The other benchmarks search for the soldier as the battle made it.
    battle.soldier.tile = KW50::TPoint(0, 0);
    battle.soldier.level = 0;
    battle.soldier.facing = 3;
    battle.soldier.freeAP = 100000;
    state.counters["differing"] = static_cast<double>(differing);
    if (differing > 0)
        state.SkipWithError("a search chose another path than recorded");
}
BENCHMARK(BM_ReplayMatchesRecordedPaths)->Unit(benchmark::kMillisecond)->Iterations(1);

// The generated battle with patches of unexplored ground and units standing about, for the varied replay;
// undone when it ends.
class VariedGround
{
public:
    static constexpr int32_t kUnexploredPatches = 6;
    static constexpr int32_t kBystanders = 40;

    explicit VariedGround(GeneratedBattle& battle) : m_battle(battle)
    {
        std::mt19937 random(127);
        const auto coordinate = [&](int32_t below) { return static_cast<int32_t>(random() % below); };
        for (int32_t level = 0; level < kLevels; ++level)
        {
            for (int32_t patch = 0; patch < kUnexploredPatches; ++patch)
            {
                const int32_t x1 = coordinate(kSide - 12);
                const int32_t y1 = coordinate(kSide - 12);
                const int32_t x2 = x1 + 3 + coordinate(9);
                const int32_t y2 = y1 + 3 + coordinate(9);
                for (int32_t y = y1; y <= y2; ++y)
                    for (int32_t x = x1; x <= x2; ++x)
                        m_unexplored.push_back({level, x, y}), battle.map->GetCell(level, y, x).flags[0] = 0;
            }
        }
        for (int32_t i = 0; i < kBystanders; ++i)
        {
            const int32_t level = coordinate(kLevels);
            const int32_t x = coordinate(kSide);
            const int32_t y = coordinate(kSide);
            tMoveCell& cell = battle.grid->GetLevel(level)->Cell(x, y);
            if (cell.occupant)
                continue;
            m_bystanders.push_back(std::make_unique<TestCharacter>(ICombatObject::kSideAI, x, y, level));
            cell.occupant = m_bystanders.back().get();
        }
    }
    ~VariedGround()
    {
        for (const auto& [level, x, y] : m_unexplored)
            m_battle.map->GetCell(level, y, x).flags[0] = 1;
        for (const auto& bystander : m_bystanders)
            m_battle.grid->GetLevel(bystander->level)->Cell(bystander->tile.x, bystander->tile.y).occupant = nullptr;
    }
    VariedGround(const VariedGround&) = delete;
    VariedGround& operator=(const VariedGround&) = delete;

private:
    struct tTile
    {
        int32_t level, x, y;
    };
    GeneratedBattle& m_battle;
    std::vector<tTile> m_unexplored;
    std::vector<std::unique_ptr<TestCharacter>> m_bystanders;
};

// Replays seeded searches over the varied ground by soldiers of the player (plain, with a jump pack, in
// hovering armour, in heavy armour), a soldier of the AI and a vehicle of two tiles a side, taking turns.
// A change of the search that must choose the same paths is checked by recording the outcomes with the
// build before it (SKARVELANS_RECORD_VARIED_PATHS=file) and comparing the build after it with them
// (SKARVELANS_COMPARE_VARIED_PATHS=file); without either it only times the replay.
void BM_VariedReplay(benchmark::State& state)
{
    constexpr size_t kCases = 1200;
    GeneratedBattle& battle = Battle();
    const VariedGround ground(battle);
    std::vector<std::unique_ptr<ICombatObject>> movers;
    const auto soldier = [&](int32_t side, bool heavy, bool jumpPack, bool hovers) {
        auto unit = std::make_unique<TestCharacter>(side, 0, 0);
        if (heavy || jumpPack || hovers)
            unit->Wear(heavy, jumpPack, hovers);
        movers.push_back(std::move(unit));
    };
    soldier(ICombatObject::kSidePlayer, false, false, false);
    soldier(ICombatObject::kSidePlayer, false, true, false);
    soldier(ICombatObject::kSidePlayer, false, false, true);
    soldier(ICombatObject::kSidePlayer, true, false, false);
    soldier(ICombatObject::kSideAI, false, false, false);
    auto vehicle = std::make_unique<TestVehicle>(ICombatObject::kSidePlayer, 0, 0);
    vehicle->size = 2;
    movers.push_back(std::move(vehicle));
    const std::vector<tReplayCase> cases = ReplayCases(kCases);
    std::vector<std::string> outcomes(cases.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < cases.size(); ++i)
            outcomes[i] = ReplayOutcome(battle, cases[i], movers[i % movers.size()].get());
    }
    if (const char* record = std::getenv("SKARVELANS_RECORD_VARIED_PATHS"))
    {
        std::ofstream out(record);
        for (const std::string& outcome : outcomes)
            out << outcome << '\n';
    }
    if (const char* compare = std::getenv("SKARVELANS_COMPARE_VARIED_PATHS"))
    {
        std::ifstream in(compare);
        size_t differing = 0;
        size_t compared = 0;
        for (std::string line; compared < outcomes.size() && std::getline(in, line); ++compared)
        {
            if (line != outcomes[compared] && differing++ == 0)
                std::cerr << "case " << compared << ": recorded " << line << ", now " << outcomes[compared] << '\n';
        }
        state.counters["compared"] = static_cast<double>(compared);
        state.counters["differing"] = static_cast<double>(differing);
        if (differing > 0 || compared != outcomes.size())
            state.SkipWithError("a varied search chose another path than recorded");
    }
}
BENCHMARK(BM_VariedReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
