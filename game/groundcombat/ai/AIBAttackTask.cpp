/*
 * Formats an attack task as one line of text, reading the unit and the target from the task's
 * bound inputs.
 */
#include "game/groundcombat/ai/AIBAttackTask.h"

#include "game/groundcombat/ai/AIWorldState.h"

namespace Skarvelans
{

KW50::str AIBAttackTask::Describe() const
{
    // Replaces an unbound input below, so that a partly bound task can still be printed.
    const UnitState none;
    const UnitState* unit = UnitInput(kUnitParameter);
    const UnitState* target = UnitInput(kThirdParameter);
    if (!unit)
        unit = &none;
    if (!target)
        target = &none;
    return KW50::str::Format(
        " #%d BehaviourAttackTask[ unit(%d, %d), source(%d, %d, %d), target(%d, %d, %d), output(ID:%d)] \n",
        GetTypeId(), unit->groupIndex, unit->indexInGroup, unit->level, unit->x, unit->y, target->level, target->x,
        target->y, output);
}

} // namespace Skarvelans
