#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Skarvelans
{

class AITaskContract;
class TaskNetwork;

// A way of breaking one kind of compound task into smaller tasks. Each alternative it finds is a whole new
// network (the caller owns it), in order of preference; none when nothing fits.
class AIMethod
{
public:
    using Alternatives = std::vector<std::unique_ptr<TaskNetwork>>;

    explicit AIMethod(int32_t handledTypeId) : m_handledTypeId(handledTypeId) {}
    AIMethod(const AIMethod&) = delete;
    AIMethod& operator=(const AIMethod&) = delete;
    virtual ~AIMethod() = default;

    // Whether the task is of the kind the method handles.
    virtual bool Applies(const AITaskContract& task) const;
    // The alternatives for the task of the network.
    virtual Alternatives Decompose(const TaskNetwork& network, const AITaskContract& task) const = 0;

protected:
    // A copy of the network in which the task (given with the compound task's parameters and output)
    // is a subtask of the compound task's copy; null when the compound task is not in the network.
    static std::unique_ptr<TaskNetwork> WithSubtask(const TaskNetwork& network, const AITaskContract& compoundTask,
                                                    std::unique_ptr<AITaskContract> subtask);

private:
    int32_t m_handledTypeId;
};

} // namespace Skarvelans
