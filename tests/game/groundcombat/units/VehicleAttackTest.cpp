/*
 * Checks how a vehicle shoots: the hit chance it works out, the wait between a shot and the launch
 * of its projectiles, and a whole attack from order to idle. AttackSingle only sets the firing
 * state and the pending weapon. UpdateFiring then turns the vehicle and fires, and UpdateAfterShot
 * launches the projectiles and ends the state. Rows of a table share the gun, the config or the
 * vehicle, so each row writes its own values before it calls anything.
 */
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/units/VehicleDriveFixture.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace VehicleAttackTestFile
{
namespace
{

// A projectile of the tests that only waits to be released.
class WaitingProjectile : public IGameObject
{
};

// A vehicle gun with one single-shot mode of accuracy 50 and a burst of accuracy 40.
class VehicleAttackTest : public VehicleDriveTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it builds the map and movement grid on which Place registers a
        // vehicle.
        VehicleDriveTest::SetUp();
        // Up to distance 3 the bonus is (1 + 3 - distance) x 5: 15 points at distance 1, 5 at
        // distance 3 and nothing from 4 on.
        config->shortRangeHitBonusMinDistance = 3.0f;
        config->shortRangeHitBonusPerTile = 5;
        // Limits of 0 and 100 leave the computed chance as it is unless a case narrows them.
        config->minChance = 0.0f;
        config->maxChance = 100.0f;
        gun.name = "vweapon.test";
        gun.range = 10;
        gun.singleShotSets = {{10, 50}};
        gun.hasSingleShot = true;
        gun.burstAccuracy = 40;
        gun.hasBurst = true;
        gun.burstAP = 20;
        // A burst has to wait for the second delay: under the first, a frame of 0.2 s would
        // already launch it.
        gun.singleShotDelay = 0.1f;
        gun.burstSoundDelay = 0.3f;
        gun.ammos.resize(1);
        gun.ammos[0].damage = 30;
    }

    tWeaponProps gun;
};

// The falloff follows the share of the range that is overshot. At distance 15 with range 10 the
// target is half a range too far, so half of the 50 is left. At distance 2 with the range taken as
// 1 it is a full range too far, so nothing is left but the short-range bonus of (1 + 3 - 2) x 5 =
// 10.
TEST_F(VehicleAttackTest, TheHitChanceFallsOffBeyondRangeGainsAtShortRangeAndIsClamped)
{
    const struct
    {
        const char* name;
        KW50::TPoint target;
        int32_t range;
        bool burst;
        float minChance;
        float maxChance;
        // The limits apply after falloff and bonus: the far shot's 25 is raised to 30, and the
        // near shot's 50 + 15 is cut to 60.
        float expected;
    } cases[] = {
        {"short-range bonus at distance 1: (1 + 3 - 1) x 5", {5, 4}, 10, false, 0.0f, 100.0f, 50.0f + 15.0f},
        {"the own tile counts as distance 1", {4, 4}, 10, false, 0.0f, 100.0f, 50.0f + 15.0f},
        {"at the bonus distance", {7, 4}, 10, false, 0.0f, 100.0f, 50.0f + 5.0f},
        {"beyond the bonus distance", {8, 4}, 10, true, 0.0f, 100.0f, 40.0f},
        {"beyond range the chance falls off", {4, 19}, 10, false, 0.0f, 100.0f, 50.0f * 0.5f},
        {"a range below 1 counts as 1", {6, 4}, 0, false, 0.0f, 100.0f, 0.0f + 10.0f},
        {"below the least chance", {4, 19}, 10, false, 30.0f, 100.0f, 30.0f},
        {"above the greatest chance", {5, 4}, 10, false, 0.0f, 60.0f, 60.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Place destroys the vehicle of the previous case, so a reference must not be kept from
        // one case to the next.
        DriveTestVehicle& gunner = Place({4, 4});
        gunner.accuracy = 1.0f;
        gun.range = c.range;
        config->minChance = c.minChance;
        config->maxChance = c.maxChance;
        EXPECT_FLOAT_EQ(gunner.GetChanceToHit(&gun, 0, 0, c.target, c.burst, 0), c.expected);
    }

    DriveTestVehicle& gunner = Place({4, 4});
    // Distance 4 is within range and earns no bonus, so 50 x 0.5 = 25 shows the vehicle's factor
    // alone.
    gunner.accuracy = 0.5f;
    config->minChance = 0.0f;
    config->maxChance = 100.0f;
    gun.range = 10;
    EXPECT_FLOAT_EQ(gunner.GetChanceToHit(&gun, 0, 0, {8, 4}, false, 0), 25.0f)
        << "the vehicle's own accuracy";
    // -1 says that there is no shot to rate, and it is not lifted to the least chance of 0.
    EXPECT_FLOAT_EQ(gunner.GetChanceToHit(nullptr, 0, 0, {8, 4}, false, 0), -1.0f);
    EXPECT_FLOAT_EQ(gunner.GetChanceToHit(&gun, 0, 0, {8, 4}, false, 3), -1.0f) << "no such fire mode";
    // This comes last because the gun keeps the negative damage for any check after it.
    gun.ammos[0].damage = -5;
    EXPECT_FLOAT_EQ(gunner.GetChanceToHit(&gun, 0, 0, {8, 4}, false, 0), 0.0f) << "a healing round";
}

// Launch and return to idle take separate frames. The weapon's projectile list tells them apart:
// it holds the projectile while the burst waits and is empty once it is launched.
TEST_F(VehicleAttackTest, ABurstIsLaunchedInTheFrameItsTimerPassesTheDelayAndTheVehicleIdlesTheNext)
{
    DriveTestVehicle& gunner = Place({4, 4});
    CWeapon weapon(&gun);
    weapon.lastShotBurst = true;
    // Filling the list by hand puts the weapon in the condition a fired shot leaves, so
    // UpdateFiring is not needed here.
    weapon.lastShotProjectiles.push_back(std::make_shared<WaitingProjectile>());
    gunner.pendingItem = &weapon;
    gunner.pendingBurst = 1;
    gunner.state = CVehicle::kStateAfterShot;
    gunner.fireTimer = 0.0f;

    std::vector<std::string> frames;
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        gunner.UpdateAfterShot(0.2f);
        // The after-shot state prints as 5 and idle as 0.
        frames.push_back(std::string(weapon.lastShotProjectiles.empty() ? "launched" : "waiting") + "/" +
                         std::to_string(gunner.state));
    }
    // 0.2 s is within the 0.3 s delay; 0.4 s passes it.
    EXPECT_EQ(frames, (std::vector<std::string>{"waiting/5", "launched/5", "launched/0"}));
    // The weapon is local to this test but the vehicle lives until TearDown, so the vehicle must
    // not keep pointing at it.
    gunner.pendingItem = nullptr;
}

