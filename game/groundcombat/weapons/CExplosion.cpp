/*
 * Deals a circular blast to units and terrain, and previews the same circle for aiming. Each
 * method takes a clipped tile box from CircleBox and then drops the corners by true distance.
 * DoExplode handles the units first, then walks the tiles through DamageTerrainAt, using the fire,
 * smoke and other settings that CExplosionBase::Explode stored on the object beforehand. The two
 * previews change nothing on the map and only fill their output lists, which they clear first.
 * Random draws come from the battle's shared generator, so the order of the calculations matters.
 */
#include "game/groundcombat/weapons/CExplosion.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

// The levels next to the blast's take half.
constexpr float kNextLevelShare = 0.5f;
// The box of a circle blast rounds its edges to the nearest tile, the far edge just short of a half.
constexpr float kBoxNearRounding = 0.5f;
constexpr float kBoxFarRounding = 0.4999f;

// The tiles of the map that a circle blast of the radius can reach.
KW50::TRect CircleBox(const CBattleMap& map, const KW50::TPoint& centre, float radius)
{
    // For centre 10 and radius 2.5 the edges are 8.0 and 12.9999, which truncate to 8 and 12. Near
    // the border, centre 1 and radius 3 give -1.5, which truncates to -1 and is raised to 0.
    const auto cx = static_cast<float>(centre.x);
    const auto cy = static_cast<float>(centre.y);
    return KW50::TRect(std::max(0, static_cast<int32_t>(cx - radius + kBoxNearRounding)),
                       std::max(0, static_cast<int32_t>(cy - radius + kBoxNearRounding)),
                       std::min(map.width - 1, static_cast<int32_t>(cx + radius + kBoxFarRounding)),
                       std::min(map.height - 1, static_cast<int32_t>(cy + radius + kBoxFarRounding)));
}

CBattleMap* BlastMap()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    return window ? window->battleMap.get() : nullptr;
}

} // namespace

void CExplosion::DoExplode(int32_t level, const KW50::TPoint& centre, float radius, ICombatObject* attacker,
                           const IHitExplodedInfo& info)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map)
        return;
    // The box is right and bottom inclusive.
    const KW50::TRect box = CircleBox(*map, centre, radius);
    // Worked out before the units although only the terrain uses it: it draws from the battle's
    // generator, so moving it would change the rolls of each unit after it.
    const float damage = ComputeExplosionDamage(attacker, centre, info);
    ++map->damagePassSerial;

    // The gate looks at the plain damage and stun values only; a blast with neither skips the
    // units and makes none of their draws.
    if (info.GetDamage() >= 1 || info.GetStunDamage() >= 1)
    {
        for (ICombatObject* unit : window->GetAllUnits())
        {
            if (!unit || unit->leftBattlefield)
                continue;
            const float distance = TileDistance(unit->tile, centre);
            if (distance > radius)
                continue;
            // With a floor of 0.25, radius 4 and distance 2 the share is 0.25 + 0.5 * 0.75 =
            // 0.625. A value of 80 then deals 50 on the blast's level and 25 on a level next to
            // it.
            float share = ExplosionFalloff(distance, radius);
            if (unit->level == level + 1 || unit->level == level - 1)
                share *= kNextLevelShare;
            else if (unit->level != level)
                continue;
            // Reached only by units within the radius and at most one level away, so units out of
            // reach use up no draws.
            const tUnitDamageF values = ComputeExplosionUnitValues(attacker, centre, info, unit);
            unit->OnExplosionHit(attacker, info, static_cast<int32_t>(share * RoboticDamage(*unit, values)),
                                 static_cast<int32_t>(share * values.stun));
        }
    }

    // A blast without terrain damage still walks the tiles when it may leave fire or smoke.
    if (damage <= 0.0f && fireChance < 1 && smokeChance < 1)
        return;
    for (int32_t y = box.top; y <= box.bottom; ++y)
    {
        for (int32_t x = box.left; x <= box.right; ++x)
        {
            const float distance = TileDistance(KW50::TPoint(x, y), centre);
            if (distance > radius)
                continue;
            const float share = ExplosionFalloff(distance, radius);
            // Called even when the damage truncates to 0, because DamageTerrainAt also rolls fire
            // and smoke.
            DamageTerrainAt(*this, static_cast<int32_t>(share * damage), level, x, y, share, 0);
            const float nextShare = share * kNextLevelShare;
            const auto nextDamage = static_cast<int32_t>(nextShare * damage);
            // Below 1 point the neighbouring levels are left out entirely, fire and smoke
            // included: 1.5 points here are 0.75 there, which truncates to 0. Levels off the map
            // are turned down by DamageTerrainAt.
            if (nextDamage >= 1)
            {
                DamageTerrainAt(*this, nextDamage, level + 1, x, y, nextShare, 0);
                DamageTerrainAt(*this, nextDamage, level - 1, x, y, nextShare, 0);
            }
        }
    }
}

