/*
 * Holds the program's choice of texture formats and converts pixels between packed 32-bit colour
 * and a format's own layout. Both directions start from GetFormatMasks: ConvertPixels builds a
 * TPixelEncoder from the masks once and runs each pixel through it, while ExtractSurface assembles
 * a pixel from its bytes and scales each field back with Take. The choice lives in three atomics,
 * which SelectTextureFormats writes and the getters read; the conversions take their format as an
 * argument and do not look at it.
 */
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
    // An empty mask gives 0, since countr_zero would give 32, a shift that is undefined for a
    // 32-bit value.
    return mask ? std::countr_zero(mask) : 0;
}

// A field's value scaled so that its top bit lands on bit 7.
uint32_t Take(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    // Positive for fields that reach above bit 7, negative for those that end below it. Red of
    // R5G6B5 (0xF800) has lowest bit 11 and 5 bits, so the shift is 8 and a full field reads 248;
    // blue (0x001F) gives -3 and is shifted left by 3, also to 248. The low bits stay 0, so full
    // intensity in a narrow field does not come back as 255.
    const int32_t shift = LowestBit(mask) + BitCount(mask) - kFormatBitsPerByte;
    const uint32_t field = value & mask;
    return (shift >= 0 ? field >> shift : field << -shift) & kByteMask;
}

uint32_t FormatChannel(uint32_t pixel, int byte)
{
    return (pixel >> (byte * kFormatBitsPerByte)) & kByteMask;
}

// The encoding of one conversion, worked out once from the format's masks: each channel's field, and the
// bits every pixel carries whatever its colour.
class TPixelEncoder
{
public:
    TPixelEncoder(const TFormatMasks& masks, bool alpha)
    {
        // 16-bit channels keep the top bits of each byte; the wider formats take the byte as it is.
        const bool shift = masks.bits == kBits16;
        m_red = Field(masks.red, shift);
        m_green = Field(masks.green, shift);
        m_blue = Field(masks.blue, shift);
        // Alpha drops its low bits in every format, unlike the colours: the 2-bit field of
        // A2B10G10R10 drops 6, so 255 becomes 3 and 128 becomes 2. Without alpha the empty field
        // has mask 0 and Place yields nothing, leaving the bits to m_fixed.
        m_alpha = alpha ? Field(masks.alpha, true) : TField();
        m_fixed = alpha ? 0 : masks.alpha;
        // Bits of no channel: the device reads them as alpha, so they say opaque.
        const uint32_t used = masks.red | masks.green | masks.blue | masks.alpha;
        // 32 bits are handled apart because shifting a 32-bit one by 32 is undefined.
        const uint32_t all = masks.bits >= kBits32 ? 0xFFFFFFFFu : ((1u << masks.bits) - 1u);
        // For X1R5G5B5 the channels cover 0x7FFF of 0xFFFF, so 0x8000 is set in each pixel; for
        // R8G8B8 nothing is left over.
        if (!masks.alpha)
            m_fixed |= all & ~used;
        // The device's own 32-bit layouts hold the source's bytes where the source has them.
        m_sameLayout = masks.bits == kBits32 && masks.red == kSourceRed && masks.green == kSourceGreen &&
                       masks.blue == kSourceBlue && (masks.alpha == 0 || masks.alpha == kSourceAlpha);
        // The source's alpha is masked out when it is not wanted, so that m_fixed alone decides
        // those bits. Pixel 0x80112233 encoded to A8R8G8B8 stays as it is with alpha and becomes
        // 0xFF112233 without.
        m_kept = kSourceRed | kSourceGreen | kSourceBlue | (alpha && masks.alpha ? kSourceAlpha : 0);
    }

    uint32_t Encode(uint32_t pixel) const
    {
        if (m_sameLayout)
            return (pixel & m_kept) | m_fixed;
        return Place(FormatChannel(pixel, kFormatRedByte), m_red) |
               Place(FormatChannel(pixel, kFormatGreenByte), m_green) |
               Place(FormatChannel(pixel, kFormatBlueByte), m_blue) |
               Place(FormatChannel(pixel, kFormatAlphaByte), m_alpha) | m_fixed;
    }

    bool IsSameLayout() const { return m_sameLayout; }

private:
    static constexpr uint32_t kSourceRed = 0xFF0000u;
    static constexpr uint32_t kSourceGreen = 0xFF00u;
    static constexpr uint32_t kSourceBlue = 0xFFu;
    static constexpr uint32_t kSourceAlpha = 0xFF000000u;

    // A channel's field: the bits of the source byte dropped, and where the rest lands.
    struct TField
    {
        uint32_t mask = 0;
        int32_t dropped = 0;
        int32_t lowest = 0;
    };

    static TField Field(uint32_t mask, bool shift)
    {
        TField field;
        field.mask = mask;
        const int32_t bits = BitCount(mask);
        // The guard on bits keeps the count from going negative for fields wider than a byte.
        field.dropped = mask && shift && bits < kFormatBitsPerByte ? kFormatBitsPerByte - bits : 0;
        field.lowest = LowestBit(mask);
        return field;
    }

    static uint32_t Place(uint32_t byte, const TField& field)
    {
        // Red 200 in R5G6B5 loses 3 bits to become 25, which shifted up by 11 is 0xC800. The final
        // mask keeps a byte from spilling into a neighbouring field.
        return ((byte >> field.dropped) << field.lowest) & field.mask;
    }

