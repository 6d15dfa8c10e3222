#pragma once

#include <cstdint>
#include <list>

namespace KW50
{

class TTask;

// Runs its tasks once per frame. The running tasks may change the list: removals and clears asked for
// during a run take effect at its end. The list owns its tasks; a finished task is deleted, a removed one
// goes back to the caller.
class TTaskList
{
public:
    TTaskList() = default;
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;
    ~TTaskList();

    // Appends the task and takes ownership of it; a task appended during a run is reached in that run.
    void Add(TTask* task);
    // Gives the task back to the caller (at the end of the run when a run is going on). False when the
    // task is not in the list.
    bool Remove(TTask* task);
    // Runs every ready task once in the phase (TTask::kUpdatePhase or TTask::kDrawPhase).
    void Update(int32_t phase);
    // Deletes every task (at the end of the run when a run is going on, running none of them any more).
    void Clear();

private:
    bool IsPendingRemoval(const TTask* task) const;

    bool m_running = false;
    std::list<TTask*> m_tasks;
    std::list<TTask*> m_pendingRemovals;
    std::list<TTask*> m_pendingDeletions;
};

} // namespace KW50
