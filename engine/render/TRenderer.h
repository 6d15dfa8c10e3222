#pragma once

#include "engine/foundation/TMat4.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace KW50
{

class RendererImpl;
class T2dEffect;
class TEffect;
class TMutex;
class TRendererState;
class TTexture;
class TVertexSet;
struct TColor;

// The drawing front end of the engine. It owns a frame's life and the drawing modes that callers enter
// before they submit geometry (2D or 3D, on the back buffer or on a render-target texture), the
// transforms, the current effect and texture, the clip and viewport stacks and the frame statistics, and
// the device mutex that serialises all device work of the process. Everything that touches the device is
// delegated to the device layer; batched 2D geometry goes through the draw cache. Main thread only,
// except GetDeviceMutex and GetOption.
class TRenderer
{
public:
    // The renderer, made on first use.
    static TRenderer* GetInstance();
    // The renderer when one has been made, else null; never makes one.
    static TRenderer* GetExisting();
    // The device mutex of the existing renderer, null without one.
    static TMutex* GetExistingDeviceMutex();
    // Deletes the renderer; GetInstance makes a new one afterwards.
    static void Destroy();
    // The live device layer, or null.
    static RendererImpl* GetDevice();

    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;
    ~TRenderer();

    TMutex* GetDeviceMutex() const;
    TRendererState& GetState() const { return *m_state; }

    // --- frames and drawing modes ---
    // Starts a frame on the back buffer and holds the device mutex until EndDraw; false when no scene can
    // begin (the mutex is then not held).
    bool BeginDraw();
    // Draws what is batched, updates the statistics, draws the overlay and ends the scene; the flag goes
    // to the device layer.
    void EndDraw(bool flag);
    // Draws into a render-target texture instead of the back buffer; refused while a frame or another
    // render target is open. Holds the device mutex until EndRenderTarget when it succeeds.
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture);
    void EndRenderTarget();
    bool Begin2d();
    void End2d();
    bool Begin3d();
    void End3d();
    bool IsDrawing() const;
    bool IsIn2d() const;
    bool IsIn3d() const;
    bool IsNotInRenderTarget() const;
    // Flips the debug overlay and answers whether it is now shown.
    bool ToggleOverlay();
    bool IsOverlayShown() const;

    // --- transforms (row vectors, translation in the last row) ---
    void SetWorldTransform(const TMat4& m);
    void SetViewTransform(const TMat4& m);
    void SetProjectionTransform(const TMat4& m);
    // The pixel-exact orthographic projection of the current viewport.
    void Set2dProjection(float nearZ, float farZ);
    void GetWorldTransform(TMat4& m) const;
    void GetViewTransform(TMat4& m) const;
    void GetProjectionTransform(TMat4& m) const;
    TMat4 GetWorldTransform() const;
    TMat4 GetViewTransform() const;
    TMat4 GetProjectionTransform() const;
    // Clears the depth buffer of the whole current target to z.
    void ClearDepth(float z);
    // The ambient colour that 3D effects hand to the device layer.
    void GetAmbientColor(TColor& colour) const;

    // --- effects, textures and capture ---
    // Ignored in 2D mode, where the default 2D effect stays current.
    void SetEffect(const std::shared_ptr<TEffect>& effect);
    std::shared_ptr<TEffect> GetEffect() const;
    const std::shared_ptr<T2dEffect>& GetDefault2dEffect() const;
    // Makes the texture current for the next draw, drawing the batch first when the pixels it draws from
    // change; answers the texture actually made current (an animated texture's frame, or empty).
    std::shared_ptr<TTexture> SetCurrentTexture(const std::shared_ptr<TTexture>& texture);
    // The texture that the next EndDraw fills with the back buffer; it must have the root window's size.
    // An empty texture clears the capture.
    void SetCaptureTexture(const std::shared_ptr<TTexture>& texture);
    std::shared_ptr<TTexture> GetCaptureTexture() const;

    // --- options ---
    void SetOption(const str& key, const str& value);
    str GetOption(const str& key) const;

    // --- drawing ---
    // Inside a 2D or 3D block: every pass of the current effect draws the vertices.
    void DrawVertices(int32_t primitive, const TVertexSet& vertices);
    void DrawIndexedVertices(int32_t primitive, const TVertexSet& vertices, const uint16_t* indices,
                             int32_t indexCount);
    // Fills the rectangle with the colour, unblended: on the current screen target (in viewport
    // coordinates) when target is empty, else on the render-target texture or into the texture's pixels.
    void FillRect(const TRect& rect, const TColor& colour, const std::shared_ptr<TTexture>& target = nullptr);

    // --- clip and viewport stacks ---
    // The first rectangle ever pushed stays as the base of the stack.
    void PushClipRect(const TRect& rect);
    void PushClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        PushClipRect(TRect(left, top, right, bottom));
    }
    void PopClipRect();
    // The current clip rectangle, or (0, 0, 0, 0) when none was pushed.
    TRect GetClipRect() const;
    // Replaces the current viewport (the first one set becomes the base of the stack).
    void SetViewport(const TRect& rect);
    void PushViewport(const TRect& rect);
    void PopViewport();
    // The device layer's current viewport.
    const TRect& GetViewport() const;

    // --- frame statistics ---
    float GetFrameRate() const;
    int32_t GetLastFrameTime() const;
    float GetAverageThrash() const;
    uint32_t GetMaximumThrash() const;
    // The debug overlay's text as last composed.
    const str& GetOverlayText() const;

private:
    TRenderer();

    void FlushDrawCache();
    void FillScreenRect(const TRect& rect, const TColor& colour);
    // Clips a rectangle to (0, 0, width, height); false when nothing of it is left to fill.
    static bool ClipToTarget(TRect& rect, int32_t width, int32_t height);
    void UpdateFrameStatistics();
    void DrawOverlay();
    void DrawOverlayText();

    std::unique_ptr<TRendererState> m_state;
    std::unique_ptr<RendererImpl> m_device;
    // Options are read from other threads (the loader asks for "gfxnull"); recursive, since the device
    // layer may ask the renderer while it handles an option.
    mutable std::recursive_mutex m_optionMutex;
};

} // namespace KW50
