#include "engine/foundation/TLoader.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TAsset.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TMwSemaphore.h"
#include "engine/foundation/ThreadIndex.h"

namespace KW50
{

namespace
{
TLoader* g_loader = nullptr;
}

TLoader* TLoader::Get()
{
    return g_loader;
}

TLoader::TLoader()
    : m_loadMutex(std::make_unique<TMutex>()), m_queueMutex(std::make_unique<TMutex>()),
      m_jobs(std::make_unique<TMwSemaphore>())
{
    g_loader = this;
    Start(kThreadPriorityBelowNormal);
    TraceEngineStep("loader started");
}

TLoader::~TLoader()
{
    if (g_loader == this)
        g_loader = nullptr;
    TraceEngineStep("loader deleted");
}

void TLoader::Run(const std::atomic<bool>* quit)
{
    m_loaderThreadIndex = GetCurrentThreadIndex();
    while (!quit->load())
        m_jobs->Acquire();
}

void TLoader::RequestStop()
{
    TThread::RequestStop();
    m_jobs->Release();
}

void TLoader::AddFinished(std::shared_ptr<TAsset> asset)
{
    TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
    m_finished.push_back(std::move(asset));
}

void TLoader::Pause()
{
    TMutexLock lock(m_loadMutex.get(), kMutexWaitForever);
    m_paused = true;
    TraceEngineStep("loader paused");
}

void TLoader::FlushFinished()
{
    if (static_cast<int64_t>(GetCurrentThreadIndex()) == m_loaderThreadIndex.load())
        return;
    std::vector<std::shared_ptr<TAsset>> dropped;
    {
        TMutexLock lock(m_queueMutex.get(), kMutexWaitForever);
        dropped.swap(m_finished);
    }
}

} // namespace KW50
