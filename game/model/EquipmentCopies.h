#pragma once

#include "engine/foundation/str.h"

#include <memory>

namespace Skarvelans
{

class Armour;
class Equipable;
class Item;

// How the model copies and looks up the equipment that soldiers carry.

// A shared copy of the item; null when it cannot be copied.
std::shared_ptr<Equipable> CloneEquipable(const Equipable& item);
std::shared_ptr<Armour> CloneArmour(const Armour& armour);
// The campaign's armour definition of that name, shared; null for a name it lacks.
std::shared_ptr<Armour> ShareArmour(const KW50::str& name);
// A shared copy of the campaign's equipment of that name; null for a name it lacks.
std::shared_ptr<Equipable> CloneEquipableByName(const KW50::str& name);
// A weapon (kind 2) that needs both hands.
bool IsTwoHandedWeapon(const Equipable* item);
// The stores side of a carried item: the items table's row of its name, else the item itself.
const Item* StoresItemOf(const Equipable& item);

} // namespace Skarvelans
