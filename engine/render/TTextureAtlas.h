#pragma once

#include "engine/foundation/TAsset.h"
#include "engine/foundation/str.h"

#include <memory>

namespace KW50
{

class TTextureAtlasData;

// Packs many image files, still images and the frames of animated textures, into a few page textures,
// on the background loader. Once built, every packed image stands in the asset manager under its own name
// as a proxy of its rectangle on a page, so whoever asks for that image by name draws from the shared
// page. The pages, proxies and kept animations live as long as the atlas; a copy of every page's pixels
// refills the pages after a device reset.
class TTextureAtlas : public TAsset
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TTextureAtlas::ClassId); }

    // A new atlas registered (without short names) under the name, or, when it is empty, under "atlas:"
    // followed by the atlas's address in hexadecimal.
    static std::shared_ptr<TTextureAtlas> Create(const str& name);
    // True once the background loader is asked to stop: every loop of a build gives up then.
    static bool IsBuildCancelled();

    explicit TTextureAtlas(const str& name);
    ~TTextureAtlas() override;

    const char* GetClassName() const override { return "TTextureAtlas"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // The pages give up their device textures.
    void Release() override;
    // The pages are made again and refilled from their pixel copies.
    void Restore() override;
    // The build, on the loader thread.
    bool DoLoad() override;
    // Done steps / total steps of a requested build; 0 before.
    virtual float GetProgress();

    // Adds an image name (an animation or a still image) before the build; a name that is neither is
    // skipped.
    void AddImage(const str& name);
    // Queues the build on the background loader; with wait the sources are loaded first and the call
    // returns when the build is done. Only the first call does anything.
    void Build(bool wait);

protected:
    // Puts the pages on the device (main thread).
    bool DoFinish() override;

private:
    // The registry name of an atlas made without a name.
    str GetAddressName() const;

    std::unique_ptr<TTextureAtlasData> m_data;
};

} // namespace KW50
