/*
 * Turns an attack task into the concrete attacks open to the unit, trying one hand after the
 * other. The task's unit states give the positions and levels, while the live character gives the
 * weapons, the free action points and the damage. Each hand passes the same gates in order: a
 * weapon with props, a cost the unit can pay, then reach for a blow, or expected damage and
 * visibility for a shot. An empty result means that no hand got through.
 */
#include "game/groundcombat/ai/AIBAttackMethod.h"

#include "game/groundcombat/ai/AIPMeleeWeaponTask.h"
#include "game/groundcombat/ai/AIPRangedWeaponTask.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/AIWorldState.h"
#include "game/groundcombat/ai/TaskNetwork.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <array>
#include <utility>

namespace Skarvelans
{

AIBAttackMethod::AIBAttackMethod() : AIMethod(AITaskType::kAttack) {}

AIMethod::Alternatives AIBAttackMethod::Decompose(const TaskNetwork& network, const AITaskContract& task) const
{
    Alternatives alternatives;
    const UnitState* unitState = task.UnitInput(AITaskContract::kUnitParameter);
    const UnitState* targetState = task.UnitInput(AITaskContract::kThirdParameter);
    auto* unit = unitState ? dynamic_cast<ICharacter*>(unitState->unit) : nullptr;
    ICombatObject* target = targetState ? targetState->unit : nullptr;
    // The cast above gives null for a unit that is no ICharacter, so such a unit ends here just
    // like an unbound input.
    if (!unit || !target)
        return alternatives;

    constexpr std::array<int32_t, 2> kHandOrder{1, 0};
    constexpr int32_t kFireMode = 0;
    constexpr double kMeleeWeight = 1.0;
    const KW50::TPoint targetTile(targetState->x, targetState->y);
    for (int32_t hand : kHandOrder)
    {
        IItem* item = unit->GetItemInSlot(hand);
        auto* weapon = item && item->kind == IItem::kKindWeapon ? dynamic_cast<CWeapon*>(item) : nullptr;
        if (!weapon || !weapon->props)
            continue;
        const int32_t cost = weapon->ComputeShotAPCost(unit, targetState->level, targetTile, kFireMode);
        // A cost equal to the free points still passes: with 10 points free, 10 is accepted and 11
        // skips the hand.
        if (cost > unit->GetFreeAP())
            continue;

        std::unique_ptr<AITaskContract> attack;
        if (weapon->props->isMelee)
        {
            if (AIPMeleeWeaponTask::IsInReach(*unitState, *targetState))
                attack = std::make_unique<AIPMeleeWeaponTask>(weapon, cost, weapon->GetDamage(), kMeleeWeight);
        }
        else
        {
            const int32_t damage = weapon->GetExpectedDamage(target, unit, targetTile);
            CCombatWindow* window = unit->combatWindow;
            // When this fails, attack stays null and the hand is dropped below, before any
            // visibility is computed.
            if (damage > 0 && window)
            {
                const double visibility = window->ComputeVisibility(KW50::TPoint(unitState->x, unitState->y),
                                                                    unitState->level, targetTile,
                                                                    targetState->level, unit);
                const AIWeights weights = BuildUnitWeights(*unit);
                // Thrown bullet types are held to their own threshold. The comparison below
                // includes the limit, so a visibility of 0.5 meets a minimum of 0.5.
                const double minimum = weights.Get(IsThrownBulletType(weapon->props->bulletType)
                                                       ? Decision::MinimumAccuracyGrenade
                                                       : Decision::MinimumAccuracy);
                if (visibility >= minimum)
                    attack = std::make_unique<AIPRangedWeaponTask>(weapon, cost, damage, visibility);
            }
        }
        if (!attack)
            continue;
        // The attack is handed over here; a null result adds nothing, so the list holds no null
        // entries.
        if (auto alternative = WithSubtask(network, task, std::move(attack)))
            alternatives.push_back(std::move(alternative));
    }
    return alternatives;
}

} // namespace Skarvelans
