#pragma once

#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CGasSpreaderAlg.h"

#include <vector>

namespace Skarvelans
{

class CWeapon;

// The circle blast of grenades and alien craft power cores: damage falls off with the distance from the
// centre, walls do not shield, and the levels just above and below take half.
class CExplosion : public CExplosionBase
{
public:
    // One draw for the terrain damage, then five for each unit in reach (by the battle's unit list), then
    // the draws of fire and smoke tile by tile.
    void DoExplode(int32_t level, const KW50::TPoint& centre, float radius, ICombatObject* attacker,
                   const IHitExplodedInfo& info) override;

    // The tiles to highlight before a throw (one draw of the battle's generator, as the blast's damage).
    static void GetDamageArea(std::vector<CGasSpreaderAlg::tTile>& out, int32_t level,
                              const KW50::TPoint& centre, float radius, const ICombatObject* attacker,
                              const IHitExplodedInfo& info, int32_t fireChancePercent,
                              int32_t smokeChancePercent);
    // The units an explosion of the weapon would hit on its level and the two next to it, with what it
    // would deal them.
    static void GetUnitsInDamageArea(std::vector<tUnitInDamageArea>& out, int32_t level,
                                     const KW50::TPoint& centre, float radius, const ICombatObject* attacker,
                                     const CWeapon& weapon);
};

} // namespace Skarvelans
