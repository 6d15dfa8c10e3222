#pragma once

#include "game/groundcombat/controller/Singleton.h"
#include "game/groundcombat/weapons/CBaseWeaponManager.h"

namespace Skarvelans
{

// The weapons that characters carry, throw or have built in, made for each battle from
// "assets/weapons_gc.xml", with the table's two global factors.
class CWeaponManager : public Singleton<CWeaponManager>, public CBaseWeaponManager
{
public:
    explicit CWeaponManager(const KW50::str& path);

    // Scales the hit chance of human shooters.
    float GetSkarvelanAccuracyModifier() const { return m_modifiers.skarvelanAccuracyModifier; }
    // Applied to the cover values of the tile-object definitions.
    float GetCoverModifier() const { return m_modifiers.coverModifier; }

private:
    TModifiers m_modifiers;
};

} // namespace Skarvelans
