#pragma once

#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CGasSpreaderAlg.h"

#include <vector>

namespace Skarvelans
{

class CWeapon;

// The blast that spreads from its centre tile through openings (rockets, charges, gas grenades, exploding
// terrain objects and items, a dying alien's explosion): walls stop it until it breaks them, and it climbs
// to the level above and below through cells nobody can stand in.
class CGasSpreader : public CExplosionBase
{
public:
    // One draw for the terrain damage, then the draws of units and tiles in the order the walk reaches them.
    void DoExplode(int32_t level, const KW50::TPoint& centre, float radius, ICombatObject* attacker,
                   const IHitExplodedInfo& info) override;

    // The tiles to highlight before an attack, on the centre's level and never through a closed wall (one
    // draw of the battle's generator, as the blast's damage).
    static void GetDamageArea(int32_t level, const KW50::TPoint& centre, float radius,
                              const ICombatObject* attacker, const IHitExplodedInfo& info,
                              int32_t fireChancePercent, int32_t smokeChancePercent,
                              std::vector<CGasSpreaderAlg::tTile>& out);
    // The units an explosion of the weapon would reach on the centre's level, one record for each tile of a
    // unit that it reaches.
    static void GetUnitsInDamageArea(int32_t level, const KW50::TPoint& centre, float radius,
                                     const ICombatObject* attacker, const CWeapon& weapon,
                                     std::vector<tUnitInDamageArea>& out);
};

} // namespace Skarvelans
