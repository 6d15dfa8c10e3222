#include "engine/ui/TWindowManager.h"

#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TTask.h"
#include "engine/foundation/TTaskList.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowScript.h"

namespace KW50
{

TWindowManager* GetWindowManager()
{
    TPlatform* platform = TPlatform::Get();
    return platform ? platform->GetWindowManager() : nullptr;
}

TWindowManager::TWindowManager()
{
    TraceEngineStep("window manager created");
}

TWindowManager::~TWindowManager()
{
    DestroyWindows();
    TraceEngineStep("window manager deleted");
}

void TWindowManager::DestroyWindows()
{
    if (m_windowsDestroyed)
        return;
    m_windowsDestroyed = true;
    m_screen.reset();
    TraceEngineStep("windows destroyed");
}

void TWindowManager::SetScript(TWindowScript* script)
{
    m_script = script;
    if (script && TPlatform::Get())
        TPlatform::Get()->AddPlatformTask(script);
}

bool TWindowManager::SetTextOptionFlag(bool on)
{
    bool previous = m_textOption;
    m_textOption = on;
    return previous;
}

void TWindowManager::SetScreenWindow(TWindow* window)
{
    m_screen.reset(window);
    if (window)
        m_rootRect = window->GetRect();
}

void TWindowManager::DispatchEvent(const TPlatformEvent*)
{
    // The loader's finished assets are released here, on the main thread, at every event.
    if (TPlatform* platform = TPlatform::Get())
        if (TAssetManager* assets = platform->GetAssetManager())
            assets->GetLoader();
}

void TWindowManager::Update()
{
    if (TPlatform* platform = TPlatform::Get())
        platform->GetPlatformTaskList()->Update(TTask::kUpdatePhase);
}

void TWindowManager::Draw()
{
    TPlatform* platform = TPlatform::Get();
    if (platform && platform->IsDeviceReady())
        platform->GetPlatformTaskList()->Update(TTask::kDrawPhase);
}

} // namespace KW50
