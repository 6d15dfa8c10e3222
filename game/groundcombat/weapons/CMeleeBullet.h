#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IGameObject.h"

#include <cstdint>

namespace Skarvelans
{

class ICombatObject;

// A melee blow or the use of a medical kit on an adjacent tile: it waits in the battle's object tree until
// the attacker's animation lands the blow (Strike), then strikes or heals the unit there. Not saved with a
// battle. Main thread.
class CMeleeBullet : public IGameObject
{
public:
    // The blow or heal of the weapon at the tile of the level, with the attack's fire mode; registers with
    // the battle's object tree and does nothing else.
    CMeleeBullet(const KW50::TPoint& targetTile, CWeapon* weapon, ICombatObject* attacker, int32_t level,
                 int32_t setIndex);
    // The shot is no longer under way.
    ~CMeleeBullet() override;

    // Damages or heals the unit on the tile and finishes. A blow on an empty tile or on a unit that has
    // left the battle does nothing; a kit used on an empty tile spends nothing.
    void Strike();
    // The damage and stun of a blow on the unit: each of damage, stun, action-point and morale damage
    // drawn in that order with its own spread (a negative value gives 0 without a draw), times the
    // difficulty's factor for an attacker that is not human and the race's bonus for a target neither
    // human nor a vehicle.
    tUnitDamage RollDamages(const ICombatObject& target) const;

    // A vehicle strikes too, so any unit.
    ICombatObject* m_attacker = nullptr;
    int32_t m_level = 0;
    KW50::TPoint m_targetTile;
    CWeapon* m_weapon = nullptr;
    int32_t m_setIndex = 0;
};

} // namespace Skarvelans
