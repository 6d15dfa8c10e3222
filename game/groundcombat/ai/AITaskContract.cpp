/*
 * Resolves a task's inputs through its network and turns its effects into a new world state there.
 * A read goes from parameter place to variable id to bound value, so the task itself stores only
 * ids. Effects are applied to a copy, which joins the network only once the change succeeds.
 */
#include "game/groundcombat/ai/AITaskContract.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AITask.h"
#include "game/groundcombat/ai/TaskNetwork.h"
#include "game/groundcombat/ai/TaskVariables.h"

#include <memory>
#include <utility>

namespace Skarvelans
{

void TraceTaskCopy()
{
    KW50::LogTrace("Test B");
}

KW50::str AITaskContract::Describe() const
{
    return KW50::str::Format(" #%d Task\n", GetTypeId());
}

TaskVariables::ComponentContract* AITaskContract::Input(size_t place) const
{
    // With two parameters, place 2 gives null instead of reading past the end.
    return network && place < parameters.size() ? network->GetValue(parameters[place]) : nullptr;
}

const UnitState* AITaskContract::UnitInput(size_t place) const
{
    const auto* bound = InputAs<TaskVariables::UnitComponent>(place);
    if (!bound)
        return nullptr;
    const auto* world = InputAs<TaskVariables::WorldStateComponent>(kWorldStateParameter);
    if (world && world->world)
    {
        if (const UnitState* record = world->world->FindRecordOf(bound->state))
            return record;
    }
    return &bound->state;
}

void AITaskContract::MakeOutputState(const std::function<bool(AIWorldState&)>& change)
{
    const auto* input = InputAs<TaskVariables::WorldStateComponent>(kWorldStateParameter);
    if (!input || !input->world)
    {
        KW50::LogTrace(KW50::str::Format("AITask #%d: no world state to apply its effects to\n", GetTypeId()));
        return;
    }
    auto after = std::make_shared<AIWorldState>(*input->world);
    // A refused change drops the copy here, before the network gains a value or a binding.
    if (!change(*after))
    {
        KW50::LogTrace(KW50::str::Format("AITask #%d: the world state holds no unit its effects concern\n",
                                         GetTypeId()));
        return;
    }
    // The network cannot be null here, since the input above was found through it.
    const uint32_t place = network->AddValue(std::make_unique<TaskVariables::WorldStateComponent>(std::move(after)));
    // The test keeps -1 from turning into a huge unsigned id.
    if (output >= 0)
        network->BindVariable(static_cast<uint32_t>(output), place);
}

} // namespace Skarvelans
