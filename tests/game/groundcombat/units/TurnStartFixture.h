#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "tests/game/groundcombat/units/UnitBaseFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Skarvelans
{

// A soldier of the turn-start tests: its morale changes are recorded and applied as a soldier's are.
class MoraleCharacter : public TestCharacter
{
public:
    using TestCharacter::TestCharacter;

    void ChangeMorale(int32_t amount) override
    {
        TestCharacter::ChangeMorale(amount);
        ChangeSoldierMorale(amount);
    }
};

// Characters on an open 12 x 12 map of one level (every cell floored, 4 points a step) with empty morale
// rules and a mission log. The battle's generator can be set to a seed whose first whole-number draws the
// test chooses.
class TurnStartTest : public UnitBaseTest
{
protected:
    static constexpr int32_t kSize = 12;
    // Tests of the draws in order: each gets the range of its draw and answers whether the value fits.
    struct tDraw
    {
        int32_t low;
        int32_t high;
        std::function<bool(int32_t)> fits;
    };

    void SetUp() override
    {
        UnitBaseTest::SetUp();
        window.battleMap = std::make_unique<CBattleMap>(kSize, kSize, &window);
        window.battleMap->AddLevel();
        window.battleMap->maxBaseLayer = 2;
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        tMoveLevel* ground = window.movementGrid->AddLevel(kSize, kSize);
        ground->moveAP = kMoveAP;
        ground->moveAPDiagonal = kMoveAPDiagonal;
        for (int32_t y = 0; y < kSize; ++y)
        {
            for (int32_t x = 0; x < kSize; ++x)
            {
                ground->InitCell(ground->Cell(x, y));
                ground->Cell(x, y).hasFloor = 1;
            }
        }
        rules = std::make_unique<CMoraleManager>("missing_morale.xml");
        window.missionLog = std::make_unique<MissionLog>(std::array<KW50::str, MissionLog::kHeaderCount>{},
                                                         MissionLog::Recording::kEnabledForTests);
        Ready(soldier);
    }
    void TearDown() override
    {
        window.movementGrid.reset();
        window.battleMap.reset();
    }

    // On the map, in the grid, able to act.
    void Ready(TestCharacter& unit)
    {
        unit.combatWindow = &window;
        unit.hitPoints = unit.maxHitPoints = unit.stunPoints = unit.stats.hitPoints = 100;
        unit.suppressionPoints = unit.stats.bravery;
        unit.ap = unit.maxAP = unit.stats.actionPoints;
        window.movementGrid->GetLevel(unit.level)->Cell(unit.tile.x, unit.tile.y).occupant = &unit;
        window.units.push_back(&unit);
    }
    // Seeds the battle's generator so that its first draws pass the tests; false when no seed does.
    bool ScriptDraws(const std::vector<tDraw>& draws)
    {
        for (uint32_t seed = 1; seed < kSeedSearch; ++seed)
        {
            KW50::TMersenneTwister trial;
            trial.Seed(seed);
            bool fits = true;
            for (const tDraw& draw : draws)
                fits = fits && draw.fits(RandomIntInRange(trial, draw.low, draw.high));
            if (fits)
            {
                window.GetRandom().Seed(seed);
                return true;
            }
        }
        return false;
    }
    static tDraw Equals(int32_t low, int32_t high, int32_t value)
    {
        return {low, high, [value](int32_t drawn) { return drawn == value; }};
    }
    int32_t LogValue(const char* action, const char* label) const
    {
        for (const auto& entry : window.missionLog->GetEntries())
        {
            if (entry->action == action && entry->label == label)
                return entry->value;
        }
        return 0;
    }

    static constexpr uint32_t kSeedSearch = 400000;
    std::unique_ptr<CMoraleManager> rules;
    MoraleCharacter soldier{ICombatObject::kSidePlayer, 5, 5};
};

} // namespace Skarvelans
