#include "game/groundcombat/weapons/CVehicleWeaponManager.h"

namespace Skarvelans
{

CVehicleWeaponManager::CVehicleWeaponManager(const KW50::str& path)
{
    // Only the soldiers' table carries the global factors.
    Read(path, nullptr);
}

} // namespace Skarvelans
