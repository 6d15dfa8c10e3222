/*
 * Carries out one use of a weapon on a neighbouring tile, either a blow or a heal; a negative
 * weapon damage selects the heal. The object does nothing between construction and the call of
 * Strike, which finds the target, spends a round or part of the kit and hands the result to the
 * target's OnDirectDamage. A blow gets its numbers from RollDamages, while a heal travels the same
 * path as negative damage. Destroying the object clears the window's shotInProgress.
 */
#include "game/groundcombat/weapons/CMeleeBullet.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CRootGameObject.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

CCombatWindow* MeleeWindow()
{
    return CCombatWindow::GetInstance();
}

} // namespace

CMeleeBullet::CMeleeBullet(const KW50::TPoint& targetTile, CWeapon* weapon, ICombatObject* attacker,
                           int32_t level, int32_t setIndex)
    : IGameObject(MeleeWindow() ? MeleeWindow()->objectTree.get() : nullptr), m_attacker(attacker),
      m_level(level), m_targetTile(targetTile), m_weapon(weapon), m_setIndex(setIndex)
{
}

CMeleeBullet::~CMeleeBullet()
{
    if (CCombatWindow* window = MeleeWindow())
        window->shotInProgress = 0;
}

void CMeleeBullet::Strike()
{
    CCombatWindow* window = MeleeWindow();
    if (finished)
        return;
    // Set before the early exits below, so a strike that finds no target still uses the object up
    // and a second call does nothing.
    finished = 1;
    if (!window || !m_weapon || !m_weapon->props)
        return;
    const bool heals = m_weapon->GetDamage() < 0;
    ICombatObject* target =
        window->movementGrid ? window->movementGrid->GetOccupant(m_level, m_targetTile) : nullptr;
    // A kit also reaches a unit lying on the tile, which occupies no cell.
    if (!target && heals)
        target = window->GetUnitAt(m_level, m_targetTile);
    if (!target || target->leftBattlefield)
        return;
    tUnitDamage blow;
    if (heals)
    {
        // The heal is capped by what the kit holds: 30 planned with 20 left heals 20, empties the
        // kit and arrives as damage -20. A vehicle heals 0 and spends nothing.
        const int32_t healed =
            m_attacker && m_attacker->isVehicle ? 0 : std::min(m_weapon->plannedHealAmount, m_weapon->ammoCount);
        m_weapon->SetAmmoCount(m_weapon->ammoCount - healed);
        blow.damage = -healed;
    }
    else
    {
        m_weapon->UseRound(m_attacker);
        blow = RollDamages(*target);
    }
    target->OnDirectDamage(m_attacker, m_weapon->GetDamageType(), blow.damage, blow.stun, m_weapon->GetMitigation());
    window->hudNeedsRefresh = 1;
}

tUnitDamage CMeleeBullet::RollDamages(const ICombatObject& target) const
{
    CCombatWindow* window = MeleeWindow();
    const float factor = CWeapon::UnitFactor(m_attacker, &target);
    auto roll = [&](int32_t value)
    {
        if (value < 0)
            return 0;
        const float spread = window ? SpreadFactor(*window) : 1.0f;
        // The cast drops the fraction: 25 with a spread of 0.9 and a factor of 1.5 is 33.75 and
        // gives 33.
        return static_cast<int32_t>(static_cast<float>(value) * spread * factor);
    };
    // The draws are made in this order; the blow itself uses only the damage and the stun.
    tUnitDamage values;
    values.damage = roll(m_weapon->GetDamage());
    values.stun = roll(m_weapon->GetStunDamage());
    values.ap = roll(m_weapon->GetApDamage());
    values.morale = roll(m_weapon->GetMoraleDamage());
    return values;
}

} // namespace Skarvelans
