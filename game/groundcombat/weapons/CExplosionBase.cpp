/*
 * Runs the steps common to every blast shape and holds the damage arithmetic they share. Explode
 * stores the settings on the explosion object, lets its DoExplode deal the damage, then shows the
 * effect, queues the sound and checks interiors that lost walls. The free functions below it turn
 * distance, range and random spread into damage for units and terrain; DamageTerrainAt reads the
 * stored settings, so they must be in place before it is called. Each random spread takes one draw
 * from the battle window's generator, which makes the order and number of calls part of the
 * result.
 */
#include "game/groundcombat/weapons/CExplosionBase.h"

#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr int32_t kDamageTypeIncendiary = 3;
constexpr int32_t kExplosionSoundKind = 0;
constexpr int32_t kExplosionSoundValue = 0;
constexpr char kExplosionEffectAnimation[] = "main";
// The effect sprite is drawn over everything on the map.
constexpr int32_t kEffectLayerAboveBase = 102;
constexpr float kPercentToFactor = 0.01f;

// The factor of the damage when the attacker stands beyond the description's range.
float RangeScale(const ICombatObject* attacker, const KW50::TPoint& centre, const IHitExplodedInfo& info)
{
    // Within range the factor is 1. Beyond it the damage shrinks with distance: range 10 and an
    // attacker 20 tiles from the centre give 0.5. Without an attacker there is no distance to
    // measure.
    if (info.IsDamageScalingDisabled() || !attacker)
        return 1.0f;
    const float distance = TileDistance(attacker->tile, centre);
    const auto range = static_cast<float>(info.GetRange());
    return distance > range ? range / distance : 1.0f;
}

// Shows the effect at the centre when the player sees some tile of the area.
void ShowExplosionEffect(CBattleMap& map, int32_t level, const KW50::TPoint& centre, float radius,
                         const IHitExplodedInfo& info)
{
    // GetCell is called with this level below, so a level off the map has to end here.
    if (level < 0 || level >= map.GetLevelCount())
        return;
    const int32_t left = std::max(0, static_cast<int32_t>(static_cast<float>(centre.x) - radius));
    const int32_t top = std::max(0, static_cast<int32_t>(static_cast<float>(centre.y) - radius));
    const int32_t right =
        std::min(map.width - 1, static_cast<int32_t>(static_cast<float>(centre.x) + radius));
    const int32_t bottom =
        std::min(map.height - 1, static_cast<int32_t>(static_cast<float>(centre.y) + radius));
    bool seen = false;
    // One tile in the circle with flags[2] set is enough, and both loops stop at the first. The
    // box is only a rough frame, and the distance test removes its corners.
    for (int32_t y = top; y <= bottom && !seen; ++y)
    {
        for (int32_t x = left; x <= right && !seen; ++x)
            seen =
                TileDistance(KW50::TPoint(x, y), centre) <= radius && map.GetCell(level, y, x).flags[2] != 0;
    }
    if (!seen)
        return;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    const str name = info.GetImpactSpectre();
    CSpectre* definition = definitions && !name.IsEmpty() ? definitions->Get(name) : nullptr;
    if (!definition)
    {
        KW50::LogWrite(
            str::Format("Explosion: the effect %s cannot be shown: its definition is missing.", name.CStr()));
        return;
    }
    std::shared_ptr<CTileSprite> effect =
        CreateTileSprite(&map, nullptr, definition, CTileSprite::kKindEffect,
                         map.maxBaseLayer + kEffectLayerAboveBase, level, centre, true);
    effect->PlayAnimation(str(kExplosionEffectAnimation));
    if (const std::shared_ptr<KW50::TTexture>& image = effect->GetImage())
    {
        // Scales the longer side of the picture to the radius times the mean tile side. Tiles of
        // 80 by 48 have a mean side of 64, so radius 3 and a picture of 96 give 64 * 3 / 96 = 2.
        // An empty picture is left unscaled, which avoids dividing by 0.
        const int32_t side = std::max(image->GetWidth(), image->GetHeight());
        const int32_t meanTileSide = static_cast<int32_t>(map.tileWidth + map.tileHeight) / 2;
        if (side > 0)
            effect->spec.transform.Scale(static_cast<float>(meanTileSide) * radius /
                                         static_cast<float>(side));
    }
    effect->removeWhenAnimationEnds = 1;
}

