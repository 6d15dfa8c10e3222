#pragma once

#include "engine/render/TTexture.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace KW50
{

class TMutex;
class TTextureData;

// The texture that owns pixels: every image file, render target and texture made in memory is one. It is
// a thin texture over one TTextureData: it loads on demand, draws itself as a textured quad, copies pixels
// into other textures, saves itself as JPEG or PNG and follows device loss and reset.
class TSurfaceTexture : public TTexture
{
public:
    // Kinds of CreateSurfaceTexture.
    static constexpr int32_t kKindManaged = 0;
    static constexpr int32_t kKindRenderTarget = 1;
    static constexpr int32_t kKindDynamic = 2;
    static constexpr int32_t kKindSlow = 3;
    static constexpr int32_t kKindKeepPixels = 4;
    static constexpr int32_t kKindKeepPixelsDynamic = 5;

    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TSurfaceTexture::ClassId); }

    // Takes the texture data over; name is the asset's registered name.
    TSurfaceTexture(const str& name, std::unique_ptr<TTextureData> data);
    ~TSurfaceTexture() override;

    const char* GetClassName() const override { return "TSurfaceTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    void Release() override;
    void Restore() override;
    bool DoLoad() override;

    void Draw(const TDrawSpec& spec) override;
    // Nothing on the main thread while the renderer draws a frame.
    void CopyTo(int32_t x, int32_t y, const TRect* source,
                const std::shared_ptr<TTexture>& destination) override;
    // A successful lock holds the renderer's device mutex until Unlock, which the same thread must call.
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override;
    bool IsLocked() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    str GetName() const override;
    bool IsSlow() override;
    bool IsRenderTarget() override;
    bool HasAlpha() override;
    void Clear() override;
    bool Save(const str& fileName, float quality) override;
    bool IsNoRotate() override;
    bool GetUVRect(float rect[4], bool& rotated) override;
    bool IsSurface() override { return true; }
    void GetTextureSize(int32_t& width, int32_t& height) override;
    bool HasTextureData() override { return m_data != nullptr; }
    TGraphicsTexture* GetDeviceTexture() override;
    // Called after a load or a creation; nothing here.
    virtual void OnLoaded() {}

    // Marks the data padded when the image does not fill its texture and stores the image's share of it.
    void UpdateUVScale();
    TTextureData* GetData() const { return m_data.get(); }
    // The name a texture without an image name stands under in the asset manager.
    str GetCreatedName() const;

protected:
    // Puts the decoded pixels on the device (main thread).
    bool DoFinish() override;

private:
    // A texture still waiting for its load is loaded now: by the loader, or on this thread when the loader
    // cannot be waited for.
    void LoadIfNotLoaded();
    // Reads the image file into the data. Load mutex held.
    bool LoadFile();
    // On the main thread: the device step of a finished load.
    void FinishIfOnMainThread();

    std::unique_ptr<TTextureData> m_data;
    // Taken by every load, so that the loader and a load on another thread never read into the data at
    // once; the count of finished loads and the last one's result tell a waiting load that it is done.
    std::mutex m_loadMutex;
    std::atomic<uint32_t> m_loadCount{0};
    bool m_lastLoadResult = false;
    // The device mutex a lock holds until Unlock.
    TMutex* m_lockMutex = nullptr;
};

} // namespace KW50
