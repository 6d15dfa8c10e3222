/*
 * Loads, stores, locks and copies texture pixels, kept either in m_memory or in a device texture.
 * Create picks the place from the slow flag and the device access of the calling thread; Upload
 * and Unlock write to the device when they can and otherwise leave pixels in m_memory, which
 * UpdateDevice later sends. LoadFromFile decodes an image, merges its mask and goes through Create
 * and Upload with the device deferred, so GetDeviceTexture or UpdateDevice must follow on the
 * device thread. Device textures are stamped with a serial and retired rather than freed at once,
 * and the renderer's device mutex guards the shared state.
 */
#include "engine/render/TDxTextureData.h"

#include "engine/foundation/DeviceErrors.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureFormats.h"
#include "engine/render/TextureName.h"
#include "platform/GraphicsDevice.h"

#include <algorithm>
#include <cstring>

namespace KW50
{

namespace
{

// Device errors of this file name it so, with the line of the call that failed.
constexpr const char* kSourceName = ".\\dxtexturedata";
// Literal numbers, so moving the calls does not change what the log prints.
constexpr int kLineCreateTexture = 151;
constexpr int kLineUpload = 515;
constexpr int kLineReadTexture = 841;

constexpr int32_t kTexelBytes = 4;
// A 32-bit ARGB pixel lies in memory as blue, green, red, alpha, so red is byte 2 and alpha byte
// 3.
constexpr int32_t kMaskRedByte = 2;
constexpr int32_t kTexelAlphaByte = 3;
constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr int32_t kSmallestPow2Side = 2;
constexpr const char* kJpegEnding = ".jpg";
// The alpha of "x.jpg" may come from "x.mask.png" beside it.
constexpr const char* kMaskSideFileEnding = ".mask.png";

// The platform hears of exhausted video memory before the log line is written; other errors are
// only logged.
void ReportDeviceError(uint32_t result, int line)
{
    if (result == kDeviceErrOutOfVideoMemory)
        if (TPlatform* platform = TPlatform::Get())
            platform->ReportOutOfVideoMemory();
    LogWrite(FormatDxError(kDeviceErrorLine, GetDxErrorText(result), result, kSourceName, line));
}

// Negative sides count as zero, and both are widened before the product so that it cannot overflow
// 32 bits.
size_t PixelCount(int32_t width, int32_t height)
{
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

// Whether the format's pixels are the device's own 32-bit layout.
bool IsDeviceLayout(int32_t format)
{
    return format == static_cast<int32_t>(TGfxFormat::A8R8G8B8) ||
           format == static_cast<int32_t>(TGfxFormat::X8R8G8B8);
}

// A decoded image: the decoder's buffer with its size, released by the decoder that made it.
struct TDecoded
{
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Must be set before decoding: Free passes it to FreePixels along with the buffer.
    str file;

    TDecoded() = default;
    // A copy would release the same buffer a second time.
    TDecoded(const TDecoded&) = delete;
    TDecoded& operator=(const TDecoded&) = delete;
    ~TDecoded() { Free(); }
    void Free()
    {
        FreePixels(pixels, file);
        pixels = nullptr;
    }
    const uint32_t* Pixels() const { return reinterpret_cast<const uint32_t*>(pixels); }
};

// The name of the file is kept first because the destructor needs it even when decoding fails.
bool DecodeMask(const str& file, TDecoded& mask)
{
    mask.file = file;
    bool hasAlpha = false;
    if (file.Find(".png") >= 0)
        return LoadPngImage(file, mask.pixels, mask.width, mask.height, hasAlpha);
    if (file.Find(".jpg") >= 0)
        return LoadJpegImage(file, mask.pixels, mask.width, mask.height);
    // Any other kind of file gives an empty mask.
    return true;
}

// Each pixel's alpha becomes the red byte of the mask's pixel, over the rows and columns both have.
void MergeMask(TDecoded& image, const TDecoded& mask)
{
    const int rows = std::min(image.height, mask.height);
    const int columns = std::min(image.width, mask.width);
    for (int y = 0; y < rows; ++y)
    {
        // Each image steps by its own width, so a 64-pixel-wide mask on a 128-pixel-wide image
        // changes the left 64 columns and leaves the alpha of the rest.
        uint8_t* to = image.pixels + static_cast<size_t>(y) * image.width * kTexelBytes;
        const uint8_t* from = mask.pixels + static_cast<size_t>(y) * mask.width * kTexelBytes;
        for (int x = 0; x < columns; ++x)
            to[x * kTexelBytes + kTexelAlphaByte] = from[x * kTexelBytes + kMaskRedByte];
    }
}

// Doubles from 2 until the side fits: 100 gives 128, 128 stays 128, and 1 gives 2. The side must
// not exceed 2^30, the largest power of two an int32_t holds; Create checks its limits before
// coming here.
int32_t SmallestPow2(int32_t side)
{
    int32_t result = kSmallestPow2Side;
    while (result < side)
        result *= 2;
    return result;
}

} // namespace

TTextureData::~TTextureData() = default;

// PVR is refused here: the attempt is logged and the load fails, which LoadFromFile passes on to
// its caller.
bool TTextureData::LoadPvr(const str& file, const str& mask)
{
    LogWrite(
        str::Format("PVR textures can not be loaded on devices other than iPhone. Color = %s\tAlpha = %s",
                    file.CStr(), mask.CStr()));
    return false;
}

TDxTextureData::TDxTextureData() = default;

// Within a destructor the virtual call runs this class's own ReleaseDeviceObjects, which needs the
// members still alive.
TDxTextureData::~TDxTextureData()
{
    ReleaseDeviceObjects();
    DestroyRetired();
}

// The power-of-two step comes first, so the square side is a power of two as well: 100x50 becomes
// 128x64, then 128x128.
void TDxTextureData::ComputeTextureSize(int32_t width, int32_t height, bool pow2, bool square,
                                        int32_t& textureWidth, int32_t& textureHeight)
{
    textureWidth = pow2 ? SmallestPow2(width) : width;
    textureHeight = pow2 ? SmallestPow2(height) : height;
    if (square && textureWidth != textureHeight)
        textureWidth = textureHeight = std::max(textureWidth, textureHeight);
}

TDxTextureData::TDeviceAccess TDxTextureData::GetDeviceAccess()
{
    RendererImpl* impl = RendererImpl::Get();
    if (!impl)
        return TDeviceAccess::None;
    // Asked before the thread check, so a lost device is reported as Lost on other threads too.
    if (!impl->IsUsable())
        return TDeviceAccess::Lost;
    // The device belongs to the thread that made the device layer.
    if (!impl->IsDeviceThread() || !impl->HasDevice())
        return TDeviceAccess::None;
    return TDeviceAccess::Ready;
}

TGraphicsDevice* TDxTextureData::GetGraphicsDevice()
{
    RendererImpl* impl = RendererImpl::Get();
    return impl ? impl->GetGraphicsDevice() : nullptr;
}

// Goes by the format chosen in Create and not by HasAlpha(), since a render target may get an
// alpha format without the flag.
bool TDxTextureData::IsAlphaFormat() const
{
    return GetFormatMasks(m_format).alpha != 0;
}

// --- creation and device objects ------------------------------------------------------------------

bool TDxTextureData::Create(int32_t width, int32_t height, bool clear)
{
    // The product is taken in 64 bits, as two permitted sides could overflow 32.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<int64_t>(width) * height > kMaxImagePixels)
    {
        LogWrite(str::Format("TDxTextureData::Create: no texture can be %dx%d", width, height));
        return false;
    }
    // While LoadFromFile defers the device, neither its mutex nor its state is consulted, and
    // access None sends the pixels to memory.
    TMutexLock lock(m_deferDevice ? nullptr : TRenderer::GetExistingDeviceMutex());
    const TDeviceAccess access = m_deferDevice ? TDeviceAccess::None : GetDeviceAccess();
    // A texture made again lets go of the one it had.
    DestroyDeviceTexture(access == TDeviceAccess::Ready);
    m_memory.clear();
    m_memoryWhole = false;
    m_imageWidth = width;
    m_imageHeight = height;
    // A slow texture is never given to the device, so the device's size rules do not apply and its
    // rows are exactly the image's width.
    if (IsSlow())
    {
        m_textureWidth = width;
        m_textureHeight = height;
    }
    else
    {
        RendererImpl* impl = RendererImpl::Get();
        ComputeTextureSize(width, height, impl && impl->RequiresPow2Textures(),
                           impl && impl->RequiresSquareTextures(), m_textureWidth, m_textureHeight);
    }
    m_format = IsRenderTarget() ? GetRenderTargetTextureFormat()
               : HasAlpha()     ? GetAlphaTextureFormat()
                                : GetOpaqueTextureFormat();
    // Device textures hold the device's own 32-bit layout only.
    if (!IsDeviceLayout(m_format))
        m_format = static_cast<int32_t>(HasAlpha() || IsRenderTarget() ? TGfxFormat::A8R8G8B8
                                                                       : TGfxFormat::X8R8G8B8);

    if (IsSlow() || access == TDeviceAccess::None)
    {
        // A new texture is all zero; the device gets it at the next UpdateDevice.
        m_memory.assign(PixelCount(m_textureWidth, m_textureHeight), 0);
        m_memoryWhole = true;
        // The whole texture is pending, so the padding reaches the device as zeros even if a later
        // Upload covers only the image.
        m_pendingWidth = m_textureWidth;
        m_pendingHeight = m_textureHeight;
        return true;
    }
    // Nothing is made while the device is lost; the next restore makes it.
    if (access == TDeviceAccess::Lost)
        return true;
    if (!MakeDeviceTexture())
        return false;
    // Without clear the caller has to fill the texture itself; a render target is never written
    // from here.
    if (clear && !IsRenderTarget())
    {
        const std::vector<uint32_t> zero(PixelCount(m_textureWidth, m_textureHeight), 0);
        PutOnDevice(m_textureWidth, m_textureHeight, zero.data());
    }
    return true;
}

// Expects the texture size and format to be set by Create, and is to be called on the device
// thread.
bool TDxTextureData::MakeDeviceTexture()
{
    TGraphicsDevice* device = GetGraphicsDevice();
    if (!device)
        return false;
    uint32_t result = kGfxOk;
    TGraphicsTexture* texture =
        HasFlag(kMipmap) && !IsRenderTarget()
            ? device->CreateMipmappedTexture(m_textureWidth, m_textureHeight, &result)
            : device->CreateTexture(m_textureWidth, m_textureHeight, IsRenderTarget(), &result);
    if (!texture)
    {
        // A null texture reported with an OK result is logged as an invalid call, so that the
        // failure does not read as success.
        ReportDeviceError(result != kGfxOk ? result : kDeviceErrInvalidCall, kLineCreateTexture);
        return false;
    }
    m_texture = texture;
    // Get() cannot be null here, because GetGraphicsDevice found a device through it.
    // DestroyRetired compares this serial to learn whether the same device still exists.
    m_textureSerial = RendererImpl::Get()->GetDeviceSerial();
    m_levelCount = texture->GetLevelCount();
    return true;
}

// The texture is first moved to the retired list with its serial, so a thread that may not touch
// the device can still drop it. Only the device thread empties the list at once.
void TDxTextureData::DestroyDeviceTexture(bool onDeviceThread)
{
    if (m_texture)
        m_retired.push_back({m_texture, m_textureSerial});
    m_texture = nullptr;
    m_levelCount = 0;
    if (onDeviceThread)
        DestroyRetired();
}

void TDxTextureData::DestroyRetired()
{
    RendererImpl* impl = RendererImpl::Get();
    for (const TRetired& retired : m_retired)
    {
        // Only the device that made a texture may destroy it; after a device change the serials
        // differ and the object is simply deleted.
        if (impl && impl->GetGraphicsDevice() && impl->GetDeviceSerial() == retired.serial)
            impl->GetGraphicsDevice()->DestroyTexture(retired.texture);
        else
            // The device that made it is gone, and its objects with it.
            delete retired.texture;
    }
    m_retired.clear();
}

// Drops device texture, waiting pixels and locks, but keeps the image size, the names and
// m_keptPixels, from which Restore rebuilds. A slow texture loses its pixels here as well.
void TDxTextureData::ReleaseDeviceObjects()
{
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    // A lock held across the loss ends here: its pixels go with the texture.
    m_staging.clear();
    m_staging.shrink_to_fit();
    m_stagingLocked = false;
    m_memoryLocked = false;
    m_readOnly = false;
    DestroyDeviceTexture(true);
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_memoryWhole = false;
}

void TDxTextureData::Restore()
{
    // A file texture reloads its file, unless it keeps its pixels.
    if (m_imageName.IsNotEmpty() && !KeepsPixels())
        return;
    // Nothing was ever made (a load that failed).
    if (m_imageWidth <= 0 || m_imageHeight <= 0)
        return;
    // Create, Upload and UpdateDevice take this same mutex again on the same thread, so it has to
    // be re-entrant.
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    // Both are empty after ReleaseDeviceObjects; a texture that still has either is not made
    // again.
    if (!m_texture && m_memory.empty())
    {
        if (!Create(m_imageWidth, m_imageHeight, true))
        {
            LogWrite(str::Format("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)",
                                 m_imageWidth, m_imageHeight, m_textureWidth, m_textureHeight));
            if (RendererImpl* impl = RendererImpl::Get())
                impl->SetOption("failure", "texture:create");
            return;
        }
    }
    // These pixels already contain the merged mask, so neither file has to be decoded again.
    if (KeepsPixels() && !m_keptPixels.empty())
        Upload(m_imageWidth, m_imageHeight, m_keptPixels.data());
}

// Brings the device up to date with m_memory. True also means there was nothing to do or the
// device cannot be used now; in the latter case the pixels go on waiting.
bool TDxTextureData::UpdateDevice()
{
    if (IsSlow())
        return true;
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    if (GetDeviceAccess() != TDeviceAccess::Ready)
        return true;
    // Textures dropped on other threads are freed here, even when no pixels wait.
    DestroyRetired();
    // The holder of a memory lock has a pointer into m_memory, which must not be freed before
    // Unlock.
    if (m_memory.empty() || m_memoryLocked)
        return true;
    bool result = true;
    // Writes meant for a device texture that has gone since are dropped with it.
    if (!m_texture && m_memoryWhole)
        result = MakeDeviceTexture();
    // Only the pending area is sent, but its rows lie a full texture width apart. With
    // m_memoryWhole false, the texels outside that area on the device keep their contents.
    if (m_texture && result)
        result = UploadToDevice(m_pendingWidth, m_pendingHeight, m_textureWidth, m_memory.data());
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_memoryWhole = false;
    m_pendingWidth = 0;
    m_pendingHeight = 0;
    return result;
}

// Sends waiting pixels first, so a draw sees the latest contents. The result is null for a slow
// texture or when no device texture could be made.
TGraphicsTexture* TDxTextureData::GetDeviceTexture()
{
    if (IsSlow())
        return nullptr;
    UpdateDevice();
    return m_texture;
}

void TDxTextureData::PreLoad()
{
    // Device textures are resident as soon as they are made.
}

// --- pixels in -------------------------------------------------------------------------------------

bool TDxTextureData::PutOnDevice(int32_t width, int32_t height, const uint32_t* pixels)
{
    TGraphicsDevice* device = GetGraphicsDevice();
    if (!device || !m_texture)
        return false;
    // Rows must be packed: a width of 101 means 404 bytes from one row to the next.
    const uint32_t result = device->UploadTexture(
        m_texture, 0, 0, 0, width, height, reinterpret_cast<const uint8_t*>(pixels), width * kTexelBytes);
    if (result != kGfxOk)
    {
        ReportDeviceError(result, kLineUpload);
        return false;
    }
    return true;
}

bool TDxTextureData::UploadToDevice(int32_t width, int32_t height, int32_t sourcePitch,
                                    const uint32_t* pixels)
{
    width = std::min(width, m_textureWidth);
    height = std::min(height, m_textureHeight);
    if (width <= 0 || height <= 0)
        return true;
    // Converted row by row because the source rows may be wider than the area, while PutOnDevice
    // wants them packed. With 101 columns taken from a 128-wide store, row 2 is read from pixel
    // 256 and written at pixel 202.
    std::vector<uint32_t> converted(PixelCount(width, height));
    for (int32_t y = 0; y < height; ++y)
        ConvertPixels(reinterpret_cast<uint8_t*>(converted.data() + static_cast<size_t>(y) * width),
                      width * kTexelBytes, width, 1, m_format, width, 1, HasAlpha(),
                      pixels + static_cast<size_t>(y) * sourcePitch);
    return PutOnDevice(width, height, converted.data());
}

// Needs an earlier Create: until then the texture size is zero and every image is refused.
bool TDxTextureData::Upload(int32_t width, int32_t height, const uint32_t* pixels)
{
    // The image must fit the texture it goes into.
    if (!pixels || width <= 0 || height <= 0 || width > m_textureWidth || height > m_textureHeight)
        return false;
    TMutexLock lock(m_deferDevice ? nullptr : TRenderer::GetExistingDeviceMutex());
    // The image with its edge repeated once to the right and below, where the texture has room.
    const int32_t areaWidth = std::min(width + 1, m_textureWidth);
    // A 100x50 image in a 128x64 texture covers 101x51; a 128-wide image in the same texture has
    // no room for the extra column and stays at 128.
    const int32_t areaHeight = std::min(height + 1, m_textureHeight);
    const bool onDevice = m_texture && !m_deferDevice && GetDeviceAccess() == TDeviceAccess::Ready;
    // Once pixels wait in m_memory, new ones must join them there; written directly, they would be
    // overwritten when UpdateDevice sends the older ones.
    if (onDevice && m_memory.empty())
    {
        std::vector<uint32_t> area(PixelCount(areaWidth, areaHeight));
        ConvertPixels(reinterpret_cast<uint8_t*>(area.data()), areaWidth * kTexelBytes, areaWidth,
                      areaHeight, m_format, width, height, HasAlpha(), pixels);
        return PutOnDevice(areaWidth, areaHeight, area.data());
    }
    if (m_memory.empty())
    {
        // No device texture to write into.
        if (!m_texture)
            return false;
        // The device texture cannot be written from here: the pixels wait in memory for the main thread.
        m_memory.assign(PixelCount(m_textureWidth, m_textureHeight), 0);
        // The rest of the texture is known only to the device, so this store must not pass for the
        // full contents; Lock relies on that.
        m_memoryWhole = false;
        m_pendingWidth = 0;
        m_pendingHeight = 0;
    }
    ConvertPixels(reinterpret_cast<uint8_t*>(m_memory.data()), m_textureWidth * kTexelBytes,
                  m_textureWidth, m_textureHeight, m_format, width, height, HasAlpha(), pixels);
    // The pending area only grows, so several uploads before one UpdateDevice are all covered.
    m_pendingWidth = std::max(m_pendingWidth, areaWidth);
    m_pendingHeight = std::max(m_pendingHeight, areaHeight);
    // On another thread UpdateDevice returns without doing anything and the pixels stay in memory.
    if (!m_deferDevice)
        UpdateDevice();
    return true;
}

// --- loading --------------------------------------------------------------------------------------

bool TDxTextureData::LoadFromFile(const str& name, const str& mask)
{
    bool maskGiven = mask.IsNotEmpty();
    bool noAlphaGiven = false;
    str maskName = mask;
    str path;
    str optionText;
    SplitTextureName(name, path, optionText);
    if (optionText.IsNotEmpty())
    {
        const TTextureNameOptions options = ParseTextureOptions(name);
        if (options.slow)
            SetFlag(kSlow, true);
        if (options.noRotate)
            SetNoRotate(true);
        if (options.noAlpha)
        {
            // Clearing kAlphaFromFile as well keeps the decoders' hasAlpha from switching alpha
            // back on further down.
            SetFlag(kAlpha | kAlphaFromFile, false);
            noAlphaGiven = true;
        }
        else if (options.alpha)
        {
            SetFlag(kAlpha, true);
            SetFlag(kAlphaFromFile, false);
        }
        if (options.mipmap)
            SetFlag(kMipmap, true);
        // Handled last, so a mask in the name overrides the mask argument and turns alpha on even
        // after noAlpha.
        if (options.hasMask)
        {
            SetFlag(kAlpha, true);
            SetFlag(kAlphaFromFile, false);
            maskGiven = true;
            maskName = options.mask;
        }
    }

    const str file = ResolveImageFile(path);
    if (file.IsEmpty())
        return false;
    str maskFile;
    if (maskGiven)
    {
        // A mask that was asked for must exist, or the load fails; the side file looked for below
        // may be missing.
        maskFile = ResolveImageFile(maskName);
        if (maskFile.IsEmpty())
            return false;
    }

    TDecoded image;
    image.file = file;
    bool decoded = false;
    bool hasAlpha = false;
    if (file.Find(".pvr") >= 0)
    {
        m_imageName = name;
        m_maskName = mask;
        return LoadPvr(file, mask);
    }
    if (file.Find(".png") >= 0)
    {
        decoded = LoadPngImage(file, image.pixels, image.width, image.height, hasAlpha);
        if (decoded && HasFlag(kAlphaFromFile))
            SetFlag(kAlpha, hasAlpha);
    }
    else if (file.Find(".jpg") >= 0)
    {
        str sideFile = file;
        // Searching backwards replaces the last ending only: "a.jpg.jpg" looks for
        // "a.jpg.mask.png".
        const int32_t at = sideFile.Find(kJpegEnding, TStrFlags(kStrBackward));
        sideFile = sideFile.Substr(0, at) + str(kMaskSideFileEnding) +
                   sideFile.Substr(at + str(kJpegEnding).Length());
        if (!maskGiven && FileExists(sideFile))
        {
            maskFile = sideFile;
            maskGiven = true;
            // With noAlpha the side file is still merged, but the texture stays opaque.
            SetFlag(kAlpha, !noAlphaGiven);
        }
        decoded = LoadJpegImage(file, image.pixels, image.width, image.height);
    }
    else if (file.Find(".jp2") >= 0)
    {
        decoded = LoadJpeg2000Image(file, image.pixels, image.width, image.height, hasAlpha);
        if (decoded && HasFlag(kAlphaFromFile))
            SetFlag(kAlpha, hasAlpha);
        // Restore then uploads the kept pixels instead of leaving the texture to a reload of its
        // file.
        SetFlag(kKeepPixels, true);
    }
    else
        return false;
    if (!decoded)
    {
        LogWrite(str::Format("TDxTextureData::LoadFromFile: cannot decode the image %s", file.CStr()));
        return false;
    }

    if (maskGiven)
    {
        TDecoded maskImage;
        if (!DecodeMask(maskFile, maskImage))
        {
            LogWrite(str::Format("TDxTextureData::LoadFromFile: cannot decode the mask %s", maskFile.CStr()));
            return false;
        }
        // Differing sizes are only logged; MergeMask limits itself to the part both images have.
        if (maskImage.width != image.width || maskImage.height != image.height)
            LogWrite(str::Format(
                "ERROR: Attempting to merge two textures that don't have identical dimensions! [%s][%s]",
                name.CStr(), mask.CStr()));
        MergeMask(image, maskImage);
    }

    // Exactly 2048 still passes. A 3000x100 image is refused, or made slow when "autoslow" is on,
    // and then has no device texture to draw.
    if ((image.width > kMaxTextureSide || image.height > kMaxTextureSide) && !IsSlow())
    {
        if (!IsSettingEnabled("autoslow"))
        {
            LogWrite(str::Format(
                "TDxTextureData::LoadFromFile: %s is %dx%d, too large for a texture that is not slow",
                file.CStr(), image.width, image.height));
            return false;
        }
        SetFlag(kSlow, true);
    }

    // The full name is stored, options included. A non-empty name is also how Restore recognises a
    // file texture.
    m_imageName = name;
    m_maskName = maskFile;

    // Reading and decoding only: whatever the device needs waits in memory for UpdateDevice.
    m_deferDevice = true;
    if (Create(image.width, image.height, false))
    {
        Upload(image.width, image.height, image.Pixels());
        // Taken after the merge, in image size without padding, while the decoder's buffer still
        // exists.
        if (KeepsPixels())
            m_keptPixels.assign(image.Pixels(), image.Pixels() + PixelCount(image.width, image.height));
    }
    m_deferDevice = false;
    return true;
}

// --- locks ----------------------------------------------------------------------------------------

bool TDxTextureData::ReadDevicePixels(std::vector<uint32_t>& pixels)
{
    TGraphicsDevice* device = GetGraphicsDevice();
    if (!device || !m_texture)
        return false;
    // The whole texture is read, padding included, with rows m_textureWidth pixels apart.
    pixels.assign(PixelCount(m_textureWidth, m_textureHeight), 0);
    const uint32_t result = device->ReadTexture(m_texture, reinterpret_cast<uint8_t*>(pixels.data()),
                                                m_textureWidth * kTexelBytes);
    if (result != kGfxOk)
    {
        ReportDeviceError(result, kLineReadTexture);
        pixels.clear();
        return false;
    }
    // An opaque texture reads as opaque whatever its unused byte holds.
    if (!IsAlphaFormat())
        for (uint32_t& pixel : pixels)
            pixel |= kAlphaMask;
    return true;
}

// Hands out the texture's pixels until Unlock, with the pitch counted in pixels, not bytes. One
// lock at a time is allowed, and a refused lock needs no Unlock. The mutex is let go on return;
// the locked flags protect the pixels from then on.
bool TDxTextureData::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode)
{
    if (!pixels || !pitch)
        return false;
    if (mode != kLockReadWrite && mode != kLockReadOnly && mode != kLockWriteOnly)
        return false;
    // A render target is only ever read.
    if (IsRenderTarget() && mode != kLockReadOnly)
        return false;
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    if (m_memoryLocked || m_stagingLocked)
        return false;
    if (!m_memory.empty() && !m_memoryWhole)
    {
        // Writes wait for a device texture that only the main thread can read: they go there first.
        if (GetDeviceAccess() != TDeviceAccess::Ready)
        {
            LogWrite("TDxTextureData::Lock: the texture's pixels can only be read on the main thread");
            return false;
        }
        // This empties m_memory, so the lock carries on below with the device texture.
        UpdateDevice();
    }
    // Whole pixels in memory can be locked on any thread, without a device.
    if (!m_memory.empty())
    {
        *pixels = m_memory.data();
        *pitch = m_textureWidth;
        m_memoryLocked = true;
        m_readOnly = mode == kLockReadOnly;
        return true;
    }
    if (!m_texture)
        return false;
    if (GetDeviceAccess() != TDeviceAccess::Ready)
    {
        LogWrite("TDxTextureData::Lock: the texture's pixels can only be read on the main thread");
        return false;
    }
    // A write-only lock of a dynamic texture discards what it held; every other lock starts from it.
    if (mode == kLockWriteOnly && IsDynamic())
        m_staging.assign(PixelCount(m_textureWidth, m_textureHeight), 0);
    else if (!ReadDevicePixels(m_staging))
        return false;
    *pixels = m_staging.data();
    *pitch = m_textureWidth;
    m_stagingLocked = true;
    m_readOnly = mode == kLockReadOnly;
    return true;
}

void TDxTextureData::Unlock()
{
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    if (m_stagingLocked)
    {
        m_stagingLocked = false;
        // A read-only lock changes nothing, so its copy is dropped unsent.
        if (!m_readOnly && m_texture && GetDeviceAccess() == TDeviceAccess::Ready)
            UploadToDevice(m_textureWidth, m_textureHeight, m_textureWidth, m_staging.data());
        m_staging.clear();
        m_staging.shrink_to_fit();
    }
    else if (m_memoryLocked)
    {
        // Must be cleared before UpdateDevice, which leaves locked memory alone.
        m_memoryLocked = false;
        if (!m_readOnly && !IsSlow())
        {
            // The caller could write anywhere in the texture, so all of it becomes pending.
            m_pendingWidth = m_textureWidth;
            m_pendingHeight = m_textureHeight;
            UpdateDevice();
        }
    }
    m_readOnly = false;
}

// --- copy and clear -------------------------------------------------------------------------------

void TDxTextureData::CopyTo(int32_t x, int32_t y, const TRect* source,
                            const std::shared_ptr<TTexture>& destination)
{
    if (!destination)
        return;
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    // Whatever lies outside this image or the destination is left out, whatever the caller passed.
    TRect rect = source ? *source : TRect(0, 0, m_imageWidth, m_imageHeight);
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, m_imageWidth);
    rect.bottom = std::min(rect.bottom, m_imageHeight);
    if (x < 0)
    {
        // A negative x cuts columns off the source: x = -3 moves left from 0 to 3 and copies to
        // column 0.
        rect.left -= x;
        x = 0;
    }
    if (y < 0)
    {
        rect.top -= y;
        y = 0;
    }
    const int32_t destinationWidth = destination->GetWidth();
    const int32_t destinationHeight = destination->GetHeight();
    // With left 10, a destination 64 wide and x = 50, right is at most 24, so 14 columns are
    // copied.
    rect.right = std::min(rect.right, rect.left + destinationWidth - x);
    rect.bottom = std::min(rect.bottom, rect.top + destinationHeight - y);
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;

