#pragma once

#include "game/groundcombat/ai/AITaskContract.h"

namespace Skarvelans
{

class CWeapon;
class ICharacter;
class ICombatObject;

// What the melee and ranged attacks share: parameters (world state, unit, target), the weapon (not
// owned), the action points of the attack, the damage D it is expected to deal and its weight w (the
// chance that it lands). An attack that would kill counts w once more in its favour.
class AIPWeaponTask : public AITaskContract
{
public:
    AIPWeaponTask() = default;
    AIPWeaponTask(CWeapon* taskWeapon, int32_t attackCost, double damage, double damageWeight)
        : weapon(taskWeapon), apCost(attackCost), effect(damage), weight(damageWeight)
    {
    }

    // The action points less w × D, and less w again when the target's hit points do not outlast D.
    double GetCost() const override;
    // Running while the unit fires, done otherwise.
    int32_t GetStatus() const override;
    // The target loses (int)(w × D) hit points.
    void ApplyEffects() override;

    CWeapon* weapon = nullptr;
    int32_t apCost = 0;
    double effect = 0.0;
    double weight = 0.0;
    double extra = 0.0;

protected:
    // The acting character and the hand that still holds the task's weapon; null (and -1) when either is
    // gone. The weapon is only looked at once a hand is known to hold it.
    ICharacter* ActingCharacter(int32_t& hand) const;
    // Starts an attack of the hand's weapon at the target unit's level, tile and the tile's centre
    // sub-tile: a burst, or else fire mode 0, keeping the reserve. True when it started.
    static bool AttackTarget(ICharacter& character, int32_t hand, const ICombatObject& target, bool burst);
};

} // namespace Skarvelans
