#pragma once

#include "engine/foundation/TAsset.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TGraphicsTexture;
struct TDrawSpec;
struct TRect;
struct TVec2;

// The base of every texture that can be drawn in 2D: an asset with an image size and a place in a device
// texture. It turns a draw request into a screen quad for every kind of texture and draws at a position
// with a scale and an angle; the concrete kinds (surface, proxy, null and animated textures) do the rest.
class TTexture : public TAsset
{
public:
    // Flag bits of a TDrawSpec.
    static constexpr int32_t kMirrorHorizontal = 0x01;
    static constexpr int32_t kMirrorVertical = 0x02;
    // Draw only the draw settings' source rectangle (else the whole image).
    static constexpr int32_t kDrawSourceRect = 0x04;
    // Place the quad by the draw settings' origin (else centre it on the position).
    static constexpr int32_t kPlaceByOrigin = 0x08;
    // Mirror inside the quad's own rectangle (else about the draw origin).
    static constexpr int32_t kMirrorInPlace = 0x10;
    // The source region is stored turned by a quarter turn.
    static constexpr int32_t kSourceRotated = 0x20;

    // Lock modes.
    static constexpr int32_t kLockReadWrite = 0;
    static constexpr int32_t kLockReadOnly = 1;
    static constexpr int32_t kLockWriteOnly = 2;

    static TClassId ClassId() { return reinterpret_cast<TClassId>(&TTexture::ClassId); }

    using TAsset::TAsset;

    const char* GetClassName() const override { return "TTexture"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    // --- the operations of every texture ---
    virtual void Draw(const TDrawSpec& spec) = 0;
    // Draws in 2D at (x, y), scaled and turned by angle (radians) about the quad's own origin. Nothing
    // happens outside the renderer's 2D state.
    virtual void DrawAt(float x, float y, float alpha, float scale, float angle, int32_t flags);
    // Copies pixels of this texture (the source rectangle, or all of it when source is null) into the
    // destination with their top-left at (x, y).
    virtual void CopyTo(int32_t x, int32_t y, const TRect* source,
                        const std::shared_ptr<TTexture>& destination) = 0;
    // Gives access to the 32-bit pixels (blue, green, red, alpha in memory) until Unlock: *pixels receives
    // the first pixel of the top row, *pitch the row length in pixels. False when the texture cannot be
    // locked in the mode.
    virtual bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() { return false; }
    // The image size in pixels.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // The texture's name as its kind knows it (a file texture: its image name with the options).
    virtual str GetName() const = 0;
    // A slow texture lives in system memory and is never drawn directly.
    virtual bool IsSlow() = 0;
    virtual bool IsRenderTarget() = 0;
    virtual bool HasAlpha() = 0;
    // Sets every pixel to 0.
    virtual void Clear() = 0;
    // Writes the image as a ".jpg" or ".png" file; quality 0..1 applies to JPEG.
    virtual bool Save(const str& fileName, float quality) = 0;
    // The four corners of the draw's quad (top-left, top-right, bottom-right, bottom-left of the source,
    // as a triangle fan) after the draw settings' transform, and, when uv is not null, the texture
    // coordinates of the source's top-left and bottom-right within the image.
    virtual void ComputeQuad(const TDrawSpec& spec, TVec2 corners[4], TVec2* uv);
    // The image is stored turned by a quarter turn.
    virtual bool IsRotated() { return false; }
    // The atlas builder must not store it turned.
    virtual bool IsNoRotate() { return false; }
    // The part of the device texture that the image occupies, in texture coordinates: rect = u, v, width,
    // height; rotated when the image is stored turned by a quarter turn. False when there is none.
    virtual bool GetUVRect(float rect[4], bool& rotated) = 0;

    // --- how a texture resolves to the one that holds the pixels ---
    // The renderer and the texture tracker ask these; each texture kind answers for itself.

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

    // The program-wide choice of how flags 0x01 and 0x02 mirror when flag 0x10 is clear: about the draw
    // origin (the default) or inside the quad's rectangle. Set once during start-up ("noflipcenter").
    static void SetNoFlipCenter(bool inPlace);
    static bool IsNoFlipCenter();
};

} // namespace KW50
