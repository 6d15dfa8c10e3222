#pragma once

#include "platform/GraphicsDevice.h"

#include <cstdint>
#include <vector>

namespace KW50
{

// The device without a GPU: it accepts every call, keeps the states it was given, and records what a
// test needs to see (how many calls of each kind reached it, the draws, the scenes). Textures are kept
// in memory, so uploads and read-backs work; nothing is rasterised.
class TNullGraphicsDevice : public TGraphicsDevice
{
public:
    // The kinds of calls that are counted.
    enum class Call
    {
        RenderState,
        StageState,
        SamplerState,
        Texture,
        Transform,
        Light,
        LightEnable,
        Material,
        Viewport,
        Scissor,
        Program,
        Clear,
        Draw,
        RenderTarget,
        Count
    };

    struct TDraw
    {
        TGfxPrimitive primitive = TGfxPrimitive::TriangleList;
        int32_t primitiveCount = 0;
        int32_t vertexCount = 0; // vertices read (indexed: the vertex count given)
        int32_t indexCount = 0;  // 0 for a draw without indices
        int32_t stride = 0;
        int32_t format = -1;   // the vertex format selected, or -1 for the toon program
        uint32_t fillMode = 0; // the fill mode the draw was made with
        // The texture of stage 0 and the bytes of the vertices read, so that a test sees what was drawn
        // where.
        TGraphicsTexture* texture = nullptr;
        std::vector<uint8_t> vertexBytes;
        // The indices read, and the states of stage 0 and of the device the draw was made with, so that
        // a benchmark can draw the same frame by other means.
        std::vector<uint16_t> indices;
        uint32_t renderStates[static_cast<int>(TGfxRenderState::Count)] = {};
        uint32_t stageStates[static_cast<int>(TGfxStageState::Count)] = {};
        uint32_t samplerStates[static_cast<int>(TGfxSamplerState::Count)] = {};
        float transforms[static_cast<int>(TGfxTransform::Count)][16] = {};
        TGfxViewport viewport;
        int32_t scissor[4] = {};
    };

    TNullGraphicsDevice();
    ~TNullGraphicsDevice() override;

    // --- records ---
    int32_t GetCallCount(Call call) const { return m_calls[static_cast<int>(call)]; }
    // Render, stage and sampler states, textures, lights and the material: what a commit sends.
    int32_t GetStateCallCount() const;
    void ResetCallCounts();
    const std::vector<TDraw>& GetDraws() const { return m_draws; }
    void ClearDraws() { m_draws.clear(); }
    int32_t GetScenesBegun() const { return m_scenesBegun; }
    int32_t GetScenesEnded() const { return m_scenesEnded; }
    uint32_t GetRenderState(TGfxRenderState state) const { return m_renderStates[static_cast<int>(state)]; }
    uint32_t GetStageState(int32_t stage, TGfxStageState state) const;
    uint32_t GetSamplerState(int32_t sampler, TGfxSamplerState state) const;
    TGraphicsTexture* GetBoundTexture(int32_t stage) const;
    bool IsLightEnabled(int32_t index) const;
    const TGfxMaterial& GetMaterial() const { return m_material; }
    int32_t GetLiveTextureCount() const { return m_liveTextures; }
    // The pixels of a texture, or of one face of a cube texture (rows top to bottom); false for no texture.
    bool GetTexturePixels(TGraphicsTexture* texture, int32_t face, std::vector<uint8_t>& pixels) const;
    // The scissor rectangle last set (left, top, right, bottom).
    void GetScissorRect(int32_t rect[4]) const;

    // --- simulation ---
    // While lost, BeginScene answers kGfxErrDeviceLost.
    void SetLost(bool lost) { m_lost = lost; }
    void SetBackBufferSize(int32_t width, int32_t height);
    // While set, every texture creation fails with kGfxErrOutOfVideoMemory.
    void SetTextureCreationFails(bool fails) { m_textureCreationFails = fails; }
    // The next count texture creations fail with kGfxErrOutOfVideoMemory; later ones succeed again.
    void FailTextureCreations(int32_t count) { m_failingCreations = count; }

