#include "engine/render/TSurfaceTexture.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TMutexRelease.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/ThreadIndex.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/QuadBuilders.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextureData.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>

namespace KW50
{

namespace
{

constexpr int32_t kSurfaceQuadCorners = 4;
constexpr int32_t kSurfaceBytesPerPixel = 4;
constexpr const char* kJpegExtension = ".jpg";
constexpr const char* kPngExtension = ".png";
constexpr const char* kCullingSetting = "softwaretextureculling";
// Render targets are cleared by drawing: transparent black.
constexpr TColor kClearColour(0.0f, 0.0f, 0.0f, 0.0f);

bool IsMainThread()
{
    return GetCurrentThreadIndex() == kMainThreadIndex;
}

// The game switches the culling on at start-up; it is read once, at the first draw that needs it, and
// kept for the run. Main thread only.
bool IsSoftwareCullingOn()
{
    static const bool on = IsSettingEnabled(kCullingSetting);
    return on;
}

// True when the quad lies wholly outside the clip rectangle (a quad that touches an edge is drawn).
bool IsCulled(const TRenderer& renderer, const TVertexColoured vertices[4])
{
    if (!IsSoftwareCullingOn())
        return false;
    const TRect clip = renderer.GetClipRect();
    if (clip.right <= clip.left)
        return false;
    const TRect& viewport = renderer.GetViewport();
    const float left = static_cast<float>(clip.left - viewport.left);
    const float right = static_cast<float>(clip.right - viewport.left);
    const float top = static_cast<float>(clip.top - viewport.top);
    const float bottom = static_cast<float>(clip.bottom - viewport.top);
    float minX = vertices[0].x;
    float maxX = vertices[0].x;
    float minY = vertices[0].y;
    float maxY = vertices[0].y;
    for (int32_t i = 1; i < kSurfaceQuadCorners; ++i)
    {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    return right < minX || left > maxX || bottom < minY || top > maxY;
}

// The surface texture whose pixels a destination stands for: itself, or the target of a proxy (of a
// proxy ...). Empty when there is none.
std::shared_ptr<TSurfaceTexture> ResolveDestination(const std::shared_ptr<TTexture>& destination)
{
    std::shared_ptr<TTexture> texture = destination;
    while (texture && texture->IsKindOf(TProxyTexture::ClassId()))
        texture = texture->GetProxyTarget();
    return AssetCast<TSurfaceTexture>(texture);
}

int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

TSurfaceTexture::TSurfaceTexture(const str& name, std::unique_ptr<TTextureData> data)
    : TTexture(name), m_data(std::move(data))
{
}

TSurfaceTexture::~TSurfaceTexture()
{
    if (IsLocked())
        Unlock();
    if (m_data && m_data->GetImageName().IsEmpty())
    {
        if (TAssetManager* manager = GetAssetManager())
            manager->UnregisterAsset(GetCreatedName());
    }
}

str TSurfaceTexture::GetCreatedName() const
{
    // The whole address: two live textures never share the name.
    return str::Format("%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(this));
}

void TSurfaceTexture::LoadIfNotLoaded()
{
    if (GetState() != kNotLoaded)
        return;
    const uint32_t loadsBefore = m_loadCount.load();
    if (GetAssetManager())
        LoadNow();
    if (GetState() != kNotLoaded)
        return;
    // Nobody could wait for the loader (no asset manager, the null renderer, a loader paused or held for
    // the device, or this is the loader's own thread): the file is read here, as the loader would. The
    // load makes no device objects, so the device mutex is given up meanwhile: the loader may need it
    // while it holds the load mutex.
    TMutexRelease deviceRelease(TRenderer::GetExistingDeviceMutex());
    bool loaded = false;
    {
        std::lock_guard<std::mutex> lock(m_loadMutex);
        if (m_loadCount.load() != loadsBefore)
        {
            loaded = m_lastLoadResult;
        }
        else
        {
            loaded = LoadFile();
            m_lastLoadResult = loaded;
            m_loadCount.fetch_add(1);
        }
    }
    deviceRelease.Reacquire();
    if (GetState() == kNotLoaded)
        SetState(loaded ? kLoaded : kFailed);
}

void TSurfaceTexture::FinishIfOnMainThread()
{
    if (IsMainThread())
        FinishOnMainThread();
}

void TSurfaceTexture::Release()
{
    if (m_data)
        m_data->ReleaseDeviceObjects();
}

void TSurfaceTexture::Restore()
{
    if (!m_data)
        return;
    m_data->Restore();
    // A file texture without its pixels in memory reads its file again on the loader thread.
    if (!m_data->KeepsPixels() && m_data->GetImageName().IsNotEmpty())
        Load(false);
}

bool TSurfaceTexture::DoLoad()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    m_lastLoadResult = LoadFile();
    m_loadCount.fetch_add(1);
    return m_lastLoadResult;
}

bool TSurfaceTexture::LoadFile()
{
    if (!m_data)
        return false;
    // Copies: the load stores the names it used in the data.
    const str image = m_data->GetImageName();
    const str mask = m_data->GetMaskName();
    if (!m_data->LoadFromFile(image, mask))
        return false;
    UpdateUVScale();
    OnLoaded();
    return true;
}

bool TSurfaceTexture::DoFinish()
{
    return m_data && m_data->UpdateDevice();
}

TGraphicsTexture* TSurfaceTexture::GetDeviceTexture()
{
    if (!m_data)
        return nullptr;
    FinishOnMainThread();
    // Pixels changed off the main thread since the last call reach the device here.
    m_data->UpdateDevice();
    return m_data->GetDeviceTexture();
}

void TSurfaceTexture::UpdateUVScale()
{
    if (!m_data)
        return;
    const int32_t imageWidth = m_data->GetImageWidth();
    const int32_t imageHeight = m_data->GetImageHeight();
    const int32_t textureWidth = m_data->GetTextureWidth();
    const int32_t textureHeight = m_data->GetTextureHeight();
    if ((imageWidth == textureWidth && imageHeight == textureHeight) || textureWidth <= 0 ||
        textureHeight <= 0)
    {
        m_data->SetFlag(TTextureData::kPadded, false);
        return;
    }
    m_data->SetFlag(TTextureData::kPadded, true);
    m_data->SetUVRect(0.0f, 0.0f, static_cast<float>(imageWidth) / static_cast<float>(textureWidth),
                      static_cast<float>(imageHeight) / static_cast<float>(textureHeight));
}

void TSurfaceTexture::Draw(const TDrawSpec& spec)
{
    LoadIfNotLoaded();
    TRenderer* renderer = TRenderer::GetExisting();
    if (!m_data || !renderer || !renderer->IsIn2d() || m_data->IsSlow())
        return;
    FinishIfOnMainThread();

    TVec2 corners[kSurfaceQuadCorners];
    TVec2 uv[2];
    ComputeQuad(spec, corners, uv);
    TVertexColoured vertices[kSurfaceQuadCorners];
    BuildQuad(vertices, corners, uv, spec.alpha, spec.colour);
    if (IsCulled(*renderer, vertices))
        return;

    const std::shared_ptr<T2dEffect>& effect = renderer->GetDefault2dEffect();
    if (!effect->HasTexture(this))
        effect->SetTexture(std::static_pointer_cast<TTexture>(SharedFromThis()));
    const bool ownBlendMode = spec.blendMode != TDrawSpec::kKeepBlendMode;
    const int32_t previousBlendMode = effect->GetBlendMode();
    if (ownBlendMode)
        effect->SetBlendMode(spec.blendMode);
    renderer->DrawVertices(kPrimitiveTriangleFan, TVertexSet(vertices, kSurfaceQuadCorners));
    if (ownBlendMode)
        effect->SetBlendMode(previousBlendMode);
}

void TSurfaceTexture::CopyTo(int32_t x, int32_t y, const TRect* source,
                             const std::shared_ptr<TTexture>& destination)
{
    LoadIfNotLoaded();
    if (!m_data)
        return;
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    // x and y stay pixels of the surface that holds the destination's pixels.
    const std::shared_ptr<TSurfaceTexture> target = ResolveDestination(destination);
    if (!target)
        return;
    TRenderer* renderer = TRenderer::GetExisting();
    if (IsMainThread() && renderer && renderer->IsDrawing())
        return;

    const int32_t width = m_data->GetImageWidth();
    const int32_t height = m_data->GetImageHeight();
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = width;
    int64_t bottom = height;
    if (source)
    {
        left = std::max(source->left, 0);
        top = std::max(source->top, 0);
        right = std::min(source->right, width);
        bottom = std::min(source->bottom, height);
    }
    int64_t toX = x;
    int64_t toY = y;
    // A negative position cuts the part that would land left of or above the destination.
    if (toX < 0)
    {
        left -= toX;
        toX = 0;
    }
    if (toY < 0)
    {
        top -= toY;
        toY = 0;
    }
    const int64_t destinationWidth = target->GetWidth();
    const int64_t destinationHeight = target->GetHeight();
    if (toX + (right - left) > destinationWidth)
        right = destinationWidth + left - toX;
    if (toY + (bottom - top) > destinationHeight)
        bottom = destinationHeight + top - toY;
    if (right <= left || bottom <= top)
        return;
    const TRect rect(ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom));
    m_data->CopyTo(ClampToInt(toX), ClampToInt(toY), &rect, target);
}

bool TSurfaceTexture::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode)
{
    if (IsLocked() || !pixels || !pitch)
        return false;
    if (IsMainThread())
        LoadIfNotLoaded();
    if (!m_data)
        return false;
    if (m_data->IsRenderTarget() && mode != kLockReadOnly)
        return false;
    FinishIfOnMainThread();
    TMutex* mutex = TRenderer::GetExistingDeviceMutex();
    if (mutex && !mutex->Lock(kMutexWaitForever))
        return false;
    // Another thread may have locked it while this one waited for the mutex.
    const bool locked = !m_data->IsLocked() && m_data->Lock(pixels, pitch, mode);
    if (!locked)
    {
        if (mutex)
            mutex->Unlock();
        return false;
    }
    m_data->SetLocked(true);
    m_lockMutex = mutex;
    return true;
}

void TSurfaceTexture::Unlock()
{
    if (!m_data || !m_data->IsLocked())
        return;
    // The mutex can only be given back by the thread that holds it.
    if (m_lockMutex && !m_lockMutex->IsHeldByCurrentThread())
    {
        LogWrite("TSurfaceTexture::Unlock called on a thread that does not hold the lock");
        return;
    }
    m_data->SetLocked(false);
    m_data->Unlock();
    TMutex* mutex = m_lockMutex;
    m_lockMutex = nullptr;
    if (mutex)
        mutex->Unlock();
}

bool TSurfaceTexture::IsLocked()
{
    return m_data && m_data->IsLocked();
}

int32_t TSurfaceTexture::GetWidth()
{
    if (!m_data)
        return 0;
    if (m_data->GetImageWidth() == 0)
        LoadIfNotLoaded();
    return m_data->GetImageWidth();
}

int32_t TSurfaceTexture::GetHeight()
{
    if (!m_data)
        return 0;
    if (m_data->GetImageHeight() == 0)
        LoadIfNotLoaded();
    return m_data->GetImageHeight();
}

str TSurfaceTexture::GetName() const
{
    return m_data ? m_data->GetImageName() : str();
}

bool TSurfaceTexture::IsSlow()
{
    LoadIfNotLoaded();
    return m_data && m_data->IsSlow();
}

bool TSurfaceTexture::IsRenderTarget()
{
    return m_data && m_data->IsRenderTarget();
}

bool TSurfaceTexture::HasAlpha()
{
    LoadIfNotLoaded();
    return m_data && m_data->HasAlpha();
}

void TSurfaceTexture::Clear()
{
    LoadIfNotLoaded();
    if (!m_data)
        return;
    if (!m_data->IsRenderTarget())
    {
        TMutexLock lock(TRenderer::GetExistingDeviceMutex());
        m_data->Clear();
        return;
    }
    TRenderer* renderer = TRenderer::GetExisting();
    if (!renderer)
        return;
    const TRect whole(0, 0, m_data->GetTextureWidth(), m_data->GetTextureHeight());
    renderer->FillRect(whole, kClearColour, std::static_pointer_cast<TTexture>(SharedFromThis()));
}

bool TSurfaceTexture::Save(const str& fileName, float quality)
{
    // Held for the whole save, and given back on every way out.
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    LoadIfNotLoaded();
    const bool jpeg = fileName.Find(str(kJpegExtension)) >= 0;
    if (!jpeg && fileName.Find(str(kPngExtension)) < 0)
    {
        LogWrite("TSurfaceTexture::Save only supports .jpg and .png files");
        return false;
    }
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!Lock(&pixels, &pitch, kLockReadOnly))
        return false;
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    bool saved = false;
    // Rows shorter than the image would make the writer read past the pixels.
    if (pixels && pitch >= width)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
        const int32_t stride = pitch * kSurfaceBytesPerPixel;
        saved = jpeg ? SaveJpegImage(fileName, quality, width, height, stride, bytes)
                     : SavePngImage(fileName, bytes, width, height, stride);
    }
    Unlock();
    return saved;
}

bool TSurfaceTexture::IsNoRotate()
{
    return m_data && m_data->IsNoRotate();
}

bool TSurfaceTexture::GetUVRect(float rect[4], bool& rotated)
{
    if (!m_data || !m_data->IsPadded())
        return false;
    m_data->GetUVRect(rect);
    rotated = false;
    return true;
}

void TSurfaceTexture::GetTextureSize(int32_t& width, int32_t& height)
{
    LoadIfNotLoaded();
    width = m_data ? m_data->GetTextureWidth() : 0;
    height = m_data ? m_data->GetTextureHeight() : 0;
}

} // namespace KW50
