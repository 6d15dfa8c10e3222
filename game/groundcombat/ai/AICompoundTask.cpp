/*
 * Links subtasks to a compound task by their places in the network and sums their costs through
 * those places on each request.
 */
#include "game/groundcombat/ai/AICompoundTask.h"

#include "game/groundcombat/ai/TaskNetwork.h"

namespace Skarvelans
{

double AICompoundTask::GetCost() const
{
    double cost = 0.0;
    if (!network)
        return cost;
    for (int32_t place : subtasks)
    {
        // A place that yields no task adds nothing to the sum.
        if (const AITaskContract* subtask = network->GetTask(place))
            cost += subtask->GetCost();
    }
    return cost;
}

void AICompoundTask::AddSubtask(AITaskContract& subtask)
{
    subtask.parent = index;
    subtasks.push_back(subtask.index);
}

} // namespace Skarvelans
