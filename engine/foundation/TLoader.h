#pragma once

#include "engine/foundation/TThread.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace KW50
{

class TAsset;
class TMutex;
class TMwSemaphore;

// The background asset loader: one worker thread below normal priority that loads queued assets (waited
// ones first, then the oldest, then those queued behind), and the list of finished references that only the
// main thread drops.
// The main thread is the thread that made the loader.
class TLoader : public TThread
{
public:
    // The live loader, or null.
    static TLoader* Get();

    TLoader();
    ~TLoader() override;

    void Run(const std::atomic<bool>* quit) override;
    void RequestStop() override;

    // Queues the asset; every request resumes a paused loader. With wait, the asset is loaded before the
    // queue and the call returns when its state is no longer 0, or at once when made on the loader thread
    // (dropped), with the null renderer (unless every load is waited for), or when the loader is paused or
    // held off for the device (the asset stays queued).
    void Enqueue(std::shared_ptr<TAsset> asset, bool wait);
    // Makes every request from a thread other than the loader's wait for its asset, with the null renderer
    // too. A frame then sees the assets it asked for the same way on every run, so a battle drawn from a
    // fixed seed plays the same frames each time (replays of seeded battles in tests and benchmarks). Off by
    // default: the game draws on while the loader works.
    static void SetEveryLoadWaited(bool waited);
    // Queues the asset behind every other request, or moves it there from the queue: the loader takes it up
    // only when nothing asked for before or after waits, so that loading ahead of need never delays what is
    // needed now. A wait for it takes it first, as for any queued asset. Nothing for an asset that is
    // loaded, being loaded or waited for.
    void QueueBehind(const std::shared_ptr<TAsset>& asset);
    // Waits for a load already requested for the asset, without asking for a new one: a queued request
    // moves before the queue, and the call returns once the loader has published the asset's state. It
    // returns at once when no load of it is pending, on the loader thread, and when the loader is paused
    // or held for the device before it takes the asset up (a load under way is always waited for). After
    // it, a thread may read what the load decoded.
    void WaitForPending(const std::shared_ptr<TAsset>& asset);
    // Waits until the loader has served every request made so far, those queued behind included, so that
    // a frame stepped at a fixed time sees the same assets loaded however long the loads took: a seeded
    // battle stepped without drawing then plays the same frames on any machine (the null renderer, whose
    // requests are not waited for, included). Returns at once on the loader thread, and once the loader is
    // paused, held for the device or stopping (a load under way is always waited for).
    void WaitUntilIdle();
    // Hands over a reference to be dropped on the main thread.
    void AddFinished(std::shared_ptr<TAsset> asset);
    // On the main thread: finishes the loaded assets of the finished list (while the device is usable)
    // and drops the references. Elsewhere nothing.
    void FlushFinished();

    // Loads that end while paused go back to the queue. The platform pauses the loader across a display
    // mode change or device reset; the next request resumes it.
    void Pause();
    bool IsPaused() const { return m_paused.load(); }

    // Device loss: the loader is disabled and its load mutex taken and kept by the calling thread, which
    // waits for a load in progress to end. False when it was already held.
    bool HoldForDeviceLoss();
    // Device reset (or shutdown): enables the loader again and gives back the load mutex, on the thread
    // that took it. Nothing when it is not held.
    void ReleaseDeviceHold();
    bool IsEnabled() const { return m_enabled.load(); }

private:
    void LoadNext();
    void WaitFor(const std::shared_ptr<TAsset>& asset);
    // Whether the asset is being loaded, or waits in a list the loader serves now. Queue mutex held.
    bool IsPending(const std::shared_ptr<TAsset>& asset) const;
    // Takes the asset's entry out of the queue or the list behind it; false when it had none. Queue mutex
    // held.
    bool TakeOutOfQueues(const std::shared_ptr<TAsset>& asset);
    // Lets the thread serve the assets put back while paused or held, once it may load again. Queue mutex
    // held.
    void WakeForPutBack();
    bool IsLoaderThread() const;
    bool IsMainThread() const;
    // A count the loader raises whenever it has served an asset, so that a waiting thread wakes at once
    // instead of at its next look.
    struct TProgress;
    uint64_t ProgressCount() const;
    void SignalProgress();
    void WaitForProgress(uint64_t seen);

    // Lock order: the load mutex before the queue mutex.
    std::unique_ptr<TMutex> m_loadMutex;
    std::unique_ptr<TMutex> m_queueMutex;
    std::unique_ptr<TMwSemaphore> m_jobs;
    std::atomic<std::thread::id> m_loaderThread{};
    const std::thread::id m_mainThread;
    // Both change only under the queue mutex.
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_paused{false};
    // Under the queue mutex: the asset being loaded, the assets callers wait for (in request order), the
    // queue, the assets queued behind it, the finished list, and how many assets went back without a
    // wake-up of their own.
    std::shared_ptr<TAsset> m_current;
    std::deque<std::shared_ptr<TAsset>> m_waited;
    std::deque<std::shared_ptr<TAsset>> m_queue;
    std::deque<std::shared_ptr<TAsset>> m_behind;
    std::vector<std::shared_ptr<TAsset>> m_finished;
    int32_t m_putBack = 0;
    std::unique_ptr<TProgress> m_progress;
};

} // namespace KW50
