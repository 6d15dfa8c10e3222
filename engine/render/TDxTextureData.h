#pragma once

#include "engine/render/TTextureData.h"

#include <cstdint>
#include <vector>

namespace KW50
{

class TGraphicsDevice;

// The texture data of this platform, on the graphics device of the renderer's device layer. A texture
// lives in one of two places:
// - in memory: a slow texture always (system memory, never drawn), and any texture whose device texture
//   cannot be made yet (made or loaded off the main thread, or before the device exists); these pixels
//   reach the device at the next UpdateDevice on the main thread and are then let go;
// - on the device: locks then read the texture into a staging copy and write it back at Unlock.
// Textures are sized by the device's rules (power-of-two and square sides when it asks for them); the
// image sits in the top-left corner, with its last column and row repeated once into the padding so that
// filtering at the edge does not pull in the padding.
class TDxTextureData : public TTextureData
{
public:
    // The largest image side that becomes a normal (drawable) texture; larger ones must be slow.
    static constexpr int32_t kMaxTextureSide = 2048;

    TDxTextureData();
    ~TDxTextureData() override;

    void ReleaseDeviceObjects() override;
    void Restore() override;
    bool Upload(int32_t width, int32_t height, const uint32_t* pixels) override;
    bool Create(int32_t width, int32_t height, bool clear) override;
    void CopyTo(int32_t x, int32_t y, const TRect* source,
                const std::shared_ptr<TTexture>& destination) override;
    void Clear() override;
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override;
    void PreLoad() override;
    bool LoadFromFile(const str& name, const str& mask) override;
    bool UpdateDevice() override;
    TGraphicsTexture* GetDeviceTexture() override;

    // The format the texture was made with (a TGfxFormat value; 0 before Create).
    int32_t GetFormat() const { return m_format; }
    // True while pixels wait in memory for the device (or live there, for a slow texture).
    bool HasMemoryPixels() const { return !m_memory.empty(); }
    // The decoded pixels kept for a restore (image size, packed rows); empty without kKeepPixels.
    const std::vector<uint32_t>& GetKeptPixels() const { return m_keptPixels; }

    // The device-texture size for an image on a device with the given rules: each side the smallest power
    // of two not below it (at least 2) when pow2, then both the larger side when square and they differ.
    static void ComputeTextureSize(int32_t width, int32_t height, bool pow2, bool square,
                                   int32_t& textureWidth, int32_t& textureHeight);

private:
    // Where the device can be used from the calling thread.
    enum class TDeviceAccess
    {
        None, // no device layer or device, or another thread: work in memory
        Lost, // the device is lost: nothing is made
        Ready,
    };
    static TDeviceAccess GetDeviceAccess();
    static TGraphicsDevice* GetGraphicsDevice();

    struct TRetired
    {
        TGraphicsTexture* texture = nullptr;
        uint64_t serial = 0;
    };

    bool MakeDeviceTexture();
    // Frees the device texture, or, away from the device's thread, leaves it to the next UpdateDevice.
    void DestroyDeviceTexture(bool onDeviceThread);
    void DestroyRetired();
    // Converts rows of pixels (sourcePitch pixels apart) to the texture's format and writes them to its
    // top-left corner.
    bool UploadToDevice(int32_t width, int32_t height, int32_t sourcePitch, const uint32_t* pixels);
    // Writes packed pixels as they are to the texture's top-left corner.
    bool PutOnDevice(int32_t width, int32_t height, const uint32_t* pixels);
    bool ReadDevicePixels(std::vector<uint32_t>& pixels);
    bool IsAlphaFormat() const;

    TGraphicsTexture* m_texture = nullptr;
    // The device that made m_texture (RendererImpl::GetDeviceSerial): a device replaced since has taken
    // its objects with it.
    uint64_t m_textureSerial = 0;
    std::vector<TRetired> m_retired;
    int32_t m_levelCount = 0;
    int32_t m_format = 0;
    // Texture-size pixels in the device's layout: a slow texture's store, or content waiting for the
    // device. Whole: it holds the whole texture (else only writes meant for the device texture, over the
    // pending area).
    std::vector<uint32_t> m_memory;
    bool m_memoryWhole = false;
    int32_t m_pendingWidth = 0;
    int32_t m_pendingHeight = 0;
    std::vector<uint32_t> m_keptPixels;
    // A lock of a device texture: its texture-size copy.
    std::vector<uint32_t> m_staging;
    bool m_stagingLocked = false;
    bool m_memoryLocked = false;
    bool m_readOnly = false;
    // Set while a file is loaded: nothing touches the device then.
    bool m_deferDevice = false;
};

} // namespace KW50