// Each interior that lost a load-bearing wall in the explosion is checked once for collapse.
void CheckFallenInteriors(CBattleMap& map)
{
    std::vector<CInteriorArea*> areas;
    for (const CTileSprite* wall : map.destroyedWalls)
    {
        // A wall's stored place is checked before GetCell uses it.
        if (!map.IsInside(wall->level, wall->tile.x, wall->tile.y))
            continue;
        CInteriorArea* area = map.GetCell(wall->level, wall->tile.y, wall->tile.x).interior;
        if (area && std::find(areas.begin(), areas.end(), area) == areas.end())
            areas.push_back(area);
    }
    // The interiors are gathered first and checked afterwards, so a collapse that adds destroyed
    // walls cannot disturb the loop over that list.
    for (CInteriorArea* area : areas)
        area->CheckCollapse();
}

} // namespace

void CExplosionBase::Explode(CExplosionBase& explosion, int32_t level, const KW50::TPoint& centre,
                             float radius, ICombatObject* attacker, const IHitExplodedInfo& info,
                             const str& soundName, int32_t fireChancePercent, int32_t smokeChancePercent,
                             const str& gasType)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window || !window->battleMap)
    {
        KW50::LogWrite("Explosion: there is no battle to explode in.");
        return;
    }
    // Set before the blast, so code that runs inside DoExplode already finds it set.
    window->explosionThisFrame = 1;
    // These fields are overwritten on each call. DoExplode takes them from the object rather than
    // as arguments, so they must be filled in before it runs.
    explosion.smokeChance = smokeChancePercent;
    explosion.fireChance = fireChancePercent;
    explosion.gasTypeName = gasType;
    explosion.overdamage = info.IsOverdamage();
    explosion.detonateExplosives = !info.DontDetonateExplosives();
    explosion.DoExplode(level, centre, radius, attacker, info);
    CBattleMap& map = *window->battleMap;
    if (explosion.showEffect)
        ShowExplosionEffect(map, level, centre, radius, info);
    // The sound does not depend on whether the player saw the effect; only an empty name keeps it
    // silent.
    if (!soundName.IsEmpty())
        window->QueueSound(kExplosionSoundKind, soundName, kExplosionSoundValue);
    // Has to follow DoExplode, which is what brings the walls down.
    CheckFallenInteriors(map);
}

// Falls in a straight line from 1 at the centre to 0 at the rim: radius 4 and distance 1 give
// 0.75. Beyond the radius it would be negative, so callers compare the distance first.
float ExplosionShare(float distance, float radius)
{
    // (r - d) / r is 0 / 0 at the centre of a blast of radius 0, which reaches that tile alone.
    return radius > 0.0f ? (radius - distance) / radius : 1.0f;
}

// Squeezes the share into the span from the configured floor to 1: with a floor of 0.25 the rim
// still takes 0.25 and the centre the full 1. Without a configuration the floor is 0 and this
// equals ExplosionShare.
float ExplosionFalloff(float distance, float radius)
{
    const CConfig* config = CConfig::GetInstance();
    const float floor = config ? config->minExplosiveDamageLevel : 0.0f;
    return floor + ExplosionShare(distance, radius) * (1.0f - floor);
}

float SpreadFactor(CCombatWindow& window)
{
    return SpreadFactorOfDraw(window.GetRandom().NextDouble());
}

// Expects a draw from 0 up to but not including 1. With a chance of 10 there are 21 equal steps: a
// draw of 0 gives 0.90, 0.5 gives step 10 and 1.00, and 0.99 gives step 20 and 1.10. A chance of 0
// leaves one step and a factor of 1.
float SpreadFactorOfDraw(double draw)
{
    const CConfig* config = CConfig::GetInstance();
    const float chance = config ? config->damageRandomChance : 0.0f;
    const auto span = static_cast<int32_t>(2.0f * chance) + 1;
    const auto k = static_cast<int32_t>(draw * span);
    return static_cast<float>(k - static_cast<int32_t>(chance)) * kPercentToFactor + 1.0f;
}

