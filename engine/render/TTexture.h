#pragma once

#include "engine/foundation/TAsset.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TGraphicsTexture;

// The base of every texture that can be drawn in 2D: an asset with an image size and a place in a device
// texture. The concrete kinds (surface, proxy, null and animated textures) derive from it.
class TTexture : public TAsset
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TTexture::ClassId); }

    using TAsset::TAsset;

    const char* GetClassName() const override { return "TTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    // The image size in pixels.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // A slow texture lives in system memory and is never drawn directly.
    virtual bool IsSlow() = 0;
    virtual bool IsRenderTarget() = 0;
    // The part of the device texture that the image occupies, in texture coordinates: rect = u, v, width,
    // height; rotated when the image is stored turned by a quarter turn. False when there is none.
    virtual bool GetUVRect(float rect[4], bool& rotated) = 0;

    // How a texture resolves to the one that holds the pixels. The renderer and the texture tracker ask
    // these; each texture kind answers for itself.

    // The texture that a proxy stands for; empty for every texture that is no proxy.
    virtual std::shared_ptr<TTexture> GetProxyTarget() { return nullptr; }
    // True for a texture made of frames; GetCurrentFrame then gives the frame drawn now (or empty).
    virtual bool IsAnimated() { return false; }
    virtual std::shared_ptr<TTexture> GetCurrentFrame() { return nullptr; }
    // True for a texture that owns its pixels and its device texture.
    virtual bool IsSurface() { return false; }
    // The size of the allocated device texture (0, 0 without one).
    virtual void GetTextureSize(int32_t& width, int32_t& height)
    {
        width = 0;
        height = 0;
    }
    // True when the texture has device texture data (a capture can be copied into it).
    virtual bool HasTextureData() { return false; }
    // [device layer] The device texture that holds the pixels (null without one): what RendererImpl binds,
    // draws into as a render target and reads back.
    virtual TGraphicsTexture* GetDeviceTexture() { return nullptr; }
};

} // namespace KW50
