#pragma once

#include <cstdint>

namespace KW50
{

// A small piece of work that runs once per frame in a task list, for as long as it says so.
class TTask
{
public:
    // The phases in which a task list runs its tasks.
    static constexpr int32_t kUpdatePhase = 0;
    static constexpr int32_t kDrawPhase = 1;

    virtual ~TTask() = default;

    // Whether the task wants to run in this phase.
    virtual bool IsReady(int32_t phase) = 0;
    // The work; false means the task is finished and its list deletes it.
    virtual bool DoTask() = 0;
};

} // namespace KW50
