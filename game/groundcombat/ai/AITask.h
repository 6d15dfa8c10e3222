#pragma once

#include "game/groundcombat/ai/AITaskContract.h"

#include <memory>

namespace Skarvelans
{

// The trace that every task copy leaves.
void TraceTaskCopy();

// What each task class of the planner gets from its own type: its type id (the class's kTypeId) and the
// copy that networks make of it.
template <class TaskClass, class Base>
class AITask : public Base
{
public:
    using Base::Base;

    int32_t GetTypeId() const override { return TaskClass::kTypeId; }
    std::unique_ptr<AITaskContract> Clone() const override
    {
        TraceTaskCopy();
        return std::make_unique<TaskClass>(static_cast<const TaskClass&>(*this));
    }
};

} // namespace Skarvelans
