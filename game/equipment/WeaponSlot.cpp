/*
 * Turns mouse actions on one hand of the soldier equipment screen into changes of the selected
 * soldier's kit. A drop is first checked against what the soldier can hold; ammunition is then
 * offered to the held weapon, and what does not reload it is put into the hand. Two routes follow:
 * with freeSwapping off and the hand occupied, the former items are placed in the kit, otherwise
 * they are returned to the stores. Both end with an action point check after the item is in the
 * hand, and a failed check restores the kit. The drag itself lives in the shell, so its source
 * must be read before EndDrag.
 */
#include "game/equipment/WeaponSlot.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TWindowManager.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/geoscape/Cue.h"
#include "game/model/Base.h"
#include "game/model/EquipmentCopies.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"
#include "game/widgets/DragDrop.h"
#include "game/widgets/DragSource.h"
#include "game/widgets/InventoryContainer.h"
#include "game/widgets/WeaponAmmo.h"

#include <cmath>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kRightHandName[] = "primary";
constexpr char kRocketAmmoType[] = "ammo.rocket";
constexpr char kRefusedCue[] = "Invalid";
constexpr float kRefusedCueStart = 0.0f;
// HasEnoughAP is asked with this once the item is in the hand, so the question adds no cost of its
// own.
constexpr int32_t kNoMoveCost = 0;

// The kinds a hand holds as they are: weapons, grenades, explosives, shields and battle-made items.
bool IsHandHeldKind(int32_t kind)
{
    return kind == Equipable::kWeapon || kind == Equipable::kGrenade || kind == Equipable::kExplosive ||
           kind == Equipable::kShield || kind == Equipable::kCombatItem;
}

void Refuse()
{
    PlayFreeCue(str(kRefusedCue), kRefusedCueStart);
}

// Where the dragged item lay on the battle's ground, for putting it back when the drop is undone.
struct GroundOrigin
{
    bool fromGround = false;
    TPoint cell;
};

GroundOrigin GroundOriginOfDrag()
{
    // Without a drag source, or with one that is not on the ground, the default origin is returned
    // and UndoDrop restores only the kit.
    const DragSource* origin = CastToDragSource(GetGameShell().dragSource);
    return origin && origin->fromGround ? GroundOrigin{true, origin->originCell} : GroundOrigin{};
}

// The kit as it was when the drag began, and an item taken off the ground lying there again.
bool UndoDrop(SoldierEquipView& screen, const std::shared_ptr<Equipable>& item, const GroundOrigin& origin)
{
    screen.RestoreKit();
    if (origin.fromGround)
        screen.SetGroundItem(item, origin.cell);
    // False lets a caller return the undo directly as the result of the failed drop.
    return false;
}
} // namespace

WeaponSlot::WeaponSlot() = default;

WeaponSlot::~WeaponSlot() = default;

TWindow* WeaponSlot::Create()
{
    return new WeaponSlot;
}

TWindow::TTypeTag WeaponSlot::GetCreateFn()
{
    // The address of Create serves as the class's type tag, which IsKindOf compares before asking
    // the base class.
    return reinterpret_cast<TTypeTag>(&WeaponSlot::Create);
}

const char* WeaponSlot::GetClassName() const
{
    return "WeaponSlot";
}

bool WeaponSlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || KW50::TWindow::IsKindOf(tag);
}

bool WeaponSlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

SoldierEquipView* WeaponSlot::FindScreen() const
{
    // The search starts at the parent and climbs through any windows in between; a slot outside
    // the screen gets null, which the callers check.
    for (TWindow* window = GetParent(); window; window = window->GetParent())
        if (SoldierEquipView* screen = CastToSoldierEquipView(window))
            return screen;
    return nullptr;
}

bool WeaponSlot::IsPrimary() const
{
    return GetName() == str(kRightHandName);
}

bool WeaponSlot::RemoveChild(TWindow* child)
{
    // Read before the base class removes the child, because the child's parent may have changed
    // afterwards.
    const bool mine = child && child->GetParent() == this;
    const bool result = TWindow::RemoveChild(child);
    if (mine && !clearing && CastToDragSource(child))
    {
        if (SoldierEquipView* screen = FindScreen())
            screen->SetHandItem(IsPrimary(), nullptr);
    }
    return result;
}

