#pragma once

#include "game/groundcombat/controller/Singleton.h"
#include "game/groundcombat/weapons/CBaseWeaponManager.h"

namespace Skarvelans
{

// The weapons mounted on the player's vehicles, made for each battle from
// "assets/vehicleweapons_gc.xml".
class CVehicleWeaponManager : public Singleton<CVehicleWeaponManager>, public CBaseWeaponManager
{
public:
    explicit CVehicleWeaponManager(const KW50::str& path);
};

// The record of the name in the soldiers' weapons table, else in the vehicle weapons table; null when
// neither knows it (or neither is loaded).
const tWeaponProps* FindAnyWeaponProps(const KW50::str& name);

} // namespace Skarvelans
