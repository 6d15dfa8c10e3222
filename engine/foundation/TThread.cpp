#include "engine/foundation/TThread.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/ThreadIndex.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace KW50
{

// What one run of the thread shares with the object: whether its procedure is still running.
struct TThread::TRunState
{
    std::atomic<bool> active{true};
};

struct TThread::TRecord
{
    std::string name;
    std::thread thread;
    std::shared_ptr<TRunState> run;
    // Shared with the running procedure, so that it outlives an object destroyed under its thread.
    std::shared_ptr<std::atomic<bool>> quit = std::make_shared<std::atomic<bool>>(false);
    // Wakes a body waiting in WaitForStopRequest when the stop is requested.
    std::mutex stopMutex;
    std::condition_variable stopRequested;
};

TThreadPriority MapThreadPriority(int priority)
{
    switch (priority)
    {
    case kThreadPriorityAboveNormal:
        return TThreadPriority::AboveNormal;
    case kThreadPriorityBelowNormal:
        return TThreadPriority::BelowNormal;
    case kThreadPriorityLowest:
        return TThreadPriority::Idle;
    default:
        return TThreadPriority::Normal;
    }
}

TThread::TThread() : m_record(std::make_unique<TRecord>()) {}

TThread::TThread(const char* name) : TThread()
{
    m_record->name = name ? name : "";
}

TThread::~TThread()
{
    Stop();
}

void TThread::RequestStop()
{
    if (!m_record)
        return;
    {
        // Under the mutex, so that a body between its look at the flag and its wait cannot miss the wake.
        std::lock_guard<std::mutex> lock(m_record->stopMutex);
        m_record->quit->store(true);
    }
    m_record->stopRequested.notify_all();
}

bool TThread::WaitForStopRequest(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_record->stopMutex);
    return m_record->stopRequested.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)),
                                            [this] { return m_record->quit->load(); });
}

bool TThread::IsStopRequested() const
{
    return !m_record || m_record->quit->load();
}

bool TThread::IsRunning() const
{
    return m_record && m_record->run && m_record->run->active.load();
}

bool TThread::Start(int priority)
{
    // The running body uses this object: a second thread beside it, or a detached first one, would
    // run on after the object is gone.
    if (IsRunning())
    {
        LogWrite(
            str::Format("The thread %s is still running and was not started again.", m_record->name.c_str()));
        return false;
    }
    // The previous run has ended: its thread only needs joining.
    if (m_record->thread.joinable())
        m_record->thread.join();
    auto run = std::make_shared<TRunState>();
    try
    {
        m_record->thread = std::thread(&TThread::ThreadProc, this, m_record->quit, run,
                                       MapThreadPriority(priority), m_record->name);
        m_record->run = std::move(run);
        return true;
    }
    catch (const std::system_error&)
    {
        // No thread: the object stays as if never started.
        m_record->run.reset();
        LogWrite(str::Format("No thread could be made for %s.", m_record->name.c_str()));
        return false;
    }
}

void TThread::ThreadProc(TThread* self, std::shared_ptr<std::atomic<bool>> quit,
                         std::shared_ptr<TRunState> state, TThreadPriority priority, std::string name)
{
    if (!name.empty())
        SetCurrentThreadName(name.c_str());
    // The thread lowers or raises itself: Linux keeps a priority per thread, set by the thread.
    SetCurrentThreadPriority(priority);
    AssignThreadIndex();
    self->Run(quit.get());
    quit.reset();
    state->active.store(false);
}

void TThread::Stop()
{
    if (!m_record || !m_record->thread.joinable())
        return;
    if (m_record->thread.get_id() == std::this_thread::get_id())
    {
        LogWrite(str::Format("The thread %s cannot wait for its own end.", m_record->name.c_str()));
        return;
    }
    RequestStop();
    // The body returns at its next look at the quit flag; a subclass's stop request wakes it from its wait.
    m_record->thread.join();
    m_record->quit->store(false);
}

} // namespace KW50
