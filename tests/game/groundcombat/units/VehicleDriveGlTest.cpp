/*
 * Plays one scene on the shipped barnyard map: a vehicle drives east through a wall, turns north
 * and shells an alien. SetMoveTarget plans the path and DriveAlongPath walks it frame by frame.
 * AttackSingle, UpdateFiring and UpdateAfterShot then carry the shot up to its launch, and from
 * there the window's object tree moves the shell. Each stage starts from the tile, facing and
 * points the one before it left, so the order of the steps matters.
 */
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "tests/game/groundcombat/map/ShippedBarnyardFixture.h"
#include "tests/game/groundcombat/units/VehicleDriveFixture.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace VehicleDriveGlTestFile
{
namespace
{

using KW50::TPoint;

// A heavy size-2 vehicle with the shipped howitzer on the open row south of the barn, a brick wall in its
// way and an alien to the north, under the shipped configuration and vehicle weapon table.
class VehicleDriveGlTest : public ShippedBarnyardBattleGlTest
{
protected:
    static constexpr float kFrame = 0.05f;
    // The drive, the wall and the start share this row, so the path is a straight line of five
    // steps from column 1 to column 6.
    static constexpr int32_t kRow = 10;
    static constexpr int32_t kStartAP = 400;

    void SetUp() override
    {
        ShippedBarnyardBattleGlTest::SetUp();
        // The base can leave the window null. Set-up then stops here, and the test's first
        // assertion reports it.
        if (!window)
            return;
        vehicleWeapons = std::make_unique<CVehicleWeaponManager>("assets/vehicleweapons_gc.xml");
        window->movementGrid = std::make_unique<CMovementGrid>(window.get(), map);
        tMoveLevel* cells = window->movementGrid->AddLevel(map->width, map->height);
        // Mind the argument order: Cell takes the column first, GetCell takes the level, then the
        // row, then the column.
        for (int32_t y = 0; y < map->height; ++y)
        {
            for (int32_t x = 0; x < map->width; ++x)
            {
                cells->Cell(x, y).hasFloor = 1;
                map->GetCell(0, y, x).flags[0] = 1;
            }
        }
        SeeTheGround();
        CSpectre* wallDefinition = spectres->Get("tiles/farm/wall-o0");
        ASSERT_NE(wallDefinition, nullptr);
        // The wall goes one layer above the map's base layers.
        wall = CreateTileSprite(map, nullptr, wallDefinition, CTileSprite::kKindMapTile,
                                map->maxBaseLayer + 1, 0, kWallTile, true);
        wall->hitPoints = wall->maxHitPoints = 250;

        vehicle = std::make_unique<DriveTestVehicle>(window.get(), ICombatObject::kSidePlayer);
        vehicle->size = 2;
        vehicle->isHeavy = 1;
        vehicle->accuracy = 1.0f;
        vehicle->tile = TPoint(1, kRow);
        vehicle->ap = vehicle->maxAP = kStartAP;
        vehicle->hitPoints = vehicle->maxHitPoints = 100;
        // Facing along the row from the start means that no turn is paid before the first step.
        vehicle->facing = vehicle->targetFacing = vehicle->DirectionTo({1, kRow}, {2, kRow});
        vehicle->pathCursor = map->TileToScreen(0, 1, kRow);
        // The footprint has to be in the movement grid before the drive, as the grid is what the
        // occupant checks read.
        vehicle->SetOccupiedTiles(0, vehicle->tile, true);
        const tWeaponProps* howitzer = vehicleWeapons->GetProps("vweapon.warden.howitzer");
        ASSERT_NE(howitzer, nullptr);
        vehicle->weapons[0] = new CWeapon(howitzer);
        alien.combatWindow = window.get();
        alien.hitPoints = alien.maxHitPoints = 100;
        alien.SetOccupiedTiles(0, alien.tile, true);
        // The list holds plain pointers; the fixture keeps ownership of both units.
        window->units = {vehicle.get(), &alien};
    }
    void TearDown() override
    {
        if (window)
        {
            // The order counts: the tree lets go of its objects and the list of its units first,
            // then vehicle and wall go while the map still stands. The weapon table goes last
            // because the howitzer was built from properties that belong to it.
            window->objectTree->ReleaseChildren();
            window->units.clear();
        }
        vehicle.reset();
        wall.reset();
        ShippedBarnyardBattleGlTest::TearDown();
        vehicleWeapons.reset();
    }
    const TPoint kWallTile{4, kRow};
    std::unique_ptr<CVehicleWeaponManager> vehicleWeapons;
    std::shared_ptr<CTileSprite> wall;
    std::unique_ptr<DriveTestVehicle> vehicle;
    RecordingPlayerControl player;
    // The alien stands in the column where the drive ends, five rows to the north, so the shot
    // needs a turn away from the driving direction.
    AimingCharacter alien{ICombatObject::kSideAI, 6, 5};
};

TEST_F(VehicleDriveGlTest, AVehicleDrivesThroughAWallTurnsAndShellsAnAlien)
{
    ASSERT_NE(window, nullptr);
    vehicle->SetMoveTarget(0, {6, kRow}, false, false);
    ASSERT_FALSE(vehicle->path.empty());
    // DriveAlongPath does its work in the loop condition and returns false once the drive is over.
    // The limit of 400 frames is 20 seconds of game time.
    for (int32_t frame = 0; frame < 400 && vehicle->DriveAlongPath(kFrame); ++frame)
    {
    }
    EXPECT_EQ(vehicle->tile, TPoint(6, kRow));
    // A size-2 footprint reaches one column ahead of its tile, so it first covers column 4 when
    // the vehicle stands on column 3.
    EXPECT_TRUE(wall->destroyed) << "crushed on the way";
    for (const TPoint cell : {TPoint(6, kRow), TPoint(7, kRow), TPoint(6, kRow + 1), TPoint(7, kRow + 1)})
        EXPECT_EQ(window->movementGrid->GetOccupant(0, cell), vehicle.get());
    // The column just left must be free again, or the vehicle would block its own trail.
    EXPECT_EQ(window->movementGrid->GetOccupant(0, {5, kRow}), nullptr);

    // Turning toward the alien and firing: the shell is launched after the weapon's delay.
    CWeapon& howitzer = *vehicle->weapons[0];
    // Rounds and facing are read before the order, since firing changes both.
    const int32_t rounds = howitzer.ammoCount;
    const int32_t facingBefore = vehicle->facing;
    ASSERT_TRUE(
        vehicle->AttackSingle(0, alien.tile, TPoint(alien.tile.x * 3 + 1, alien.tile.y * 3 + 1), 0, true));
    int32_t frames = 0;
    for (; frames < 20 && vehicle->state == ICombatObject::kStateFiring; ++frames)
        vehicle->UpdateFiring();
    EXPECT_NE(vehicle->facing, facingBefore);
    EXPECT_EQ(vehicle->facing, vehicle->DirectionTo(vehicle->tile, alien.tile));
    ASSERT_EQ(vehicle->state, CVehicle::kStateAfterShot);
    EXPECT_EQ(howitzer.ammoCount, rounds - 1);
    // The list is copied because the weapon empties its own at launch. The shared pointers also
    // keep the shells alive, so that their finished flag can still be read after the flight.
    const std::vector<std::shared_ptr<IGameObject>> shells = howitzer.lastShotProjectiles;
    ASSERT_FALSE(shells.empty());
    // The drive's preview showed the points its five steps leave.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"ShowPathCost(380, 1 1 1 1)", "ClearHoverTarget()"}));
    for (frames = 0; frames < 40 && vehicle->state == CVehicle::kStateAfterShot; ++frames)
    {
        vehicle->UpdateAfterShot(kFrame);
        // The tree is updated along with the vehicle, so a shell launched during this loop is
        // already flying.
        window->objectTree->Update(kFrame);
    }
    EXPECT_EQ(vehicle->state, ICombatObject::kStateIdle);
    EXPECT_TRUE(howitzer.lastShotProjectiles.empty()) << "launched";
    // One unfinished shell is enough to count as flying.
    const auto flying = [&shells]()
    {
        for (const std::shared_ptr<IGameObject>& shell : shells)
        {
            if (!shell->finished)
                return true;
        }
        return false;
    };
    // The vehicle is idle by now, so only the tree needs updating.
    for (frames = 0; frames < 400 && flying(); ++frames)
        window->objectTree->Update(kFrame);
    EXPECT_FALSE(flying()) << "the shell landed";
    // A hit may be recorded in either list, so the check fails only when both are empty.
    EXPECT_FALSE(alien.hits.empty() && alien.projectileHits.empty()) << "the alien was caught by the shell";
}

} // namespace
} // namespace VehicleDriveGlTestFile
} // namespace Skarvelans
