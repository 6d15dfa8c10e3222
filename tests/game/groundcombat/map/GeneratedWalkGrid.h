#pragma once

// A battle of 80 x 80 tiles on 4 levels made by a seeded generator for the path search: walled rooms with
// doors, grass, burning cells, stairs between the levels, a teleporter pair and a room closed all round.
// Beside it, a replay of many searches over it whose outcomes are digested one per line, so that a change
// of the search can be checked against the paths it chose before.

#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Skarvelans::generated_walk_grid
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

public:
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

private:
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

// One search of the replay: from where, to where, by whom.
struct tReplayCase
{
    int32_t startLevel = 0;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t targetLevel = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;
    // 0 the soldier's search, 1 the AI's search limited by action points, 2 a search without a unit.
    int32_t mode = 0;
    int32_t facing = 0;
    int32_t freeAP = 0;
};

// The seeded cases of the replay: any tile of any level to any other, every twentieth into the closed
// room, which no search reaches.
inline std::vector<tReplayCase> ReplayCases(size_t count)
{
    std::mt19937 random(2026);
    std::vector<tReplayCase> cases;
    const auto coordinate = [&] { return static_cast<int32_t>(random() % kSide); };
    const auto level = [&] { return static_cast<int32_t>(random() % kLevels); };
    for (size_t i = 0; i < count; ++i)
    {
        tReplayCase replay;
        replay.startLevel = level();
        replay.startX = coordinate();
        replay.startY = coordinate();
        replay.targetLevel = level();
        replay.targetX = coordinate();
        replay.targetY = coordinate();
        replay.mode = static_cast<int32_t>(i % 3);
        replay.facing = static_cast<int32_t>(random() % 8);
        replay.freeAP = static_cast<int32_t>(40 + random() % 400);
        if (i % 20 == 19)
        {
            replay.targetLevel = 0;
            replay.targetX = kClosedX;
            replay.targetY = kClosedY;
        }
        cases.push_back(replay);
    }
    return cases;
}

// The outcome of a case as one line: whether a path was found, the action points of its steps and a
// digest of its steps (level, tile, cost); for a failed search the costs it reached every cell with, which
// vehicles read to drive next to a target they cannot reach.
// The searching unit is the battle's soldier unless another is given.
inline std::string ReplayOutcome(GeneratedBattle& battle, const tReplayCase& replay, ICombatObject* unit = nullptr)
{
    ICombatObject& mover = unit ? *unit : battle.soldier;
    mover.tile = KW50::TPoint(replay.startX, replay.startY);
    mover.level = replay.startLevel;
    mover.facing = replay.facing;
    if (auto* character = dynamic_cast<TestCharacter*>(&mover))
        character->freeAP = replay.mode == 1 ? replay.freeAP : 100000;
    CMovementGrid& grid = *battle.grid;
    bool found = false;
    if (replay.mode == 1)
        found = grid.FindPathAI(&mover, replay.startLevel, replay.startX, replay.startY, replay.targetLevel,
                                replay.targetX, replay.targetY);
    else
        found = grid.FindPathForUnit(replay.mode == 0 ? &mover : nullptr, replay.startLevel, replay.startX,
                                     replay.startY, replay.targetLevel, replay.targetX, replay.targetY, false,
                                     false);
    uint64_t digest = 14695981039346656037ull;
    const auto mix = [&](int64_t value) {
        digest ^= static_cast<uint64_t>(value);
        digest *= 1099511628211ull;
    };
    int64_t total = 0;
    if (found)
    {
        tPath path;
        grid.GetPath(path, false);
        for (const tPathSegment& segment : path)
        {
            for (const tPathStep& step : segment.steps)
            {
                mix(segment.level);
                mix(step.x);
                mix(step.y);
                mix(step.cost);
                total += step.cost;
            }
        }
    }
    else
    {
        for (int32_t level = 0; level < kLevels; ++level)
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                    mix(grid.GetSearchCost(level, x, y));
    }
    char line[160];
    std::snprintf(line, sizeof(line), "%d %d %d %d %d %d %d %d %lld %016llx", replay.startLevel, replay.startX,
                  replay.startY, replay.targetLevel, replay.targetX, replay.targetY, replay.mode, found ? 1 : 0,
                  static_cast<long long>(total), static_cast<unsigned long long>(digest));
    return line;
}

} // namespace Skarvelans::generated_walk_grid
