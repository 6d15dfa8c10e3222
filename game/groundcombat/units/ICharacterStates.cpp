/*
 * Carries a character through walking, turning, kneeling down and standing up. TurnTo and
 * ToggleKneel begin a change by setting the state; the Update methods then advance it and choose
 * the state that follows. A path can outlast a turn or a stand-up, so both hand back to walking
 * while steps remain. Walking and turning share the footstep loop through footstepsPaused, which
 * tells a finished turn to start the sound again.
 */
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"

namespace Skarvelans
{

namespace
{

// Seconds over which the footstep loop fades when a turn pauses or resumes it.
constexpr float kFootstepPauseFade = 0.2f;
// Jump-pack phases of a segment's value3.
constexpr int32_t kHoverPhaseTakeOff = 0;
constexpr int32_t kHoverPhaseMoving = 1;

} // namespace

// Takes the shorter way round and wraps at either end: from 0 to 6 the difference is 6, so the
// facing drops to -1 and becomes kFacingCount - 1. A difference of exactly 4 counts down, one of
// -4 counts up. Equal facings would still move one step, so the caller compares them first.
int32_t ICharacter::StepTowardFacing(int32_t from, int32_t to)
{
    constexpr int32_t kHalfTurnSteps = 4;
    const int32_t d = to - from;
    const bool decreases = (d > -kHalfTurnSteps && d < 0) || d >= kHalfTurnSteps;
    const int32_t next = from + (decreases ? -1 : 1);
    return (next + kFacingCount) % kFacingCount;
}

int32_t ICharacter::TurnStepCost() const
{
    const CConfig* config = CConfig::GetInstance();
    return !config ? 0 : static_cast<int32_t>(isKneeling ? config->kneeledTurnAP : config->turnAP);
}

bool ICharacter::TurnTo(int32_t toFacing)
{
    if (IsOutOfAction())
        return true;
    if (toFacing == facing)
        return false;
    if (loopSound.IsPlaying())
    {
        loopSound.Stop(kFootstepPauseFade);
        footstepsPaused = 1;
    }
    SetState(kStateTurning);
    turnTimer = 0.0f;
    targetFacing = toFacing;
    turnCostsAP = 1;
    return true;
}

// Turns at once, without action points or a change of state; setting the target as well leaves
// UpdateTurning no steps to take.
bool ICharacter::SetFacing(int32_t toFacing)
{
    facing = toFacing;
    targetFacing = toFacing;
    return true;
}

void ICharacter::ToggleKneel()
{
    if (IsOutOfAction() || stats.crouchDisabled || IsHovering())
        return;
    // Kneeling waits for the walk to end: UpdateWalking finds kneelAfterMove set once the path is
    // done and calls this method again.
    if (!path.empty())
    {
        StopAtNextStep();
        StopLoopSound();
        kneelAfterMove = 1;
        return;
    }
    const bool standsUp = isKneeling != 0;
    float frameTime = 0.0f;
    const bool started = PlayCharacterAnimation(
        GetAnimationName(standsUp ? kAnimationStandUp : kAnimationKneelDown, facing), facing, frameTime);
    SetState(standsUp ? kStateStandingUp : kStateKneelingDown);
    // The new posture counts from here on, while the animation still runs, so TurnStepCost already
    // charges for it.
    isKneeling = standsUp ? 0 : 1;
    waitForAnimation = started || !pendingAnimation.IsEmpty() ? 1 : 0;
}

void ICharacter::UpdateWalking(float& dt)
{
    if (state == kStateMoving && !actionQueue.empty())
    {
        tMovementSegment& running = actionQueue.back();
        KW50::str animation;
        switch (running.kind)
        {
        case kSegmentVault:
            StopLoopSound();
            // Asked for once per vault; on later updates the name stays empty and the animation is
            // not requested again.
            if (running.animationPending)
            {
                animation = GetAnimationName(kAnimationVault, facing);
                running.animationPending = 0;
            }
            RemoveHoverGlow();
            break;
        case kSegmentTeleporterPad:
            StopLoopSound();
            animation = GetAnimationName(kAnimationIdle, facing);
            RemoveHoverGlow();
            break;
        case kSegmentHoverClimb:
        case kSegmentHoverFlight:
            animation = GetAnimationName(running.value3 == kHoverPhaseTakeOff   ? kAnimationTakeOff
                                         : running.value3 == kHoverPhaseMoving ? kAnimationHover
                                                                               : kAnimationLanding,
                                         facing);
            if (running.value3 == kHoverPhaseMoving)
                PlayHoverGlow(facing, dt);
            else
                RemoveHoverGlow();
            break;
        default:
            animation = WalkAnimationName(facing);
            RemoveHoverGlow();
            break;
        }
        if (running.kind != kSegmentVault && running.kind != kSegmentTeleporterPad)
        {
            if (GetCellFlag2())
                UpdateFootstepSound();
            else
                StopLoopSound();
        }
        if (!animation.IsEmpty())
            PlayCharacterAnimation(animation, facing, dt);
    }
    // The state is checked again after the step, so one set during UpdatePathWalk is not
    // overwritten by the endings below.
    if (UpdatePathWalk(dt) || state != kStateMoving)
        return;
    StopLoopSound();
    if (meleeApproachDone)
    {
        SetState(kStateFiring);
    }
    else if (kneelAfterMove)
    {
        kneelAfterMove = 0;
        SetState(kStateIdle);
        ToggleKneel();
    }
    else
    {
        SetState(kStateIdle);
        if (IsBesideDoor())
            besideDoor = 1;
    }
}

void ICharacter::UpdateTurning(float)
{
    if (!pendingAnimation.IsEmpty())
        return;
    if (targetFacing != facing)
    {
        // Each step is paid for separately, so a character that runs out of points stops at the
        // facing reached so far and drops the rest of its path.
        if (turnCostsAP && !SpendAP(TurnStepCost(), true))
        {
            targetFacing = facing;
            if (!path.empty())
            {
                StopLoopSound();
                ClearPath();
            }
            SetState(kStateIdle);
            return;
        }
        facing = StepTowardFacing(facing, targetFacing);
    }
    UpdateVision(level, tile);
    if (facing == targetFacing)
    {
        if (!path.empty())
        {
            SetState(kStateMoving);
            if (footstepsPaused && !loopCueName.IsEmpty())
                loopSound.Start(kSoundFootsteps, loopCueName, loopCueSpare, 0.0f);
            footstepsPaused = 0;
        }
        else
        {
            StopLoopSound();
            SetState(kStateIdle);
        }
    }
    float frameTime = 0.0f;
    PlayStandingAnimation(frameTime);
}

void ICharacter::UpdateKneelingDown()
{
    // Without a started animation or a sprite there is nothing to wait for, and the state ends on
    // the first update.
    if (!waitForAnimation || !sprite || !sprite->Update(0))
        SetState(kStateIdle);
}

void ICharacter::UpdateStandingUp()
{
    if (waitForAnimation && sprite && sprite->Update(0))
        return;
    // A remaining path comes before a waiting attack.
    if (!path.empty())
        SetState(kStateMoving);
    else if (standingForAttack)
        SetState(kStateFiring);
    else
        SetState(kStateIdle);
}

} // namespace Skarvelans
