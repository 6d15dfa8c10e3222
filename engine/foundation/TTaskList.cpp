#include "engine/foundation/TTaskList.h"

#include "engine/foundation/TTask.h"

#include <algorithm>
#include <iterator>

namespace KW50
{

TTaskList::~TTaskList()
{
    Clear();
}

void TTaskList::Add(TTask* task)
{
    if (task == nullptr)
    {
        return;
    }
    m_tasks.push_back(task);
}

bool TTaskList::Remove(TTask* task)
{
    const auto found = std::find(m_tasks.begin(), m_tasks.end(), task);
    if (found == m_tasks.end())
    {
        return false;
    }
    if (m_running)
    {
        m_pendingRemovals.push_back(task);
    }
    else
    {
        m_tasks.erase(found);
    }
    return true;
}

void TTaskList::Update(int32_t phase)
{
    m_running = true;
    // Only the running task is ever erased during the walk, so its successor, taken before it runs,
    // stays valid; a task appended meanwhile is reached unless the last task was the one running.
    for (auto it = m_tasks.begin(); it != m_tasks.end();)
    {
        const auto next = std::next(it);
        TTask* task = *it;
        if (!IsPendingRemoval(task) && task->IsReady(phase) && !task->DoTask())
        {
            m_tasks.erase(it);
            m_pendingDeletions.remove(task);
            // A stale pending removal would take out a new task that happens to reuse the address.
            m_pendingRemovals.remove(task);
            delete task;
        }
        it = next;
    }
    m_running = false;

    // Taken out of the members first, so a task destructor that touches the list sees them settled.
    std::list<TTask*> removals;
    removals.swap(m_pendingRemovals);
    for (TTask* task : removals)
    {
        Remove(task);
    }
    std::list<TTask*> deletions;
    deletions.swap(m_pendingDeletions);
    for (TTask* task : deletions)
    {
        delete task;
    }
}

void TTaskList::Clear()
{
    if (m_running)
    {
        // A task already pending removal belongs to whoever removed it (or to an earlier clear of this
        // run), so it is neither deleted here nor queued for deletion twice.
        for (TTask* task : m_tasks)
        {
            if (!IsPendingRemoval(task))
            {
                m_pendingRemovals.push_back(task);
                m_pendingDeletions.push_back(task);
            }
        }
        return;
    }
    std::list<TTask*> tasks;
    tasks.swap(m_tasks);
    std::list<TTask*> removals;
    removals.swap(m_pendingRemovals);
    std::list<TTask*> deletions;
    deletions.swap(m_pendingDeletions);
    for (TTask* task : tasks)
    {
        if (std::find(removals.begin(), removals.end(), task) == removals.end())
        {
            delete task;
        }
    }
    for (TTask* task : deletions)
    {
        delete task;
    }
}

bool TTaskList::IsPendingRemoval(const TTask* task) const
{
    return std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), task) != m_pendingRemovals.end();
}

} // namespace KW50
