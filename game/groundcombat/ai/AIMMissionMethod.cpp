/*
 * Registers for the mission task type and answers every decomposition with an empty list, whatever
 * network or task it gets.
 */
#include "game/groundcombat/ai/AIMMissionMethod.h"

#include "game/groundcombat/ai/AITaskContract.h"
#include "game/groundcombat/ai/TaskNetwork.h"

namespace Skarvelans
{

AIMMissionMethod::AIMMissionMethod() : AIMethod(AITaskType::kMission) {}

AIMethod::Alternatives AIMMissionMethod::Decompose(const TaskNetwork&, const AITaskContract&) const
{
    return {};
}

} // namespace Skarvelans
