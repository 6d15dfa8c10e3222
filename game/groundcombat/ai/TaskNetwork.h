#pragma once

#include "game/groundcombat/ai/TaskVariables.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Skarvelans
{

class AITaskContract;

// A variable of a task network: its id (its place among the network's variables) and the place of the
// value it is bound to, if any.
struct TaskVariable
{
    uint32_t id = 0;
    std::optional<uint32_t> value;
};

// One candidate plan of the task planner: its tasks and the variables and values through which they pass
// places and world states to each other. A method makes each alternative as a whole copy, so every
// network stands alone; tasks and values belong to their network.
class TaskNetwork
{
public:
    TaskNetwork();
    // A deep copy: variables, values and tasks (each task copy knows this network); the flag is cleared.
    TaskNetwork(const TaskNetwork& other);
    TaskNetwork& operator=(const TaskNetwork&) = delete;
    ~TaskNetwork();

    // The value that the variable is bound to; null for an unbound or unknown variable.
    TaskVariables::ComponentContract* GetValue(uint32_t variableId) const;
    // The same when the value is of the kind T; null otherwise.
    template <class T>
    T* GetValueAs(uint32_t variableId) const
    {
        return dynamic_cast<T*>(GetValue(variableId));
    }
    // Binds the variable to the value of the index; false, with a trace, for an unknown variable or value.
    bool BindVariable(uint32_t variableId, uint32_t valueIndex);
    // Appends the value and records its place in it; answers the place.
    uint32_t AddValue(std::unique_ptr<TaskVariables::ComponentContract> component);
    // A new variable with the next free id, unbound or bound to the value of the index.
    uint32_t AddVariable();
    uint32_t AddVariable(uint32_t valueIndex);
    // Appends the task, which learns its place and this network; answers the task.
    AITaskContract& AddTask(std::unique_ptr<AITaskContract> task);
    // The task at the place; null outside.
    AITaskContract* GetTask(int32_t taskIndex) const;
    // This network's copy of a task of the network it was copied from: the task at the same place, or the
    // root when the task was the other's root; null for any other task.
    AITaskContract* FindCopyOf(const TaskNetwork& original, const AITaskContract& task) const;

    bool flag = false;
    int64_t value = 0;
    std::unique_ptr<AITaskContract> root;
    std::vector<std::unique_ptr<AITaskContract>> tasks;
    std::vector<std::unique_ptr<TaskVariables::ComponentContract>> values;
    std::vector<TaskVariable> variables;
};

// Whether every parameter variable of the task is bound in its network; false outside a network.
bool AllParametersBound(const AITaskContract& task);

} // namespace Skarvelans
