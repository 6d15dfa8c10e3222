/*
 * Manages what a character holds in its two hands and turns attack orders into a pending attack.
 * Hand changes go through one discard step that deletes the old item, or defers this while a
 * running attack still uses it. An attack order checks the character's state, the weapon, the
 * target, the rounds and the action points, then stores the details in the pending fields and
 * switches to the firing state. Aiming and firing can also be separate calls, linked by
 * shotPrepared. The strike at the tile in front bypasses the pending fields and does its damage at
 * once.
 */
#include "game/groundcombat/units/ICharacter.h"

#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <climits>

namespace Skarvelans
{

namespace
{

constexpr int32_t kStrikeBaseCost = 10;
constexpr int32_t kStrikeLeastStun = 10;
constexpr const char* kGrenadeNamePart = ".grenade.";
constexpr const char* kExplosiveNamePart = ".explosive.";

// The tile in front of each facing, (column, row) offsets.
constexpr int32_t kFrontOffset[ICombatObject::kFacingCount][2] = {{-1, 1}, {0, 1},  {1, 1},   {1, 0},
                                                                   {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};

bool IsWeaponKind(const IItem* item)
{
    return item && (item->kind == IItem::kKindWeapon || item->kind == IItem::kKindGrenade ||
                    item->kind == IItem::kKindExplosive);
}

// The item as a weapon of kind 2 (a weapon proper: no grenade or charge).
CWeapon* AsKindTwoWeapon(IItem* item)
{
    // The kind test comes before the cast because grenades and charges are created as CWeapon too,
    // so the cast alone would let them through.
    return item && item->kind == IItem::kKindWeapon ? dynamic_cast<CWeapon*>(item) : nullptr;
}

bool NeedsTwoHands(const tWeaponProps* props)
{
    return props && props->hands > tWeaponProps::kDefaultHands;
}

} // namespace

// --- The hands ---

void ICharacter::DiscardHandItem(IItem* item)
{
    // Callers must clear their own hand slot afterwards, since this function leaves handItems
    // untouched and the pointer may be dangling on return.
    if (!item)
        return;
    if ((state == kStateFiring || state == kStateFiringAlt) && item == pendingItem)
    {
        // The running attack still uses it: it goes when the attack ends.
        deletePendingWeapon = 1;
        return;
    }
    // Both remembered pointers are cleared before the delete, or later code could reach the freed
    // item through them.
    if (lastUsedItem == item)
        lastUsedItem = nullptr;
    if (pendingItem == item)
        pendingItem = nullptr;
    delete item;
}

// Takes ownership of the weapon and replaces whatever the slot held. A null weapon just empties
// the hand. With an invalid slot it returns early and ownership stays with the caller.
void ICharacter::SetHandItem(int32_t slot, IItem* weapon, bool refresh)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    IItem*& held = handItems[static_cast<size_t>(slot)];
    DiscardHandItem(held);
    // Cleared even when the discard was deferred: the item then lives on through pendingItem
    // alone, and the hand is free at once.
    held = nullptr;
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
    if (weapon)
    {
        const tWeaponProps* props = GetItemProps(weapon);
        // A weapon without properties can't be used, so it is deleted here and the hand stays
        // empty; the previous item is already gone by then.
        if (!props)
        {
            delete weapon;
        }
        else
        {
            held = weapon;
            // 1 - slot gives the opposite hand: 0 becomes 1 and 1 becomes 0.
            IItem*& other = handItems[static_cast<size_t>(1 - slot)];
            // The two-handed rule works both ways. A new two-handed weapon evicts the other item,
            // and a new one-handed weapon evicts a two-handed one. The evicted item is discarded,
            // not dropped on the ground.
            if (other && (NeedsTwoHands(props) || NeedsTwoHands(GetItemProps(other))))
            {
                DiscardHandItem(other);
                other = nullptr;
            }
            weapon->RemoveFromGround();
        }
    }
    if (refresh)
        UpdateSpriteSet();
}

void ICharacter::PutItemInHand(IItem* item, int32_t slot, bool refresh)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // Weapons, grenades and charges take the stricter path that enforces the two-handed rule;
    // other items, and null, are stored directly below.
    if (IsWeaponKind(item))
    {
        SetHandItem(slot, item, refresh);
        return;
    }
    IItem*& held = handItems[static_cast<size_t>(slot)];
    // Putting the same item back must stop here, since the discard below would delete the very
    // item about to be stored.
    if (held == item)
        return;
    DiscardHandItem(held);
    held = item;
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
    if (refresh)
        UpdateSpriteSet();
}

