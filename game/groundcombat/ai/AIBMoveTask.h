#pragma once

#include "game/groundcombat/ai/AICompoundTask.h"

namespace Skarvelans
{

// Moving the unit to a tile: parameters (world state, unit, location). Its method offers a walk and, for
// a unit that can teleport, a teleport.
class AIBMoveTask : public AITask<AIBMoveTask, AICompoundTask>
{
public:
    static constexpr int32_t kTypeId = AITaskType::kMove;

    // 0 while a parameter is unbound; the subtasks' costs once the task has any; before that an
    // estimate: MoveAP per tile and level of distance, or TeleportAP for a unit that can teleport when
    // that is cheaper.
    double GetCost() const override;
    KW50::str Describe() const override;
};

} // namespace Skarvelans
