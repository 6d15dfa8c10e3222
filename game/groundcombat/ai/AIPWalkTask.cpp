/*
 * Plans a walk on the movement grid and judges whether a unit state can pay for it, and writes the
 * trace line that walks and teleports share. The search starts from the state's tile, which may
 * differ from where the live unit stands, so a walk can be planned from a place that an earlier
 * planned move leads to.
 */
#include "game/groundcombat/ai/AIPWalkTask.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIWorldState.h"
#include "game/groundcombat/ai/TaskVariables.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

namespace
{

const char* PlannerTraceWord(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// An absent coordinate shows as -1. The text names WalkTask for teleports too, as both
// calculatePath functions end here.
void TracePlannedPath(const UnitState& unit, const TaskVariables::LocationComponent& location,
                      const tPlannedPath& planned)
{
    constexpr int32_t kMissing = -1;
    KW50::LogTrace(KW50::str::Format(
        "WalkTask::calculatePath() from (%d, %d, %d) to (%d, %d, %d), pathFound: %s, pathCost: %d \n", unit.level,
        unit.x, unit.y, location.level.value_or(kMissing), location.x.value_or(kMissing),
        location.y.value_or(kMissing), PlannerTraceWord(planned.found), planned.cost));
}

namespace WalkTask
{

tPlannedPath calculatePath(const UnitState& unit, const TaskVariables::LocationComponent& location)
{
    // This default plan, not found and with an empty path of cost 0, is what the caller gets when
    // a test below fails.
    tPlannedPath planned;
    CMovementGrid* grid =
        unit.unit && unit.unit->combatWindow ? unit.unit->combatWindow->movementGrid.get() : nullptr;
    // The search's options: no occupied target, limited by the unit's free action points.
    constexpr bool kAllowOccupiedTarget = false;
    // The search is not handed the action points of the unit state, which earlier planned tasks
    // may have lowered; isViablePath tests the path against those.
    constexpr bool kLimitByAP = true;
    constexpr bool kMayTeleport = false;
    if (grid && location.level && location.x && location.y &&
        grid->FindPathForUnit(unit.unit, unit.level, unit.x, unit.y, *location.level, *location.x, *location.y,
                              kAllowOccupiedTarget, kLimitByAP))
    {
        planned.found = true;
        grid->GetPath(planned.path, kMayTeleport);
        planned.cost = grid->GetPathCost(unit.unit, planned.path);
    }
    TracePlannedPath(unit, location, planned);
    return planned;
}

bool isViablePath(const tPlannedPath& planned, const UnitState& unit)
{
    const bool viable = PathFitsUnitState(planned, unit);
    KW50::LogTrace(KW50::str::Format("WalkTask::isViablePath() %s \n", PlannerTraceWord(viable)));
    return viable;
}

} // namespace WalkTask

} // namespace Skarvelans