void ICharacter::EquipItemByName(int32_t slot, const KW50::str& weaponName, bool refresh)
{
    if (weaponName.IsEmpty())
    {
        SetHandItem(slot, nullptr, refresh);
        return;
    }
    auto* weapon = new CWeapon(weaponName);
    // The kind is set before the item reaches the hand, because the active weapon lookups skip
    // anything that isn't kKindWeapon. A name with neither part keeps the kind its constructor
    // gave it.
    if (weaponName.Find(kGrenadeNamePart) >= 0)
        weapon->kind = IItem::kKindGrenade;
    else if (weaponName.Find(kExplosiveNamePart) >= 0)
        weapon->kind = IItem::kKindExplosive;
    SetHandItem(slot, weapon, refresh);
}

void ICharacter::PutHandItemOnGround(int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount || !handItems[static_cast<size_t>(slot)])
        return;
    // The hand lets go only if the ground accepted the item; on failure the character keeps
    // holding it.
    if (handItems[static_cast<size_t>(slot)]->PlaceOnGround(level, tile))
        handItems[static_cast<size_t>(slot)] = nullptr;
    UpdateSpriteSet();
}

CWeapon* ICharacter::GetActiveWeapon() const
{
    if (CWeapon* weapon = AsKindTwoWeapon(handItems[1]))
        return weapon;
    return AsKindTwoWeapon(handItems[0]);
}

int32_t ICharacter::GetActiveWeaponSlot() const
{
    // Slot 1 is also the answer when neither hand has a proper weapon, so a result of 1 doesn't
    // prove that a weapon is there.
    return !AsKindTwoWeapon(handItems[1]) && AsKindTwoWeapon(handItems[0]) ? 0 : 1;
}

int32_t ICharacter::GetReactionWeaponSlot() const
{
    const CWeapon* second = AsKindTwoWeapon(handItems[1]);
    if (!second)
        return 0;
    const CWeapon* first = AsKindTwoWeapon(handItems[0]);
    // The higher reaction modifier wins and ties go to slot 1. With 0.9 in slot 0 and 0.8 in slot
    // 1 the result is 0; with 0.8 in both it is 1. Missing properties also fall back to slot 1.
    if (!first || first == second || !first->props || !second->props ||
        first->props->reactionModifier <= second->props->reactionModifier)
        return 1;
    return 0;
}

CWeapon* ICharacter::GetReactionWeapon() const
{
    auto* weapon = dynamic_cast<CWeapon*>(GetItemInSlot(GetReactionWeaponSlot()));
    if (!weapon || !weapon->props || weapon->props->reactionModifier <= 0.0f || weapon->props->disableReactionFire)
        return nullptr;
    return weapon;
}

bool ICharacter::HasFreeHand() const
{
    const CWeapon* looked = AsKindTwoWeapon(handItems[1]);
    if (!looked)
        looked = AsKindTwoWeapon(handItems[0]);
    // A two-handed weapon occupies both hands although the other slot is empty, so the slot check
    // below would wrongly report a free hand.
    if (looked && NeedsTwoHands(looked->props))
        return false;
    return !(handItems[0] && handItems[1]);
}

bool ICharacter::HoldsQuickThrowItem() const
{
    const auto* quick = dynamic_cast<const CWeapon*>(preparedItem);
    if (!quick)
        return false;
    // Both hands count, as the throw's payment asks whether "neither" hand holds one.
    for (const int32_t slot : {1, 0})
    {
        // Items are compared by name, not by pointer, so another copy of the prepared item in a
        // hand counts as well.
        const CWeapon* held = GetWeaponInSlot(slot);
        if (held && held->GetName() == quick->GetName())
            return true;
    }
    return false;
}

bool ICharacter::HasShield() const
{
    const CWeapon* held = GetWeaponInSlot(0);
    if (!held)
        held = GetWeaponInSlot(1);
    return held && IsShield(held->props);
}

std::vector<IItem*> ICharacter::CollectItems() const
{
    std::vector<IItem*> items;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (IItem* item = GetItemInSlot(slot))
            items.push_back(item);
    }
    return items;
}

