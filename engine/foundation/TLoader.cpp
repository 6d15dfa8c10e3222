#include "engine/foundation/TLoader.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TMutexRelease.h"
#include "engine/foundation/TMwSemaphore.h"
#include "engine/render/TRenderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace KW50
{

namespace
{

TLoader* g_loader = nullptr;
std::atomic<bool> g_everyLoadWaited{false};

constexpr const char* kLoaderThreadName = "loader";

// A waiting thread wakes when the loader has served an asset, and looks at the asset's state at least this
// often (a pause, a device hold or the renderer's end raise no signal).
constexpr std::chrono::milliseconds kWaitPoll{5};

// No renderer, or one without a device (or shutting down): nothing will be drawn, so nobody waits.
bool IsNullRenderer()
{
    TRenderer* renderer = TRenderer::GetExisting();
    return !renderer || renderer->GetOption("gfxnull") == str("1");
}

} // namespace

struct TLoader::TProgress
{
    mutable std::mutex mutex;
    std::condition_variable served;
    uint64_t count = 0;
};

TLoader* TLoader::Get()
{
    return g_loader;
}

TLoader::TLoader()
    : TThread(kLoaderThreadName), m_loadMutex(std::make_unique<TMutex>()),
      m_queueMutex(std::make_unique<TMutex>()), m_jobs(std::make_unique<TMwSemaphore>()),
      m_mainThread(std::this_thread::get_id()), m_progress(std::make_unique<TProgress>())
{
    g_loader = this;
    Start(kThreadPriorityBelowNormal);
    TraceEngineStep("loader started");
}

TLoader::~TLoader()
{
    if (g_loader == this)
        g_loader = nullptr;
    // The owner normally stops the thread first; a thread still running would use the members below
    // after they are gone, and a held loader would never see the stop.
    ReleaseDeviceHold();
    Stop();
    TraceEngineStep("loader deleted");
}

void TLoader::Run(const std::atomic<bool>* quit)
{
    m_loaderThread.store(std::this_thread::get_id());
    while (!quit->load())
    {
        m_jobs->Acquire();
        if (quit->load())
            break;
        TMutexLock lock(m_loadMutex.get(), kMutexWaitForever);
        LoadNext();
    }
}

void TLoader::RequestStop()
{
    TThread::RequestStop();
    m_jobs->Release();
}

void TLoader::LoadNext()
{
    std::shared_ptr<TAsset> asset;
    // The list the asset came from, and goes back to when its load is undone.
    std::deque<std::shared_ptr<TAsset>>* from = nullptr;
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        for (std::deque<std::shared_ptr<TAsset>>* list : {&m_waited, &m_queue, &m_behind})
        {
            if (list->empty())
                continue;
            asset = std::move(list->front());
            list->pop_front();
            from = list;
            break;
        }
        m_current = asset;
    }
    if (!asset)
        return;

    // Loaded and failed assets are not loaded again; they only pass through the finished list.
    int state = asset->GetState();
    if (state == TAsset::kNotLoaded)
        state = asset->DoLoad() ? TAsset::kLoaded : TAsset::kFailed;

    TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
    m_current.reset();
    if (m_enabled.load() && !m_paused.load())
    {
        // The state is published only here, so that a waiter never sees a load that is then undone.
        asset->SetState(state);
        m_finished.push_back(std::move(asset));
        SignalProgress();
        return;
    }
    asset->SetState(TAsset::kNotLoaded);
    // A waited-for asset keeps its place before the queue.
    if (from == &m_waited)
        m_waited.push_front(std::move(asset));
    else
        from->push_back(std::move(asset));
    ++m_putBack;
    SignalProgress();
}

void TLoader::WakeForPutBack()
{
    if (!m_enabled.load() || m_paused.load())
        return;
    for (; m_putBack > 0; --m_putBack)
        m_jobs->Release();
}

void TLoader::SetEveryLoadWaited(bool waited)
{
    g_everyLoadWaited.store(waited);
}

