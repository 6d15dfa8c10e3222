/*
 * Answers an explosion's questions about the hit by reading the weapon record anew on each call.
 * The range and the switch for damage scaling come from the weapon itself, the other values from
 * the ammunition that Ammo picks, and the origin from the helper's own copy.
 */
#include "game/groundcombat/weapons/CHitExplHelper.h"

#include "game/groundcombat/weapons/tWeaponProps.h"

#include <cstddef>

namespace Skarvelans
{

// Only the pointer is stored, so the record has to outlive the helper.
CHitExplHelper::CHitExplHelper(const tWeaponProps* props, int32_t ammoIndex, KW50::TPoint origin)
    : m_props(props), m_ammoIndex(ammoIndex), m_origin(origin)
{
}

// Neither pointer nor index is tested here; whoever constructs the helper has to guarantee both.
const tAmmoProps& CHitExplHelper::Ammo() const
{
    return m_props->ammos[static_cast<std::size_t>(m_ammoIndex)];
}

int32_t CHitExplHelper::GetRange() const
{
    return m_props->range;
}

void CHitExplHelper::GetOrigin(KW50::TPoint& origin) const
{
    origin = m_origin;
}

int32_t CHitExplHelper::GetMitigation() const
{
    return Ammo().mitigation;
}

int32_t CHitExplHelper::GetDamageType() const
{
    return Ammo().damageType;
}

int32_t CHitExplHelper::GetDamage() const
{
    return Ammo().damage;
}

int32_t CHitExplHelper::GetStunDamage() const
{
    return Ammo().stunDamage;
}

int32_t CHitExplHelper::GetEmpDamage() const
{
    return Ammo().empDamage;
}

int32_t CHitExplHelper::GetApDamage() const
{
    return Ammo().apDamage;
}

int32_t CHitExplHelper::GetMoraleDamage() const
{
    return Ammo().moraleDamage;
}

KW50::str CHitExplHelper::GetImpactSpectre() const
{
    return Ammo().impactSpectre;
}

bool CHitExplHelper::IsOverdamage() const
{
    return Ammo().isOverdamage;
}

bool CHitExplHelper::DontDetonateExplosives() const
{
    return Ammo().dontDetonateExplosives;
}

bool CHitExplHelper::IsDamageScalingDisabled() const
{
    return m_props->disableDamageScaling;
}

} // namespace Skarvelans
