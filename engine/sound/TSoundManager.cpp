#include "engine/sound/TSoundManager.h"

#include "engine/foundation/EngineTrace.h"

namespace KW50
{

namespace
{
TSoundManager* g_soundManager = nullptr;
constexpr int kMasterGroup = -1;
constexpr float kDefaultVolume = 1.0f;
} // namespace

TSoundManager* TSoundManager::GetInstance()
{
    return g_soundManager;
}

TSoundManager::TSoundManager()
{
    g_soundManager = this;
    TraceEngineStep("sound manager created");
}

TSoundManager::~TSoundManager()
{
    TraceEngineStep("sound manager deleted");
    g_soundManager = nullptr;
}

void TSoundManager::SetPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    TraceEngineStep(paused ? "sound paused" : "sound resumed");
}

void TSoundManager::RunQueuedCallbacks()
{
    ++m_callbackTurn;
}

float TSoundManager::GetVolume(int group) const
{
    if (group == kMasterGroup)
        return m_masterVolume;
    auto it = m_groupVolumes.find(group);
    return it == m_groupVolumes.end() ? kDefaultVolume : it->second;
}

void TSoundManager::SetMasterVolume(float volume)
{
    m_masterVolume = volume;
}

} // namespace KW50
