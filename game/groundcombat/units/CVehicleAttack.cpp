/*
 * Carries a vehicle's attack from the order to the end of the shot. An order checks target,
 * ammunition and action points, stores the shot in the pending fields and enters the firing state.
 * The firing update then turns the vehicle one facing step per call, pays for the shot and fires;
 * the update after it waits out the weapon's delay, releases the shot and goes idle. An order
 * spends no points itself, so a shot can still be dropped while it is being carried out.
 */
#include "game/groundcombat/units/CVehicle.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Skarvelans
{

namespace
{

// Prepares a single shot (fire mode) or a burst on the tile with the selected weapon: turns toward the
// target and enters the firing state. False, with nothing changed, when the vehicle cannot make it.
bool PrepareVehicleAttack(CVehicle& vehicle, int32_t targetLevel, const KW50::TPoint& targetTile,
                          const KW50::TPoint& aimPoint, int32_t fireMode, bool burst, bool askReserve)
{
    if (vehicle.IsOutOfAction())
        return false;
    CCombatWindow* window = vehicle.combatWindow;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    // An empty tile gives a null target, which is passed on: the weapon decides whether it can be
    // fired at.
    const ICombatObject* target = grid ? grid->GetOccupant(targetLevel, targetTile) : nullptr;
    CWeapon* weapon = vehicle.GetSelectedWeapon();
    if (!weapon || !weapon->IsValidTarget(&vehicle, target))
        return false;
    if (weapon->ammoCount <= 0)
    {
        CConfig* config = CConfig::GetInstance();
        if (config && weapon->props && !weapon->props->emptySound.IsEmpty())
            config->PlaySound(0, kSoundGeneral, weapon->props->emptySound);
        return false;
    }
    const int32_t toward = vehicle.DirectionTo(vehicle.tile, targetTile);
    const int32_t fireCost = burst ? weapon->GetBurstAPCost(&vehicle)
                                   : CWeapon::GetFireModeAPCost(weapon->props, &vehicle, fireMode);
    // The order must cover the turn and the shot together, although they are paid separately
    // later. With a turn of 4 and a shot of 20, a vehicle with 23 points is refused before
    // anything has changed.
    const int32_t cost = vehicle.GetTurnCost(vehicle.facing, toward) + fireCost;
    if (vehicle.ap < cost)
        return false;
    // Points held in reserve are used only once the player has agreed to it.
    if (askReserve && vehicle.GetFreeAP() < cost && !(window && window->reservedAPConfirmed))
    {
        // The order is refused whether or not the prompt appears, and nothing of it is stored, so
        // it has to be given again once the window holds the player's consent.
        if (window && vehicle.reserveMode != ICombatObject::kReserveNone)
            window->ShowAPReservedPrompt(vehicle.reserveMode);
        return false;
    }
    vehicle.pendingItem = weapon;
    vehicle.pendingTargetLevel = targetLevel;
    vehicle.pendingTargetTile = targetTile;
    vehicle.pendingAimPoint = aimPoint;
    vehicle.pendingFireMode = burst ? 0 : fireMode;
    vehicle.pendingBurst = burst ? 1 : 0;
    if (vehicle.IsTurning())
        vehicle.StopAtNextStep();
    // TurnTo sets the target facing but also the turning state. The firing state has to be set
    // after it, so that UpdateFiring makes the turn and then shoots; in the other order
    // UpdateTurning would take over.
    vehicle.TurnTo(toward);
    vehicle.SetState(ICombatObject::kStateFiring);
    return true;
}

} // namespace

// Gives -1 for a shot that cannot be made and 0 for ammunition with negative damage. The third
// argument is ignored, so a difference in level does not count.
float CVehicle::GetChanceToHit(const tWeaponProps* weapon, int32_t ammoIndex, int32_t,
                               const KW50::TPoint& targetTile, bool burst, int32_t fireMode)
{
    if (IsOutOfAction() || !weapon || ammoIndex < 0 || static_cast<size_t>(ammoIndex) >= weapon->ammos.size())
        return -1.0f;
    if (weapon->ammos[static_cast<size_t>(ammoIndex)].damage < 0)
        return 0.0f;
    if (!burst && (fireMode < 0 || static_cast<size_t>(fireMode) >= weapon->singleShotSets.size()))
    {
        KW50::LogWrite(
            KW50::str::Format("The weapon %s has no single-shot mode %i", weapon->name.CStr(), fireMode));
        return -1.0f;
    }
    const float distance =
        std::hypot(static_cast<float>(targetTile.x - tile.x), static_cast<float>(targetTile.y - tile.y));
    const float range = static_cast<float>(RangeDivisor(weapon->range));
    // Only the distance beyond the range lowers the chance. With a divisor of 10, distance 15
    // leaves half of it and distance 20 nothing; farther out the value is negative until the lower
    // limit below lifts it.
    const float over = std::max(0.0f, distance - range);
    const float baseAccuracy = static_cast<float>(
        burst ? weapon->burstAccuracy : weapon->singleShotSets[static_cast<size_t>(fireMode)].accuracy);
    float chance = (1.0f - over / range) * accuracy * baseAccuracy;
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return chance;
    // The bonus is given up to this distance and grows with each tile nearer: with a reach of 3
    // and 10 per tile, distance 3 adds 10 and distance 1 adds 30.
    const float bonusReach = config->shortRangeHitBonusMinDistance;
    if (distance <= bonusReach)
    {
        // A shot from the target's own tile counts as one from the next tile.
        const float counted = distance == 0.0f ? 1.0f : distance;
        chance += (1.0f + bonusReach - counted) * static_cast<float>(config->shortRangeHitBonusPerTile);
    }
    if (chance < config->minChance)
        return config->minChance;
    return std::min(chance, config->maxChance);
}

bool CVehicle::AttackSingle(int32_t targetLevel, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
                            int32_t fireMode, bool askReserve)
{
    return PrepareVehicleAttack(*this, targetLevel, targetTile, aimPoint, fireMode, false, askReserve);
}

bool CVehicle::AttackBurst(int32_t targetLevel, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
                           bool askReserve)
{
    return PrepareVehicleAttack(*this, targetLevel, targetTile, aimPoint, 0, true, askReserve);
}

void CVehicle::UpdateFiring()
{
    if (facing != targetFacing)
    {
        const CConfig* config = CConfig::GetInstance();
        if (!SpendAP(config ? static_cast<int32_t>(config->turnAP) : 0, false))
        {
            // The rest of the turn is given up with the shot, so that no unfinished turn is left
            // behind in the idle state.
            targetFacing = facing;
            SetState(kStateIdle);
            ProvokeReactionFire();
            return;
        }
        facing = ICharacter::StepTowardFacing(facing, targetFacing);
        UpdateVision(level, tile);
    }
    if (facing == targetFacing)
    {
        auto* weapon = dynamic_cast<CWeapon*>(pendingItem);
        if (!weapon)
        {
            SetState(kStateIdle);
            return;
        }
        int32_t cost = 0;
        if (pendingBurst)
        {
            cost = weapon->GetBurstAPCost(this);
        }
        else
        {
            // The turn was paid step by step: only the fire mode is left to pay.
            const int32_t whole =
                weapon->ComputeShotAPCost(this, pendingTargetLevel, pendingTargetTile, pendingFireMode);
            // The whole cost includes the turn and move planned for the shot, which must not be
            // charged again: 24 with a planned turn of 4 leaves 20. INT_MAX is passed on as it is,
            // since subtracting from it would lose its special value.
            cost = whole == INT_MAX ? INT_MAX : whole - weapon->plannedTurnAP - weapon->plannedMoveAP;
        }
        if (!SpendAP(cost, false))
        {
            SetState(kStateIdle);
            return;
        }
        weapon->Fire(this, pendingTargetLevel, pendingTargetTile, pendingAimPoint, pendingFireMode,
                     pendingBurst != 0);
        fireTimer = 0.0f;
        SetState(kStateAfterShot);
        if (CPlayerControl* player = CPlayerControl::GetInstance())
            player->LeaveAimMode(false);
    }
    PlayIdleAnimation();
}

// Releases the shot in the call that takes the timer past the delay and ends the state in the next
// one. With a delay of 0.5 and steps of 0.2 the third call releases and the fourth goes idle.
// UpdateFiring has to zero the timer first, or the release would be skipped.
void CVehicle::UpdateAfterShot(float dt)
{
    auto* weapon = dynamic_cast<CWeapon*>(pendingItem);
    const tWeaponProps* props = weapon ? weapon->props : nullptr;
    const float delay = !props ? 0.0f : (pendingBurst ? props->burstSoundDelay : props->singleShotDelay);
    if (fireTimer > delay)
    {
        SetState(kStateIdle);
        ProvokeReactionFire();
        return;
    }
    fireTimer += dt;
    if (fireTimer > delay && weapon)
        weapon->ReleaseShot();
}

} // namespace Skarvelans