// A vehicle with the test rifle on (2, 2) facing away from an alien on (8, 2), on the battle map of the
// weapon tests with its object tree.
class VehicleFiringTest : public WeaponAttackTest
{
protected:
    static constexpr int32_t kStartAP = 100;

    void SetUp() override
    {
        WeaponAttackTest::SetUp();
        // The vehicle is constructed with the fixture, before SetUp runs, so it starts with a null
        // window and gets the real one here.
        gunner.combatWindow = window.get();
        gunner.tile = KW50::TPoint(2, 2);
        gunner.accuracy = 1.0f;
        gunner.ap = gunner.maxAP = kStartAP;
        gunner.hitPoints = gunner.maxHitPoints = 100;
        // The arguments run from the target to the vehicle, which gives the opposite of the aiming
        // direction and so a full half turn to make.
        gunner.facing = gunner.targetFacing = gunner.DirectionTo(target, gunner.tile);
        gunner.weapons[0] = new CWeapon(&rifle);
        Stand(gunner);
        Stand(alien);
    }
    void TearDown() override
    {
        // The gunner and the alien are members of the fixture, so the window's list is emptied
        // before the base takes the battle down.
        window->units.clear();
        WeaponAttackTest::TearDown();
    }

    const KW50::TPoint target{8, 2};
    // Aim points count three to a tile on each axis, and adding 1 picks the middle one: tile (8,
    // 2) gives (25, 7). It reads target, which must therefore be declared first.
    const KW50::TPoint aim{target.x * 3 + 1, target.y * 3 + 1};
    RecordingPlayerControl player;
    AimingCharacter alien{ICombatObject::kSideAI, 8, 2};
    DriveTestVehicle gunner{nullptr, ICombatObject::kSidePlayer};
};

