#pragma once

#include "game/groundcombat/ai/AIPPathTask.h"
#include "game/groundcombat/ai/AITask.h"

namespace Skarvelans
{

// Walking the unit along a path found by the movement grid's search: parameters (world state, unit,
// location). It costs the path's action points.
class AIPWalkTask : public AITask<AIPWalkTask, AIPPathTask>
{
public:
    static constexpr int32_t kTypeId = AITaskType::kWalk;

    using AITask::AITask;
};

namespace WalkTask
{
// The path that the unit of the unit state would walk from the state's tile to the location, with its
// action points (turns included); an empty path of cost 0 when the search finds none or the unit, its
// battle or a coordinate of the location is missing.
tPlannedPath calculatePath(const UnitState& unit, const TaskVariables::LocationComponent& location);
// Whether the path exists and the unit state can pay it.
bool isViablePath(const tPlannedPath& planned, const UnitState& unit);
} // namespace WalkTask

// The trace line of a path search for a planned move, the same for walks and teleports.
void TracePlannedPath(const UnitState& unit, const TaskVariables::LocationComponent& location,
                      const tPlannedPath& planned);

} // namespace Skarvelans
