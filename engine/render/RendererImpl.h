#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TMat4.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TLight.h"
#include "engine/render/TMaterial.h"
#include "engine/render/TRenderStateBlock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace KW50
{

class TGraphicsDevice;
class TGraphicsTexture;
enum class TGfxRenderState : uint32_t;
enum class TGfxStageState : uint32_t;
enum class TGfxSamplerState : uint32_t;
class TTexture;
class TVertexSet;

// The device layer behind TRenderer: the only code that draws through the graphics device. Callers write
// a requested render-state block through the request setters; every draw commits it against the block
// last applied, sending only what changed, and then only states whose value differs from the last one
// sent. It also runs scenes, render targets, viewports and clipping, fills, vertex submission, the
// hardware cursor and the device events. Main thread only, while the renderer's device mutex is held.
class RendererImpl
{
public:
    // The live device layer, or null.
    static RendererImpl* Get();

    // The back end is the null device when the setting "gfxnull" is on, else OpenGL on the device
    // framework's context (which does nothing until the framework has a device). SetOption ("gfxnull")
    // changes it.
    RendererImpl();
    ~RendererImpl();
    RendererImpl(const RendererImpl&) = delete;
    RendererImpl& operator=(const RendererImpl&) = delete;

    // --- requested render state (nothing reaches the device before the next commit) ---
    void SetRenderMode(int32_t mode);
    void SetBlendMode(int32_t mode);
    void SetTextureFilter(int32_t filter);
    void SetTextureAddressing(int32_t u, int32_t v, int32_t stage);
    void SetCullMode(int32_t mode);
    void SetTexture(std::shared_ptr<TTexture> texture);
    const std::shared_ptr<TTexture>& GetTexture() const;
    // The ramp texture of the toon render mode.
    void SetSecondTexture(std::shared_ptr<TTexture> texture);
    void SetDepthWrite(bool on);
    void SetDepthTest(bool on);
    void SetWriteColour(bool on);
    void SetWriteAlpha(bool on);
    // 0 turns the alpha test off; else pixels with an alpha of at least the reference (low 8 bits) pass.
    void SetAlphaTest(uint32_t reference);
    void SetAmbientColor(const TColor& colour);
    void SetMaterial(const TMaterial& material);
    // Lights up to the index are added with default values first. The device has 8 lights; other indices
    // are ignored.
    void SetLight(int32_t index, const TLight& light);
    const TRenderStateBlock& GetRequestedState() const { return m_requested; }
    const TRenderStateBlock& GetAppliedState() const { return m_applied; }

    // --- commit and draw preparation ---
    bool Begin2d();
    bool Begin3d();
    void End2d() {}
    void End3d() {}
    void EndFrame(bool) {}
    void CommitState();
    // Commits and selects the program of the format; returns the primitive count of count vertices.
    int32_t PrepareDraw(int32_t format, int32_t primitive, int32_t count);
    void FinishDraw(int32_t format);
    bool RequiresSquareTextures() const;
    bool RequiresPow2Textures() const;
    int32_t GetMaxPrimitiveCount() const;
    // The next set of every state reaches the device.
    void InvalidateStateCaches();
    // The applied block starts again from "nothing applied" and the caches are invalidated: the next draw
    // sends every state it uses (a new or reset device, a display-mode change).
    void ResetAppliedState();

    // --- scenes and render targets ---
    // True unless the device was found lost.
    bool IsUsable() const { return !m_lost; }
    bool BeginScene();
    void EndScene(bool flag);
    // The texture must be a render-target surface texture; false otherwise (without a message).
    bool BeginRenderTarget(std::shared_ptr<TTexture> texture);
    void EndRenderTarget();
    bool IsInRenderTarget() const { return m_renderTarget != nullptr; }
    void SetTargetSize(int32_t width, int32_t height);
    const TRect& GetTargetRect() const { return m_targetRect; }

    // --- viewport, clipping, projection, transforms ---
    void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom);
    const TRect& GetViewport() const { return m_viewport; }
    void SetClipRect(const TRect& rect);
    const TRect& GetClipRect() const { return m_clipRect; }
    // The orthographic projection of the current viewport that maps pixel coordinates onto pixels exactly:
    // a quad from (x, y) to (x + 1, y + 1) covers pixel (x, y).
    void Set2dProjection(float nearZ, float farZ);
    void ClearDepth(float z);
    void SetWorldTransform(const TMat4& m);
    void SetViewTransform(const TMat4& m);
    void SetProjectionTransform(const TMat4& m);
    void GetWorldTransform(TMat4& m) const;
    void GetViewTransform(TMat4& m) const;
    void GetProjectionTransform(TMat4& m) const;

    // --- drawing ---
    // Fills a rectangle (right and bottom exclusive) with the colour, unblended: on the current target
    // when target is empty, else into the pixels of the plain texture target.
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                  std::shared_ptr<TTexture> target);
    void DrawVertices(int32_t primitive, const TVertexSet& set);
    void DrawIndexedVertices(int32_t primitive, const TVertexSet& set, const uint16_t* indices,
                             int32_t count);
    // Reads a rectangle of the current target, 32-bit pixels blue, green, red, alpha in memory, rows top to
    // bottom. False without a device or outside the target.
    bool ReadPixels(const TRect& rect, std::vector<uint32_t>& pixels);

    // --- cursor ---
    void SetCursor(std::shared_ptr<TTexture> texture, int32_t hotX, int32_t hotY);
    void GetCursorPosition(TPoint& position) const;
    void SetCursorPosition(TPoint& position, int32_t x, int32_t y);

    // --- statistics and options ---
    void EnableResourceStats(bool on);
    void ReportResourceStats();
    void SetOption(const str& key, const str& value);
    str GetOption(const str& key) const;

    // --- device events: 0 restored, 1 reset, 2 created, 3 destroyed, 4 lost ---
    void OnDeviceEvent(int32_t kind);
    int32_t GetLastDeviceEvent() const { return m_lastDeviceEvent; }
    bool IsLoaderHeld() const { return m_loaderHeld; }

    // --- the device underneath (texture code, tests) ---
    TGraphicsDevice* GetGraphicsDevice() const { return m_device.get(); }
    // Changes whenever another device object takes over (a back-end switch, a new device layer): objects
    // made by an earlier one are gone with it.
    uint64_t GetDeviceSerial() const { return m_deviceSerial; }
    // True on the thread that made the device layer, the only one that may use the device.
    bool IsDeviceThread() const { return std::this_thread::get_id() == m_thread; }
    bool HasDevice() const;
    // The normalisation cube map of the toon mode, or null before the first restore.
    TGraphicsTexture* GetNormalisationCubeMap() const { return m_normalisationCubeMap; }