void CExplosion::GetDamageArea(std::vector<CGasSpreaderAlg::tTile>& out, int32_t level,
                               const KW50::TPoint& centre, float radius, const ICombatObject* attacker,
                               const IHitExplodedInfo& info, int32_t fireChancePercent,
                               int32_t smokeChancePercent)
{
    out.clear();
    const CBattleMap* map = BlastMap();
    if (!map)
        return;
    const KW50::TRect box = CircleBox(*map, centre, radius);
    // The damage is computed first in the condition, so its draw happens whatever the fire and
    // smoke chances are.
    if (ComputeExplosionDamage(attacker, centre, info) <= 0.0f && fireChancePercent < 1 &&
        smokeChancePercent < 1)
        return;
    const CConfig* config = CConfig::GetInstance();
    // A minimum for the linear share: at 0.5 and radius 4, tiles up to distance 2 are listed.
    // Without a configuration it is 0 and the whole circle is listed.
    const float highlighted = config ? config->grenadeDamageAreaHighlightPersent : 0.0f;
    for (int32_t y = box.top; y <= box.bottom; ++y)
    {
        for (int32_t x = box.left; x <= box.right; ++x)
        {
            const float distance = TileDistance(KW50::TPoint(x, y), centre);
            if (distance <= radius && ExplosionShare(distance, radius) >= highlighted)
                out.push_back(CGasSpreaderAlg::tTile{level, x, y, false, 0});
        }
    }
}

void CExplosion::GetUnitsInDamageArea(std::vector<tUnitInDamageArea>& out, int32_t level,
                                      const KW50::TPoint& centre, float radius, const ICombatObject* attacker,
                                      const CWeapon& weapon)
{
    out.clear();
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CBattleMap* map = window ? window->battleMap.get() : nullptr;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    if (!map || !grid || (weapon.GetDamage() < 1 && weapon.GetStunDamage() < 1))
        return;
    const KW50::TRect box = CircleBox(*map, centre, radius);
    // Starts at level 0 at the lowest; a level for which the grid returns null is skipped.
    for (int32_t onLevel = std::max(0, level - 1); onLevel <= level + 1; ++onLevel)
    {
        const tMoveLevel* cells = grid->GetLevel(onLevel);
        if (!cells)
            continue;
        for (int32_t y = box.top; y <= box.bottom; ++y)
        {
            for (int32_t x = box.left; x <= box.right; ++x)
            {
                const float distance = TileDistance(KW50::TPoint(x, y), centre);
                // Units are found through the occupants of the cells, not the battle's unit list,
                // so the output has one entry for each occupied cell in reach.
                ICombatObject* unit = cells->IsInside(x, y) ? cells->Cell(x, y).occupant : nullptr;
                if (!unit || distance > radius)
                    continue;
                // This is the plain linear share, without the configured floor that
                // ExplosionFalloff adds in DoExplode.
                float share = ExplosionShare(distance, radius);
                if (onLevel != level)
                    share *= kNextLevelShare;
                out.push_back(PreviewUnitHit(*unit, share, weapon.ComputeDamagesF(attacker, centre, unit)));
            }
        }
    }
}

} // namespace Skarvelans
