#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace KW50
{

enum class TThreadPriority;

// Engine priorities that TThread::Start understands; any other value runs the thread at normal priority.
inline constexpr int kThreadPriorityAboveNormal = 1;
inline constexpr int kThreadPriorityBelowNormal = -1;
inline constexpr int kThreadPriorityLowest = -2; // runs as idle

// The scheduling class an engine priority stands for.
TThreadPriority MapThreadPriority(int priority);

// An engine worker thread: a body that runs until its quit flag is set, a stop request that subclasses
// extend to wake their thread, and a stop that waits until the thread has ended. It can be started again
// once its body has returned. Its name is the system's name of the thread (shown by debuggers).
class TThread
{
public:
    TThread();
    explicit TThread(const char* name);
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // Stops the thread; a subclass's own members are gone by then, so owners stop subclass threads first.
    virtual ~TThread();

    // The body. Loops until *quit is true, testing it after every wait.
    virtual void Run(const std::atomic<bool>* quit) = 0;
    // Sets the quit flag.
    virtual void RequestStop();

    // Runs the body on a new thread. False, with a log line, when the body of the previous start still
    // runs (it keeps the object) or no thread could be made.
    bool Start(int priority);
    bool IsStopRequested() const;
    // Started, and the body has not returned yet.
    bool IsRunning() const;
    // Requests a stop and waits until the thread has ended; then clears the quit flag for a restart.
    // Nothing when no thread runs or waits to be joined, and on the thread itself (with a log line).
    void Stop();

protected:
    // For the body: waits up to the time, or less when a stop is requested; true when one was.
    bool WaitForStopRequest(int milliseconds);

private:
    struct TRecord;
    struct TRunState;

    static void ThreadProc(TThread* self, std::shared_ptr<std::atomic<bool>> quit,
                           std::shared_ptr<TRunState> state, TThreadPriority priority, std::string name);

    std::unique_ptr<TRecord> m_record;
};

} // namespace KW50
