#include "engine/render/TextureFormats.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"
#include "platform/GraphicsDevice.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace KW50
{

namespace
{

constexpr int32_t kFormatBitsPerByte = 8;
constexpr int32_t kBits16 = 16;
constexpr int32_t kBits24 = 24;
constexpr int32_t kBits32 = 32;
constexpr uint32_t kByteMask = 0xFFu;
constexpr int kFormatBlueByte = 0;
constexpr int kFormatGreenByte = 1;
constexpr int kFormatRedByte = 2;
constexpr int kFormatAlphaByte = 3;
constexpr uint32_t kOpaqueAlpha = 255;

int32_t Code(TGfxFormat format)
{
    return static_cast<int32_t>(format);
}

constexpr TGfxFormat kAlphaFormats[] = {TGfxFormat::A8R8G8B8,   TGfxFormat::A8B8G8R8, TGfxFormat::A1R5G5B5,
                                        TGfxFormat::A4R4G4B4,   TGfxFormat::A8R3G3B2, TGfxFormat::A2B10G10R10,
                                        TGfxFormat::A2R10G10B10};
constexpr TGfxFormat kOpaqueFormats[] = {TGfxFormat::X8R8G8B8, TGfxFormat::X8B8G8R8, TGfxFormat::R8G8B8,
                                         TGfxFormat::R5G6B5,   TGfxFormat::X1R5G5B5, TGfxFormat::X4R4G4B4};

// Chosen once per device on the main thread, read by texture code on any thread.
std::atomic<int32_t> g_alphaFormat{static_cast<int32_t>(TGfxFormat::A8R8G8B8)};
std::atomic<int32_t> g_opaqueFormat{static_cast<int32_t>(TGfxFormat::X8R8G8B8)};
std::atomic<int32_t> g_renderTargetFormat{static_cast<int32_t>(TGfxFormat::A8R8G8B8)};

int32_t BitCount(uint32_t mask)
{
    return std::popcount(mask);
}

int32_t LowestBit(uint32_t mask)
{
    return mask ? std::countr_zero(mask) : 0;
}

// A source byte in a channel's field: the top bits of the byte when shift is set, else the whole byte in
// the field's low bits.
uint32_t Place(uint32_t byte, uint32_t mask, bool shift)
{
    if (!mask)
        return 0;
    const int32_t bits = BitCount(mask);
    if (shift && bits < kFormatBitsPerByte)
        byte >>= (kFormatBitsPerByte - bits);
    return (byte << LowestBit(mask)) & mask;
}

// A field's value scaled so that its top bit lands on bit 7.
uint32_t Take(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    const int32_t shift = LowestBit(mask) + BitCount(mask) - kFormatBitsPerByte;
    const uint32_t field = value & mask;
    return (shift >= 0 ? field >> shift : field << -shift) & kByteMask;
}

uint32_t FormatChannel(uint32_t pixel, int byte)
{
    return (pixel >> (byte * kFormatBitsPerByte)) & kByteMask;
}

uint32_t Encode(uint32_t pixel, const TFormatMasks& masks, bool alpha)
{
    // 16-bit channels keep the top bits of each byte; the wider formats take the byte as it is.
    const bool shift = masks.bits == kBits16;
    uint32_t value = Place(FormatChannel(pixel, kFormatRedByte), masks.red, shift) |
                     Place(FormatChannel(pixel, kFormatGreenByte), masks.green, shift) |
                     Place(FormatChannel(pixel, kFormatBlueByte), masks.blue, shift);
    value |= alpha ? Place(FormatChannel(pixel, kFormatAlphaByte), masks.alpha, true) : masks.alpha;
    // Bits of no channel: the device reads them as alpha, so they say opaque.
    const uint32_t used = masks.red | masks.green | masks.blue | masks.alpha;
    const uint32_t all = masks.bits >= kBits32 ? 0xFFFFFFFFu : ((1u << masks.bits) - 1u);
    if (!masks.alpha)
        value |= all & ~used;
    return value;
}

void Store(uint8_t* at, uint32_t value, int32_t bytes)
{
    for (int32_t i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>((value >> (i * kFormatBitsPerByte)) & kByteMask);
}

uint32_t Fetch(const uint8_t* at, int32_t bytes)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(at[i]) << (i * kFormatBitsPerByte);
    return value;
}

// The 32-bit layouts of one byte a channel, which nearly every texture uses: their pixels are converted
// a whole value at a time, where the general path above takes seconds for a full-size picture.
enum class TByteLayout
{
    None,
    AsPacked,
    RedBlueSwapped
};

TByteLayout ByteLayoutOf(const TFormatMasks& masks)
{
    if constexpr (std::endian::native != std::endian::little)
        return TByteLayout::None;
    if (masks.bits != kBits32 || masks.green != 0xFF00u || (masks.alpha != 0 && masks.alpha != 0xFF000000u))
        return TByteLayout::None;
    if (masks.red == 0xFF0000u && masks.blue == 0xFFu)
        return TByteLayout::AsPacked;
    if (masks.red == 0xFFu && masks.blue == 0xFF0000u)
        return TByteLayout::RedBlueSwapped;
    return TByteLayout::None;
}

// count pixels of one row in a byte layout; opaque is the alpha byte's bits that are set on every pixel.
void ConvertByteRow(uint8_t* row, const uint32_t* source, int32_t count, TByteLayout layout, uint32_t opaque)
{
    constexpr uint32_t kGreenAndAlpha = 0xFF00FF00u;
    constexpr int32_t kRedShift = 16;
    if (layout == TByteLayout::AsPacked && opaque == 0)
    {
        std::memcpy(row, source, static_cast<size_t>(count) * sizeof(uint32_t));
        return;
    }
    for (int32_t x = 0; x < count; ++x)
    {
        uint32_t value = source[x];
        if (layout == TByteLayout::RedBlueSwapped)
            value = (value & kGreenAndAlpha) | ((value >> kRedShift) & kByteMask) | ((value & kByteMask) << kRedShift);
        value |= opaque;
        std::memcpy(row + static_cast<size_t>(x) * sizeof(uint32_t), &value, sizeof(value));
    }
}

template <size_t N>
bool FirstSupported(const TGfxFormat (&list)[N], bool renderTarget,
                    const std::function<bool(int32_t, bool)>& isSupported, std::atomic<int32_t>& chosen)
{
    for (TGfxFormat format : list)
        if (isSupported(Code(format), renderTarget))
        {
            chosen.store(Code(format));
            return true;
        }
    return false;
}

} // namespace

TFormatMasks GetFormatMasks(int32_t format)
{
    switch (static_cast<TGfxFormat>(format))
    {
    case TGfxFormat::R8G8B8:
        return {kBits24, 0xFF0000, 0xFF00, 0xFF, 0};
    case TGfxFormat::A8R8G8B8:
        return {kBits32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    case TGfxFormat::X8R8G8B8:
        return {kBits32, 0xFF0000, 0xFF00, 0xFF, 0};
    case TGfxFormat::R5G6B5:
        return {kBits16, 0xF800, 0x07E0, 0x001F, 0};
    case TGfxFormat::X1R5G5B5:
        return {kBits16, 0x7C00, 0x03E0, 0x001F, 0};
    case TGfxFormat::A1R5G5B5:
        return {kBits16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case TGfxFormat::A4R4G4B4:
        return {kBits16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case TGfxFormat::X4R4G4B4:
        return {kBits16, 0x0F00, 0x00F0, 0x000F, 0};
    case TGfxFormat::A2B10G10R10:
        return {kBits32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000};
    case TGfxFormat::A8B8G8R8:
        return {kBits32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    case TGfxFormat::X8B8G8R8:
        return {kBits32, 0xFF, 0xFF00, 0xFF0000, 0};
    case TGfxFormat::A2R10G10B10:
        return {kBits32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000};
    default:
        return {};
    }
}

bool SelectTextureFormats(const std::function<bool(int32_t format, bool renderTarget)>& isSupported)
{
    if (!isSupported)
        return false;
    const bool alpha = FirstSupported(kAlphaFormats, false, isSupported, g_alphaFormat);
    const bool target = FirstSupported(kAlphaFormats, true, isSupported, g_renderTargetFormat);
    const bool opaque = FirstSupported(kOpaqueFormats, false, isSupported, g_opaqueFormat);
    return alpha && target && opaque;
}

bool SelectTextureFormats(const TGraphicsDevice& device)
{
    return SelectTextureFormats(
        [&device](int32_t format, bool renderTarget)
        { return device.IsTextureFormatSupported(static_cast<TGfxFormat>(format), renderTarget); });
}

int32_t GetAlphaTextureFormat()
{
    return g_alphaFormat.load();
}

int32_t GetOpaqueTextureFormat()
{
    return g_opaqueFormat.load();
}

int32_t GetRenderTargetTextureFormat()
{
    return g_renderTargetFormat.load();
}

bool ConvertPixels(uint8_t* area, int32_t pitch, int32_t areaWidth, int32_t areaHeight, int32_t format,
                   int32_t width, int32_t height, bool alpha, const uint32_t* pixels)
{
    if (!area || !pixels)
        return false;
    const TFormatMasks masks = GetFormatMasks(format);
    if (masks.bits == 0)
        return true;
    const int32_t bytes = masks.bits / kFormatBitsPerByte;
    // The source rows keep their own length when the area cuts them.
    const int32_t sourceWidth = width;
    width = std::min(width, areaWidth);
    height = std::min(height, areaHeight);
    if (width <= 0 || height <= 0 || pitch < areaWidth * bytes)
        return true;
    const bool extraColumn = width < areaWidth;
    const bool extraRow = height < areaHeight;
    const TByteLayout layout = ByteLayoutOf(masks);
    // Without alpha, or without an alpha field, the alpha byte says opaque.
    const uint32_t opaque = alpha && masks.alpha ? 0 : 0xFF000000u;
    for (int32_t y = 0; y < height + (extraRow ? 1 : 0); ++y)
    {
        const uint32_t* source = pixels + static_cast<size_t>(std::min(y, height - 1)) * sourceWidth;
        uint8_t* row = area + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        if (layout != TByteLayout::None)
        {
            ConvertByteRow(row, source, width, layout, opaque);
            if (extraColumn)
                ConvertByteRow(row + static_cast<size_t>(width) * bytes, source + width - 1, 1, layout, opaque);
            continue;
        }
        for (int32_t x = 0; x < width; ++x)
            Store(row + static_cast<size_t>(x) * bytes, Encode(source[x], masks, alpha), bytes);
        if (extraColumn)
            Store(row + static_cast<size_t>(width) * bytes, Encode(source[width - 1], masks, alpha), bytes);
    }
    return true;
}

bool ExtractSurface(const uint8_t* area, int32_t pitch, int32_t format, int32_t width, int32_t height,
                    bool alpha, uint32_t* pixels)
{
    const TFormatMasks masks = GetFormatMasks(format);
    if (masks.bits == 0)
    {
        LogWrite(str::Format("ExtractSurface Encountered unknown format: %d", format));
        return false;
    }
    if (!area || !pixels)
        return false;
    const int32_t bytes = masks.bits / kFormatBitsPerByte;
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = area + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint32_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t value = Fetch(row + static_cast<size_t>(x) * bytes, bytes);
            // A format without an alpha field is opaque.
            const uint32_t a = alpha && masks.alpha ? Take(value, masks.alpha) : kOpaqueAlpha;
            out[x] = Take(value, masks.blue) << (kFormatBlueByte * kFormatBitsPerByte) |
                     Take(value, masks.green) << (kFormatGreenByte * kFormatBitsPerByte) |
                     Take(value, masks.red) << (kFormatRedByte * kFormatBitsPerByte) | a << (kFormatAlphaByte * kFormatBitsPerByte);
        }
    }
    return true;
}

} // namespace KW50
