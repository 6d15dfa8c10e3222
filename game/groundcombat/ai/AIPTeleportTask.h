#pragma once

#include "game/groundcombat/ai/AIPPathTask.h"
#include "game/groundcombat/ai/AITask.h"

namespace Skarvelans
{

class ICombatObject;

// Teleporting the unit straight to the location: parameters (world state, unit, location). It costs the
// configuration's TeleportAP.
class AIPTeleportTask : public AITask<AIPTeleportTask, AIPPathTask>
{
public:
    static constexpr int32_t kTypeId = AITaskType::kTeleport;

    using AITask::AITask;
};

namespace TeleportTask
{
// The ability that lets a unit teleport.
inline constexpr const char* kTeleportationAbility = "Teleportation";

// Whether the unit can teleport: a character, not a vehicle, with the ability.
bool canTeleport(const ICombatObject* unit);
// The direct teleport path from the unit state's tile to the location, costing what its destination
// step costs (TeleportAP); an empty path of cost 0 when the unit cannot teleport, a cell lies off the
// grid or the destination is closed.
tPlannedPath calculatePath(const UnitState& unit, const TaskVariables::LocationComponent& location);
// Whether the path exists and the unit state can pay it.
bool isViablePath(const tPlannedPath& planned, const UnitState& unit);
} // namespace TeleportTask

} // namespace Skarvelans
