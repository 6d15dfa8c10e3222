/*
 * Prices a planned attack, predicts its damage and starts it on the live units. GetCost and
 * ApplyEffects work on the planner's states, whereas GetStatus and ActingCharacter follow those
 * states to the live unit, which may have changed since the plan was made.
 */
#include "game/groundcombat/ai/AIPWeaponTask.h"

#include "game/groundcombat/ai/AIWorldState.h"
#include "game/groundcombat/ai/TaskVariables.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"

namespace Skarvelans
{

double AIPWeaponTask::GetCost() const
{
    // An example with apCost 20, effect 30 and weight 0.5: the cost is 20 - 15 = 5, and a target
    // with 25 hit points lowers it to 4.5. A strong attack can cost less than 0.
    double cost = apCost - weight * effect;
    const UnitState* target = UnitInput(kThirdParameter);
    if (target && target->hitPoints - effect <= 0.0)
        cost -= weight;
    return cost;
}

int32_t AIPWeaponTask::GetStatus() const
{
    const UnitState* unit = UnitInput(kUnitParameter);
    if (!unit || !unit->unit)
        return kStatusDone;
    // The state of the unit is all that counts, so an attack that never started reads as done,
    // just like a finished one.
    const int32_t state = unit->unit->state;
    return state == ICombatObject::kStateFiring || state == ICharacter::kStateFiringAlt ? kStatusRunning
                                                                                        : kStatusDone;
}

void AIPWeaponTask::ApplyEffects()
{
    const auto* target = InputAs<TaskVariables::UnitComponent>(kThirdParameter);
    if (!target)
        return;
    // The cast drops the fraction: 0.5 × 25 = 12.5 takes 12 hit points.
    const auto loss = static_cast<int32_t>(weight * effect);
    MakeOutputState(
        [&](AIWorldState& world)
        {
            UnitState* record = world.FindRecordOf(target->state);
            if (!record)
                return false;
            record->hitPoints -= loss;
            return true;
        });
}

ICharacter* AIPWeaponTask::ActingCharacter(int32_t& hand) const
{
    // Set ahead of the tests so that an early return leaves no stale hand with the caller.
    hand = ICombatObject::kNoHand;
    const UnitState* unit = UnitInput(kUnitParameter);
    auto* character = unit ? dynamic_cast<ICharacter*>(unit->unit) : nullptr;
    if (!character || !weapon)
        return nullptr;
    hand = character->GetHandIndex(static_cast<const IItem*>(weapon));
    return hand == ICombatObject::kNoHand ? nullptr : character;
}

bool AIPWeaponTask::AttackTarget(ICharacter& character, int32_t hand, const ICombatObject& target, bool burst)
{
    constexpr int32_t kSubTiles = 3;
    constexpr int32_t kFireMode = 0;
    constexpr bool kKeepReserve = true;
    // A tile spans three sub-tiles each way and the + 1 picks the middle one: tile (4, 7) covers
    // 12 to 14 and 21 to 23, and is aimed at (13, 22).
    const KW50::TPoint aimPoint(kSubTiles * target.tile.x + 1, kSubTiles * target.tile.y + 1);
    if (burst)
        return character.BurstAttack(hand, target.level, target.tile, aimPoint, kKeepReserve);
    return character.Attack(hand, target.level, target.tile, aimPoint, kFireMode, kKeepReserve);
}

} // namespace Skarvelans
