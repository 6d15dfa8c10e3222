#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TTexture.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace KW50
{

class TAssetManager;
class TKeyFramedAnimation;
struct TAnimatedTextureData;
struct TAnimationFrame;

// A texture made of frames cut from one sheet image (or handed over by a texture atlas), with named
// timelines that play them. It is loaded from a 2D animation file; every frame is a proxy of its
// rectangle of the sheet, so changing frames uploads nothing. Drawing shows the current frame placed by
// its registration point, with its transform and alpha.
//
// The load may run on the background loader; every operation that needs the file's data completes a
// pending load first, on the calling thread.
class TAnimatedTexture : public TTexture
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TAnimatedTexture::ClassId); }

    // The live animated texture of the name, or a new one registered under it and loading (at once with
    // wait). Empty when no ".xml" file exists for the name, or when a "mask=" option names a missing
    // image. Options: "keepsurface", "proxyload" (frames come from an atlas; nothing is loaded now),
    // "norotate", "image=<file>" (replaces the file's sheet image).
    static std::shared_ptr<TAnimatedTexture> Get(const str& name, bool wait);
    // Makes the asset manager create animated textures for the extensions "xml" and "anm".
    static void RegisterAssetFactories(TAssetManager* manager);

    // Empty, current frame 0; name is the asset name with its options.
    explicit TAnimatedTexture(const str& name);
    ~TAnimatedTexture() override;

    const char* GetClassName() const override { return "TAnimatedTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // Device loss and reset reach the sheet; frames owned by an atlas follow the atlas instead.
    void Release() override;
    void Restore() override;
    // Reads the animation file and the sheet, and cuts the frames.
    bool DoLoad() override;

    // Draws the current frame by its registration point (unless the draw settings place the quad themselves),
    // with the frame's transform applied first and its alpha multiplied in.
    void Draw(const TDrawSpec& spec) override;
    // As a texture draws at a position, but in any drawing state.
    void DrawAt(float x, float y, float alpha, float scale, float angle, int32_t flags) override;
    void CopyTo(int32_t x, int32_t y, const TRect* source,
                const std::shared_ptr<TTexture>& destination) override;
    // The sheet's pixels, or without a sheet those of the current frame.
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override;
    // The size of the current frame; 0 without one.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    str GetName() const override { return TAsset::GetName(); }
    bool IsSlow() override;
    bool IsRenderTarget() override;
    bool HasAlpha() override;
    void Clear() override;
    bool Save(const str& fileName, float quality) override;
    bool IsRotated() override;
    bool IsNoRotate() override { return m_noRotate; }
    bool GetUVRect(float rect[4], bool& rotated) override;
    bool IsAnimated() override { return true; }
    // The texture of the current frame, without loading; empty when there is none.
    std::shared_ptr<TTexture> GetCurrentFrame() override;

    // The timeline of the name (exact), or empty.
    std::shared_ptr<TKeyFramedAnimation> GetTimeline(const str& name);
    int32_t GetFrameCount();
    // -1 shows no frame; other values below -1 and values at or past the count are ignored.
    void SetFrame(int32_t frame);
    int32_t GetFrame() const { return m_currentFrame.load(); }
    // The frame's registration point; (0, 0) for an index outside the frames.
    TPoint GetFrameOrigin(int32_t index);
    // The frame's rectangle in the sheet; empty for an index outside the frames.
    TRect GetFrameRect(int32_t index);
    // The whole frame record, or null for an index outside the frames.
    const TAnimationFrame* GetFrameRecord(int32_t index);
    // The registration point of the file's image element.
    TPoint GetRegistration();
    // The texture of the current frame (loading first); empty when there is none.
    std::shared_ptr<TTexture> GetFrameTexture();
    // Loads now, on this thread, when the texture (or its owner asset) is not loaded yet.
    void EnsureLoaded();

    // --- for the texture atlas ---
    // Takes the frames from the live textures named "<name without options>[i]".
    void CollectFrameTextures();
    const std::shared_ptr<TTexture>& GetSheet() const { return m_sheet; }
    void ReleaseSheet() { m_sheet.reset(); }
    bool IsKeepSurface() const { return m_keepSurface; }
    const std::shared_ptr<TAsset>& GetOwnerAsset() const { return m_ownerAsset; }
    void SetOwnerAsset(const std::shared_ptr<TAsset>& owner) { m_ownerAsset = owner; }

    // --- loading steps ---
    // Reads the animation file of the asset name into the data. Non-empty overrides replace the file's
    // sheet and mask names; the asset name's options are added to the sheet's name.
    bool ReadAnimationFile(const str& imageOverride, const str& maskOverride);
    // The timeline "main" of 50 ms per key frame that shows every frame once, in order.
    void MakeDefaultTimeline();

private:
    // The whole load: file, sheet, frames. Load mutex held.
    bool LoadAll();
    bool LoadSheet();
    void BuildFrameTextures();
    // The texture that takes the pixel operations: the sheet, else the current frame's texture.
    std::shared_ptr<TTexture> PixelTexture();
    // The frame's texture when the frame is valid: a frame of the file with its texture built.
    std::shared_ptr<TTexture> FrameTextureAt(int32_t index) const;
    bool IsFrameIndex(int32_t index) const;

    std::unique_ptr<TAnimatedTextureData> m_data;
    std::atomic<int32_t> m_currentFrame{0};
    std::vector<std::shared_ptr<TTexture>> m_frameTextures;
    bool m_hasAlpha = false;
    bool m_noRotate = false;
    bool m_keepSurface = false;
    std::shared_ptr<TAsset> m_ownerAsset;
    std::shared_ptr<TTexture> m_sheet;
    // The sheet named by the "image=" option, which replaces the file's at every load.
    str m_imageOption;
    // The texture a successful Lock locked, which Unlock unlocks whatever the current frame is by then.
    std::shared_ptr<TTexture> m_lockedTexture;
    // Taken by every load, so that the loader and a load on another thread never fill the data at once;
    // the count of finished loads and the last one's result tell a waiting load that it is done.
    std::mutex m_loadMutex;
    std::atomic<uint32_t> m_loadCount{0};
    bool m_lastLoadResult = false;
};

} // namespace KW50