private:
    void SelectBackEnd(bool null);
    // The program-wide texture formats, from what the device supports.
    void ChooseTextureFormats();
    bool ReportResult(uint32_t result, const char* file, int line) const;
    void SetRenderStateCached(TGfxRenderState state, uint32_t value);
    void SetTextureStageStateCached(int32_t stage, TGfxStageState type, uint32_t value);
    void SetSamplerStateCached(int32_t sampler, TGfxSamplerState type, uint32_t value);
    TGraphicsTexture* DeviceTextureOf(const std::shared_ptr<TTexture>& texture) const;
    void BindStage0(const std::shared_ptr<TTexture>& texture);
    bool ApplyShadeMode(int32_t mode);
    bool ApplyBlendMode(int32_t mode);
    void ApplyAlphaTest(int32_t reference);
    void ApplyTextureFilter(int32_t filter);
    bool ApplyCullMode(int32_t mode);
    void SetUpTextureStage0();
    void ApplyLights();
    void SetUpToonLighting();
    bool ApplyViewport(const TRect& viewport);
    void ApplyClip(const TRect& rect);
    void DisplayOffset(int32_t* x, int32_t* y) const;
    void RestoreBackBufferTarget();
    void BuildNormalisationCubeMap();
    void ReleaseNormalisationCubeMap();
    void FillScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour);
    // True when a fill of the rectangle may clear the viewport instead of drawing a quad.
    bool FillIsClear(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    void FillTextureRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TColor& colour,
                         const std::shared_ptr<TTexture>& target);
    void FillCaptureTexture();
    void Draw(int32_t primitive, const TVertexSet& set, const uint16_t* indices, int32_t indexCount);

    std::unique_ptr<TGraphicsDevice> m_device;
    uint64_t m_deviceSerial = 0;
    const std::thread::id m_thread = std::this_thread::get_id();
    // Read by texture code on other threads.
    std::atomic<bool> m_lost{false};
    TRenderStateBlock m_requested;
    TRenderStateBlock m_applied;

    TRect m_targetRect;
    TRect m_savedTargetRect;
    TRect m_viewport;
    TRect m_clipRect;
    TRect m_savedClipRect;
    bool m_loaderHeld = false;
    int32_t m_lastDeviceEvent = -1;
    // The render target being drawn into, and the texture that owns it.
    TGraphicsTexture* m_renderTarget = nullptr;
    std::shared_ptr<TTexture> m_renderTargetTexture;
    TGraphicsTexture* m_normalisationCubeMap = nullptr;
    bool m_resourceStats = false;
    // A fill inside a render target draws unscaled by the hosted viewport scale.
    bool m_unscaledFill = false;
};

} // namespace KW50
