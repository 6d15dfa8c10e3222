#pragma once

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/CVehicleArmour.h"
#include "tests/game/groundcombat/units/UnitBaseFixture.h"

#include <memory>

namespace Skarvelans
{

// A vehicle of the driving tests: it wears its plating, sees nothing (vision stays out of the drive) and
// stands where the test puts it.
class DriveTestVehicle : public CVehicle
{
public:
    DriveTestVehicle(CCombatWindow* window, int32_t unitSide) : CVehicle(window, unitSide) { isVehicle = 1; }
    bool IsOutOfAction() const override { return IsDown(); }
    bool IsHuman() const override { return true; }
    int32_t GetSightRange() const override { return 0; }
    float GetSightRangeF() const override { return 0.0f; }
    int32_t GetNightSightBonus() const override { return 0; }
    void LayoutFloatingTexts() override {}
    const CArmourBase* GetArmour() const override { return &plating; }
    void UpdateVision(int32_t, const KW50::TPoint&) override { ++visionUpdates; }

    CVehicleArmour plating{"test"};
    int32_t visionUpdates = 0;
};

// A vehicle on an open map of floored, explored tiles under a configuration whose speed and costs the
// driving tests read.
class VehicleDriveTest : public UnitBaseTest
{
protected:
    static constexpr int32_t kMapSize = 12;
    static constexpr float kMoveSpeed = 100.0f;

    void SetUp() override
    {
        UnitBaseTest::SetUp();
        config->moveSpeed = kMoveSpeed;
        ResetMap();
    }
    // A new map and movement grid of one level; the vehicle goes.
    void ResetMap()
    {
        vehicle.reset();
        window.movementGrid.reset();
        window.battleMap = std::make_unique<CBattleMap>(kMapSize, kMapSize, &window);
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        AddLevel();
    }
    void TearDown() override
    {
        vehicle.reset();
        window.battleMap.reset();
    }
    // A level of floored, explored tiles.
    void AddLevel()
    {
        const int32_t onLevel = window.battleMap->GetLevelCount();
        window.battleMap->AddLevel();
        tMoveLevel* cells = window.movementGrid->AddLevel(kMapSize, kMapSize);
        for (int32_t y = 0; y < kMapSize; ++y)
        {
            for (int32_t x = 0; x < kMapSize; ++x)
            {
                cells->Cell(x, y).hasFloor = 1;
                window.battleMap->GetCell(onLevel, y, x).flags[0] = 1;
            }
        }
    }
    // The vehicle of the size on the tile, its footprint registered, with 100 action points.
    DriveTestVehicle& Place(const KW50::TPoint& at, int32_t vehicleSize = 1)
    {
        if (vehicle)
        {
            vehicle->SetOccupiedTiles(vehicle->level, vehicle->tile, false);
            if (vehicle->enteringLevel >= 0)
                vehicle->SetOccupiedTiles(vehicle->enteringLevel, vehicle->enteringTile, false);
        }
        vehicle = std::make_unique<DriveTestVehicle>(&window, ICombatObject::kSidePlayer);
        vehicle->size = vehicleSize;
        vehicle->tile = at;
        vehicle->level = 0;
        vehicle->ap = vehicle->maxAP = 100;
        vehicle->hitPoints = vehicle->maxHitPoints = 100;
        vehicle->pathCursor = Screen(0, at);
        vehicle->SetOccupiedTiles(0, at, true);
        return *vehicle;
    }
    tMoveLevel& Cells(int32_t onLevel = 0) { return *window.movementGrid->GetLevel(onLevel); }
    KW50::TVec2 Screen(int32_t onLevel, const KW50::TPoint& at) const
    {
        return window.battleMap->TileToScreen(onLevel, at.x, at.y);
    }
    ICombatObject* OccupantAt(int32_t x, int32_t y, int32_t onLevel = 0)
    {
        return window.movementGrid->GetOccupant(onLevel, {x, y});
    }

    std::unique_ptr<DriveTestVehicle> vehicle;
};

} // namespace Skarvelans
