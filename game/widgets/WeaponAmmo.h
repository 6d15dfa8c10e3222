#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class Weapon;

// The inventory's view of a weapon's ammunition.

// The ammunition type the weapon takes.
KW50::str GetEquipTypeName(const Weapon& weapon);
// The ammunition loaded in the weapon; the campaign's rocket substitute in place of "ammo.rocket".
KW50::str GetAmmoNameOrDefault(const Weapon& weapon);
// Loads rounds of the named ammunition into the weapon.
void SetLoadedAmmo(Weapon& weapon, int32_t rounds, const KW50::str& ammoName);
// While a battle runs (its configuration and weapons table exist), plays the reload sound of the weapon's
// battle record; nothing otherwise.
void PlayReloadSound(const Weapon& weapon);

} // namespace Skarvelans