// Returns true when the ammunition has been dealt with, also when it was refused or the drop was
// undone, so that OnMouseUp does not go on to put it into the hand. Refused is set only when the
// weapon is already loaded as far as this ammunition could load it.
bool WeaponSlot::Reload(SoldierEquipView& screen, const std::shared_ptr<Equipable>& ammo, bool& refused)
{
    refused = false;
    Soldier* soldier = screen.GetSelectedSoldier();
    const std::shared_ptr<Equipable> held =
        soldier ? (IsPrimary() ? soldier->carried.hand1 : soldier->carried.hand2) : nullptr;
    auto* weapon = dynamic_cast<Weapon*>(held.get());
    if (!weapon || weapon->kind != Equipable::kWeapon)
        return false;
    const bool launcher = weapon->ammo == str(kRocketAmmoType);
    // A clip fits when its name equals the weapon's type name; a launcher also takes anything of
    // the rocket kind, whatever its name.
    const bool takes = GetEquipTypeName(*weapon) == ammo->name || (launcher && ammo->kind == Equipable::kRocket);
    if (!takes)
        return false;
    // One round counts as a loaded launcher. The same rocket again is refused, while a different
    // one changes places with it.
    if (launcher && weapon->clipRounds >= 1)
    {
        if (weapon->clipAmmo == ammo->name)
        {
            refused = true;
            return true;
        }
        // The rocket it held goes back: to the stores outside a battle, into the kit in one.
        if (std::shared_ptr<Equipable> former = CloneEquipableByName(weapon->clipAmmo))
        {
            if (EquipInGroundCombat)
                screen.AutoPlaceItem(former);
            else
                screen.ReturnToStock(*former);
        }
    }
    else if (!launcher && weapon->clipRounds >= weapon->clipSize)
    {
        // Only a full clip is refused: 20 rounds of 20 stop here, 19 of 20 go on to the reload.
        refused = true;
        return true;
    }
    const GroundOrigin origin = GroundOriginOfDrag();
    // Copied before the rounds change, since the snapshot entry is looked up by the weapon's
    // former state.
    const std::shared_ptr<Equipable> before = CloneEquipable(*weapon);
    TakeDraggedFromStores();
    EndDrag();
    // The reload's cost pays for the clip's way into the weapon: it is no item move.
    if (!origin.fromGround)
        screen.ForgetSnapshotEntry(*ammo);
    if (!screen.HasEnoughAP(weapon->reloadCost))
    {
        UndoDrop(screen, ammo, origin);
        return true;
    }
    screen.SpendAP(weapon->reloadCost);
    // The clip's amount scales the weapon's clip size and is rounded up: an amount of 0.5 with a
    // clip size of 15 gives 7.5 and loads 8 rounds.
    SetLoadedAmmo(*weapon, static_cast<int32_t>(std::ceil(ammo->GetAmount() * static_cast<float>(weapon->clipSize))),
                  ammo->name);
    if (before)
        screen.ReplaceSnapshotEntry(before.get(), *weapon, false);
    PlayReloadSound(*weapon);
    // The same weapon is set again so that the hand shows its new load.
    screen.SetHandItem(IsPrimary(), held);
    return true;
}

// Runs after the newcomer is in the hand. On false an earlier item may already have been moved, so
// the caller has to undo the whole drop.
bool WeaponSlot::PlaceDisplaced(SoldierEquipView& screen, const std::shared_ptr<Equipable>& item,
                                const std::shared_ptr<Equipable>& formerRight,
                                const std::shared_ptr<Equipable>& formerLeft)
{
    const Soldier* soldier = screen.GetSelectedSoldier();
    if (!soldier)
        return false;
    for (const std::shared_ptr<Equipable>& former : {formerRight, formerLeft})
    {
        // The hands are compared as they are now: a one-handed item dropped on the right hand
        // leaves the left hand's item where it is, and that one needs no new place.
        const bool stillHeld = former == soldier->carried.hand1 || former == soldier->carried.hand2;
        // A two-handed weapon was in both hands: it moves once.
        if (!former || former == item || stillHeld || (former == formerLeft && former == formerRight))
            continue;
        if (!screen.AutoPlaceItem(former))
            return false;
    }
    return true;
}

