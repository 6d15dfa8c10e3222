/*
 * Fills the table of vehicle weapons and offers one lookup by name across it and the soldiers'
 * table.
 */
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"

#include "game/groundcombat/weapons/CWeaponManager.h"

namespace Skarvelans
{

CVehicleWeaponManager::CVehicleWeaponManager(const KW50::str& path)
{
    // Only the soldiers' table carries the global factors.
    Read(path, nullptr);
}

const tWeaponProps* FindAnyWeaponProps(const KW50::str& name)
{
    // The soldiers' table is asked first, so its record wins when both tables have the name.
    if (const CWeaponManager* weapons = CWeaponManager::GetInstance())
    {
        if (const tWeaponProps* found = weapons->GetProps(name))
            return found;
    }
    const CVehicleWeaponManager* vehicleWeapons = CVehicleWeaponManager::GetInstance();
    return vehicleWeapons ? vehicleWeapons->GetProps(name) : nullptr;
}

} // namespace Skarvelans