void ICharacter::SetArmourByName(const KW50::str& armourName, bool refresh)
{
    const CArmourManager* armours = CArmourManager::GetInstance();
    // Without an armour manager the character gets null armour.
    SetArmour(armours ? armours->GetArmour(armourName) : nullptr, refresh);
}

// --- Preparing and starting attacks ---

bool ICharacter::HasRounds(const CWeapon& weapon, int32_t needed) const
{
    // AI units whose weapon has infiniteAlienAmmo pass at any ammo count, even zero.
    return weapon.ammoCount >= needed || (side == kSideAI && weapon.props && weapon.props->infiniteAlienAmmo);
}

bool ICharacter::CheckTargetAndRounds(CWeapon& weapon, ICombatObject* target) const
{
    // The target is checked before the rounds, so the empty sound is heard only when the target
    // was valid and ammunition was what stopped the shot.
    if (!weapon.IsValidTarget(this, target))
        return false;
    if (HasRounds(weapon, 1))
        return true;
    CConfig* config = CConfig::GetInstance();
    if (side == kSidePlayer && config && weapon.props && !weapon.props->emptySound.IsEmpty())
        config->PlaySound(0, kSoundGeneral, weapon.props->emptySound);
    return false;
}

// Only compares and never spends. With 40 AP of which 25 are free, a cost of 30 passes the first
// test but fails the second, unless checkReserve is off or the game option applies; a cost of 45
// fails regardless.
bool ICharacter::CheckAttackReserve(int32_t cost, bool checkReserve, bool gameOptionApplies) const
{
    if (cost > ap)
        return false;
    if (!checkReserve || cost <= GetFreeAP())
        return true;
    if (gameOptionApplies && GetGameConfig().allowFiringReservedTUs)
        return true;
    if (reserveMode != kReserveNone && combatWindow)
        combatWindow->ShowAPReservedPrompt(reserveMode);
    return false;
}

void ICharacter::SetPendingAttack(IItem* item, int32_t targetLevel, const KW50::TPoint& targetTile,
                                  const KW50::TPoint& aimPoint, int32_t setIndex, bool burst, bool quickThrow)
{
    pendingItem = item;
    pendingTargetLevel = targetLevel;
    pendingTargetTile = targetTile;
    pendingAimPoint = aimPoint;
    pendingFireMode = setIndex;
    pendingBurst = burst ? 1 : 0;
    pendingQuickThrow = quickThrow ? 1 : 0;
    // DiscardHandItem clears this pointer again if the item is deleted.
    lastUsedItem = item;
    UpdateSpriteSet();
}

void ICharacter::StartPendingAttack(IItem* item, int32_t targetLevel, const KW50::TPoint& targetTile,
                                    const KW50::TPoint& aimPoint, int32_t setIndex, bool burst, bool quickThrow)
{
    SetPendingAttack(item, targetLevel, targetTile, aimPoint, setIndex, burst, quickThrow);
    if (!path.empty())
        StopAtNextStep();
    // From this state on, DiscardHandItem defers deleting the pending item, so pendingItem must be
    // set beforehand.
    SetState(kStateFiring);
    attackStarted = 0;
    meleeApproachDone = 0;
}

bool ICharacter::AimAt(int32_t slot, int32_t targetLevel, const KW50::TPoint& targetTile,
                       const KW50::TPoint& aimPoint, int32_t setIndex, bool checkReserve)
{
    // Reset first, so that a failed aim can't leave an earlier shot ready for FirePendingShot.
    shotPrepared = 0;
    if (IsOutOfAction() || IsHovering() || !path.empty())
        return false;
    auto* weapon = dynamic_cast<CWeapon*>(GetItemInSlot(slot));
    if (!weapon || !weapon->props || !weapon->props->hasSingleShot)
        return false;
    // The occupant may be null, as when aiming at an empty tile; whether that is acceptable is
    // left to the weapon's target check.
    ICombatObject* target = GetGridOccupant(targetLevel, targetTile);
    // A healing item finds the wounded lying on the tile too.
    if (!target && weapon->GetDamage() < 0 && combatWindow)
        target = combatWindow->GetUnitAt(targetLevel, targetTile);
    if (!CheckTargetAndRounds(*weapon, target))
        return false;
    const int32_t cost = weapon->ComputeShotAPCost(this, targetLevel, targetTile, setIndex);
    if (!CheckAttackReserve(cost, checkReserve, true))
        return false;
    SetPendingAttack(weapon, targetLevel, targetTile, aimPoint, setIndex, false, false);
    shotPrepared = 1;
    return true;
}

