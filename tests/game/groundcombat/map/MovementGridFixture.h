/*
 * Sets up the objects a movement-grid test works on: a config with fixed costs, a recording window
 * and, once the test calls Build, a map and a grid over it. Build has to come before Cell, Find
 * and Steps, which all go through the grid it makes. Find runs a search from a unit's own tile and
 * leaves the result in the grid, where Steps reads it back as one flat list.
 */
#pragma once

#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace Skarvelans
{

// A movement grid over a battle map of the same size, every cell explored by the player and standing on
// a floor, with action-point costs that tell the charges apart.
class MovementGridTest : public testing::Test
{
public:
    // A step of a path as (level, x, y, cost).
    struct tStep
    {
        int32_t level, x, y, cost;
        bool operator==(const tStep& o) const { return level == o.level && x == o.x && y == o.y && cost == o.cost; }
    };

protected:
    static constexpr int32_t kMoveAP = 4;
    static constexpr int32_t kMoveAPDiagonal = 6;
    static constexpr int32_t kTurnAP = 1;
    static constexpr int32_t kDoorOpenAP = 3;
    static constexpr int32_t kJumpPackVertAP = 8;
    static constexpr int32_t kJumpPackHorzAP = 5;
    static constexpr int32_t kJumpPackHorzAPDiag = 7;
    static constexpr int32_t kTeleportAP = 20;
    static constexpr int32_t kExtraVaultAP = 2;
    static constexpr int32_t kCrushableGrassAP = 1;

    void SetUp() override
    {
        // The costs are assigned after construction, so they replace whatever values the
        // constructor left in these fields.
        config = std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->moveAP = kMoveAP;
        config->moveAPDiagonal = kMoveAPDiagonal;
        config->turnAP = kTurnAP;
        config->kneeledTurnAP = 2 * kTurnAP;
        config->doorOpenAP = kDoorOpenAP;
        config->jumpPackVertAP = kJumpPackVertAP;
        config->jumpPackHorzAP = kJumpPackHorzAP;
        config->jumpPackHorzAPDiag = kJumpPackHorzAPDiag;
        config->teleportAP = kTeleportAP;
        config->extraVaultAP = kExtraVaultAP;
        config->crushableGrassAP = kCrushableGrassAP;
        window = std::make_unique<RecordingGroundCombatWindow>();
    }

    // Levels of the size, all explored and floored.
    void Build(int32_t width, int32_t height, int32_t levels = 1)
    {
        map = std::make_unique<CBattleMap>(width, height, window.get());
        grid = std::make_unique<CMovementGrid>(window.get(), map.get());
        for (int32_t level = 0; level < levels; ++level)
        {
            map->AddLevel();
            // AddLevel returns null for a width or height above 255 and the result is used
            // unchecked, so Build takes sizes up to 255 only.
            tMoveLevel* added = grid->AddLevel(width, height);
            for (int32_t y = 0; y < height; ++y)
            {
                for (int32_t x = 0; x < width; ++x)
                {
                    added->Cell(x, y).hasFloor = 1;
                    // The map takes its coordinates as (level, y, x), while the grid's Cell takes
                    // (x, y).
                    map->GetCell(level, y, x).flags[0] = 1;
                }
            }
        }
    }
    tMoveCell& Cell(int32_t x, int32_t y, int32_t level = 0) { return grid->GetLevel(level)->Cell(x, y); }

    // The steps of the last path, in stored order.
    std::vector<tStep> Steps(bool mayTeleport = false)
    {
        // Each step gets the level of its segment. The order runs from the target back to the
        // start, whose cost is 0, and after a failed search the list is empty.
        tPath path;
        grid->GetPath(path, mayTeleport);
        std::vector<tStep> steps;
        for (const tPathSegment& segment : path)
            for (const tPathStep& step : segment.steps)
                steps.push_back({segment.level, step.x, step.y, step.cost});
        return steps;
    }
    bool Find(const ICombatObject& unit, int32_t level, int32_t x, int32_t y, bool allowOccupied = false,
              bool limitByAP = false)
    {
        return grid->FindPathForUnit(&unit, unit.level, unit.tile.x, unit.tile.y, level, x, y, allowOccupied,
                                     limitByAP);
    }

    // Members are destroyed in reverse order, so the grid goes before the map and window it was
    // given as raw pointers, and the map before the window.
    std::unique_ptr<CConfig> config;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<CBattleMap> map;
    std::unique_ptr<CMovementGrid> grid;
};

} // namespace Skarvelans
