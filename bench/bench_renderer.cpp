#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "platform/DeviceFramework.h"
#include "platform/GraphicsDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

using namespace KW50;

namespace
{

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kQuadSize = 16;

// A loaded 256 x 256 texture with a device texture of its own, its image filling it.
class BenchTexture : public TTexture
{
public:
    static constexpr int32_t kSide = 256;

    explicit BenchTexture(TGraphicsDevice* device) : m_device(device)
    {
        SetState(kLoaded);
        m_texture = device->CreateTexture(kSide, kSide, false, nullptr);
        if (m_texture)
        {
            // A checkerboard of half-transparent greys.
            std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                    pixels[static_cast<size_t>(y) * kSide + x] = ((x ^ y) & 8) ? 0x80c0c0c0u : 0x80404040u;
            device->UploadTexture(m_texture, 0, 0, 0, kSide, kSide,
                                  reinterpret_cast<const uint8_t*>(pixels.data()), kSide * 4);
        }
    }
    // The device texture goes while the device still exists; the renderer may hold this texture longer.
    void FreeDeviceTexture()
    {
        if (m_texture)
            m_device->DestroyTexture(m_texture);
        m_texture = nullptr;
    }

    int32_t GetWidth() override { return kSide; }
    int32_t GetHeight() override { return kSide; }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() override { return false; }
    bool GetUVRect(float rect[4], bool& rotated) override
    {
        rect[0] = 0.0f;
        rect[1] = 0.0f;
        rect[2] = 1.0f;
        rect[3] = 1.0f;
        rotated = false;
        return true;
    }
    bool IsSurface() override { return true; }
    void GetTextureSize(int32_t& width, int32_t& height) override
    {
        width = kSide;
        height = kSide;
    }
    TGraphicsTexture* GetDeviceTexture() override { return m_texture; }
    bool HasDeviceTexture() const { return m_texture != nullptr; }

    // The benchmark draws through the renderer directly: none of these is used.
    void Draw(const TDrawSpec&) override {}
    void CopyTo(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) override {}
    bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
    void Unlock() override {}
    str GetName() const override { return str(); }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const str&, float) override { return false; }

private:
    TGraphicsDevice* m_device;
    TGraphicsTexture* m_texture = nullptr;
};

// Quads spread over the screen, each a four-vertex fan in the 2D format.
std::vector<TVertexColoured> MakeQuads(int count)
{
    std::vector<TVertexColoured> vertices;
    vertices.reserve(static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i)
    {
        const auto x = static_cast<float>((i * 37) % (kScreenWidth - kQuadSize));
        const auto y = static_cast<float>((i * 53) % (kScreenHeight - kQuadSize));
        const float s = kQuadSize;
        const uint32_t colour = 0x80ffffffu;
        vertices.push_back({x, y, 0.1f, colour, 0.0f, 0.0f});
        vertices.push_back({x + s, y, 0.1f, colour, 1.0f, 0.0f});
        vertices.push_back({x + s, y + s, 0.1f, colour, 1.0f, 1.0f});
        vertices.push_back({x, y + s, 0.1f, colour, 0.0f, 1.0f});
    }
    return vertices;
}

// The renderer on the OpenGL back end of a real (offscreen) window and device.
bool StartGlRenderer()
{
    // Headless unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TSettings::Set("gfxnull", "0");
    if (!FrameworkCreateWindow("bench_renderer", kFrameworkDefaultPosition, kFrameworkDefaultPosition))
        return false;
    TDeviceSettings settings;
    settings.backBufferWidth = kScreenWidth;
    settings.backBufferHeight = kScreenHeight;
    if (!FrameworkCreateDevice(settings))
        return false;
    TRenderer* renderer = TRenderer::GetInstance();
    RendererImpl* device = TRenderer::GetDevice();
    device->OnDeviceEvent(kDeviceEventCreated);
    device->OnDeviceEvent(kDeviceEventReset);
    device->OnDeviceEvent(kDeviceEventRestored);
    if (!device->HasDevice())
        return false;
    device->SetTargetSize(kScreenWidth, kScreenHeight);
    renderer->SetOption("width", "640");
    renderer->SetOption("height", "480");
    renderer->SetOption("initcache", "1");
    renderer->SetViewport(TRect(0, 0, kScreenWidth, kScreenHeight));
    renderer->PushClipRect(TRect(0, 0, kScreenWidth, kScreenHeight));
    return true;
}

void StopGlRenderer()
{
    TRenderer::Destroy();
    FrameworkShutdown(0);
    TSettings::Clear();
}

// One frame of textured quads through the draw cache, on the OpenGL back end.
void BM_TexturedQuadsPerFrame(benchmark::State& state)
{
    if (!StartGlRenderer())
    {
        StopGlRenderer();
        state.SkipWithError("no OpenGL device");
        return;
    }
    const int quads = static_cast<int>(state.range(0));
    const std::vector<TVertexColoured> vertices = MakeQuads(quads);
    TRenderer* renderer = TRenderer::GetInstance();
    RendererImpl* device = TRenderer::GetDevice();
    auto texture = std::make_shared<BenchTexture>(device->GetGraphicsDevice());
    if (!texture->HasDeviceTexture())
    {
        StopGlRenderer();
        state.SkipWithError("no device texture");
        return;
    }
    std::vector<uint32_t> pixel;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state)
    {
        if (!renderer->BeginDraw())
        {
            state.SkipWithError("BeginDraw failed");
            break;
        }
        renderer->Begin2d();
        renderer->GetDefault2dEffect()->SetTexture(texture);
        for (int i = 0; i < quads; ++i)
            renderer->DrawVertices(kPrimitiveTriangleFan,
                                   TVertexSet(&vertices[static_cast<size_t>(i) * 4], 4));
        renderer->End2d();
        renderer->EndDraw(true);
        // Reading a pixel waits until the frame is really drawn.
        device->ReadPixels(TRect(0, 0, 1, 1), pixel);
    }
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // CPU of the whole process, the software rasterizer's threads included.
    state.counters["cpu_ms_per_frame"] = frames > 0 ? cpuMs / frames : 0.0;
    state.SetItemsProcessed(state.iterations() * quads);
    texture->FreeDeviceTexture();
    texture.reset();
    StopGlRenderer();
}

} // namespace

BENCHMARK(BM_TexturedQuadsPerFrame)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
