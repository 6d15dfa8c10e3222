/*
 * Follows a planned move by comparing the live unit with the planner's states. The effect writes
 * the location and the lowered action points into an output world state, while status and
 * execution only read the live unit's level and tile.
 */
#include "game/groundcombat/ai/AIPPathTask.h"

#include "game/groundcombat/ai/AIWorldState.h"
#include "game/groundcombat/ai/TaskVariables.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

int32_t AIPPathTask::GetStatus() const
{
    const auto* start = InputAs<TaskVariables::UnitComponent>(kUnitParameter);
    const auto* location = InputAs<TaskVariables::LocationComponent>(kThirdParameter);
    const ICombatObject* unit = start ? start->state.unit : nullptr;
    if (!unit || !location)
        return kStatusFailed;
    const bool idle = unit->state == ICombatObject::kStateIdle;
    // The location's coordinates are optional, and an absent one compares unequal, so an idle unit
    // then ends as failed, not done.
    if (idle && location->level == unit->level && location->x == unit->tile.x && location->y == unit->tile.y)
        return kStatusDone;
    return unit->IsOutOfAction() || idle ? kStatusFailed : kStatusRunning;
}

void AIPPathTask::ApplyEffects()
{
    const auto* start = InputAs<TaskVariables::UnitComponent>(kUnitParameter);
    const auto* location = InputAs<TaskVariables::LocationComponent>(kThirdParameter);
    // All three coordinates must be there before the lambda below dereferences them; otherwise no
    // output state is made.
    if (!start || !location || !location->x || !location->y || !location->level)
        return;
    MakeOutputState(
        [&](AIWorldState& world)
        {
            UnitState* record = world.FindRecordOf(start->state);
            if (!record)
                return false;
            record->x = *location->x;
            record->y = *location->y;
            record->level = *location->level;
            // Nothing stops the count at 0 here; the test for a cost that is too high is
            // PathFitsUnitState.
            record->actionPoints -= cost;
            return true;
        });
}

bool AIPPathTask::Execute()
{
    const UnitState* start = UnitInput(kUnitParameter);
    if (!start || !start->unit)
        return false;
    const ICombatObject& unit = *start->unit;
    return unit.level != start->level || unit.tile.x != start->x || unit.tile.y != start->y;
}

bool PathFitsUnitState(const tPlannedPath& planned, const UnitState& unit)
{
    // Widened to 64 bits so that the subtraction cannot overflow. With 10 action points a cost of
    // 10 leaves 0 and fits, a cost of 11 leaves -1 and does not.
    return !planned.path.empty() && int64_t{unit.actionPoints} - planned.cost >= 0;
}

} // namespace Skarvelans