void TLoader::Enqueue(std::shared_ptr<TAsset> asset, bool wait)
{
    if (!asset)
        return;
    if (!wait && g_everyLoadWaited.load() && !IsLoaderThread())
        wait = true;
    // The loader cannot wait for itself; code on this thread that needs an asset loads it directly.
    if (wait && IsLoaderThread())
        return;
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        m_paused.store(false);
        if (!wait)
            m_queue.push_back(asset);
        else if (asset != m_current)
        {
            // Every waiting request keeps its entry, so that a second waiter never strands the first.
            TakeOutOfQueues(asset);
            if (std::find(m_waited.begin(), m_waited.end(), asset) == m_waited.end())
                m_waited.push_back(asset);
        }
        m_jobs->Release();
        WakeForPutBack();
    }
    if (wait)
        WaitFor(asset);
}

void TLoader::WaitFor(const std::shared_ptr<TAsset>& asset)
{
    // The loader may need the device mutex while this thread waits for it.
    TRenderer* renderer = TRenderer::GetExisting();
    TMutexRelease deviceRelease(renderer ? renderer->GetDeviceMutex() : nullptr);
    // Without a device nobody waits to draw a picture, but a replay waits all the same: the battle's own steps
    // (a unit's walk waits for its animation) must find the same assets loaded in every run.
    const bool waits = g_everyLoadWaited.load() || !IsNullRenderer();
    while (waits && asset->GetState() == TAsset::kNotLoaded)
    {
        const uint64_t seen = ProgressCount();
        // A loader paused or held off for the device loads nothing until the main thread has reset the
        // device; when this is the main thread, that would never happen. The asset stays queued first.
        if (!m_enabled.load() || m_paused.load())
            break;
        FlushFinished();
        if (asset->GetState() != TAsset::kNotLoaded)
            break;
        WaitForProgress(seen);
    }
    deviceRelease.Reacquire();
    if (IsMainThread() && m_enabled.load() && !IsNullRenderer())
        asset->FinishOnMainThread();
}

void TLoader::WaitForPending(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || IsLoaderThread())
        return;
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        // The entry keeps the wake-up it was queued with.
        if (TakeOutOfQueues(asset) && std::find(m_waited.begin(), m_waited.end(), asset) == m_waited.end())
            m_waited.push_back(asset);
    }
    // The loader may need the device mutex while this thread waits for it.
    TRenderer* renderer = TRenderer::GetExisting();
    TMutexRelease deviceRelease(renderer ? renderer->GetDeviceMutex() : nullptr);
    for (;;)
    {
        const uint64_t seen = ProgressCount();
        {
            TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
            if (asset->GetState() != TAsset::kNotLoaded || !IsPending(asset))
                break;
        }
        FlushFinished();
        WaitForProgress(seen);
    }
    deviceRelease.Reacquire();
    if (IsMainThread() && m_enabled.load() && !IsNullRenderer())
        asset->FinishOnMainThread();
}

void TLoader::WaitUntilIdle()
{
    if (IsLoaderThread())
        return;
    // The loader may need the device mutex while this thread waits for it.
    TRenderer* renderer = TRenderer::GetExisting();
    TMutexRelease deviceRelease(renderer ? renderer->GetDeviceMutex() : nullptr);
    for (;;)
    {
        const uint64_t seen = ProgressCount();
        {
            TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
            const bool serving = m_enabled.load() && !m_paused.load() && !IsStopRequested();
            const bool queued = !m_waited.empty() || !m_queue.empty() || !m_behind.empty();
            if (!m_current && (!serving || !queued))
                break;
        }
        FlushFinished();
        WaitForProgress(seen);
    }
    deviceRelease.Reacquire();
}

