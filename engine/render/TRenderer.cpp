/*
 * Keeps the state of the one shared renderer and passes drawing to its device, gathering vertices
 * in a draw cache so that neighbouring draws can go out together. A frame runs from BeginDraw to
 * EndDraw with 2D or 3D blocks inside; a render target takes the place of a frame and cannot be
 * begun within one. The device mutex is held from a successful begin to its end. Methods that
 * change how pending vertices would be drawn flush the cache first. Flags in TRendererState record
 * which 2D settings are still in force, so that Begin2d can skip them.
 */
#include "engine/render/TRenderer.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TVec2.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawCache.h"
#include "engine/render/TRendererState.h"
#include "engine/render/TSprite.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/render/TTextureTracker.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "engine/ui/TWindowManager.h"

#include <algorithm>

namespace KW50
{

namespace
{
TRenderer* g_renderer = nullptr;

// The depth range of the 2D projection.
constexpr float kNear2d = 0.0f;
constexpr float kFar2d = 1.0f;
// A render target starts with its depth cleared to the far plane.
constexpr float kClearDepthFar = 1.0f;

// Frame statistics: the frame rate over a full ring, the averages at most once a second.
constexpr float kMillisecondsPerFrameRing = 60000.0f;
constexpr uint32_t kAverageIntervalMs = 1000;
constexpr uint32_t kBytesPerKilobyte = 1024;

// The debug overlay.
constexpr const char* kOverlayTemplate =
    "Kilnworks Version %d.%d.%d.%d %s<br>%4.1f FPS<tab pos='75'>%dms<tab pos='140'>Sprites: %d<br>Mem: "
    "%dkB<tab pos='140'>AvgTexThrash: %dkB<br>MaxMem: %dkB<tab pos='140'>MaxTexThrash: %dkB<br>";
constexpr int kEngineVersion[4] = {5, 0, 11, 0};
constexpr TRect kOverlayBox(0, 0, 320, 64);
// The overlay's text: a 512 x 512 box in the default font, white, drawn whole at the top left.
constexpr int32_t kOverlayTextBox = 512;
constexpr int32_t kOverlayTextSize = 16;
constexpr int32_t kOverlayTextFlags = 0;
constexpr float kOverlayTextScale = 1.0f;
constexpr float kOverlayTextOpacity = 1.0f;
// The engine keeps no memory counters: the overlay shows these.
constexpr int kMemoryInUseBytes = 0;
constexpr int kMemoryPeakBytes = 0;

bool SameRect(const TRect& a, const TRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
} // namespace

TRenderer* TRenderer::GetInstance()
{
    // The pointer is set only after the constructor has returned, so GetExisting still gives null
    // to code that runs during construction.
    if (!g_renderer)
        g_renderer = new TRenderer;
    return g_renderer;
}

TMutex* TRenderer::GetExistingDeviceMutex()
{
    // Goes through GetExisting so that asking for the mutex does not create a renderer; callers
    // must handle null before creation and after Destroy.
    TRenderer* renderer = GetExisting();
    return renderer ? renderer->GetDeviceMutex() : nullptr;
}

TRenderer* TRenderer::GetExisting()
{
    return g_renderer;
}

void TRenderer::Destroy()
{
    // The pointer is cleared after the delete, so code run by the destructor that calls
    // GetInstance gets the renderer being destroyed and does not create a second one.
    delete g_renderer;
    g_renderer = nullptr;
}

RendererImpl* TRenderer::GetDevice()
{
    return RendererImpl::Get();
}

TRenderer::TRenderer()
    : m_state(std::make_unique<TRendererState>()), m_device(std::make_unique<RendererImpl>())
{
    // The cache keeps working on the device it is given here, so this waits for the body, where
    // both the state and the device exist.
    m_state->drawCache = std::make_unique<TDrawCache>(*m_device);
    m_state->default2dEffect = NewT2dEffect();
    TraceEngineStep("renderer created");
}

TRenderer::~TRenderer()
{
    GetTextureTracker()->Clear();
    // Textures the front end still refers to let go of their device objects while the device exists.
    m_state->overlayGraphic.reset();
    m_state->currentTexture.reset();
    m_state->currentTextureData.reset();
    m_state->captureTexture.reset();
    m_state->currentEffect.reset();
    // The default effect itself lives until the state is reset, which comes after the device, so
    // its texture has to be dropped separately here.
    m_state->default2dEffect->SetTexture(nullptr);
    m_device.reset();
    m_state.reset();
    TraceEngineStep("renderer destroyed");
}

TMutex* TRenderer::GetDeviceMutex() const
{
    return &m_state->deviceMutex;
}

void TRenderer::FlushDrawCache()
{
    m_state->drawCache->Flush();
}

// --- frames and drawing modes ---

bool TRenderer::BeginDraw()
{
    GetTextureTracker()->BeginFrame();
    // On success the mutex stays locked until EndDraw; on failure it is released here, so EndDraw
    // may only follow a true result.
    m_state->deviceMutex.Lock(kMutexWaitForever);
    m_state->drawing = m_device->BeginScene();
    if (!m_state->drawing)
        m_state->deviceMutex.Unlock();
    return m_state->drawing;
}

void TRenderer::EndDraw(bool flag)
{
    // The order matters. The frame's own batch goes out first, the statistics are updated before
    // the overlay prints them, and the overlay needs the drawing flag still set because Begin2d
    // refuses to start without it. EndFrame runs after the mutex has been released.
    FlushDrawCache();
    UpdateFrameStatistics();
    if (m_state->overlayVisible)
        DrawOverlay();
    m_device->EndScene(flag);
    m_state->drawing = false;
    m_state->deviceMutex.Unlock();
    m_device->EndFrame(flag);
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& texture)
{
    FlushDrawCache();
    TRendererState& s = *m_state;
    // A refusal returns before the mutex is taken, so EndRenderTarget must not be called after it.
    // This is also why a render target cannot be opened during a frame.
    if (s.drawing || s.inRenderTarget)
        return false;
    s.deviceMutex.Lock(kMutexWaitForever);
    s.inRenderTarget = true;
    s.inRenderTarget = m_device->BeginRenderTarget(texture);
    s.drawing = s.inRenderTarget;
    if (!s.drawing)
        s.deviceMutex.Unlock();
    ClearDepth(kClearDepthFar);
    return s.inRenderTarget;
}

void TRenderer::EndRenderTarget()
{
    // Pending vertices belong to the texture, so they must reach the device before it leaves the
    // render target.
    FlushDrawCache();
    m_device->EndRenderTarget();
    m_state->inRenderTarget = false;
    m_state->drawing = false;
    m_state->deviceMutex.Unlock();
}

namespace
{

// A 2D or 3D block begins only inside a frame or render target and outside another block; the refusal
// is logged.
bool CanBeginBlock(const TRendererState& s, bool drawing, const char* block)
{
    if (s.in2d || s.in3d)
    {
        LogWrite(str::Format("%s called when already in %s state", block, s.in2d ? "Begin2d" : "Begin3d"));
        return false;
    }
    if (!drawing)
    {
        LogWrite(str::Format("ERROR: Calling %s outside of a BeginDraw or BeginRenderTarget block!", block));
        return false;
    }
    return true;
}

} // namespace

bool TRenderer::Begin2d()
{
    TRendererState& s = *m_state;
    if (!CanBeginBlock(s, IsDrawing(), "Begin2d"))
        return false;
    // This has to come before in2d is set, because SetEffect ignores calls inside a 2D block. From
    // then on the default effect stays current until End2d.
    SetEffect(s.default2dEffect);
    T2dEffect& effect = *s.default2dEffect;
    effect.SetColorWrite(true);
    effect.SetAlphaWrite(true);
    effect.SetAddressU(kAddressClamp);
    effect.SetAddressV(kAddressClamp);
    effect.SetBlendMode(kBlendAlpha);
    effect.SetFilter(kFilterLinear);
    effect.SetDepthTest(false);
    effect.SetDepthWrite(false);
    effect.SetCullMode(kCullNone);
    const TMat4 identity;
    // SetViewTransform clears this flag, so it can only be set after the call; the world transform
    // and the projection below follow the same pattern. When nothing has touched them since the
    // last 2D block, all three calls are skipped.
    if (!s.viewIs2dIdentity)
    {
        SetViewTransform(identity);
        s.viewIs2dIdentity = true;
    }
    if (!s.worldIs2dIdentity)
    {
        SetWorldTransform(identity);
        s.worldIs2dIdentity = true;
    }
    // The flag outlives End2d and is cleared by Begin3d, so of several 2D blocks in a row only the
    // first calls the device. If the device refuses, the flag stays false and the next Begin2d
    // tries again.
    if (!s.device2dReady)
        s.device2dReady = m_device->Begin2d();
    s.in2d = s.device2dReady;
    if (!s.projectionIs2d)
    {
        Set2dProjection(kNear2d, kFar2d);
        s.projectionIs2d = true;
    }
    return s.in2d;
}

void TRenderer::End2d()
{
    TRendererState& s = *m_state;
    if (!s.in2d)
    {
        LogWrite("End2d called when not in Begin2d state");
        return;
    }
    // This is only logged and the block is still closed, since a leftover in2d would make every
    // later Begin2d and Begin3d refuse.
    if (!IsDrawing())
        LogWrite("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
    m_device->End2d();
    // A transform changed inside the block goes back to identity; its flag stays clear, so the next
    // Begin2d sets it again.
    const TMat4 identity;
    if (!s.viewIs2dIdentity)
        SetViewTransform(identity);
    if (!s.worldIs2dIdentity)
        SetWorldTransform(identity);
    s.in2d = false;
}

bool TRenderer::Begin3d()
{
    TRendererState& s = *m_state;
    if (!CanBeginBlock(s, IsDrawing(), "Begin3d"))
        return false;
    // Makes the next Begin2d prepare the device again, even if the device refuses the 3D block
    // below. The three transform calls likewise clear the flags for the 2D view, world and
    // projection.
    s.device2dReady = false;
    const TMat4 identity;
    SetViewTransform(identity);
    SetWorldTransform(identity);
    SetProjectionTransform(identity);
    s.in3d = m_device->Begin3d();
    return s.in3d;
}

void TRenderer::End3d()
{
    TRendererState& s = *m_state;
    if (!s.in3d)
    {
        LogWrite("End3d called when not in Begin3d state");
        return;
    }
    if (!IsDrawing())
        LogWrite("Calling End3d after EndDraw or EndRenderTarget!");
    m_device->End3d();
    // The projection is left as the block set it; its 2D flag is already clear, so the next
    // Begin2d replaces it.
    const TMat4 identity;
    SetWorldTransform(identity);
    SetViewTransform(identity);
    s.in3d = false;
}

bool TRenderer::IsDrawing() const
{
    return m_state->drawing || m_state->inRenderTarget;
}

bool TRenderer::IsIn2d() const
{
    return m_state->in2d;
}

bool TRenderer::IsIn3d() const
{
    return m_state->in3d;
}

bool TRenderer::IsNotInRenderTarget() const
{
    return !m_state->inRenderTarget;
}

bool TRenderer::ToggleOverlay()
{
    m_state->overlayVisible = !m_state->overlayVisible;
    return m_state->overlayVisible;
}

bool TRenderer::IsOverlayShown() const
{
    return m_state->overlayVisible;
}

// --- transforms ---

void TRenderer::SetWorldTransform(const TMat4& m)
{
    // Vertices in the cache were added under the old transform and must be drawn before it
    // changes. The flag is cleared whatever the matrix holds, even for an identity; Begin2d sets
    // it again after its own call.
    FlushDrawCache();
    m_state->worldIs2dIdentity = false;
    m_device->SetWorldTransform(m);
}

void TRenderer::SetViewTransform(const TMat4& m)
{
    FlushDrawCache();
    m_state->viewIs2dIdentity = false;
    m_device->SetViewTransform(m);
}

void TRenderer::SetProjectionTransform(const TMat4& m)
{
    FlushDrawCache();
    m_state->projectionIs2d = false;
    m_device->SetProjectionTransform(m);
}

void TRenderer::Set2dProjection(float nearZ, float farZ)
{
    FlushDrawCache();
    // The flag stands for the depth range that Begin2d uses, and the range given here may differ,
    // so Begin2d sets the flag itself after calling this.
    m_state->projectionIs2d = false;
    m_device->Set2dProjection(nearZ, farZ);
}

void TRenderer::GetWorldTransform(TMat4& m) const
{
    m_device->GetWorldTransform(m);
}

void TRenderer::GetViewTransform(TMat4& m) const
{
    m_device->GetViewTransform(m);
}

void TRenderer::GetProjectionTransform(TMat4& m) const
{
    m_device->GetProjectionTransform(m);
}

TMat4 TRenderer::GetWorldTransform() const
{
    TMat4 m;
    GetWorldTransform(m);
    return m;
}

TMat4 TRenderer::GetViewTransform() const
{
    TMat4 m;
    GetViewTransform(m);
    return m;
}

TMat4 TRenderer::GetProjectionTransform() const
{
    TMat4 m;
    GetProjectionTransform(m);
    return m;
}

void TRenderer::ClearDepth(float z)
{
    // Pending vertices still have to be tested against the old depth values.
    FlushDrawCache();
    m_device->ClearDepth(z);
}

void TRenderer::GetAmbientColor(TColor& colour) const
{
    colour = m_state->stateBlock3d.ambientColor;
}

// --- effects, textures and capture ---

void TRenderer::SetEffect(const std::shared_ptr<TEffect>& effect)
{
    // The call is dropped without a log entry; callers that need another effect must end the 2D
    // block first.
    if (m_state->in2d)
        return;
    // Only a different effect object flushes. Settings changed within the current effect are
    // caught by TakeChanged when the next vertices are drawn.
    if (effect != m_state->currentEffect)
    {
        FlushDrawCache();
        m_state->currentEffect = effect;
    }
}

std::shared_ptr<TEffect> TRenderer::GetEffect() const
{
    return m_state->currentEffect;
}

const std::shared_ptr<T2dEffect>& TRenderer::GetDefault2dEffect() const
{
    return m_state->default2dEffect;
}

// Returns the texture that will really be drawn, which may be null or a frame of the requested
// one, so callers must bind the result and not their argument. Two textures are tracked:
// currentTexture is the one chosen, and currentTextureData is the one that holds its pixels.
std::shared_ptr<TTexture> TRenderer::SetCurrentTexture(const std::shared_ptr<TTexture>& requested)
{
    TRendererState& s = *m_state;
    std::shared_ptr<TTexture> texture = requested;
    if (texture && texture->GetState() == TAsset::kNotLoaded)
        texture->LoadNow();
    // A slow texture lives in system memory and is never drawn.
    if (texture && texture->IsSlow())
        texture = nullptr;
    if (texture == s.currentTexture)
        return texture;
    std::shared_ptr<TTexture> target;
    if (texture)
        target = texture->GetProxyTarget();
    if (texture && !target && texture->IsAnimated())
    {
        // An animated texture draws its current frame when that frame is a region of a sheet.
        std::shared_ptr<TTexture> frame = texture->GetCurrentFrame();
        target = frame ? frame->GetProxyTarget() : nullptr;
        texture = target ? frame : nullptr;
    }
    // Regions of the same sheet can share a batch. If one sprite uses region A and the next region
    // B of one sheet, the target is unchanged, so only currentTexture moves on and nothing is
    // flushed. A texture without a target flushes whenever it differs from the current one.
    if (target)
    {
        if (target != s.currentTextureData)
        {
            FlushDrawCache();
            s.currentTextureData = target;
        }
    }
    else
    {
        FlushDrawCache();
        s.currentTextureData = texture;
    }
    s.currentTexture = texture;
    return texture;
}

void TRenderer::SetCaptureTexture(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
    {
        m_state->captureTexture = nullptr;
        return;
    }
    // A texture that fails a check below is ignored without notice and the previous capture
    // texture stays. It needs the exact size of the root window rectangle and must already have
    // its data.
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return;
    const TRect& root = manager->GetRootRect();
    if (texture->GetWidth() != root.right - root.left || texture->GetHeight() != root.bottom - root.top ||
        !texture->HasTextureData())
        return;
    m_state->captureTexture = texture;
}

std::shared_ptr<TTexture> TRenderer::GetCaptureTexture() const
{
    return m_state->captureTexture;
}

// --- options ---

void TRenderer::SetOption(const str& key, const str& value)
{
    std::lock_guard<std::recursive_mutex> lock(m_optionMutex);
    // This key is a command for the draw cache and is not passed on. All other keys reach the
    // device as well, including the three also recorded here; width and height later limit the
    // fills in FillScreenRect.
    if (key == "initcache")
    {
        m_state->drawCache->Reserve();
        return;
    }
    if (key == "fps")
        m_state->frameStatistics = value.ToInt() != 0;
    else if (key == "width")
        m_state->width = value.ToInt();
    else if (key == "height")
        m_state->height = value.ToInt();
    m_device->SetOption(key, value);
}

str TRenderer::GetOption(const str& key) const
{
    std::lock_guard<std::recursive_mutex> lock(m_optionMutex);
    // Only this key can be read back; any other gives an empty string, even if it was set through
    // SetOption.
    if (key == "gfxnull")
        return m_device->GetOption(key);
    return str();
}

// --- drawing ---

void TRenderer::DrawVertices(int32_t primitive, const TVertexSet& vertices)
{
    TRendererState& s = *m_state;
    if (!s.in2d && !s.in3d)
    {
        LogWrite("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    std::shared_ptr<TEffect> pass = s.currentEffect;
    if (!pass)
        return;
    // Vertices gathered under the effect's earlier settings must go out before Apply puts the new
    // ones in place.
    if (pass->TakeChanged())
        FlushDrawCache();
    while (pass)
    {
        m_device->SetTexture(SetCurrentTexture(pass->GetTexture()));
        // A true result leaves the drawing to the cache; otherwise the effect draws the vertices
        // itself, here with no index list.
        if (pass->Apply(*m_device, s))
            s.drawCache->Add(primitive, vertices);
        else
            pass->Draw(s, primitive, vertices, nullptr, 0);
        // Each pass must be drawn before the next one changes the texture and states. Nothing is
        // flushed after the last pass, so the next call can add to its batch.
        pass = pass->GetNextPass();
        if (pass)
            FlushDrawCache();
    }
}

void TRenderer::DrawIndexedVertices(int32_t primitive, const TVertexSet& vertices, const uint16_t* indices,
                                    int32_t indexCount)
{
    TRendererState& s = *m_state;
    if (!s.in2d && !s.in3d)
    {
        LogWrite("DrawIndexedVertices called when not in Begin2d or Begin3d state");
        return;
    }
    std::shared_ptr<TEffect> pass = s.currentEffect;
    if (!pass)
        return;
    // Runs the same steps as DrawVertices, with the indices handed to the cache or to the effect.
    if (pass->TakeChanged())
        FlushDrawCache();
    while (pass)
    {
        m_device->SetTexture(SetCurrentTexture(pass->GetTexture()));
        if (pass->Apply(*m_device, s))
            s.drawCache->AddIndexed(primitive, vertices, indices, indexCount);
        else
            pass->Draw(s, primitive, vertices, indices, indexCount);
        pass = pass->GetNextPass();
        if (pass)
            FlushDrawCache();
    }
}

bool TRenderer::ClipToTarget(TRect& rect, int32_t width, int32_t height)
{
    // A rectangle that only touches an edge is kept and can come out with no area. With a width of
    // 320, columns 300 to 400 become 300 to 320, while a left edge of 321 returns false and leaves
    // the rectangle as it was.
    if (rect.left > width || rect.top > height || rect.right < 0 || rect.bottom < 0)
        return false;
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, width);
    rect.bottom = std::min(rect.bottom, height);
    return true;
}

// Takes one of three ways: no target fills the screen or the open render target, a render target
// texture is opened and filled by a second call with no target, and any other texture is filled
// directly after clipping to its size.
void TRenderer::FillRect(const TRect& rect, const TColor& colour, const std::shared_ptr<TTexture>& target)
{
    FlushDrawCache();
    if (!target)
    {
        FillScreenRect(rect, colour);
        return;
    }
    const TRect whole(0, 0, target->GetWidth(), target->GetHeight());
    if (target->IsRenderTarget())
    {
        // A viewport starting at (0, 0) keeps the rectangle in the texture's own pixels, because
        // FillScreenRect adds the viewport's corner. Both stacks are popped below whether or not
        // the render target could be opened.
        PushViewport(whole);
        PushClipRect(whole);
        if (BeginRenderTarget(target))
        {
            FillRect(rect, colour, nullptr);
            EndRenderTarget();
        }
        else
        {
            LogWrite(
                "Attempt to draw to a render target texture with FillRect, and BeginRenderTarget() failed");
        }
        PopClipRect();
        PopViewport();
        return;
    }
    TRect clipped = rect;
    if (ClipToTarget(clipped, whole.right, whole.bottom))
        m_device->FillRect(clipped.left, clipped.top, clipped.right, clipped.bottom, colour, target);
}

void TRenderer::FillScreenRect(const TRect& rect, const TColor& colour)
{
    // The rectangle is relative to the viewport. With a viewport from (100, 50) to (300, 200), a
    // fill from (10, 10) to (250, 40) moves to (110, 60) to (350, 90) and is cut to (110, 60) to
    // (300, 90).
    const TRect& viewport = GetViewport();
    TRect moved(rect.left + viewport.left, rect.top + viewport.top, rect.right + viewport.left,
                rect.bottom + viewport.top);
    moved = TRect::Intersect(moved, viewport);
    // Inside a render target the target is the texture, which may be larger than the back buffer.
    int32_t width = m_state->width;
    int32_t height = m_state->height;
    if (m_state->inRenderTarget)
    {
        const TRect& target = m_device->GetTargetRect();
        width = target.right - target.left;
        height = target.bottom - target.top;
    }
    if (!ClipToTarget(moved, width, height))
        return;
    m_device->FillRect(moved.left, moved.top, moved.right, moved.bottom, colour, nullptr);
    // The fill sets a projection of its own.
    m_state->projectionIs2d = false;
}

// --- clip and viewport stacks ---

void TRenderer::PushClipRect(const TRect& rect)
{
    FlushDrawCache();
    m_state->clipStack.push_back(rect);
    m_device->SetClipRect(rect);
}

void TRenderer::PopClipRect()
{
    std::vector<TRect>& stack = m_state->clipStack;
    // The bottom rectangle stays, so there is one to go back to; an extra pop does nothing.
    if (stack.size() <= 1)
        return;
    FlushDrawCache();
    stack.pop_back();
    m_device->SetClipRect(stack.back());
}

TRect TRenderer::GetClipRect() const
{
    const std::vector<TRect>& stack = m_state->clipStack;
    return stack.empty() ? TRect() : stack.back();
}

void TRenderer::SetViewport(const TRect& rect)
{
    std::vector<TRect>& stack = m_state->viewportStack;
    // Replaces the top of the stack without growing it, or starts the stack when it is empty. Only
    // a real change flushes and gives up the 2D projection, but the device is told each time.
    if (stack.empty())
    {
        stack.push_back(rect);
        m_state->projectionIs2d = false;
        FlushDrawCache();
    }
    else if (!SameRect(stack.back(), rect))
    {
        m_state->projectionIs2d = false;
        FlushDrawCache();
        stack.back() = rect;
    }
    m_device->SetViewport(rect.left, rect.top, rect.right, rect.bottom);
}

void TRenderer::PushViewport(const TRect& rect)
{
    // The push only makes room, and SetViewport then overwrites the new top: with A active, the
    // stack goes from A to A, A and then to A, B.
    m_state->viewportStack.push_back(m_device->GetViewport());
    SetViewport(rect);
}

void TRenderer::PopViewport()
{
    std::vector<TRect>& stack = m_state->viewportStack;
    if (stack.size() <= 1)
        return;
    // SetViewport writes to the top entry, so it must run before the pop. From A, B it makes A, A,
    // and the pop leaves A; popping first would need another way to notice the change and flush.
    SetViewport(stack[stack.size() - 2]);
    stack.pop_back();
}

const TRect& TRenderer::GetViewport() const
{
    return m_device->GetViewport();
}

// --- frame statistics and the debug overlay ---

float TRenderer::GetFrameRate() const
{
    return m_state->frameRate;
}

int32_t TRenderer::GetLastFrameTime() const
{
    return m_state->lastFrameTime;
}

float TRenderer::GetAverageThrash() const
{
    return m_state->averageThrash;
}

uint32_t TRenderer::GetMaximumThrash() const
{
    return m_state->maximumThrash;
}

const str& TRenderer::GetOverlayText() const
{
    return m_state->overlayText;
}

void TRenderer::UpdateFrameStatistics()
{
    TRendererState& s = *m_state;
    constexpr uint32_t kFrames = TRendererState::kStatisticsFrames;
    const auto now = static_cast<uint32_t>(GetEngineMilliseconds());
    // Adding kFrames - 1 steps back one slot without going below zero at index 0. The unsigned
    // subtraction also stays right when the millisecond counter wraps.
    s.lastFrameTime = static_cast<int32_t>(now - s.frameEndTimes[(s.sampleIndex + kFrames - 1) % kFrames]);
    s.frameEndTimes[s.sampleIndex] = now;
    s.thrashSamples[s.sampleIndex] = GetTextureTracker()->GetFrameBytes();
    s.sampleIndex = (s.sampleIndex + 1) % kFrames;
    // Everything below runs only when the ring has just been filled, so the newest time is in the
    // last slot and the oldest in slot 0. A ring time of 1000 ms gives 60000 / 1000 = 60 frames
    // per second; a ring time of zero keeps the old rate.
    if (s.sampleIndex != 0)
        return;
    const uint32_t ringTime = now - s.frameEndTimes[0];
    if (ringTime != 0)
        s.frameRate = kMillisecondsPerFrameRing / static_cast<float>(ringTime);
    if (now - s.lastStatisticsUpdate <= kAverageIntervalMs)
        return;
    // The sum is 64 bits wide so that adding up many 32-bit byte counts cannot overflow.
    uint64_t sum = 0;
    uint32_t largest = 0;
    for (uint32_t sample : s.thrashSamples)
    {
        sum += sample;
        largest = std::max(largest, sample);
    }
    s.averageThrash = static_cast<float>(static_cast<double>(sum) / kFrames);
    s.maximumThrash = largest;
    s.lastStatisticsUpdate = now;
}

void TRenderer::DrawOverlay()
{
    TRendererState& s = *m_state;
    const str cheat = IsSettingEnabled("cheatmode") ? str("CHEAT") : str();
    const int sprites = TSprite::GetLiveCount();
    // The values follow the labels of the template.
    s.overlayText = FormatString(str(kOverlayTemplate), kEngineVersion[0], kEngineVersion[1],
                                 kEngineVersion[2], kEngineVersion[3], cheat, s.frameRate, s.lastFrameTime,
                                 sprites, kMemoryInUseBytes / static_cast<int>(kBytesPerKilobyte),
                                 static_cast<int>(s.averageThrash / kBytesPerKilobyte),
                                 kMemoryPeakBytes / static_cast<int>(kBytesPerKilobyte),
                                 static_cast<int>(s.maximumThrash / kBytesPerKilobyte));
    // If the caller left a 2D or 3D block open, this is refused and logged. The overlay is then
    // drawn inside that block, and End2d is skipped so as not to close a block that was not begun
    // here.
    const bool began = GetInstance()->Begin2d();
    // The fill writes its colour unblended: a black box.
    FillRect(kOverlayBox, TColor(0.0f, 0.0f, 0.0f, 0.0f));
    DrawOverlayText();
    // The frame's own batch was flushed before the overlay: the text's batch must reach the device
    // before the scene ends.
    FlushDrawCache();
    if (began)
        End2d();
}

void TRenderer::DrawOverlayText()
{
    TRendererState& s = *m_state;
    // Made on first use and kept, so later frames only change its text. The destructor releases it
    // while the device still exists.
    if (!s.overlayGraphic)
    {
        s.overlayGraphic = TTextGraphic::Create(str(), kOverlayTextBox, kOverlayTextBox, kOverlayTextFlags,
                                                str(), kOverlayTextSize, TColor(1.0f, 1.0f, 1.0f, 1.0f));
    }
    s.overlayGraphic->SetText(s.overlayText);
    s.overlayGraphic->Draw(TVec2(0.0f, 0.0f), kOverlayTextBox, kOverlayTextScale, kOverlayTextOpacity,
                           nullptr);
}

} // namespace KW50
