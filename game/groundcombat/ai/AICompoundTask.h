#pragma once

#include "game/groundcombat/ai/AITask.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// A task that methods break into smaller ones; it costs what its subtasks cost, and it is done as soon
// as it is asked (its subtasks do the work).
class AICompoundTask : public AITask<AICompoundTask, AITaskContract>
{
public:
    static constexpr int32_t kTypeId = AITaskType::kCompound;

    AICompoundTask() { compound = 1; }

    // The sum of the costs of the subtasks in the network.
    double GetCost() const override;
    int32_t GetStatus() const override { return kStatusDone; }
    void ApplyEffects() override {}
    bool Execute() override { return true; }

    // Makes the task, which must be in the same network, a subtask of this one.
    void AddSubtask(AITaskContract& subtask);

    // The places of the subtasks in the network.
    std::vector<int32_t> subtasks;
};

} // namespace Skarvelans
