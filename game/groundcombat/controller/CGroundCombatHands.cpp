#include "game/groundcombat/controller/CGroundCombat.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Equipable.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"

namespace Skarvelans
{

namespace
{

// A hand item that can fire, be thrown or be set off: the battle kinds 2, 4 and 5.
CWeapon* AsHandWeapon(IItem* item)
{
    if (!item || (item->kind != IItem::kKindWeapon && item->kind != IItem::kKindGrenade &&
                  item->kind != IItem::kKindExplosive))
        return nullptr;
    return dynamic_cast<CWeapon*>(item);
}

// A campaign item that has a weapon's state (rounds, count field, timer): a weapon definition of the kinds
// that become battle weapons (weapons, grenades, charges and shields).
const Weapon* AsCampaignWeapon(const Equipable* item)
{
    if (!item || (item->kind != Equipable::kWeapon && item->kind != Equipable::kGrenade &&
                  item->kind != Equipable::kExplosive && item->kind != Equipable::kShield))
        return nullptr;
    return dynamic_cast<const Weapon*>(item);
}

bool NeedsBothHands(IItem* item)
{
    const CWeapon* weapon = AsHandWeapon(item);
    return weapon && weapon->props && weapon->props->hands > tWeaponProps::kDefaultHands;
}

// A clip or a rocket that is the same thing on both sides and has no state to exchange.
bool IsSameClipOrRocket(const Equipable& campaign, const IItem& battle)
{
    if (campaign.kind == Equipable::kAmmo && battle.kind == IItem::kKindClip)
    {
        const auto* clip = dynamic_cast<const CClipItem*>(&battle);
        return clip && clip->ammoName == campaign.name;
    }
    if (campaign.kind == Equipable::kRocket && battle.kind == IItem::kKindRocketAmmo)
    {
        const auto* rocket = dynamic_cast<const CWeapon*>(&battle);
        return rocket && rocket->GetName() == campaign.name;
    }
    return false;
}

} // namespace

void CGroundCombat::SyncHandsToSoldier(ICharacter& unit)
{
    if (!unit.soldier)
        return;
    EquipmentSet& hands = unit.soldier->carried;
    IItem* first = unit.handItems[1];
    IItem* second = unit.handItems[0];
    IItem* leading = first ? first : second;
    if (NeedsBothHands(leading))
    {
        SyncHandSlotToSoldier(hands.hand1, leading);
        hands.hand2 = hands.hand1;
        return;
    }
    SyncHandSlotToSoldier(hands.hand1, first);
    SyncHandSlotToSoldier(hands.hand2, second);
}

void CGroundCombat::SyncHandSlotToSoldier(std::shared_ptr<Equipable>& hand, IItem* item)
{
    if (!item)
    {
        hand.reset();
        return;
    }
    const CWeapon* weapon = AsHandWeapon(item);
    if (weapon && AsCampaignWeapon(hand.get()) && hand->name == weapon->GetName())
    {
        // A spent throwable or single-use weapon is gone; anything else keeps its campaign item.
        const tWeaponProps* props = weapon->props;
        if (weapon->ammoCount <= 0 && props && (ICharacter::IsThrowable(props) || props->isMonoUse))
            hand.reset();
        else
            CCombatWindow::CopyWeaponToEquipment(*weapon, *hand);
        return;
    }
    if (hand && IsSameClipOrRocket(*hand, *item))
        return;
    hand.reset();
    if (item->kind == IItem::kKindExplosive && weapon && weapon->ammoCount <= 0)
        return;
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        hand = window->EquipableFromItem(item);
}

void CGroundCombat::SyncHandsToUnit(ICharacter& unit)
{
    if (!unit.soldier)
        return;
    const EquipmentSet& hands = unit.soldier->carried;
    Equipable* first = hands.hand1.get();
    Equipable* second = hands.hand2.get();
    auto* deciding = dynamic_cast<Weapon*>(first);
    if (!deciding)
        deciding = dynamic_cast<Weapon*>(second);
    if (!deciding || !deciding->twoHanded)
    {
        SyncHandSlotToUnit(first, unit, 1);
        SyncHandSlotToUnit(second, unit, 0);
        return;
    }
    SyncHandSlotToUnit(deciding, unit, 1);
    SyncHandSlotToUnit(nullptr, unit, 0);
}

void CGroundCombat::SyncHandSlotToUnit(Equipable* item, ICharacter& unit, int32_t slot)
{
    if (slot < 0 || slot >= ICharacter::kSlotCount)
        return;
    IItem* held = unit.handItems[static_cast<size_t>(slot)];
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!item)
    {
        // The hand's removal keeps an item that a running attack uses until the attack is over.
        if (held)
        {
            unit.PutItemInHand(nullptr, slot, true);
            if (window)
                window->hudNeedsRefresh = 1;
        }
        return;
    }
    if (CWeapon* weapon = AsHandWeapon(held); weapon && AsCampaignWeapon(item) && item->name == weapon->GetName())
    {
        if (window)
            window->CopyEquipmentToWeapon(*item, *weapon);
        return;
    }
    if (held && IsSameClipOrRocket(*item, *held))
        return;
    // An item the battle cannot make empties the slot.
    IItem* made = window ? window->CreateBattleItem(item) : nullptr;
    unit.PutItemInHand(made, slot, true);
}

} // namespace Skarvelans
