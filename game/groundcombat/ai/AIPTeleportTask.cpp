/*
 * Tells whether a unit may teleport, and plans and prices the jump on its battle's movement grid.
 * The plan from calculatePath goes on to isViablePath, which weighs it against the action points
 * of the unit state.
 */
#include "game/groundcombat/ai/AIPTeleportTask.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIPWalkTask.h"
#include "game/groundcombat/ai/AIWorldState.h"
#include "game/groundcombat/ai/TaskVariables.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/ICharacter.h"

namespace Skarvelans
{
namespace TeleportTask
{

bool canTeleport(const ICombatObject* unit)
{
    // The cast gives null for a null unit as well as for one that is no character, so both answer
    // false.
    const auto* character = dynamic_cast<const ICharacter*>(unit);
    return character && !character->isVehicle && character->HasAbility(kTeleportationAbility);
}

tPlannedPath calculatePath(const UnitState& unit, const TaskVariables::LocationComponent& location)
{
    tPlannedPath planned;
    CMovementGrid* grid =
        unit.unit && unit.unit->combatWindow ? unit.unit->combatWindow->movementGrid.get() : nullptr;
    constexpr bool kMayTeleport = false;
    // A grid is found only through a unit, so the unit is not null in this call. The coordinates
    // are optional and must be tested before they are dereferenced.
    if (grid && location.level && location.x && location.y &&
        grid->MakeTeleportPath(unit.level, unit.x, unit.y, *location.level, *location.x, *location.y,
                               CMovementGrid::GetUnitMoveFlags(unit.unit).teleportation))
    {
        planned.found = true;
        // GetPath is given no coordinates: it reads out what the successful MakeTeleportPath call
        // left in the grid, so the two must stay in this order.
        grid->GetPath(planned.path, kMayTeleport);
        // The destination step comes first and carries the teleport's cost.
        if (!planned.path.empty() && !planned.path.front().steps.empty())
            planned.cost = planned.path.front().steps.front().cost;
    }
    TracePlannedPath(unit, location, planned);
    return planned;
}

bool isViablePath(const tPlannedPath& planned, const UnitState& unit)
{
    const bool viable = PathFitsUnitState(planned, unit);
    KW50::LogTrace(KW50::str::Format("TeleportTask::isViablePath() %s \n", viable ? "true" : "false"));
    return viable;
}

} // namespace TeleportTask
} // namespace Skarvelans
