/*
 * Prices and prints a move task. The price comes from the subtasks once there are any; until then
 * it is a straight distance count that looks at no path or obstacle.
 */
#include "game/groundcombat/ai/AIBMoveTask.h"

#include "game/groundcombat/ai/AIPTeleportTask.h"
#include "game/groundcombat/ai/TaskNetwork.h"
#include "game/groundcombat/controller/CConfig.h"

#include <cstdlib>

namespace Skarvelans
{

double AIBMoveTask::GetCost() const
{
    if (!AllParametersBound(*this))
        return 0.0;
    if (!subtasks.empty())
        return AICompoundTask::GetCost();
    const UnitState* unit = UnitInput(kUnitParameter);
    const auto* location = InputAs<TaskVariables::LocationComponent>(kThirdParameter);
    const CConfig* config = CConfig::GetInstance();
    if (!unit || !location || !config)
        return 0.0;
    // A coordinate the location leaves open counts as no distance. From level 0, x 2, y 3 to level
    // 1, x 5, y 7 the sum is 1 + 4 + 3 = 8. The 64-bit operands keep the differences from
    // overflowing.
    const int64_t distance = std::abs(int64_t{location->level.value_or(unit->level)} - unit->level) +
                             std::abs(int64_t{location->y.value_or(unit->y)} - unit->y) +
                             std::abs(int64_t{location->x.value_or(unit->x)} - unit->x);
    const double estimate = static_cast<double>(distance) * static_cast<double>(config->moveAP);
    const auto teleport = static_cast<double>(config->teleportAP);
    // With a distance of 8 and a moveAP of 4 the estimate is 32, so a teleportAP of 20 wins; on a
    // tie the walking estimate is returned.
    if (teleport < estimate && TeleportTask::canTeleport(unit->unit))
        return teleport;
    return estimate;
}

KW50::str AIBMoveTask::Describe() const
{
    const UnitState none;
    const UnitState* unit = UnitInput(kUnitParameter);
    if (!unit)
        unit = &none;
    const TaskVariables::LocationComponent* location = InputAs<TaskVariables::LocationComponent>(kThirdParameter);
    const TaskVariables::LocationComponent nowhere;
    if (!location)
        location = &nowhere;
    // Coordinates that are not set print as kNoIndex.
    return KW50::str::Format(
        " #%d BehaviourMoveTask[ unit(%d, %d), source(%d, %d, %d), target(%d, %d, %d), output(ID:%d)] \n",
        GetTypeId(), unit->groupIndex, unit->indexInGroup, unit->level, unit->x, unit->y,
        location->level.value_or(kNoIndex), location->x.value_or(kNoIndex), location->y.value_or(kNoIndex),
        output);
}

} // namespace Skarvelans