float TileDistance(const KW50::TPoint& a, const KW50::TPoint& b)
{
    const auto dx = static_cast<float>(a.x - b.x);
    const auto dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

float ComputeExplosionDamage(const ICombatObject* attacker, const KW50::TPoint& centre,
                             const IHitExplodedInfo& info)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const float scale = RangeScale(attacker, centre, info);
    // Drawn even when the damage is 0, so the generator moves on by one for each call; without a
    // window nothing is drawn.
    const float spread = window ? SpreadFactor(*window) : 1.0f;
    float damage = static_cast<float>(info.GetDamage()) * spread * scale;
    const CConfig* config = CConfig::GetInstance();
    // The incendiary bonus belongs to this value alone; ComputeExplosionUnitValues does not apply
    // it.
    if (info.GetDamageType() == kDamageTypeIncendiary && config)
        damage *= config->incendiaryDamageBonusMul;
    return damage;
}

tUnitDamageF ComputeExplosionUnitValues(const ICombatObject* attacker, const KW50::TPoint& centre,
                                        const IHitExplodedInfo& info, const ICombatObject* unit)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    // Range and unit factor are the same for all five values, while the spread is rolled anew for
    // each. A value of 50 with spread 0.9 and scale 0.5 becomes 22.5.
    const float scale = RangeScale(attacker, centre, info) * CWeapon::UnitFactor(attacker, unit);
    auto spread = [&](int32_t value)
    { return static_cast<float>(value) * (window ? SpreadFactor(*window) : 1.0f) * scale; };
    // Each value draws in this order.
    tUnitDamageF values;
    // Zero values draw too, so a unit takes five draws whatever the weapon deals. Skipping or
    // reordering one would change the rolls that follow.
    values.damage = spread(info.GetDamage());
    values.stun = spread(info.GetStunDamage());
    values.emp = spread(info.GetEmpDamage());
    values.ap = spread(info.GetApDamage());
    values.morale = spread(info.GetMoraleDamage());
    return values;
}

float RoboticDamage(const ICombatObject& unit, const tUnitDamageF& values)
{
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    // For such a unit the larger value counts and they are not added: damage 20 and EMP 35 give
    // 35. Vehicles take the plain damage even with the ability.
    if (!unit.isVehicle && character && character->HasAbility(str(CWeapon::kRoboticAbility)))
        return std::max(values.damage, values.emp);
    return values.damage;
}

tUnitInDamageArea PreviewUnitHit(ICombatObject& unit, float share, const tUnitDamageF& values)
{
    tUnitInDamageArea hit;
    hit.unit = &unit;
    // The casts drop the fraction, as DoExplode does for the damage it deals: share 0.5 of 25
    // shows 12. EMP has no field of its own and shows only through RoboticDamage.
    hit.damage = static_cast<int32_t>(share * RoboticDamage(unit, values));
    hit.stun = static_cast<int32_t>(share * values.stun);
    hit.apDamage = static_cast<int32_t>(share * values.ap);
    hit.moraleDamage = static_cast<int32_t>(share * values.morale);
    return hit;
}

// Returns false only when there is no map or the level is off it; true does not mean that anything
// was damaged. The column and row are not checked here, so callers must keep them on the map.
bool DamageTerrainAt(CExplosionBase& explosion, int32_t damage, int32_t level, int32_t x, int32_t y,
                     float falloff, int32_t side)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map || level < 0 || level >= map->GetLevelCount())
        return false;
    if (damage > 0)
    {
        // Side 0 damages the whole tile; another value is handed on so that only the objects not
        // facing that side are hit.
        if (side == 0)
            explosion.DamageWholeTile(x, y, level, damage, true, nullptr, false);
        else
            explosion.DamageTileObjectsNotFacing(x, y, level, damage, side);
        // Items on the ground are destroyed before the explosives in the cell are set off, and
        // both happen only where some damage arrives.
        if (explosion.overdamage)
            explosion.DestroyGroundItemsAt(level, x, y);
        if (explosion.detonateExplosives)
            map->DetonateExplosivesInCell(KW50::TPoint(x, y), level);
    }
    // Comes after the damage, so fire and smoke meet the tile as the blast left it, and stands
    // outside the damage test so that a blast without damage can still cause them.
    if (explosion.fireChance >= 1 || explosion.smokeChance >= 1)
        SpawnFireSmokeAt(explosion, level, x, y, falloff);
    return true;
}

} // namespace Skarvelans
