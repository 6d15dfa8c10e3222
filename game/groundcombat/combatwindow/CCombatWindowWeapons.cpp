/*
 * Moves items between the equipment model and the battlefield: an Equipable becomes a CWeapon,
 * Ammo becomes a CClipItem, and a weapon's state can be written back to its Equipable.
 * CreateWeaponFromEquipment builds and classifies the weapon, then leaves the rest to
 * CopyEquipmentToWeapon; CopyWeaponToEquipment goes the other way. The two functions that make
 * items return plain new objects for the caller to take over.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/model/Ammo.h"
#include "game/model/Weapon.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/widgets/WeaponAmmo.h"

namespace Skarvelans
{

CWeapon* CCombatWindow::CreateWeaponFromEquipment(const Equipable* item)
{
    if (!item)
        return nullptr;
    auto* weapon = new CWeapon(item->name);
    // A weapon that comes out of its constructor without props is deleted, so callers get null
    // here just as they do for a null item.
    if (!weapon->props)
    {
        delete weapon;
        return nullptr;
    }
    switch (item->kind)
    {
    case Equipable::kWeapon:
    case Equipable::kShield:
        weapon->kind = IItem::kKindWeapon;
        break;
    case Equipable::kGrenade:
        weapon->kind = IItem::kKindGrenade;
        break;
    case Equipable::kExplosive:
        weapon->kind = IItem::kKindExplosive;
        break;
    case Equipable::kRocket:
        weapon->kind = IItem::kKindRocketAmmo;
        break;
    // Equipment of another kind still yields a weapon, with the kind its constructor gave it.
    default:
        break;
    }
    CopyEquipmentToWeapon(*item, *weapon);
    return weapon;
}

void CCombatWindow::CopyEquipmentToWeapon(const Equipable& item, CWeapon& weapon)
{
    // Only a Weapon has ammunition and rounds to copy; for other equipment the cast gives null,
    // and just the stock value and timer go over.
    if (const auto* definition = dynamic_cast<const Weapon*>(&item))
    {
        weapon.SelectAmmoByName(GetAmmoNameOrDefault(*definition));
        weapon.SetAmmoCount(definition->clipRounds);
    }
    hudNeedsRefresh = 1;
    weapon.stockValue = item.counter;
    weapon.SetTimer(item.timer);
}

void CCombatWindow::CopyWeaponToEquipment(const CWeapon& weapon, Equipable& item)
{
    if (auto* definition = dynamic_cast<Weapon*>(&item))
        SetLoadedAmmo(*definition, weapon.ammoCount, weapon.GetAmmoName());
    item.counter = weapon.stockValue;
    item.timer = weapon.GetTimer();
}

CClipItem* CCombatWindow::MakeClipItem(const Ammo& ammo)
{
    auto* clip = new CClipItem(KW50::str(CClipItem::kGroundImage));
    clip->ammoName = ammo.name;
    clip->stockValue = ammo.counter;
    clip->ammoFactor = ammo.GetAmount();
    return clip;
}

} // namespace Skarvelans