bool ICharacter::FirePendingShot()
{
    if (!shotPrepared)
        return false;
    // Each successful aim allows one firing attempt: the flag is used up even if the character is
    // out of action by now.
    shotPrepared = 0;
    if (IsOutOfAction())
        return false;
    // The path was empty when aiming, but movement may have been ordered between the two calls.
    if (!path.empty())
        StopAtNextStep();
    SetState(kStateFiring);
    attackStarted = 0;
    meleeApproachDone = 0;
    return true;
}

bool ICharacter::Attack(int32_t slot, int32_t targetLevel, const KW50::TPoint& targetTile,
                        const KW50::TPoint& aimPoint, int32_t setIndex, bool checkReserve)
{
    return AimAt(slot, targetLevel, targetTile, aimPoint, setIndex, checkReserve) && FirePendingShot();
}

bool ICharacter::BurstAttack(int32_t slot, int32_t targetLevel, const KW50::TPoint& targetTile,
                             const KW50::TPoint& aimPoint, bool checkReserve)
{
    if (IsOutOfAction() || IsHovering() || !path.empty())
        return false;
    auto* weapon = dynamic_cast<CWeapon*>(GetItemInSlot(slot));
    if (!weapon || !weapon->props || !weapon->props->hasBurst)
        return false;
    if (!CheckTargetAndRounds(*weapon, GetGridOccupant(targetLevel, targetTile)))
        return false;
    // The cost of turning towards the target is added here to the burst cost, so both must fit
    // into the action points together.
    const int32_t cost = GetTurnCost(facing, DirectionTo(tile, targetTile)) + weapon->GetBurstAPCost(this);
    if (!CheckAttackReserve(cost, checkReserve, true))
        return false;
    StartPendingAttack(weapon, targetLevel, targetTile, aimPoint, 0, true, false);
    return true;
}

bool ICharacter::ThrowAt(int32_t targetLevel, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
                         int32_t setIndex, bool checkReserve)
{
    // The thrown weapon is preparedItem rather than the content of a hand, which is why this
    // method takes no slot.
    auto* weapon = dynamic_cast<CWeapon*>(preparedItem);
    if (IsOutOfAction() || !weapon || IsHovering() || !path.empty())
        return false;
    if (!CheckTargetAndRounds(*weapon, GetGridOccupant(targetLevel, targetTile)))
        return false;
    const CConfig* config = CConfig::GetInstance();
    // Freeing a hand costs extra only when both are occupied and neither holds the item to throw.
    // With handsFreeingAP at 8 and a throw costing 20, 28 points are checked.
    const int32_t extra =
        config && !HasFreeHand() && !HoldsQuickThrowItem() ? static_cast<int32_t>(config->handsFreeingAP) : 0;
    const int32_t shot = weapon->ComputeShotAPCost(this, targetLevel, targetTile, setIndex);
    // INT_MAX is rejected before the addition, since adding the extra cost would overflow. The
    // final false means that the option to fire with reserved points doesn't apply to throws.
    if (shot == INT_MAX || !CheckAttackReserve(shot + extra, checkReserve, false))
        return false;
    StartPendingAttack(weapon, targetLevel, targetTile, aimPoint, setIndex, false, true);
    return true;
}

bool ICharacter::StrikeUnitInFront()
{
    // The double modulo brings negative facings into range, since % keeps the sign in C++: -1
    // becomes kFacingCount - 1, a valid table index.
    const int32_t ahead = ((facing % kFacingCount) + kFacingCount) % kFacingCount;
    const KW50::TPoint front(tile.x + kFrontOffset[ahead][0], tile.y + kFrontOffset[ahead][1]);
    ICombatObject* victim = GetGridOccupant(level, front);
    if (!victim)
        return false;
    const CWeapon* held = GetWeaponInSlot(1);
    if (!held)
        held = GetWeaponInSlot(0);
    // Weight raises both price and effect. Bare hands cost 10; a held weapon of weight 7 makes it
    // 17, and that same 17 is passed on as damage and stun.
    const int32_t cost = kStrikeBaseCost + (held && held->props ? held->props->weight : 0);
    // Payment comes first, so a character who can't pay does no damage.
    if (!SpendAP(cost, true))
        return false;
    victim->OnDirectDamage(this, kDamageKinetic, cost, std::max(cost, kStrikeLeastStun), 0);
    return true;
}

} // namespace Skarvelans
