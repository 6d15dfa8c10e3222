#pragma once

#include "engine/foundation/TThread.h"

#include <memory>
#include <vector>

namespace KW50
{

class TAsset;
class TMutex;
class TMwSemaphore;

// The background asset loader: one worker thread below normal priority, and the list of finished
// references that only the main thread drops.
class TLoader : public TThread
{
public:
    static TLoader* Get();

    TLoader();
    ~TLoader() override;

    void Run(const std::atomic<bool>* quit) override;
    void RequestStop() override;

    // Hands over a reference to be dropped on the main thread.
    void AddFinished(std::shared_ptr<TAsset> asset);
    // Drops the finished references; does nothing on the loader thread itself.
    void FlushFinished();
    // Holds off loading while the device is reset or replaced; the next request resumes it.
    void Pause();
    bool IsPaused() const { return m_paused.load(); }

private:
    std::unique_ptr<TMutex> m_loadMutex;
    std::unique_ptr<TMutex> m_queueMutex;
    std::unique_ptr<TMwSemaphore> m_jobs;
    std::vector<std::shared_ptr<TAsset>> m_finished;
    std::atomic<int64_t> m_loaderThreadIndex{-1};
    std::atomic<bool> m_paused{false};
};

} // namespace KW50