    // --- TGraphicsDevice ---
    bool IsNull() const override { return true; }
    bool HasDevice() const override { return true; }
    bool OnCreated() override { return true; }
    void OnDestroyed() override {}
    int32_t GetMaxPrimitiveCount() const override;
    void GetBackBufferSize(int32_t* width, int32_t* height) const override;
    uint32_t BeginScene() override;
    uint32_t EndScene() override;
    uint32_t SetRenderState(TGfxRenderState state, uint32_t value) override;
    uint32_t SetTextureStageState(int32_t stage, TGfxStageState state, uint32_t value) override;
    uint32_t SetSamplerState(int32_t sampler, TGfxSamplerState state, uint32_t value) override;
    uint32_t SetTexture(int32_t stage, TGraphicsTexture* texture) override;
    uint32_t SetTransform(TGfxTransform which, const float matrix[16]) override;
    uint32_t GetTransform(TGfxTransform which, float matrix[16]) const override;
    uint32_t SetLight(int32_t index, const TGfxLight& light) override;
    uint32_t LightEnable(int32_t index, bool enabled) override;
    uint32_t SetMaterial(const TGfxMaterial& material) override;
    uint32_t SetViewport(const TGfxViewport& viewport) override;
    uint32_t GetViewport(TGfxViewport* viewport) const override;
    uint32_t SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    uint32_t SetVertexFormat(int32_t format) override;
    uint32_t SetToonProgram(const TGfxToonConstants& constants) override;
    uint32_t Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    uint32_t DrawPrimitive(TGfxPrimitive primitive, int32_t primitiveCount, const void* vertices,
                           int32_t stride) override;
    uint32_t DrawIndexedPrimitive(TGfxPrimitive primitive, int32_t vertexCount, int32_t primitiveCount,
                                  const uint16_t* indices, const void* vertices, int32_t stride) override;
    TGraphicsTexture* CreateTexture(int32_t width, int32_t height, bool renderTarget,
                                    uint32_t* result) override;
    TGraphicsTexture* CreateMipmappedTexture(int32_t width, int32_t height, uint32_t* result) override;
    TGraphicsTexture* CreateCubeTexture(int32_t edge, uint32_t* result) override;
    void DestroyTexture(TGraphicsTexture* texture) override;
    uint32_t UploadTexture(TGraphicsTexture* texture, int32_t face, int32_t x, int32_t y, int32_t width,
                           int32_t height, const uint8_t* pixels, int32_t pitch) override;
    uint32_t ReadTexture(TGraphicsTexture* texture, uint8_t* pixels, int32_t pitch) override;
    uint32_t SetRenderTarget(TGraphicsTexture* target) override;
    TGraphicsTexture* GetRenderTarget() const override { return m_renderTarget; }
    uint32_t ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* pixels,
                        int32_t pitch) override;

private:
    void Count(Call call) { ++m_calls[static_cast<int>(call)]; }
    // Keeps the draw with the states it is made with.
    void Record(TGfxPrimitive primitive, int32_t primitiveCount, int32_t vertexCount, int32_t stride,
                const void* vertices, const uint16_t* indices, int32_t indexCount);
    TGraphicsTexture* MakeTexture(TGraphicsTexture::Kind kind, int32_t width, int32_t height,
                                  int32_t levelCount, uint32_t* result);

    int32_t m_calls[static_cast<int>(Call::Count)] = {};
    std::vector<TDraw> m_draws;
    int32_t m_scenesBegun = 0;
    int32_t m_scenesEnded = 0;
    bool m_lost = false;
    bool m_textureCreationFails = false;
    int32_t m_failingCreations = 0;
    int32_t m_backBufferWidth;
    int32_t m_backBufferHeight;
    int32_t m_format = 0;
    uint32_t m_renderStates[static_cast<int>(TGfxRenderState::Count)] = {};
    uint32_t m_stageStates[kGfxStageCount][static_cast<int>(TGfxStageState::Count)] = {};
    uint32_t m_samplerStates[kGfxStageCount][static_cast<int>(TGfxSamplerState::Count)] = {};
    TGraphicsTexture* m_textures[kGfxStageCount] = {};
    float m_transforms[static_cast<int>(TGfxTransform::Count)][16] = {};
    bool m_lightsEnabled[kGfxMaxLights] = {};
    TGfxMaterial m_material;
    TGfxViewport m_viewport;
    int32_t m_scissor[4] = {};
    TGraphicsTexture* m_renderTarget = nullptr;
    int32_t m_liveTextures = 0;
};

} // namespace KW50