    TField m_red;
    TField m_green;
    TField m_blue;
    TField m_alpha;
    uint32_t m_fixed = 0;
    uint32_t m_kept = 0;
    bool m_sameLayout = false;
};

void Store(uint8_t* at, uint32_t value, int32_t bytes)
{
    // Writes the lowest byte first whatever the byte order of the machine, and exactly the pixel's
    // own bytes, so a 24-bit pixel does not touch the next one. 0xC800 in two bytes is stored as
    // 00, C8.
    for (int32_t i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>((value >> (i * kFormatBitsPerByte)) & kByteMask);
}

// A row of a 32-bit format in the source's layout, in one pass the compiler can widen.
void EncodeRow32(const TPixelEncoder& encoder, const uint32_t* source, int32_t width, uint8_t* row)
{
    for (int32_t x = 0; x < width; ++x)
    {
        const uint32_t value = encoder.Encode(source[x]);
        // Copying through memcpy puts no alignment demand on the row, whose start depends on the
        // caller's area and pitch.
        std::memcpy(row + static_cast<size_t>(x) * sizeof(value), &value, sizeof(value));
    }
}

uint32_t Fetch(const uint8_t* at, int32_t bytes)
{
    uint32_t value = 0;
    // Mirrors Store: the byte at the lowest address becomes the lowest bits.
    for (int32_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(at[i]) << (i * kFormatBitsPerByte);
    return value;
}

template <size_t N>
bool FirstSupported(const TGfxFormat (&list)[N], bool renderTarget,
                    const std::function<bool(int32_t, bool)>& isSupported, std::atomic<int32_t>& chosen)
{
    for (TGfxFormat format : list)
        if (isSupported(Code(format), renderTarget))
        {
            // Written only on success, and the search ends there, so the order of the list is the
            // order of preference.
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
        // The bit count stays 0 here, and both conversions test it before they use a mask or
        // divide it into bytes.
        return {};
    }
}

bool SelectTextureFormats(const std::function<bool(int32_t format, bool renderTarget)>& isSupported)
{
    if (!isSupported)
        return false;
    // Each search is a statement of its own, so one that fails does not keep the later ones from
    // running, as a single && expression would.
    const bool alpha = FirstSupported(kAlphaFormats, false, isSupported, g_alphaFormat);
    const bool target = FirstSupported(kAlphaFormats, true, isSupported, g_renderTargetFormat);
    const bool opaque = FirstSupported(kOpaqueFormats, false, isSupported, g_opaqueFormat);
    return alpha && target && opaque;
}

bool SelectTextureFormats(const TGraphicsDevice& device)
{
    // The lambda holds the device by reference, which is enough because the query is used only
    // during this call.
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
    // An unhandled format counts as nothing to do, not as a failure.
    if (masks.bits == 0)
        return true;
    const int32_t bytes = masks.bits / kFormatBitsPerByte;
    const TPixelEncoder encoder(masks, alpha);
    // The source rows keep their own length when the area cuts them.
    const int32_t sourceWidth = width;
    width = std::min(width, areaWidth);
    height = std::min(height, areaHeight);
    // A pitch shorter than a row of the area would make rows overlap, so nothing is written then
    // either.
    if (width <= 0 || height <= 0 || pitch < areaWidth * bytes)
        return true;
    // The repeated edge gives linear filtering a matching neighbour just outside the image. A 3x2
    // image in a 4x4 area fills rows 0 to 2 and columns 0 to 3: row 2 repeats row 1, column 3
    // repeats column 2, and row 3 keeps its content.
    const bool extraColumn = width < areaWidth;
    const bool extraRow = height < areaHeight;
    for (int32_t y = 0; y < height + (extraRow ? 1 : 0); ++y)
    {
        // Steps by the uncut width: a 100 wide image cut to 64 still has its second row at pixel
        // 100. The minimum makes the extra row read the last source row again instead of one past
        // the end.
        const uint32_t* source = pixels + static_cast<size_t>(std::min(y, height - 1)) * sourceWidth;
        uint8_t* row = area + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        if (encoder.IsSameLayout())
            EncodeRow32(encoder, source, width, row);
        else
            for (int32_t x = 0; x < width; ++x)
                Store(row + static_cast<size_t>(x) * bytes, encoder.Encode(source[x]), bytes);
        // This also runs for the extra row, so the corner gets the image's last pixel.
        if (extraColumn)
            Store(row + static_cast<size_t>(width) * bytes, encoder.Encode(source[width - 1]), bytes);
    }
    return true;
}

bool ExtractSurface(const uint8_t* area, int32_t pitch, int32_t format, int32_t width, int32_t height,
                    bool alpha, uint32_t* pixels)
{
    const TFormatMasks masks = GetFormatMasks(format);
    // Tested before the buffers, so an unknown format is logged even when a buffer is missing.
    if (masks.bits == 0)
    {
        LogWrite(str::Format("ExtractSurface Encountered unknown format: %d", format));
        return false;
    }
    if (!area || !pixels)
        return false;
    const int32_t bytes = masks.bits / kFormatBitsPerByte;
    // The caller provides height rows of pitch bytes in the area and room for width x height
    // values in pixels; the output is packed, with no gap between rows. A width or height of 0
    // writes nothing and still succeeds.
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
