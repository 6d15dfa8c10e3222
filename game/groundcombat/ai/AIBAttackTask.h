#pragma once

#include "game/groundcombat/ai/AICompoundTask.h"

namespace Skarvelans
{

// Attacking a target: parameters (world state, unit, target). Its method offers one attack for each hand
// weapon that can be used on the target. It costs what its subtasks cost.
class AIBAttackTask : public AITask<AIBAttackTask, AICompoundTask>
{
public:
    static constexpr int32_t kTypeId = AITaskType::kAttack;

    KW50::str Describe() const override;
};

} // namespace Skarvelans
