#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <vector>

namespace Skarvelans
{

namespace
{

int32_t EstimateBulletType(const CWeapon& weapon)
{
    return weapon.props ? weapon.props->bulletType : kBulletTypeBullet;
}

// A robot counts what its electronics take when that is more than the plain damage; vehicles never do.
bool TakesEmpAsDamage(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    return !unit.isVehicle && character && character->HasAbility(KW50::str(CWeapon::kRoboticAbility));
}

// One record per hit point, the damage of the unit standing there (or of the tile) from the estimator,
// whole or real; reals are truncated in the record.
template <class tEstimate>
void EstimateEachHitPoint(CCombatWindow& window, std::vector<tSightTraceStep>& hitPoints,
                       std::vector<CCombatWindow::tShotEffect>& out, const tEstimate& estimate)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    for (tSightTraceStep& point : hitPoints)
    {
        point.x /= kSub;
        point.y /= kSub;
        const KW50::TPoint tile(point.x, point.y);
        CCombatWindow::tShotEffect effect;
        effect.level = point.level;
        effect.x = point.x;
        effect.y = point.y;
        effect.unit = window.movementGrid ? window.movementGrid->GetOccupant(point.level, tile) : nullptr;
        effect.weight = point.sight;
        const auto [damage, stun] = estimate(tile, effect.unit);
        effect.damage = static_cast<int32_t>(damage);
        effect.stun = static_cast<int32_t>(stun);
        out.push_back(effect);
    }
}

} // namespace

float CCombatWindow::EstimateShot(CWeapon& weapon, ICombatObject* shooter, int32_t level, const KW50::TPoint& target,
                                  bool isBurst, int32_t setIndex, std::vector<tShotEffect>& out)
{
    out.clear();
    const bool thrown = IsThrownBulletType(EstimateBulletType(weapon));
    if (thrown && shooter && !shooter->isVehicle)
    {
        const auto* thrower = dynamic_cast<const ICharacter*>(shooter);
        if (thrower && thrower->IsBeyondThrowRange(target, &weapon))
            return 0.0f;
    }
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    const KW50::TPoint aimPoint(kSub * target.x + 1, kSub * target.y + 1);
    std::vector<tSightTraceStep> hitPoints;
    const float chance =
        weapon.ComputeHitChance(shooter, level, target, aimPoint, isBurst, setIndex, false, nullptr, &hitPoints);
    if (chance >= 0.0f)
    {
        if (thrown)
            EstimateThrowEffects(shooter, weapon, hitPoints, out);
        else
            EstimateShotEffects(shooter, weapon, hitPoints, out);
    }
    return chance;
}

void CCombatWindow::EstimateShotEffects(ICombatObject* shooter, CWeapon& weapon,
                                        std::vector<tSightTraceStep>& hitPoints, std::vector<tShotEffect>& out)
{
    EstimateEachHitPoint(*this, hitPoints, out,
                      [&](const KW50::TPoint& tile, const ICombatObject* unit)
                      {
                          if (!unit)
                              return std::pair<int32_t, int32_t>(weapon.GetDamageAgainst(shooter, tile), 0);
                          const tUnitDamage values = weapon.ComputeDamages(shooter, tile, unit);
                          const int32_t damage =
                              TakesEmpAsDamage(*unit) ? std::max(values.damage, values.emp) : values.damage;
                          return std::pair<int32_t, int32_t>(damage, values.stun);
                      });
}

void CCombatWindow::EstimateThrowEffects(ICombatObject* shooter, CWeapon& weapon,
                                         std::vector<tSightTraceStep>& hitPoints, std::vector<tShotEffect>& out)
{
    EstimateEachHitPoint(*this, hitPoints, out,
                      [&](const KW50::TPoint& tile, const ICombatObject* unit)
                      {
                          if (!unit)
                              return std::pair<float, float>(weapon.GetDamageAgainstF(shooter, tile), 0.0f);
                          const tUnitDamageF values = weapon.ComputeDamagesF(shooter, tile, unit);
                          const float damage =
                              TakesEmpAsDamage(*unit) ? std::max(values.damage, values.emp) : values.damage;
                          return std::pair<float, float>(damage, values.stun);
                      });
}

void CCombatWindow::GatherAreaTargets(std::vector<tUnitInDamageArea>& out, const CWeapon& weapon,
                                      const ICombatObject* source, int32_t level, const KW50::TPoint& centre)
{
    out.clear();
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