bool WeaponSlot::OnMouseUp(const TPoint&)
{
    GameShell& shell = GetGameShell();
    SoldierEquipView* screen = FindScreen();
    Soldier* soldier = screen ? screen->GetSelectedSoldier() : nullptr;
    if (!shell.dragged || !screen || !soldier)
        return false;
    const std::shared_ptr<Equipable> item = ShareDraggedEquipable();
    if (!item)
        return false;
    const bool primary = IsPrimary();
    const GroundOrigin origin = GroundOriginOfDrag();

    if (!Base::CanHoldWeapon(!EquipInGroundCombat, item.get(), *soldier))
    {
        Refuse();
        return false;
    }

    // Ammunition the held weapon does not take falls through to the code below and is held in the
    // hand like a weapon, although IsHandHeldKind does not list it.
    if (item->kind == Equipable::kAmmo || item->kind == Equipable::kRocket)
    {
        bool refused = false;
        if (Reload(*screen, item, refused))
        {
            if (refused)
                Refuse();
            return !refused;
        }
    }
    else if (!IsHandHeldKind(item->kind))
    {
        // Other kinds are turned away without the refusal cue.
        return false;
    }

    const bool twoHanded = IsTwoHandedWeapon(item.get());
    // A reference to the live kit: it changes with SetHandItem, which is why the former items are
    // copied out below before the hand is set.
    const EquipmentSet& kit = soldier->carried;
    if (!freeSwapping && screen->IsHandOccupied(primary, twoHanded))
    {
        // A battle has no stores: what the newcomer pushes out of the hands stays in the kit.
        const std::shared_ptr<Equipable> formerRight = kit.hand1;
        const std::shared_ptr<Equipable> formerLeft = kit.hand2;
        bool fromHand = false;
        // An item dropped back on its own hand, or a two-handed one dragged from either hand,
        // pushes nothing out. A one-handed item from the other hand still displaces what this hand
        // held.
        const bool withinHands = IsDragFromWeaponSlot(fromHand) && (twoHanded || fromHand == primary);
        EndDrag();
        screen->SetHandItem(primary, item);
        if (!withinHands && !PlaceDisplaced(*screen, item, formerRight, formerLeft))
            return UndoDrop(*screen, item, origin);
        return screen->HasEnoughAP(kNoMoveCost) || UndoDrop(*screen, item, origin);
    }

    // What the newcomer displaces goes back to the stores (in a battle ReturnToStock does nothing).
    std::vector<std::shared_ptr<Equipable>> displaced;
    // Three cases: a two-handed weapon, looked for in hand1 whichever hand is the target, goes
    // back once; a two-handed newcomer clears both hands; a one-handed one clears only the target
    // hand.
    if (IsTwoHandedWeapon(kit.hand1.get()))
        displaced.push_back(kit.hand1);
    else if (twoHanded)
    {
        for (const std::shared_ptr<Equipable>& hand : {kit.hand1, kit.hand2})
            if (hand)
                displaced.push_back(hand);
    }
    else if (const std::shared_ptr<Equipable>& target = primary ? kit.hand1 : kit.hand2)
    {
        displaced.push_back(target);
    }
    for (const std::shared_ptr<Equipable>& each : displaced)
        screen->ReturnToStock(*each);

    // Must come before EndDrag, as the item is taken from the stores through the drag that is
    // still open.
    if (shell.dragFromStores)
        TakeDraggedFromStoresLoaded(*item);
    EndDrag();
    screen->SetHandItem(primary, item);
    return screen->HasEnoughAP(kNoMoveCost) || UndoDrop(*screen, item, origin);
}

bool WeaponSlot::OnMouseEvent(const TPoint& point, int32_t kind)
{
    SoldierEquipView* screen = FindScreen();
    Soldier* soldier = screen ? screen->GetSelectedSoldier() : nullptr;
    // Other buttons, a screen outside a battle and a missing soldier are left to the base window.
    if (kind != kButtonRightDown || !EquipInGroundCombat || !soldier)
        return TWindow::OnMouseEvent(point, kind);
    const std::shared_ptr<Equipable>& held = IsPrimary() ? soldier->carried.hand1 : soldier->carried.hand2;
    auto* weapon = dynamic_cast<Weapon*>(held.get());
    // A hand without a weapon, or a weapon that could not be unloaded, leaves the hand's display
    // untouched.
    if (!weapon || !UnloadWeaponIntoKit(*screen, *weapon, true))
        return false;
    // The hand shows the emptied weapon.
    screen->SetHandItem(IsPrimary(), held);
    return true;
}

WeaponSlot* CastToWeaponSlot(TWindow* window)
{
    return window && window->IsKindOf(WeaponSlot::GetCreateFn()) ? static_cast<WeaponSlot*>(window) : nullptr;
}

} // namespace Skarvelans