TEST_F(VehicleFiringTest, AVehicleTurnsTowardItsTargetPayingEachStepThenFiresAndLeavesAimMode)
{
    CWeapon& gun = *gunner.weapons[0];
    const int32_t rounds = gun.ammoCount;
    const int32_t fireCost = CWeapon::GetFireModeAPCost(&rifle, &gunner, 0);
    const int32_t toward = gunner.DirectionTo(gunner.tile, target);
    // The order alone neither turns nor fires; all four turn steps are counted in the frames
    // below.
    ASSERT_TRUE(gunner.AttackSingle(0, target, aim, 0, true));
    EXPECT_EQ(gunner.state, ICombatObject::kStateFiring);
    EXPECT_EQ(gunner.pendingItem, &gun);
    EXPECT_EQ(gunner.pendingBurst, 0);

    int32_t turnSteps = 0;
    // With a limit of 10 frames, a vehicle that never fires fails the checks below instead of
    // hanging the run.
    for (int32_t frame = 0; frame < 10 && gunner.state == ICombatObject::kStateFiring; ++frame)
    {
        const int32_t before = gunner.facing;
        gunner.UpdateFiring();
        turnSteps += gunner.facing != before ? 1 : 0;
    }
    EXPECT_EQ(turnSteps, 4) << "a half turn, one step a frame";
    EXPECT_EQ(gunner.facing, toward);
    EXPECT_EQ(gunner.state, CVehicle::kStateAfterShot);
    EXPECT_EQ(gunner.ap, kStartAP - 4 * static_cast<int32_t>(config->turnAP) - fireCost)
        << "the turn is paid step by step and not again with the shot";
    EXPECT_EQ(gun.ammoCount, rounds - 1);
    EXPECT_FALSE(gun.lastShotProjectiles.empty());
    EXPECT_EQ(player.calls, (std::vector<std::string>{"ClearHoverTarget()"}));

    // Twenty frames of 0.05 s give the launch one second at most.
    for (int32_t frame = 0; frame < 20 && gunner.state == CVehicle::kStateAfterShot; ++frame)
        gunner.UpdateAfterShot(0.05f);
    EXPECT_EQ(gunner.state, ICombatObject::kStateIdle);
    EXPECT_TRUE(gun.lastShotProjectiles.empty()) << "launched";
}

TEST_F(VehicleFiringTest, AnAttackIsRefusedWithoutRoundsOrPointsAndAsksBeforeUsingTheReserve)
{
    CWeapon& gun = *gunner.weapons[0];
    // Already facing the target, the vehicle has no turn to pay, so the cost of the shot alone
    // decides each case.
    gunner.facing = gunner.targetFacing = gunner.DirectionTo(gunner.tile, target);
    const int32_t cost = CWeapon::GetFireModeAPCost(&rifle, &gunner, 0);
    gunner.reserveMode = 2;
    const struct
    {
        // With points equal to the cost, a reserve of 1 leaves one free point too few. The attack
        // then starts only if the window has the player's agreement or if askReserve is false;
        // otherwise it is refused and the prompt is shown.
        const char* name;
        int32_t rounds;
        int32_t ap;
        int32_t reserved;
        bool confirmed;
        bool askReserve;
        bool started;
        bool prompted;
    } cases[] = {
        {"enough free points", 5, cost, 0, false, true, true, false},
        {"an empty clip", 0, cost, 0, false, true, false, false},
        {"too few points", 5, cost - 1, 0, false, false, false, false},
        {"the reserve is asked for", 5, cost, 1, false, true, false, true},
        {"the reserve was agreed to", 5, cost, 1, true, true, true, false},
        {"the reserve is not asked about", 5, cost, 1, false, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Window and vehicle serve all the cases, so the recorded calls and the state of the last
        // one are wiped first.
        window->calls.clear();
        gunner.state = ICombatObject::kStateIdle;
        gun.ammoCount = c.rounds;
        gunner.ap = c.ap;
        gunner.reservedAP = c.reserved;
        window->reservedAPConfirmed = c.confirmed ? 1 : 0;
        EXPECT_EQ(gunner.AttackSingle(0, target, aim, 0, c.askReserve), c.started);
        EXPECT_EQ(gunner.state, c.started ? ICombatObject::kStateFiring : ICombatObject::kStateIdle);
        // Only the prompt is looked for, so other calls recorded by the window do not matter. The
        // 2 in it is the reserve mode set above.
        const bool prompted = std::find(window->calls.begin(), window->calls.end(),
                                        "ShowAPReservedPrompt(2)") != window->calls.end();
        EXPECT_EQ(prompted, c.prompted);
    }
}

} // namespace
} // namespace VehicleAttackTestFile
} // namespace Skarvelans
