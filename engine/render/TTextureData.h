#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TGraphicsTexture;
class TTexture;

// The pixel store behind a surface texture: it turns an image file or a requested size into a device
// texture, moves 32-bit pixels (bytes blue, green, red, alpha) in and out of it, and rebuilds it after a
// device loss. This is the abstract store; TDxTextureData is the one implementation, made by
// TPlatformData::CreateTextureData.
//
// Threads: LoadFromFile may run on the loader thread; it reads and decodes only, and whatever it cannot
// put on the device there waits in memory until UpdateDevice runs on the main thread (docs/
// loader-and-device.md). Create, Upload, Lock, Unlock, CopyTo and Clear work on any thread under the
// renderer's device mutex; off the main thread they work on pixels in memory that reach the device at the
// next UpdateDevice. The device texture itself is made only on the main thread and never while the device
// is lost.
class TTextureData
{
public:
    // Flags.
    static constexpr uint8_t kPadded = 0x01;        // the image does not fill the device texture
    static constexpr uint8_t kRenderTarget = 0x02;  // the renderer can draw into it; locks read only
    static constexpr uint8_t kAlpha = 0x04;         // the texture has an alpha channel
    static constexpr uint8_t kAlphaFromFile = 0x08; // the alpha flag follows the decoded file
    static constexpr uint8_t kMipmap = 0x10;        // a full mipmap chain made by the device
    static constexpr uint8_t kSlow = 0x20;          // system memory only: not padded, never drawn
    static constexpr uint8_t kDynamic = 0x40;       // write-only locks discard the old contents
    static constexpr uint8_t kKeepPixels = 0x80;    // the decoded pixels stay and are uploaded again on reset

    // State bits.
    static constexpr uint8_t kLocked = 0x02;
    static constexpr uint8_t kNoRotate = 0x04;

    // Lock modes.
    static constexpr int32_t kLockReadWrite = 0;
    static constexpr int32_t kLockReadOnly = 1;
    static constexpr int32_t kLockWriteOnly = 2;

    TTextureData() = default;
    TTextureData(const TTextureData&) = delete;
    TTextureData& operator=(const TTextureData&) = delete;
    virtual ~TTextureData();

    // The device was lost: the device texture (for a slow texture its memory pixels) goes.
    virtual void ReleaseDeviceObjects() = 0;
    // After a device reset: a created texture is made again (cleared unless it is a render target), kept
    // pixels are uploaded again; a file texture without kept pixels does nothing (its owner reloads it).
    virtual void Restore() = 0;
    // Writes an image of width x height packed pixels into the texture's top-left corner, repeating the
    // last column and row once into the padding. False without a texture to write into, for a size that
    // is larger than the texture, or for no pixels.
    virtual bool Upload(int32_t width, int32_t height, const uint32_t* pixels) = 0;
    // Sets the image size and makes a texture for it (sized by the device's rules); with clear its image
    // area is zeroed. True also while the device is lost (the texture is then made at the next restore).
    virtual bool Create(int32_t width, int32_t height, bool clear) = 0;
    // Copies the source rectangle of this texture (the whole image without one) to (x, y) of the
    // destination surface texture, which the caller has clipped for. Whatever would still fall outside
    // either texture is left out.
    virtual void CopyTo(int32_t x, int32_t y, const TRect* source,
                        const std::shared_ptr<TTexture>& destination) = 0;
    // Zeroes the image area; nothing for a render target.
    virtual void Clear() = 0;
    // Locks the pixels: *pixels receives the first pixel of the top row, *pitch the row length in pixels.
    // Modes: kLockReadWrite, kLockReadOnly, kLockWriteOnly. Render targets can only be read.
    virtual bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) = 0;
    virtual void Unlock() = 0;
    // Asks the device texture to become resident.
    virtual void PreLoad() {}
    // Always fails with a log line: that compressed format exists only on another platform.
    virtual bool LoadPvr(const str& file, const str& mask);

    // Loads the image named by name (a texture name with its "?" options) and its alpha mask (empty for
    // none). Reads and decodes only; false with nothing loaded when a file is missing, broken or too large.
    virtual bool LoadFromFile(const str& name, const str& mask) = 0;
    // Main thread: makes the device texture when it is missing and puts pixels that wait in memory on it.
    // True when nothing is left to do (also for slow textures and while no device can be used, in which
    // case the work waits for the next call); false when the device refused the texture.
    virtual bool UpdateDevice() = 0;
    // Main thread, for the device layer: the device texture after UpdateDevice; null for a slow texture
    // and while there is none.
    virtual TGraphicsTexture* GetDeviceTexture() = 0;

    // --- names ---
    const str& GetImageName() const { return m_imageName; }
    void SetImageName(const str& name) { m_imageName = name; }
    const str& GetMaskName() const { return m_maskName; }
    void SetMaskName(const str& name) { m_maskName = name; }

    // --- sizes: the picture, and the texture allocated for it (at least the picture's size) ---
    int32_t GetImageWidth() const { return m_imageWidth; }
    int32_t GetImageHeight() const { return m_imageHeight; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }

    // --- the image's place in the texture: u, v, width, height in texture coordinates ---
    void GetUVRect(float rect[4]) const
    {
        for (int i = 0; i < 4; ++i)
            rect[i] = m_uvRect[i];
    }
    void SetUVRect(float u, float v, float width, float height)
    {
        m_uvRect[0] = u;
        m_uvRect[1] = v;
        m_uvRect[2] = width;
        m_uvRect[3] = height;
    }

    // --- flags and state bits ---
    uint8_t GetFlags() const { return m_flags; }
    bool HasFlag(uint8_t flag) const { return (m_flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    bool IsPadded() const { return HasFlag(kPadded); }
    bool IsRenderTarget() const { return HasFlag(kRenderTarget); }
    bool HasAlpha() const { return HasFlag(kAlpha); }
    bool IsSlow() const { return HasFlag(kSlow); }
    bool IsDynamic() const { return HasFlag(kDynamic); }
    bool KeepsPixels() const { return HasFlag(kKeepPixels); }
    // The locked bit belongs to the owner's lock (set and cleared by the surface texture).
    bool IsLocked() const { return (m_state & kLocked) != 0; }
    void SetLocked(bool on) { m_state = on ? (m_state | kLocked) : (m_state & ~kLocked); }
    bool IsNoRotate() const { return (m_state & kNoRotate) != 0; }
    void SetNoRotate(bool on) { m_state = on ? (m_state | kNoRotate) : (m_state & ~kNoRotate); }

protected:
    str m_imageName;
    str m_maskName;
    int32_t m_imageWidth = 0;
    int32_t m_imageHeight = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    float m_uvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    uint8_t m_flags = 0;
    uint8_t m_state = 0;
};

} // namespace KW50
