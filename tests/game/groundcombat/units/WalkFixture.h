#pragma once

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/units/UnitBaseFixture.h"

#include <memory>

namespace Skarvelans
{

// One frame of the action states a walk passes through, as the character's update runs them.
inline void WalkFrame(ICharacter& walker, float dt)
{
    switch (walker.state)
    {
    case ICombatObject::kStateMoving:
    case ICombatObject::kStateMovingAlt:
        walker.UpdateWalking(dt);
        break;
    case ICombatObject::kStateTurning:
        walker.UpdateTurning(dt);
        break;
    case ICharacter::kStateKneelingDown:
        walker.UpdateKneelingDown();
        break;
    case ICharacter::kStateStandingUp:
        walker.UpdateStandingUp();
        break;
    default:
        break;
    }
}

// A soldier on an open map of floored, explored tiles (several levels when asked), under a configuration
// whose speeds, costs and teleporter delay the walking tests read.
class CharacterWalkTest : public UnitBaseTest
{
protected:
    static constexpr int32_t kSize = 10;
    static constexpr float kMoveSpeed = 100.0f;
    static constexpr float kStairsSpeed = 50.0f;
    static constexpr float kVaultSpeed = 40.0f;
    static constexpr int32_t kKneelingAP = 5;
    static constexpr int32_t kDoorOpenAP = 3;
    static constexpr float kTeleporterDelay = 1.0f;

    void SetUp() override
    {
        UnitBaseTest::SetUp();
        config->moveSpeed = kMoveSpeed;
        config->stairsMoveSpeed = kStairsSpeed;
        config->vaultMoveSpeed = kVaultSpeed;
        config->kneelingAP = kKneelingAP;
        config->doorOpenAP = kDoorOpenAP;
        config->teleportersDelay = kTeleporterDelay;
        Build(1);
    }
    void TearDown() override
    {
        unit.shadowSprite.reset();
        window.battleMap.reset();
    }
    // A map and movement grid of the levels, every tile floored and explored; the soldier stands on (2, 2)
    // of level 0 with 100 action points.
    void Build(int32_t levels)
    {
        window.battleMap = std::make_unique<CBattleMap>(kSize, kSize, &window);
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        for (int32_t onLevel = 0; onLevel < levels; ++onLevel)
        {
            window.battleMap->AddLevel();
            tMoveLevel* cells = window.movementGrid->AddLevel(kSize, kSize);
            for (int32_t y = 0; y < kSize; ++y)
            {
                for (int32_t x = 0; x < kSize; ++x)
                {
                    cells->Cell(x, y).hasFloor = 1;
                    window.battleMap->GetCell(onLevel, y, x).flags[0] = 1;
                }
            }
        }
        unit.combatWindow = &window;
        unit.hitPoints = unit.maxHitPoints = 100;
        unit.ap = unit.maxAP = 100;
        unit.pathCursor = Screen(0, {2, 2});
        unit.SetOccupiedTiles(0, unit.tile, true);
    }
    // Puts a door that fills the tile on the map, unseen by either side.
    void PlaceDoor(int32_t onLevel, const KW50::TPoint& at)
    {
        if (!doorDefinition)
        {
            doorDefinition = std::make_unique<CSpectre>("door", "door", 1, 1);
            doorDefinition->AddState("default", tSpectreState{});
            doorDefinition->AddState("open", tSpectreState{});
        }
        CreateTileSprite(window.battleMap.get(), nullptr, doorDefinition.get(), CTileSprite::kKindMapTile, 1,
                         onLevel, at, false);
    }
    // Puts a door that fills the tile on the map, known to the player's side.
    void PlaceKnownDoor(int32_t onLevel, const KW50::TPoint& at)
    {
        PlaceDoor(onLevel, at);
        window.ExploreTile(onLevel, at);
    }
    tMoveCell& Cell(int32_t x, int32_t y, int32_t onLevel = 0)
    {
        return window.movementGrid->GetLevel(onLevel)->Cell(x, y);
    }
    KW50::TVec2 Screen(int32_t onLevel, const KW50::TPoint& at) const
    {
        return window.battleMap->TileToScreen(onLevel, at.x, at.y);
    }
    KW50::TVec2 SubScreen(int32_t onLevel, int32_t sx, int32_t sy) const
    {
        return window.battleMap->SubTileToScreen(onLevel, sx, sy);
    }
    // Frames until the walker is idle again, at most the count; the frames taken.
    static int32_t WalkUntilIdle(ICharacter& walker, float dt, int32_t most)
    {
        int32_t frames = 0;
        while (walker.state != ICombatObject::kStateIdle && frames < most)
        {
            WalkFrame(walker, dt);
            ++frames;
        }
        return frames;
    }

    // The definition of the doors that PlaceKnownDoor puts on the map.
    std::unique_ptr<CSpectre> doorDefinition;
    TestCharacter unit{ICombatObject::kSidePlayer, 2, 2};
};

} // namespace Skarvelans
