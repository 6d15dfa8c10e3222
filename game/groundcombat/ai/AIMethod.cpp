/*
 * Matches tasks to methods by type id and builds alternatives by copying the whole network, so the
 * source network stays unchanged.
 */
#include "game/groundcombat/ai/AIMethod.h"

#include "game/groundcombat/ai/AICompoundTask.h"
#include "game/groundcombat/ai/TaskNetwork.h"

#include <utility>

namespace Skarvelans
{

bool AIMethod::Applies(const AITaskContract& task) const
{
    return task.GetTypeId() == m_handledTypeId;
}

std::unique_ptr<TaskNetwork> AIMethod::WithSubtask(const TaskNetwork& network, const AITaskContract& compoundTask,
                                                 std::unique_ptr<AITaskContract> subtask)
{
    auto alternative = std::make_unique<TaskNetwork>(network);
    auto* compoundCopy = dynamic_cast<AICompoundTask*>(alternative->FindCopyOf(network, compoundTask));
    // Also taken when the copy found is not a compound task; the subtask is then destroyed with
    // its parameter.
    if (!compoundCopy)
        return nullptr;
    subtask->parameters = compoundTask.parameters;
    subtask->output = compoundTask.output;
    compoundCopy->AddSubtask(alternative->AddTask(std::move(subtask)));
    return alternative;
}

} // namespace Skarvelans
