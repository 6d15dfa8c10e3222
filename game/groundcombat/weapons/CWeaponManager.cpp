/*
 * Loads the weapon table on construction and fills m_modifiers with its factors.
 */
#include "game/groundcombat/weapons/CWeaponManager.h"

namespace Skarvelans
{

CWeaponManager::CWeaponManager(const KW50::str& path)
{
    Read(path, &m_modifiers);
}

} // namespace Skarvelans
