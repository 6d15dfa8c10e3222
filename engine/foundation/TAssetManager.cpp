#include "engine/foundation/TAssetManager.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TLoader.h"

namespace KW50
{

TAssetManager::TAssetManager()
{
    TraceEngineStep("asset manager created");
}

TAssetManager::~TAssetManager()
{
    StopLoader();
    TraceEngineStep("asset manager deleted");
}

TLoader* TAssetManager::GetLoader()
{
    if (!m_loader)
        m_loader = std::make_unique<TLoader>();
    m_loader->FlushFinished();
    return m_loader.get();
}

void TAssetManager::StopLoader()
{
    if (!m_loader)
        return;
    m_loader->Stop();
    m_loader->RequestStop();
    m_loader->FlushFinished();
    m_loader.reset();
}

void TAssetManager::ReleaseAll()
{
    TraceEngineStep("assets released");
}

void TAssetManager::RestoreAll()
{
    TraceEngineStep("assets restored");
}

} // namespace KW50
