/*
 * Advances a unit by one frame: Update settles pending animations, door orders and berserk
 * behaviour, then hands over to the handler for the current state. An attack spans two states: the
 * first approaches, pays, turns and fires, the second times the release of the shot and tidies up.
 * A unit that is down first gives its sprite up to a corpse and then plays out its death effect.
 * Orders are left in the pending fields (item, target, corpse, animation, door) and later frames
 * use them up, so whoever ends an action must also leave these fields in order.
 */
#include "game/groundcombat/units/ICharacter.h"

#include "engine/foundation/Log.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/TileTables.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Skarvelans
{

namespace
{

constexpr const char* kOpenState = "open";
constexpr const char* kDefaultState = "default";
constexpr const char* kSpawnRavager = "SpawnRavager";
constexpr const char* kSpawnRavagerAlpha = "SpawnRavagerAlpha";
constexpr const char* kRavagerPose = "main";
// A target within this many times the weapon's range earns accuracy experience.
constexpr float kAccuracyExperienceReach = 1.5f;
// The step directions of the melee side-step, indexed by (dy + 1) * 3 + (dx + 1); 8 is no step.
constexpr int32_t kSideStepDirection[3][3] = {{7, 0, 4}, {3, 8, 1}, {6, 2, 5}};
// Marks the middle of the table, the unit's own tile. It has to be filtered out before a direction
// is used as an index into dirCost.
constexpr int32_t kNoStep = 8;

// Compares columns and rows only, so callers check the level themselves. Diagonal neighbours and
// the tile itself count: (5, 5) and (6, 4) are adjacent, (5, 5) and (7, 5) are not.
bool IsAdjacent(const KW50::TPoint& a, const KW50::TPoint& b)
{
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// The zombie a soldier of the player rises as, by the armour it wore.
KW50::str ZombieVariant(const CArmourBase* armour)
{
    const KW50::str name = armour ? armour->name : KW50::str();
    const KW50::TStrFlags flags(KW50::kStrIgnoreCase);
    // The text may stand anywhere in the name, in any letter case. The order matters: a name
    // holding both words gives the wolf.
    if (name.Find("wolf", flags) >= 0)
        return "wolf";
    if (name.Find("buzzard", flags) >= 0)
        return "buzzard";
    return "basic";
}

} // namespace

// Gives the index of the doorValue entry that ToggleDoor writes. An orientation without a cover
// entry gives kNone, so test the result before indexing with it.
int32_t ICharacter::DoorSlotOfOrientation(int32_t orientation)
{
    const tOrientationCover* cover = OrientationCover(orientation);
    return cover ? cover->doorSlot : tOrientationCover::kNone;
}

void ICharacter::Update(float dt)
{
    const bool inView = GetCellFlag2() != 0;
    // Scaled before the base update, so that the base class and the state handlers all see the
    // same shortened or stretched frame.
    if (combatWindow && combatWindow->hiddenAlienMove && !inView)
        dt *= kHiddenMoveTimeScale;
    ICombatObject::Update(dt);
    if (!inView && !IsDown())
    {
        // Nobody waits for the animations of a unit nobody sees: an animation still to start is dropped,
        // and with it the wait for it, else the unit's action would never end.
        if (pendingAnimation.IsNotEmpty())
            waitForAnimation = 0;
        pendingAnimation = KW50::str();
        pendingHoverGlowName = KW50::str();
    }
    // Either of these takes the whole frame. Doors, berserk and the state handler wait until both
    // have nothing more to do.
    if (PlayPendingAnimation() || PlayPendingHoverGlow())
        return;
    // Door orders from the player and from the walk meet here. The door is toggled only once the
    // unit faces its target direction, and ahead of the state handler, so a walk does not continue
    // in that frame.
    if (pendingDoorOpen && GetFacing() == targetFacing)
    {
        ToggleDoor(moveTargetLevel, moveTargetTile);
        return;
    }
    // A berserk unit starts its next act as soon as the last one is over, until its action points
    // reach 0 and the panic ends. Both firing states are left out so that an attack under way is
    // not cut short, and a player message on display holds everything back.
    if (IsBerserk() && state != kStateFiring && state != kStateFiringAlt)
    {
        const CPlayerControl* player = CPlayerControl::GetInstance();
        if (!player || player->messageState == 0)
        {
            if (ap > 0)
                Berserk(false);
            else
                panicState = 0;
        }
    }
    switch (state)
    {
    case kStateIdle:
        UpdateIdle();
        break;
    case kStateMoving:
    case kStateMovingAlt:
        UpdateWalking(dt);
        break;
    case kStateTurning:
        UpdateTurning(dt);
        break;
    case kStateFiring:
        UpdateAttack(dt);
        break;
    case kStateFiringAlt:
        UpdateShotRelease(dt);
        break;
    case kStateDown:
    case kStateBodyDestroyed:
        UpdateDown();
        break;
    case kStateHitReaction:
        UpdateHitReaction();
        break;
    case kStateKneelingDown:
        UpdateKneelingDown();
        break;
    case kStateStandingUp:
        UpdateStandingUp();
        break;
    default:
        break;
    }
}

void ICharacter::UpdateIdle()
{
    // This handler only ever clears the flag; it never sets it.
    if (besideDoor && !IsBesideDoor())
        besideDoor = 0;
    if (isStunned)
    {
        HandOverBody();
    }
    else if (!replacedByTwin)
    {
        float frameTime = 0.0f;
        PlayStandingAnimation(frameTime);
    }
    // The change is used up whichever unit it belongs to, but only the selected unit refreshes the
    // panel.
    if (apChanged)
    {
        apChanged = 0;
        const CPlayerControl* player = CPlayerControl::GetInstance();
        CGroundCombat* groundCombat = CGroundCombat::GetInstance();
        if (player && player->selectedUnit == this && groundCombat)
            groundCombat->UpdateReservePanel();
    }
}

// Swaps the unit's sprite for its corpse, and returns true only on the call that makes the swap.
// Callers simply call again each frame: while the sprite still animates or an animation waits to
// start, nothing happens, so the fall is seen to its end before the body appears.
bool ICharacter::HandOverBody()
{
    if (!pendingCorpse || (sprite && sprite->Update(0)) || !pendingAnimation.IsEmpty())
        return false;
    if (sprite)
        sprite->SetVisible(false);
    if (pendingCorpse->groundSprite)
        pendingCorpse->groundSprite->SetVisible(true);
    if (!pendingCorpse->IsPoseReady())
        pendingCorpse->ShowDeathPose();
    pendingCorpse = nullptr;
    return true;
}

void ICharacter::HideSpriteForCorpse()
{
    bodyFlags[1] = 1;
    if (sprite)
        sprite->SetVisible(false);
    pendingCorpse = nullptr;
}

void ICharacter::UpdateDown()
{
    if (pendingCorpse)
    {
        HandOverBody();
        return;
    }
    // The sprite has to finish its animation first. Once it is hidden this test fails, so later
    // frames go on to the death effect.
    if (sprite && sprite->IsVisible() && !sprite->Update(0) && IsHovering())
    {
        // A hovering unit leaves no body on the ground.
        sprite->SetVisible(false);
        bodyFlags[0] = 1;
        return;
    }
    UpdateDeathEffect();
}

// What rises from the body appears halfway through the effect: with 9 frames, 9 / 2 gives 4, so it
// happens at frame 4. The ravager is tested first, so a unit with that ability does not also rise
// as a zombie.
void ICharacter::UpdateDeathEffect()
{
    if (!deathEffect || deathEffect->GetFrame() < deathEffect->GetFrameCount() / 2)
        return;
    CGroundCombat* groundCombat = CGroundCombat::GetInstance();
    if (HasAbility(kSpawnRavager))
    {
        if (groundCombat)
            groundCombat->SpawnRavager(level, tile, HasAbility(kSpawnRavagerAlpha));
        if (sprite)
        {
            sprite->PlayNamedAnimation(kRavagerPose);
            // Holds the pose on its last frame; the lower bound covers an animation without
            // frames.
            sprite->SetFrame(std::max(0, sprite->GetFrameCount() - 1));
        }
    }
    else if (zombifyOnDeath)
    {
        if (sprite)
        {
            sprite->StopAnimation();
            sprite->SetVisible(false);
        }
        if (groundCombat)
            groundCombat->SpawnZombie(level, tile, IsPlayerSide() ? ZombieVariant(GetArmour()) : KW50::str(),
                                      zombifyAlpha != 0);
    }
    // Dropping the effect is what makes the spawn happen once, since the test at the top then
    // returns early.
    deathEffect.reset();
}

void ICharacter::UpdateHitReaction()
{
    if (waitForAnimation && sprite && sprite->Update(0))
        return;
    // The old state is restored before the turn, so that it cannot overwrite a state set by
    // TurnTo.
    SetState(returnState);
    if (facingAfterAnimation >= 0 && facingAfterAnimation < kFacingCount)
    {
        TurnTo(facingAfterAnimation);
        facingAfterAnimation = -1;
        // The turn toward an attacker is free.
        turnCostsAP = 0;
    }
}

// Only records the order; Update carries it out once the unit faces the right way. It is refused
// while the unit has a path, because the walk uses the same three fields for the doors it meets.
void ICharacter::OrderDoorToggle(int32_t doorLevel, const KW50::TPoint& doorTile)
{
    if ((combatWindow && combatWindow->turnPhase != CCombatWindow::kTurnPhasePlayer) || IsOutOfAction() ||
        !path.empty())
        return;
    pendingDoorOpen = 1;
    moveTargetLevel = doorLevel;
    moveTargetTile = doorTile;
}

bool ICharacter::ToggleDoor(int32_t doorLevel, const KW50::TPoint& doorTile)
{
    // The order counts as used up whatever happens below, so a door that cannot be toggled is not
    // tried again each frame.
    pendingDoorOpen = 0;
    const std::shared_ptr<CTileSprite> door =
        combatWindow ? combatWindow->FindOpenableDoor(doorLevel, doorTile, this, false) : nullptr;
    const CSpectre* definition = door ? door->definition : nullptr;
    const tSpectreState* openState = definition ? definition->GetState(kOpenState) : nullptr;
    if (!openState)
        return false;
    const KW50::str current = door->GetStateName(0);
    // A door with no named state counts as closed. Any state other than closed or open is refused
    // below, before points are spent.
    const bool opening = current.IsEmpty() || current == kDefaultState;
    if (!opening && current != kOpenState)
        return false;
    CConfig* config = CConfig::GetInstance();
    const int32_t cost = config ? static_cast<int32_t>(config->doorOpenAP) : 0;
    // The side test comes first, so a unit of the AI refused at a player-only door pays nothing;
    // closing such a door is not refused. On failure a walking unit is stopped, since its way is
    // still shut.
    if ((opening && side == kSideAI && openState->isPlayerOnlyDoor) || !SpendAP(cost, true))
    {
        if (!path.empty())
            StopMoving();
        return false;
    }
    door->SetState(opening ? kOpenState : kDefaultState);
    const tSpectreState* shown = definition->GetState(opening ? kOpenState : kDefaultState);
    const int32_t slot = DoorSlotOfOrientation(shown ? shown->orientation : openState->orientation);
    tMoveLevel* cells = combatWindow->movementGrid ? combatWindow->movementGrid->GetLevel(door->level) : nullptr;
    if (cells && slot >= 0)
    {
        // A footprint runs from its anchor toward smaller columns and larger rows.
        for (int32_t dy = 0; dy < definition->GetHeight(); ++dy)
        {
            for (int32_t dx = 0; dx < definition->GetWidth(); ++dx)
            {
                if (cells->IsInside(door->tile.x - dx, door->tile.y + dy))
                    cells->Cell(door->tile.x - dx, door->tile.y + dy).doorValue[static_cast<size_t>(slot)] =
                        opening ? tMoveCell::kDoorOpen : tMoveCell::kDoorClosed;
            }
        }
        // Marks the same rectangle as the loop above. An anchor at (10, 5) with a width of 2 and a
        // height of 3 covers columns 9 to 10 and rows 5 to 7.
        combatWindow->movementGrid->MarkCellsChanged(door->level, door->tile.x - (definition->GetWidth() - 1),
                                                     door->tile.y, door->tile.x,
                                                     door->tile.y + definition->GetHeight() - 1);
    }
    if (config && !openState->doorSound.IsEmpty())
        config->PlaySound(0, kSoundGeneral, openState->doorSound);
    combatWindow->AddChangedTiles(door.get());
    // A soldier opening a hatch of an alien craft opens the craft to the player's view at the soldier's level.
    CBattleMap* map = combatWindow->battleMap.get();
    if (opening && IsPlayerSide() && map && map->IsInside(door->level, door->tile.x, door->tile.y))
    {
        // The interior lookup takes the row before the column, unlike IsInside just above.
        CInteriorArea* area = map->GetCellInterior(door->level, door->tile.y, door->tile.x);
        if (area && area->isUfo)
            area->OpenUfo(level);
    }
    return true;
}

void ICharacter::ApproachMeleeTarget()
{
    // Set first, so one attack makes one approach at most. UpdateAttack keeps the flag until the
    // strike and reads it there as a request to check the reach.
    meleeApproachDone = 1;
    if (pendingTargetLevel == level && pendingTargetTile == tile)
    {
        // Target and attacker share a tile. A side-step is needed only if another unit is found
        // there.
        if (!combatWindow || !combatWindow->GetUnitAt(level, tile) || combatWindow->GetUnitAt(level, tile) == this)
            return;
        const CMovementGrid* grid = combatWindow->movementGrid.get();
        const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
        if (!cells)
            return;
        int32_t best = INT_MAX;
        KW50::TPoint chosen(-1, -1);
        for (int32_t dy = -1; dy <= 1; ++dy)
        {
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                const int32_t direction = kSideStepDirection[dy + 1][dx + 1];
                const KW50::TPoint cell(tile.x + dx, tile.y + dy);
                // The own tile is no side-step.
                if (direction == kNoStep || !cells->IsInside(cell.x, cell.y) ||
                    !grid->CanEnterCell(level, tile.x, tile.y, cell.x, cell.y, this))
                    continue;
                const int32_t cost = cells->Cell(cell.x, cell.y).dirCost[static_cast<size_t>(direction)];
                // The strict comparison keeps the first of equally cheap cells, going row by row
                // from the upper left. If no neighbour can be entered, best stays at INT_MAX and
                // the unit does not move.
                if (cost < best)
                {
                    best = cost;
                    chosen = cell;
                }
            }
        }
        if (best != INT_MAX)
            SetMoveTarget(level, chosen, false, true);
        return;
    }
    // In reach already, unless something blocks the diagonal between the two tiles; then the unit
    // walks even though it is adjacent.
    if (pendingTargetLevel == level && IsAdjacent(pendingTargetTile, tile) && !IsDiagonalBlocked(pendingTargetTile))
        return;
    SetMoveTarget(pendingTargetLevel, pendingTargetTile, true, true);
}

bool ICharacter::PayAttack()
{
    // UpdateAttack has already checked with a dynamic_cast that the item is a weapon, which this
    // cast relies on.
    auto* weapon = static_cast<CWeapon*>(pendingItem);
    // There is no direction from a tile to itself, so a target on the own tile keeps the present
    // facing.
    const int32_t toward = pendingTargetTile == tile ? facing : DirectionTo(tile, pendingTargetTile);
    int32_t cost = 0;
    if (pendingBurst)
    {
        cost = weapon->GetBurstAPCost(this);
    }
    else
    {
        const int32_t shot = weapon->ComputeShotAPCost(this, pendingTargetLevel, pendingTargetTile, pendingFireMode);
        // INT_MAX stands for a shot that cannot be made. It must be caught before the subtraction
        // turns it into an ordinary number.
        if (shot == INT_MAX)
            return false;
        // The planned turn and move are taken out because they are paid as they happen. A shot of
        // 30 with 4 for turning and 6 for moving leaves 20 to pay here.
        cost = shot - weapon->plannedTurnAP - weapon->plannedMoveAP;
        if (pendingQuickThrow)
        {
            const IItem* held0 = handItems[0];
            const IItem* held1 = handItems[1];
            const bool bothHeld = held0 && held1;
            const IItem* onlyOne = held0 && !held1 ? held0 : (held1 && !held0 ? held1 : nullptr);
            const tWeaponProps* onlyProps = onlyOne ? GetItemProps(onlyOne) : nullptr;
            const CConfig* config = CConfig::GetInstance();
            // Freeing a hand costs extra if both hands are full and neither holds the item to
            // throw, or if the single held item needs more than the default number of hands.
            if (config && ((bothHeld && !HoldsQuickThrowItem()) ||
                           (onlyProps && onlyProps->hands >= tWeaponProps::kDefaultHands + 1)))
                cost += static_cast<int32_t>(config->handsFreeingAP);
        }
    }
    if (!SpendAP(cost, false))
        return false;
    // Taken only after the payment went through, so a refused attack leaves the item where it was.
    if (pendingQuickThrow)
        ConsumeQuickThrowItem();
    TurnTo(toward);
    // Set after TurnTo, so the unit is in the firing state whatever TurnTo did, and UpdateAttack
    // turns it step by step.
    SetState(kStateFiring);
    attackStarted = 1;
    return true;
}

void ICharacter::ReleaseAttack(const tWeaponProps& props)
{
    auto* weapon = static_cast<CWeapon*>(pendingItem);
    // Stays at -1 for a throwable with no rounds left, and then no animation is asked for.
    int32_t animation = -1;
    if (IsThrowable(&props))
    {
        if (HasRounds(*weapon, 1))
            animation = kAnimationThrow;
    }
    else
    {
        animation = pendingBurst && !props.isMelee ? kAnimationBurst : kAnimationSingleShot;
    }
    float frameTime = 0.0f;
    const bool started = animation >= 0 && PlayCharacterAnimation(GetAnimationName(animation, facing), facing, frameTime);
    // An animation still waiting to start counts too; otherwise the attack could end before it was
    // shown.
    waitForAnimation = started || !pendingAnimation.IsEmpty() ? 1 : 0;
    weapon->Fire(this, pendingTargetLevel, pendingTargetTile, pendingAimPoint, pendingFireMode, pendingBurst != 0);
    actionTimer = 0.0f;
    if (combatWindow)
        combatWindow->SetViewLevel(std::max(pendingTargetLevel, level));
    CPlayerControl* player = CPlayerControl::GetInstance();
    // When a kneeling thrower had to stand up first, UpdateAttack has already left aim mode.
    if (player && !standingForAttack)
        player->LeaveAimMode(false);
    SetState(kStateFiringAlt);
}

void ICharacter::UpdateAttack(float)
{
    auto* weapon = dynamic_cast<CWeapon*>(pendingItem);
    const tWeaponProps* props = weapon ? weapon->props : nullptr;
    if (!props)
    {
        // Nothing left to fire (the item went away meanwhile).
        SetState(kStateIdle);
        return;
    }
    // A melee weapon spends its first frame here on the approach alone. Payment comes afterwards,
    // from wherever the approach left the unit.
    if (props->isMelee && !meleeApproachDone && !attackStarted)
    {
        ApproachMeleeTarget();
        return;
    }
    if (!attackStarted)
    {
        // A melee attack keeps its approach flag until the strike checks its reach.
        if (!props->isMelee)
            meleeApproachDone = 0;
        if (!PayAttack())
        {
            meleeApproachDone = 0;
            SetState(kStateIdle);
            return;
        }
    }
    // One facing step is paid and made per call, with vision updated at each, so a long turn takes
    // several frames. Too few points for a step end the attack.
    if (targetFacing != facing)
    {
        if (!SpendAP(TurnStepCost(), false))
        {
            targetFacing = facing;
            SetState(kStateIdle);
            meleeApproachDone = 0;
            return;
        }
        facing = StepTowardFacing(facing, targetFacing);
        UpdateVision(level, tile);
        if (targetFacing != facing)
        {
            float frameTime = 0.0f;
            PlayCharacterAnimation(GetAnimationName(kAnimationIdle, facing), facing, frameTime);
            return;
        }
    }
    SetState(kStateFiring);
    // The throw resumes after the unit has stood up. attackStarted is still set, so it is not paid
    // again, and standingForAttack tells UpdateShotRelease to kneel down afterwards.
    if (isKneeling && IsThrowable(props))
    {
        standingForAttack = 1;
        ToggleKneel();
        if (CPlayerControl* player = CPlayerControl::GetInstance())
            player->LeaveAimMode(false);
        return;
    }
    if (meleeApproachDone)
    {
        meleeApproachDone = 0;
        // The approach may have stopped short, so the reach is checked again before the blow. This
        // looks at the level and adjacency only.
        if (pendingTargetLevel != level || !IsAdjacent(pendingTargetTile, tile))
        {
            SetState(kStateIdle);
            return;
        }
    }
    ReleaseAttack(*props);
}

void ICharacter::UpdateShotRelease(float dt)
{
    auto* weapon = dynamic_cast<CWeapon*>(pendingItem);
    const tWeaponProps* props = weapon ? weapon->props : nullptr;
    const float delay = !props ? 0.0f : (pendingBurst ? props->burstSoundDelay : props->singleShotDelay);
    // The timer doubles as the mark of a released shot: once it is past the delay this block is
    // skipped, so ReleaseShot runs once per attack. With a delay of 0 the first frame of any
    // length releases it.
    if (props && actionTimer <= delay)
    {
        actionTimer += dt;
        if (actionTimer <= delay)
            return;
        weapon->ReleaseShot();
        const ICombatObject* target = GetGridOccupant(pendingTargetLevel, pendingTargetTile);
        const float distance = std::hypot(static_cast<float>(pendingTargetTile.x - tile.x),
                                          static_cast<float>(pendingTargetTile.y - tile.y));
        // With a range of 10 the limit is 15 tiles, so a target 9 columns and 12 rows away
        // (distance 15) still counts. One point is earned per release, up to the cap for a battle.
        if (target && !target->IsHuman() && distance <= kAccuracyExperienceReach * static_cast<float>(props->range))
        {
            int32_t& earned = experienceCounters[kExperienceAccuracy];
            earned = std::min(earned + 1, GetGameConfig().soldierDevelopment.accuracyProgress.maxPointsInSingleBattle);
        }
        if (props->isMonoUse && weapon->ammoCount <= 0)
            UpdateSpriteSet();
        return;
    }
    if (waitForAnimation && IsWatchedAnimationPlaying())
        return;
    SetState(kStateIdle);
    UpdateSpriteSet();
    // lastUsedItem may point to the same weapon and must be cleared before the delete, or it would
    // be left dangling.
    if (deletePendingWeapon)
    {
        if (lastUsedItem == pendingItem)
            lastUsedItem = nullptr;
        delete pendingItem;
        pendingItem = nullptr;
        deletePendingWeapon = 0;
    }
    if (standingForAttack)
    {
        if (!isKneeling)
            ToggleKneel();
        standingForAttack = 0;
    }
    // Comes last, when the attacker is idle again and its weapon fields are settled.
    ProvokeReactionFire();
}

// False when the unit is above the viewed level or out of view, so an attack that cannot be
// watched does not wait for its animation.
bool ICharacter::IsWatchedAnimationPlaying()
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || level > map->viewedLevel || GetCellFlag2() == 0 || !sprite)
        return false;
    sprite->UpdateAnimation();
    return sprite->Update(0);
}

ICombatObject* ICharacter::GetGridOccupant(int32_t onLevel, const KW50::TPoint& at) const
{
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(onLevel) : nullptr;
    return cells && cells->IsInside(at.x, at.y) ? cells->Cell(at.x, at.y).occupant : nullptr;
}

} // namespace Skarvelans
