#include "game/groundcombat/weapons/CBullet.h"

#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/CHitExplHelper.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

namespace Skarvelans
{

namespace
{

// Reports where a projectile came down for the suppression of the units near it.
void ReportImpact(const KW50::TPoint& tile, int32_t level, tVolley* volley, const tWeaponProps& weapon,
                  int32_t ammoIndex, ICombatObject* shooter)
{
    if (volley)
        ReportVolleyImpact(tile.x, tile.y, level, volley, weapon, ammoIndex, shooter);
    else
        ReportSingleImpact(tile.x, tile.y, weapon, ammoIndex, shooter, level);
}

} // namespace

void CBullet::OnArrived()
{
    CBaseBullet::OnArrived();
    if (m_weaponProps)
        ReportImpact(m_targetTile, m_level, m_volley, *m_weaponProps, m_ammoIndex, m_shooter);
    finished = 1;
}

bool CRocketBullet::FlyAndHitTest(int32_t level, const KW50::TPoint& subPoint, int32_t deflected, bool passing)
{
    m_explodeLevel = level;
    m_explodeTile = KW50::TPoint(subPoint.x / CVisionGrid::kSubTilesPerTile,
                                 subPoint.y / CVisionGrid::kSubTilesPerTile);
    if (Ammo().isHypervelocity || passing)
        return CBaseBullet::FlyAndHitTest(level, subPoint, deflected, passing);
    return true;
}

void CRocketBullet::OnArrived()
{
    CBaseBullet::OnArrived();
    if (m_weaponProps)
    {
        const tAmmoProps& ammo = Ammo();
        const CHitExplHelper info(m_weaponProps, m_ammoIndex, m_explodeTile);
        CGasSpreader blast;
        blast.showEffect = true;
        CExplosionBase::Explode(blast, m_explodeLevel, m_explodeTile, ammo.impactRadius, m_shooter, info,
                                ammo.impactSound, ammo.fireChance, ammo.smokeChance, ammo.gasType);
        ReportImpact(m_explodeTile, m_explodeLevel, m_volley, *m_weaponProps, m_ammoIndex, m_shooter);
    }
    finished = 1;
}

} // namespace Skarvelans
