#pragma once

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/map/BattleMapFixture.h"

#include <memory>

namespace Skarvelans
{

// A battle on a night map (its own size, lent to the recording window with a vision grid) under a
// configuration with a 90 degree view cone, half sight at night and a headlight of 3 tiles in a 90 degree
// cone, with the player's and the AI's sides. Units join both the battle's list and their side's roster.
class NightBattleTest : public BattleMapTest
{
protected:
    static constexpr float kUnlit = 0.2f;
    static constexpr float kFull = 1.0f;
    static constexpr int32_t kHeadlightDistance = 3;

    void SetUp() override
    {
        BattleMapTest::SetUp();
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->losAngle = 90.0f;
        config->losNightMultiplier = 0.5f;
        config->headlightConeAngle = 90;
        config->headlightDistance = kHeadlightDistance;
        UseMap(kMapWidth, kMapHeight, 1, true);
    }
    void TearDown() override
    {
        config.reset();
        BattleMapTest::TearDown();
    }

    // Replaces the map by an empty one of the size, levels and time of day, with a vision grid.
    void UseMap(int32_t width, int32_t height, int32_t levels, bool night)
    {
        if (window->battleMap.get() == map.get())
            static_cast<void>(window->battleMap.release());
        map = std::make_unique<CBattleMap>(width, height, window.get());
        window->visionGrid = std::make_unique<CVisionGrid>(width * CVisionGrid::kSubTilesPerTile,
                                                           height * CVisionGrid::kSubTilesPerTile);
        for (int32_t level = 0; level < levels; ++level)
        {
            map->AddLevel();
            window->visionGrid->AddLevel();
        }
        map->night = night ? 1 : 0;
        map->fogMin = {kUnlit, kUnlit};
        map->fogMax = {kFull, kFull};
        window->battleMap.reset(map.get());
    }
    void Join(ICombatObject& unit)
    {
        unit.combatWindow = window.get();
        window->units.push_back(&unit);
        if (unit.IsPlayerSide())
            player.units.push_back(&unit);
        else
            ai.units.push_back(&unit);
    }
    uint8_t Flag(int32_t x, int32_t y, int32_t flag, int32_t level = 0) const
    {
        return map->GetCell(level, y, x).flags[static_cast<size_t>(flag)];
    }

    std::unique_ptr<CConfig> config;
    RecordingPlayerControl player;
    RecordingAIControl ai;
};

} // namespace Skarvelans
