/*
 * Stores a plan as arrays linked by position: a task names variables by id, a variable names a
 * value by its place, and a lookup follows both steps. Since the links are positions and not
 * pointers, a copy needs only clones in the same order and new back pointers in its tasks. The
 * methods here only append, so places handed out earlier stay valid.
 */
#include "game/groundcombat/ai/TaskNetwork.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AITaskContract.h"

#include <cstddef>
#include <utility>

namespace Skarvelans
{

TaskNetwork::TaskNetwork() = default;
TaskNetwork::~TaskNetwork() = default;

TaskNetwork::TaskNetwork(const TaskNetwork& other) : value(other.value), variables(other.variables)
{
    if (other.root)
    {
        root = other.root->Clone();
        // The clone's parameters must be looked up in this network's variables, not in those of
        // the original.
        root->network = this;
    }
    values.reserve(other.values.size());
    // The value kinds clone by copy constructor and so keep their index, which still fits because
    // the order is the same.
    for (const auto& component : other.values)
        values.push_back(component->Clone());
    tasks.reserve(other.tasks.size());
    for (const auto& task : other.tasks)
    {
        tasks.push_back(task->Clone());
        tasks.back()->network = this;
    }
}

TaskVariables::ComponentContract* TaskNetwork::GetValue(uint32_t variableId) const
{
    if (variableId >= variables.size())
        return nullptr;
    const std::optional<uint32_t>& bound = variables[variableId].value;
    if (!bound || *bound >= values.size())
        return nullptr;
    return values[*bound].get();
}

bool TaskNetwork::BindVariable(uint32_t variableId, uint32_t valueIndex)
{
    if (variableId >= variables.size() || valueIndex >= values.size())
    {
        KW50::LogTrace(KW50::str::Format("TaskNetwork: cannot bind variable %u to value %u\n", variableId,
                                         valueIndex));
        return false;
    }
    variables[variableId].value = valueIndex;
    return true;
}

uint32_t TaskNetwork::AddValue(std::unique_ptr<TaskVariables::ComponentContract> component)
{
    const auto place = static_cast<uint32_t>(values.size());
    component->index = static_cast<int32_t>(place);
    values.push_back(std::move(component));
    return place;
}

uint32_t TaskNetwork::AddVariable()
{
    const auto id = static_cast<uint32_t>(variables.size());
    variables.push_back({id, std::nullopt});
    return id;
}

uint32_t TaskNetwork::AddVariable(uint32_t valueIndex)
{
    const uint32_t id = AddVariable();
    // A refused binding still yields an id: with two values, index 2 is out of range and the new
    // variable stays unbound.
    BindVariable(id, valueIndex);
    return id;
}

AITaskContract& TaskNetwork::AddTask(std::unique_ptr<AITaskContract> task)
{
    task->index = static_cast<int32_t>(tasks.size());
    task->network = this;
    tasks.push_back(std::move(task));
    return *tasks.back();
}

AITaskContract* TaskNetwork::GetTask(int32_t taskIndex) const
{
    if (taskIndex < 0 || static_cast<size_t>(taskIndex) >= tasks.size())
        return nullptr;
    return tasks[static_cast<size_t>(taskIndex)].get();
}

AITaskContract* TaskNetwork::FindCopyOf(const TaskNetwork& original, const AITaskContract& task) const
{
    // Comparing the address as well as the index turns away a task of a third network that happens
    // to have the same place.
    if (original.GetTask(task.index) == &task)
        return GetTask(task.index);
    return original.root.get() == &task ? root.get() : nullptr;
}

bool AllParametersBound(const AITaskContract& task)
{
    if (!task.network)
        return false;
    // A task without parameters passes, as the loop finds nothing unbound.
    for (uint32_t id : task.parameters)
    {
        if (!task.network->GetValue(id))
            return false;
    }
    return true;
}

} // namespace Skarvelans