bool TLoader::IsPending(const std::shared_ptr<TAsset>& asset) const
{
    if (asset == m_current)
        return true;
    // A loader that is paused, held or stopping serves its lists only once the main thread lets it go on,
    // if ever.
    if (!m_enabled.load() || m_paused.load() || IsStopRequested())
        return false;
    for (const std::deque<std::shared_ptr<TAsset>>* list : {&m_waited, &m_queue, &m_behind})
        if (std::find(list->begin(), list->end(), asset) != list->end())
            return true;
    return false;
}

bool TLoader::TakeOutOfQueues(const std::shared_ptr<TAsset>& asset)
{
    for (std::deque<std::shared_ptr<TAsset>>* list : {&m_queue, &m_behind})
    {
        auto queued = std::find(list->begin(), list->end(), asset);
        if (queued != list->end())
        {
            list->erase(queued);
            return true;
        }
    }
    return false;
}

void TLoader::QueueBehind(const std::shared_ptr<TAsset>& asset)
{
    if (!asset)
        return;
    TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
    // Every entry keeps the wake-up it was queued with.
    const auto moved = std::erase(m_queue, asset);
    if (moved > 0)
    {
        m_behind.insert(m_behind.end(), moved, asset);
        return;
    }
    if (asset->GetState() != TAsset::kNotLoaded || asset == m_current ||
        std::find(m_waited.begin(), m_waited.end(), asset) != m_waited.end() ||
        std::find(m_behind.begin(), m_behind.end(), asset) != m_behind.end())
        return;
    m_paused.store(false);
    m_behind.push_back(asset);
    m_jobs->Release();
    WakeForPutBack();
}

void TLoader::AddFinished(std::shared_ptr<TAsset> asset)
{
    TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
    m_finished.push_back(std::move(asset));
    SignalProgress();
}

uint64_t TLoader::ProgressCount() const
{
    std::lock_guard<std::mutex> lock(m_progress->mutex);
    return m_progress->count;
}

void TLoader::SignalProgress()
{
    {
        std::lock_guard<std::mutex> lock(m_progress->mutex);
        ++m_progress->count;
    }
    m_progress->served.notify_all();
}

void TLoader::WaitForProgress(uint64_t seen)
{
    std::unique_lock<std::mutex> lock(m_progress->mutex);
    m_progress->served.wait_for(lock, kWaitPoll, [this, seen] { return m_progress->count != seen; });
}

void TLoader::FlushFinished()
{
    // The last reference may free device objects, which only the main thread may touch.
    if (!IsMainThread())
        return;
    std::vector<std::shared_ptr<TAsset>> finished;
    bool deviceUsable;
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        finished.swap(m_finished);
        deviceUsable = m_enabled.load();
    }
    deviceUsable = deviceUsable && !IsNullRenderer();
    for (std::shared_ptr<TAsset>& asset : finished)
    {
        // Nobody else holds it: it is about to die, so there is nothing to finish.
        if (deviceUsable && asset && asset.use_count() > 1)
            asset->FinishOnMainThread();
        asset.reset();
    }
}

void TLoader::Pause()
{
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        m_paused.store(true);
    }
    TraceEngineStep("loader paused");
}

bool TLoader::HoldForDeviceLoss()
{
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        if (!m_enabled.exchange(false))
            return false;
    }
    // Taken outside the queue mutex: the loader takes the queue mutex inside the load mutex.
    m_loadMutex->Lock(kMutexWaitForever);
    return true;
}

void TLoader::ReleaseDeviceHold()
{
    if (m_enabled.load())
        return;
    if (!m_loadMutex->IsHeldByCurrentThread())
    {
        LogWrite("TLoader::ReleaseDeviceHold: the device hold belongs to another thread");
        return;
    }
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        m_enabled.store(true);
        WakeForPutBack();
    }
    m_loadMutex->Unlock();
}

bool TLoader::IsLoaderThread() const
{
    return std::this_thread::get_id() == m_loaderThread.load();
}

bool TLoader::IsMainThread() const
{
    return std::this_thread::get_id() == m_mainThread;
}

} // namespace KW50
