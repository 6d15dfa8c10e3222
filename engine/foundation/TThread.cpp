#include "engine/foundation/TThread.h"

#include "engine/foundation/ThreadIndex.h"
#include "platform/ThreadPriority.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace KW50
{

namespace
{
constexpr std::chrono::milliseconds kStopPollInterval{20};
}

// What one run of the thread shares with the object: whether its procedure is still running.
struct TThread::TRunState
{
    std::atomic<bool> active{true};
};

struct TThread::TRecord
{
    std::thread thread;
    std::shared_ptr<TRunState> run;
    // Shared with the running procedure, so that it outlives an object destroyed under its thread.
    std::shared_ptr<std::atomic<bool>> quit = std::make_shared<std::atomic<bool>>(false);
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

TThread::~TThread()
{
    Stop();
}

void TThread::RequestStop()
{
    if (m_record)
        m_record->quit->store(true);
}

bool TThread::IsStopRequested() const
{
    return !m_record || m_record->quit->load();
}

void TThread::Start(int priority)
{
    // A thread started again before it was stopped keeps running on its own.
    if (m_record->thread.joinable())
        m_record->thread.detach();
    auto run = std::make_shared<TRunState>();
    try
    {
        m_record->thread =
            std::thread(&TThread::ThreadProc, this, m_record->quit, run, MapThreadPriority(priority));
        m_record->run = std::move(run);
    }
    catch (const std::system_error&)
    {
        // No thread: the object stays as if never started.
        m_record->run.reset();
    }
}

void TThread::ThreadProc(TThread* self, std::shared_ptr<std::atomic<bool>> quit,
                         std::shared_ptr<TRunState> state, TThreadPriority priority)
{
    // The thread lowers or raises itself: Linux keeps a priority per thread, set by the thread.
    SetCurrentThreadPriority(priority);
    AssignThreadIndex();
    self->Run(quit.get());
    quit.reset();
    state->active.store(false);
}

void TThread::Stop()
{
    if (!m_record || !m_record->run)
        return;
    RequestStop();
    bool active;
    do
    {
        active = m_record->run->active.load();
        std::this_thread::sleep_for(kStopPollInterval);
    } while (active);
    if (m_record->thread.joinable())
        m_record->thread.join();
    m_record->quit->store(false);
}

} // namespace KW50
