#include "engine/foundation/MainLoop.h"

#include "engine/foundation/DeviceAcceptance.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TTask.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TRenderer.h"
#include "engine/sound/TSoundManager.h"
#include "platform/DeviceFramework.h"
#include "platform/FrameworkClear.h"
#include "platform/PlatformEvents.h"

#include <algorithm>
#include <chrono>

namespace KW50
{

namespace
{

// Exit codes the framework turns into a failure code when the loop cannot run.
constexpr int kExitCodeFailure = 1;
constexpr int kExitCodeUnset = 10;
// Timer messages in a row after which a frame is rendered even though more messages wait.
constexpr int kTimerMessagesPerFrame = 2;
constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

TPlatformData* DataOf(void* context)
{
    return TPlatform::Get() ? static_cast<TPlatformData*>(context) : nullptr;
}

bool FailLoop()
{
    int code = FrameworkGetExitCode();
    if (code == 0 || code == kExitCodeUnset)
        FrameworkSetExitCode(kExitCodeFailure);
    return false;
}

// Tells the renderer's device layer, when there is one, what happened to the device.
void TellDeviceLayer(int32_t kind)
{
    if (RendererImpl* device = RendererImpl::Get())
        device->OnDeviceEvent(kind);
}

bool IsDeviceAcceptableCallback(const TDeviceCaps& caps, void*)
{
    return IsDeviceAcceptable(caps);
}

bool ModifyDeviceSettings(TDeviceSettings*, void*)
{
    // The device is always usable from the loader thread's shared work and needs no lockable back
    // buffer: nothing to change.
    return true;
}

bool OnDeviceCreated(const TDeviceSettings&, void*)
{
    TraceEngineStep("device created");
    TellDeviceLayer(kDeviceEventCreated);
    return true;
}

bool OnDeviceReset(const TDeviceSettings&, void* context)
{
    TPlatformData* data = DataOf(context);
    if (!data)
    {
        TellDeviceLayer(kDeviceEventReset);
        TellDeviceLayer(kDeviceEventRestored);
        return true;
    }
    if (TAssetManager* assets = data->GetAssetManager())
        assets->GetLoader()->Pause();
    TraceEngineStep("device reset begins");
    TellDeviceLayer(kDeviceEventReset);
    TRenderer* renderer = TRenderer::GetInstance();
    // The loader must not make textures on a device that is being reset.
    TMutexLock deviceLock(renderer->GetDeviceMutex(), kMutexWaitForever);
    data->SetActive(true);
    if (TAssetManager* assets = data->GetAssetManager())
        assets->RestoreAll();
    TPlatform::Get()->GetResetTaskList()->Update(TTask::kUpdatePhase);
    TellDeviceLayer(kDeviceEventRestored);
    TraceEngineStep("device reset done");
    renderer->SetOption("initcache", "1");
    TMwMiniVecDraw::GetInstance()->Calibrate();
    data->ReapplyCursor();
    return true;
}

void OnDeviceLost(void* context)
{
    TPlatformData* data = DataOf(context);
    if (!data)
    {
        TellDeviceLayer(kDeviceEventLost);
        return;
    }
    data->SetDeviceLostPause(false);
    TraceEngineStep("device lost");
    // The device layer holds the loader off until the reset.
    TellDeviceLayer(kDeviceEventLost);
    if (TAssetManager* assets = data->GetAssetManager())
        assets->ReleaseAll();
}

void OnDeviceDestroyed(void* context)
{
    TPlatformData* data = DataOf(context);
    if (!data)
    {
        TellDeviceLayer(kDeviceEventDestroyed);
        return;
    }
    TraceEngineStep("device destroyed");
    TellDeviceLayer(kDeviceEventDestroyed);
    if (TAssetManager* assets = data->GetAssetManager())
        assets->ReleaseAll();
}

void OnFrameMoveCallback(double time, float elapsed, void* context)
{
    OnFrameMove(time, elapsed, DataOf(context));
}

void OnFrameRenderCallback(double time, float elapsed, void* context)
{
    OnFrameRender(time, elapsed, DataOf(context));
}

int64_t MessageProcCallback(const TPlatformMessage& message, bool* handled, void* context)
{
    TPlatformData* data = DataOf(context);
    if (!data)
    {
        *handled = false;
        return 0;
    }
    return data->WindowProc(message, handled);
}

void PauseForDeviceLoss(void* context)
{
    TPlatformData* data = DataOf(context);
    if (data && data->IsActive())
        data->SetDeviceLostPause(true);
}

int64_t SteadyMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

TFramePacing CurrentPacing()
{
    TFramePacing pacing;
    pacing.refreshRate = FrameworkGetRefreshRate();
    pacing.vsync = FrameworkGetDeviceSettings().vsync;
    pacing.visible = FrameworkIsWindowVisible();
    TPlatform* platform = TPlatform::Get();
    const TPlatformData* data = platform ? platform->GetData() : nullptr;
    pacing.foreground = !data || data->IsActive();
    return pacing;
}

// Renders the frames of the loop when they are due.
class TFramePacer
{
public:
    // Renders a frame when one is due. Otherwise, when the queue is empty, sleeps until a message arrives
    // or the frame is due; the loop then reads the queue again.
    void RenderWhenDue(bool queueEmpty)
    {
        const int64_t now = SteadyMicroseconds();
        const int64_t wait = m_drawn ? FrameWaitMicroseconds(CurrentPacing(), now - m_lastFrame) : 0;
        if (wait > 0)
        {
            if (queueEmpty)
                PlatformWaitForMessage(static_cast<uint32_t>(wait));
            return;
        }
        m_lastFrame = now;
        m_drawn = true;
        FrameworkRender3DEnvironment();
    }

private:
    int64_t m_lastFrame = 0;
    bool m_drawn = false;
};

} // namespace

void DrainPlatformEvents()
{
    if (TPlatform* platform = TPlatform::Get())
        if (TPlatformData* data = platform->GetData())
            data->DrainEvents();
}

void RunFrameUpdate(TUpdateCallback update, float elapsed)
{
    if (update)
        update(elapsed);
    if (TSoundManager* sound = TSoundManager::GetInstance())
        sound->UpdateCallBacks();
}

void OnFrameMove(double, float elapsed, TPlatformData* data)
{
    DrainPlatformEvents();
    if (!data)
    {
        RunFrameUpdate(nullptr, elapsed);
        return;
    }
    // The update follows engine time, as the animations and window tasks do, so that all of them move on
    // together (and with any clock installed in place of the steady one).
    RunFrameUpdate(data->GetCallbacks().update, data->TakeUpdateSeconds(elapsed));
}

void OnFrameRender(double, float, TPlatformData* data)
{
    if (!data)
        return;
    // In full screen with keep-aspect the game's area is centred in a wider back buffer: clear the bars.
    if (!FrameworkIsWindowed() && data->GetKeepAspect())
        FrameworkClearBackBuffer();
    if (TFrameCallback frame = data->GetCallbacks().frame)
        frame();
}

int64_t FrameIntervalMicroseconds(const TFramePacing& pacing)
{
    if (!pacing.foreground || !pacing.visible)
        return kMicrosecondsPerSecond / kBackgroundFramesPerSecond;
    if (pacing.vsync)
        return 0;
    const int rate = pacing.refreshRate > 0 ? pacing.refreshRate : kDefaultRefreshRate;
    return kMicrosecondsPerSecond / rate;
}

int64_t FrameWaitMicroseconds(const TFramePacing& pacing, int64_t sinceLastFrame)
{
    return std::max<int64_t>(FrameIntervalMicroseconds(pacing) - std::max<int64_t>(sinceLastFrame, 0), 0);
}

void RegisterFrameworkCallbacks(TPlatformData* data)
{
    TFrameworkCallbacks callbacks;
    callbacks.context = data;
    callbacks.isDeviceAcceptable = &IsDeviceAcceptableCallback;
    callbacks.modifyDeviceSettings = &ModifyDeviceSettings;
    callbacks.deviceCreated = &OnDeviceCreated;
    callbacks.deviceReset = &OnDeviceReset;
    callbacks.deviceLost = &OnDeviceLost;
    callbacks.deviceDestroyed = &OnDeviceDestroyed;
    callbacks.frameMove = &OnFrameMoveCallback;
    callbacks.frameRender = &OnFrameRenderCallback;
    callbacks.messageProc = &MessageProcCallback;
    callbacks.deviceMarkedLost = &PauseForDeviceLoss;
    FrameworkSetCallbacks(callbacks);
}

bool RunMainLoop()
{
    if (FrameworkIsInsideDeviceCallback() || FrameworkIsInsideMainLoop())
        return FailLoop();
    if (!FrameworkHasDevice())
    {
        if (FrameworkWasDeviceCreationAttempted() || !FrameworkCreateDevice(TDeviceSettings()))
            return FailLoop();
    }
    if (!FrameworkIsInitialised() || !FrameworkHasWindow() || !FrameworkHasDevice())
        return FailLoop();
    FrameworkSetInsideMainLoop(true);

    TFramePacer pacer;
    bool quit = false;
    while (!quit)
    {
        for (int i = 0;; ++i)
        {
            if (i >= kTimerMessagesPerFrame)
            {
                pacer.RenderWhenDue(false);
                break;
            }
            DrainPlatformEvents();
            TPlatformMessage message;
            if (!PlatformPeekMessage(&message))
            {
                pacer.RenderWhenDue(true);
                break;
            }
            if (message.message == kMsgQuit)
            {
                FrameworkSetExitCode(static_cast<int>(message.wParam));
                quit = true;
                break;
            }
            PlatformDispatchMessage(message);
            if (message.message != kMsgTimer)
                break;
        }
    }
    FrameworkSetInsideMainLoop(false);
    return true;
}

} // namespace KW50
