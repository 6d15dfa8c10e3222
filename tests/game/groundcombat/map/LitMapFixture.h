#pragma once

#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <memory>

namespace Skarvelans
{

// The battle map of the map tests with a vision grid in its combat window, both with the levels asked
// for, and a light range of 0.2 to 1.0.
class LitMapTest : public BattleMapTest
{
protected:
    void UseLevels(int32_t count)
    {
        while (map->GetLevelCount() < count)
            map->AddLevel();
        window->visionGrid = std::make_unique<CVisionGrid>(kMapWidth * CVisionGrid::kSubTilesPerTile,
                                                           kMapHeight * CVisionGrid::kSubTilesPerTile);
        for (int32_t level = 0; level < count; ++level)
            window->visionGrid->AddLevel();
        map->fogMin = {kUnlit, kUnlit};
        map->fogMax = {kFull, kFull};
    }
    CVisionGrid& Grid() { return *window->visionGrid; }
    tVisionMarks& SubTile(int32_t level, int32_t x, int32_t y, int32_t i = 1, int32_t j = 1)
    {
        return Grid().CellMarks(static_cast<uint32_t>(level), 3 * x + i, 3 * y + j);
    }

    static constexpr float kUnlit = 0.2f;
    static constexpr float kFull = 1.0f;
};

} // namespace Skarvelans
