/*
 * Turns a planned melee blow into a real attack: reach is tested on the planner's unit states,
 * while the attack goes to the live target that those states point to.
 */
#include "game/groundcombat/ai/AIPMeleeWeaponTask.h"

#include "game/groundcombat/ai/AIWorldState.h"
#include "game/groundcombat/units/ICharacter.h"

#include <cstdlib>

namespace Skarvelans
{

bool AIPMeleeWeaponTask::IsInReach(const UnitState& unit, const UnitState& target)
{
    constexpr int32_t kReach = 1;
    // The offsets are added: a target at (+1, 0) gives 1 and is in reach, one at (+1, +1) gives 2
    // and is not.
    return unit.level == target.level && std::abs(target.x - unit.x) + std::abs(target.y - unit.y) <= kReach;
}

bool AIPMeleeWeaponTask::Execute()
{
    int32_t hand = ICombatObject::kNoHand;
    ICharacter* character = ActingCharacter(hand);
    const UnitState* unit = UnitInput(kUnitParameter);
    const UnitState* target = UnitInput(kThirdParameter);
    if (!character || !unit || !target || !target->unit || !IsInReach(*unit, *target))
        return false;
    return AttackTarget(*character, hand, *target->unit, false);
}

} // namespace Skarvelans
