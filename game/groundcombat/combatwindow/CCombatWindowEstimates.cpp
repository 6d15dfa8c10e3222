/*
 * Estimates what a shot would do: its hit chance in percent and, for each place it may end, who
 * stands there and what damage and stun they would take. EstimateShot runs the chance calculation,
 * which also collects the end points in sub-tiles, then hands them to the thrown or the fired
 * variant; these differ only in working with real or whole-number damage. EstimateShotChance runs
 * the same calculation without collecting the places. GatherAreaTargets stands apart from that
 * path and picks an area query by the weapon's bullet type.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace Skarvelans
{

namespace
{

int32_t EstimateBulletType(const CWeapon& weapon)
{
    // A weapon without props counts as a bullet, so GatherAreaTargets finds no area targets for
    // it.
    return weapon.props ? weapon.props->bulletType : kBulletTypeBullet;
}

// A robot counts what its electronics take when that is more than the plain damage; vehicles never do.
bool TakesEmpAsDamage(const ICombatObject& unit)
{
    // The pointer cast gives null for an object that is no character, so such a unit answers false
    // instead of throwing.
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    return !unit.isVehicle && character && character->HasAbility(KW50::str(CWeapon::kRoboticAbility));
}

// What the weapon deals at the tile, to the unit standing there or to the tile itself (which takes no
// stun): whole numbers, or reals for a throw.
template <class tValue>
tUnitDamageOf<tValue> EstimateDamageAt(const CWeapon& weapon, const ICombatObject* shooter,
                                       const KW50::TPoint& tile, const ICombatObject* unit)
{
    tUnitDamageOf<tValue> values;
    // Chosen at compile time: the two sets of weapon calls give different value types, and only
    // the one that fits tValue is compiled.
    if constexpr (std::is_same_v<tValue, float>)
    {
        if (!unit)
            values.damage = weapon.GetDamageAgainstF(shooter, tile);
        else
            values = weapon.ComputeDamagesF(shooter, tile, unit);
    }
    else
    {
        if (!unit)
            values.damage = weapon.GetDamageAgainst(shooter, tile);
        else
            values = weapon.ComputeDamages(shooter, tile, unit);
    }
    // With damage 20 and emp 35 a robot counts 35; with damage 40 and emp 35 it stays at 40. The
    // stun is left as computed.
    if (unit && TakesEmpAsDamage(*unit))
        values.damage = std::max(values.damage, values.emp);
    return values;
}

// One record per hit point (its sub-tile turned into the tile in place), reals truncated in the record.
template <class tValue>
void EstimateEachHitPoint(CCombatWindow& window, const ICombatObject* shooter, const CWeapon& weapon,
                          std::vector<tSightTraceStep>& hitPoints,
                          std::vector<CCombatWindow::tShotEffect>& out)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    for (tSightTraceStep& point : hitPoints)
    {
        // Integer division drops the place within the tile: at three sub-tiles per tile, sub-tile
        // 31 becomes tile 10. The caller's list is overwritten, so running the same list through
        // here twice would divide twice.
        point.x /= kSub;
        point.y /= kSub;
        const KW50::TPoint tile(point.x, point.y);
        CCombatWindow::tShotEffect effect;
        effect.level = point.level;
        effect.x = point.x;
        effect.y = point.y;
        // Without a movement grid every place counts as empty, and the damage is then the one
        // against the tile itself.
        effect.unit = window.movementGrid ? window.movementGrid->GetOccupant(point.level, tile) : nullptr;
        effect.weight = point.sight;
        const tUnitDamageOf<tValue> values = EstimateDamageAt<tValue>(weapon, shooter, tile, effect.unit);
        effect.damage = static_cast<int32_t>(values.damage);
        effect.stun = static_cast<int32_t>(values.stun);
        out.push_back(effect);
    }
}

// The chance in percent of the shot, with the places it may end in hitPoints when the caller reads them: the
// chance is the same either way, as those places are only written down along the traces.
float EstimateShotChanceOf(CWeapon& weapon, ICombatObject* shooter, int32_t level, const KW50::TPoint& target,
                           bool isBurst, int32_t setIndex, bool smoke,
                           std::vector<tSightTraceStep>* hitPoints)
{
    // The throw range is checked only for a shooter that is a character and no vehicle; without a
    // shooter the chance calculation runs directly. Beyond the range the result is 0, not
    // negative, and hitPoints is left untouched.
    if (IsThrownBulletType(EstimateBulletType(weapon)) && shooter && !shooter->isVehicle)
    {
        const auto* thrower = dynamic_cast<const ICharacter*>(shooter);
        if (thrower && thrower->IsBeyondThrowRange(target, &weapon))
            return 0.0f;
    }
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    // The aim point is in sub-tiles, one in from the tile's first corner: tile (10, 4) gives (31,
    // 13), the middle of its three by three block.
    const KW50::TPoint aimPoint(kSub * target.x + 1, kSub * target.y + 1);
    return weapon.ComputeHitChance(shooter, level, target, aimPoint, isBurst, setIndex, false, nullptr,
                                   hitPoints, smoke);
}

} // namespace

float CCombatWindow::EstimateShot(CWeapon& weapon, ICombatObject* shooter, int32_t level,
                                  const KW50::TPoint& target, bool isBurst, int32_t setIndex,
                                  std::vector<tShotEffect>& out)
{
    // Cleared before anything else, so a shot with a negative chance leaves an empty list and not
    // the effects of an earlier call.
    out.clear();
    std::vector<tSightTraceStep> hitPoints;
    const bool smoke = shooter && shooter->HasSmokeAccuracyPenalty();
    const float chance =
        EstimateShotChanceOf(weapon, shooter, level, target, isBurst, setIndex, smoke, &hitPoints);
    // A negative chance yields no effects and goes back to the caller unchanged. Zero still
    // passes: a throw beyond its range comes through here with no hit points and so adds nothing.
    if (chance >= 0.0f)
    {
        if (IsThrownBulletType(EstimateBulletType(weapon)))
            EstimateThrowEffects(shooter, weapon, hitPoints, out);
        else
            EstimateShotEffects(shooter, weapon, hitPoints, out);
    }
    return chance;
}

float CCombatWindow::EstimateShotChance(CWeapon& weapon, ICombatObject* shooter, int32_t level,
                                        const KW50::TPoint& target, bool isBurst, int32_t setIndex,
                                        bool smoke)
{
    // The caller decides about smoke here, while EstimateShot asks the shooter. The two agree only
    // when the caller passes what HasSmokeAccuracyPenalty would answer.
    return EstimateShotChanceOf(weapon, shooter, level, target, isBurst, setIndex, smoke, nullptr);
}

// Turns hitPoints from sub-tiles into tiles and appends to out without clearing it; EstimateShot
// empties the list beforehand.
void CCombatWindow::EstimateShotEffects(ICombatObject* shooter, CWeapon& weapon,
                                        std::vector<tSightTraceStep>& hitPoints,
                                        std::vector<tShotEffect>& out)
{
    EstimateEachHitPoint<int32_t>(*this, shooter, weapon, hitPoints, out);
}

void CCombatWindow::EstimateThrowEffects(ICombatObject* shooter, CWeapon& weapon,
                                         std::vector<tSightTraceStep>& hitPoints,
                                         std::vector<tShotEffect>& out)
{
    // Damage stays real through the comparison with emp and loses its fraction only when written
    // to the record, so 12.9 is stored as 12.
    EstimateEachHitPoint<float>(*this, shooter, weapon, hitPoints, out);
}

void CCombatWindow::GatherAreaTargets(std::vector<tUnitInDamageArea>& out, const CWeapon& weapon,
                                      const ICombatObject* source, int32_t level, const KW50::TPoint& centre)
{
    out.clear();
    // Grenades ask the explosion code, the three types below ask the gas spreader, which takes the
    // list last instead of first. Every other type leaves the list empty.
    switch (EstimateBulletType(weapon))
    {
    case kBulletTypeGrenade:
        CExplosion::GetUnitsInDamageArea(out, level, centre, weapon.GetImpactRadius(), source, weapon);
        break;
    case kBulletTypeGasGrenade:
    case kBulletTypeExplosiveCharge:
    case kBulletTypeRocket:
        CGasSpreader::GetUnitsInDamageArea(level, centre, weapon.GetImpactRadius(), source, weapon, out);
        break;
    default:
        break;
    }
}

} // namespace Skarvelans
