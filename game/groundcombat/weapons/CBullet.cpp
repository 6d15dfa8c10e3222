/*
 * Finishes the flights of the two projectile kinds on top of CBaseBullet. A plain bullet lets the
 * base handle a tile, adds a spark where something was struck or the path ends, and on arrival
 * reports its target tile for suppression. A rocket instead notes each point it is tested at,
 * explodes at the last one noted and reports that tile. FlyAndHitTest therefore has to run before
 * OnArrived, and the noted point travels with the saved flight state. Both arrivals set finished
 * last, even when there are no weapon properties to report with.
 */
#include "game/groundcombat/weapons/CBullet.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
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
    // A shot without a volley is reported on its own. Note that the two calls take the level at
    // different positions.
    if (volley)
        ReportVolleyImpact(tile.x, tile.y, level, volley, weapon, ammoIndex, shooter);
    else
        ReportSingleImpact(tile.x, tile.y, weapon, ammoIndex, shooter, level);
}

// The effect sprite of an impact: above everything of its tile.
constexpr int32_t kImpactEffectLayerAboveBase = 102;
constexpr const char* kImpactEffectAnimation = "main";

} // namespace

bool CBullet::OnImpactTile(int32_t level, const KW50::TPoint& subPoint, int32_t damage, tSubCellGrid& grid,
                           std::vector<tScannedObject>& objects, bool passing)
{
    // The base runs first with the same objects list, so the test below sees the list as the base
    // leaves it.
    CBaseBullet::OnImpactTile(level, subPoint, damage, grid, objects, passing);
    // Open ground along the path is no impact: the spark shows where objects were struck and at the end.
    if (!objects.empty() || (level == m_level && subPoint == m_targetSub))
        ShowImpactEffect(level, subPoint);
    // The base's own result is not passed on; the answer is true for each tile.
    return true;
}

void CBullet::ShowImpactEffect(int32_t level, const KW50::TPoint& subPoint)
{
    // A missing sprite, missing weapon properties or ammunition without an effect name ends this
    // silently; only a named effect that cannot be shown is logged.
    if (!m_sprite || !m_weaponProps || Ammo().impactSpectre.IsEmpty())
        return;
    CCombatWindow* window = CCombatWindow::GetInstance();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    CSpectre* definition = definitions ? definitions->Get(Ammo().impactSpectre) : nullptr;
    if (!map || !definition)
    {
        KW50::LogWrite(
            KW50::str::Format("Projectile: the impact effect \"%s\" cannot be shown: its definition "
                              "is missing.",
                              Ammo().impactSpectre.CStr()));
        return;
    }
    // Integer division takes the sub-tile point to its tile: with N sub-tiles per tile, 0 to N-1
    // give tile 0 and N gives tile 1.
    const KW50::TPoint tile(subPoint.x / CVisionGrid::kSubTilesPerTile,
                            subPoint.y / CVisionGrid::kSubTilesPerTile);
    std::shared_ptr<CTileSprite> effect =
        CreateTileSprite(map, nullptr, definition, CTileSprite::kKindEffect,
                         map->maxBaseLayer + kImpactEffectLayerAboveBase, level, tile, false);
    // The qualified call runs TSprite's own SetVisible, passing over any override in CTileSprite.
    effect->KW50::TSprite::SetVisible(true);
    effect->removeWhenAnimationEnds = 1;
    effect->PlayAnimation(KW50::str(kImpactEffectAnimation));
    // The sprite was created for the whole tile; this moves it to the exact sub-tile point of the
    // strike.
    effect->SetScreenPosition(map->SubTileToScreen(level, subPoint.x, subPoint.y));
}

void CBullet::OnArrived()
{
    CBaseBullet::OnArrived();
    if (m_weaponProps)
        ReportImpact(m_targetTile, m_level, m_volley, *m_weaponProps, m_ammoIndex, m_shooter);
    finished = 1;
}

// The point is noted before anything else and overwritten on each call, so the last call decides
// where the rocket explodes. An ordinary rocket at its end point answers true without the base's
// hit test; hypervelocity ammunition and points merely passed go through the base.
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
        // The spreader lives only for this call. showEffect has to be set beforehand because
        // Explode reads it and does not set it, while the fire, smoke and gas settings are filled
        // in by Explode from its arguments.
        CGasSpreader blast;
        blast.showEffect = true;
        CExplosionBase::Explode(blast, m_explodeLevel, m_explodeTile, ammo.impactRadius, m_shooter, info,
                                ammo.impactSound, ammo.fireChance, ammo.smokeChance, ammo.gasType);
        ReportImpact(m_explodeTile, m_explodeLevel, m_volley, *m_weaponProps, m_ammoIndex, m_shooter);
    }
    finished = 1;
}

void CRocketBullet::SaveClassState(SaveFile& file) const
{
    // Without the tag no numbers are written, so LoadClassState cannot meet an untagged point.
    if (!file.WriteSectionTag(kExplosionPointTag))
        return;
    file.WriteInt32(m_explodeLevel);
    file.WriteInt32(m_explodeTile.x);
    file.WriteInt32(m_explodeTile.y);
}

bool CRocketBullet::LoadClassState(SaveFile& file)
{
    // A record without the tag still loads: the explosion point keeps its present values, level 0
    // and tile 0, 0 in a new rocket.
    if (!file.ReadSectionTag(kExplosionPointTag))
        return true;
    return file.ReadInt32(m_explodeLevel) && file.ReadInt32(m_explodeTile.x) &&
           file.ReadInt32(m_explodeTile.y);
}

} // namespace Skarvelans
