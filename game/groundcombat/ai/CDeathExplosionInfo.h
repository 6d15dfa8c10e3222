#pragma once

#include "game/groundcombat/weapons/CHitExplHelper.h"

namespace Skarvelans
{

// The hit description of the blast a dying alien of an exploding race sets off: the values of its race's
// explosion weapon's first ammunition, from the dying unit's tile. The blast is no weapon's shot, so it
// gives the source kind of a unit's own death as its range, and its weapon's switch against damage scaling
// is not read (the blast has no attacker whose distance could scale it). Made on the stack for the one explosion; the weapon record must have at least one ammunition.
class CDeathExplosionInfo : public CHitExplHelper
{
public:
    // The source kind every death explosion reports in place of a range.
    static constexpr int32_t kDeathSourceKind = 1;

    CDeathExplosionInfo(const KW50::TPoint& tile, const tWeaponProps* weapon);

    int32_t GetRange() const override;
    bool IsDamageScalingDisabled() const override;
};

} // namespace Skarvelans
