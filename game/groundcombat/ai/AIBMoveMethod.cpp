/*
 * Breaks a move task down into the ways to get there, the walk before the teleport. Both start
 * from the same unit state and location, and each is planned first, then tested for viability, and
 * only then wrapped as a subtask. The two are independent: a failed walk does not rule out the
 * teleport, and both may be offered.
 */
#include "game/groundcombat/ai/AIBMoveMethod.h"

#include "game/groundcombat/ai/AIBMoveTask.h"
#include "game/groundcombat/ai/AIPTeleportTask.h"
#include "game/groundcombat/ai/AIPWalkTask.h"
#include "game/groundcombat/ai/TaskNetwork.h"
#include "game/groundcombat/controller/CConfig.h"

#include <utility>

namespace Skarvelans
{

AIBMoveMethod::AIBMoveMethod() : AIMethod(AITaskType::kMove) {}

AIMethod::Alternatives AIBMoveMethod::Decompose(const TaskNetwork& network, const AITaskContract& task) const
{
    Alternatives alternatives;
    const UnitState* unit = task.UnitInput(AITaskContract::kUnitParameter);
    const auto* location = task.InputAs<TaskVariables::LocationComponent>(AITaskContract::kThirdParameter);
    if (!unit || !location)
        return alternatives;

    tPlannedPath walk = WalkTask::calculatePath(*unit, *location);
    if (WalkTask::isViablePath(walk, *unit))
    {
        if (auto alternative = WithSubtask(network, task,
                                            std::make_unique<AIPWalkTask>(std::move(walk.path), walk.cost)))
            alternatives.push_back(std::move(alternative));
    }

    // Asked before planning, so no teleport path is computed for a unit that cannot use one.
    if (TeleportTask::canTeleport(unit->unit))
    {
        tPlannedPath teleport = TeleportTask::calculatePath(*unit, *location);
        const CConfig* config = CConfig::GetInstance();
        // A teleport has one flat price whatever the distance, unlike the walk, which carries the
        // cost of its path.
        const auto teleportAP = static_cast<int32_t>(config ? config->teleportAP : 0);
        if (TeleportTask::isViablePath(teleport, *unit))
        {
            auto step = std::make_unique<AIPTeleportTask>(std::move(teleport.path), teleportAP);
            if (auto alternative = WithSubtask(network, task, std::move(step)))
                alternatives.push_back(std::move(alternative));
        }
    }
    return alternatives;
}

} // namespace Skarvelans
