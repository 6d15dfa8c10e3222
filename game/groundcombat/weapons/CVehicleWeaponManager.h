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

} // namespace Skarvelans
