/*
 * Makes shared copies of equipment, and finds definitions and stores rows by name in the current
 * campaign. Copies go through the virtual Clone, so the item's own class decides what is made.
 * Without a campaign the lookups by name give null, and StoresItemOf gives the item itself.
 */
#include "game/model/EquipmentCopies.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/model/Armour.h"
#include "game/model/Equipable.h"
#include "game/model/Weapon.h"

using KW50::str;

namespace Skarvelans
{

std::shared_ptr<Equipable> CloneEquipable(const Equipable& item)
{
    std::unique_ptr<Draggable> copy = item.Clone();
    if (!copy)
        return nullptr;
    // Clone returns the Draggable base, which need not lie at the object's start; static_cast
    // adjusts the pointer back to the Equipable.
    return std::shared_ptr<Equipable>(static_cast<Equipable*>(copy.release()));
}

std::shared_ptr<Armour> CloneArmour(const Armour& armour)
{
    // The cast is unchecked and relies on an Armour's Clone making an Armour.
    return std::static_pointer_cast<Armour>(CloneEquipable(armour));
}

std::shared_ptr<Armour> ShareArmour(const str& name)
{
    const Game* game = GetCurrentGame();
    return game ? std::static_pointer_cast<Armour>(game->GetArmour(name)) : nullptr;
}

std::shared_ptr<Equipable> CloneEquipableByName(const str& name)
{
    const Game* game = GetCurrentGame();
    const Equipable* definition = game ? game->FindEquipable(name) : nullptr;
    return definition ? CloneEquipable(*definition) : nullptr;
}

bool IsTwoHandedWeapon(const Equipable* item)
{
    if (!item || item->kind != Equipable::kWeapon)
        return false;
    const auto* weapon = dynamic_cast<const Weapon*>(item);
    return weapon && weapon->twoHanded;
}

const Item* StoresItemOf(const Equipable& item)
{
    const Game* game = GetCurrentGame();
    const Item* row = game ? game->FindItem(item.name) : nullptr;
    // The fallback points at the argument, so the result must not outlive it.
    return row ? row : &item;
}

} // namespace Skarvelans
