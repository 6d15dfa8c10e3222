#pragma once

#include "game/groundcombat/weapons/IHitExplodedInfo.h"

namespace Skarvelans
{

struct tAmmoProps;
struct tWeaponProps;

// The hit description of an exploding projectile: the record of the weapon that fired it, the index of
// the ammunition it carries and the origin it gives. Made on the stack for the one call that raises the
// explosion; it owns nothing. The record must exist and the index must name one of its ammunitions.
class CHitExplHelper : public IHitExplodedInfo
{
public:
    CHitExplHelper(const tWeaponProps* props, int32_t ammoIndex, KW50::TPoint origin);

    int32_t GetRange() const override;
    void GetOrigin(KW50::TPoint& origin) const override;
    int32_t GetMitigation() const override;
    int32_t GetDamageType() const override;
    int32_t GetDamage() const override;
    int32_t GetStunDamage() const override;
    int32_t GetEmpDamage() const override;
    int32_t GetApDamage() const override;
    int32_t GetMoraleDamage() const override;
    KW50::str GetImpactSpectre() const override;
    bool IsOverdamage() const override;
    bool DontDetonateExplosives() const override;
    bool IsDamageScalingDisabled() const override;

private:
    const tAmmoProps& Ammo() const;

    const tWeaponProps* m_props;
    int32_t m_ammoIndex;
    KW50::TPoint m_origin;
};

} // namespace Skarvelans
