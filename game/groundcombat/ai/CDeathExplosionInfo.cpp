/*
 * Lets a death blast pass for a weapon hit: the base class is filled from the weapon, and just two
 * answers are replaced here.
 */
#include "game/groundcombat/ai/CDeathExplosionInfo.h"

namespace Skarvelans
{

namespace
{
constexpr int32_t kFirstAmmunition = 0;
} // namespace

CDeathExplosionInfo::CDeathExplosionInfo(const KW50::TPoint& tile, const tWeaponProps* weapon)
    : CHitExplHelper(weapon, kFirstAmmunition, tile)
{
}

int32_t CDeathExplosionInfo::GetRange() const
{
    return kDeathSourceKind;
}

bool CDeathExplosionInfo::IsDamageScalingDisabled() const
{
    return false;
}

} // namespace Skarvelans