    uint32_t* from = nullptr;
    int32_t fromPitch = 0;
    if (!Lock(&from, &fromPitch, kLockReadOnly))
        return;
    uint32_t* to = nullptr;
    int32_t toPitch = 0;
    // Read-write, because a write-only lock may start from zeros and would lose the pixels around
    // the copied rectangle.
    if (destination->Lock(&to, &toPitch, kLockReadWrite))
    {
        const size_t rowPixels = static_cast<size_t>(rect.right - rect.left);
        // Pixels are copied bit for bit, with no conversion between the two formats.
        for (int32_t row = rect.top; row < rect.bottom; ++row)
            std::memcpy(to + static_cast<size_t>(row - rect.top + y) * toPitch + x,
                        from + static_cast<size_t>(row) * fromPitch + rect.left,
                        rowPixels * sizeof(uint32_t));
        destination->Unlock();
    }
    Unlock();
}

void TDxTextureData::Clear()
{
    if (IsRenderTarget() || (!m_texture && m_memory.empty()))
        return;
    TMutexLock lock(TRenderer::GetExistingDeviceMutex());
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // For a texture that is not dynamic this lock still reads the old pixels, so the padding
    // outside the image is written back as it was.
    if (!Lock(&pixels, &pitch, kLockWriteOnly))
    {
        LogWrite("TDxTextureData::Clear failed to lock");
        return;
    }
    const int32_t width = std::min(m_imageWidth, pitch);
    for (int32_t y = 0; y < std::min(m_imageHeight, m_textureHeight); ++y)
        std::memset(pixels + static_cast<size_t>(y) * pitch, 0,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    Unlock();
}

} // namespace KW50
