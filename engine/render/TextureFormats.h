#pragma once

#include <cstdint>
#include <functional>

namespace KW50
{

class TGraphicsDevice;

// Texture formats by their numbers (TGfxFormat of the device layer) and the conversion of 32-bit pixels
// (bytes blue, green, red, alpha in memory) to and from the pixel layout of a format.

// Bits per pixel and the channel masks of a format; bits is 0 for a format the conversions do not handle.
struct TFormatMasks
{
    int32_t bits = 0;
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;
};

TFormatMasks GetFormatMasks(int32_t format);

// Chooses the three program-wide formats from those the query accepts (format, as a render target):
// the alpha format and the render-target format are the first of A8R8G8B8, A8B8G8R8, A1R5G5B5, A4R4G4B4,
// A8R3G3B2, A2B10G10R10, A2R10G10B10 accepted as a texture or as a render target; the opaque format the
// first of X8R8G8B8, X8B8G8R8, R8G8B8, R5G6B5, X1R5G5B5, X4R4G4B4. True only when all three were found;
// formats not found keep their previous choice.
bool SelectTextureFormats(const std::function<bool(int32_t format, bool renderTarget)>& isSupported);
// The same with what the device supports.
bool SelectTextureFormats(const TGraphicsDevice& device);
// The chosen formats; before any choice the device's own 32-bit layouts (A8R8G8B8, X8R8G8B8).
int32_t GetAlphaTextureFormat();
int32_t GetOpaqueTextureFormat();
int32_t GetRenderTargetTextureFormat();

// Writes an image of width x height packed 32-bit pixels into an area of areaWidth x areaHeight pixels of
// the format (rows pitch bytes apart): per channel, the top bits of the source byte in the channel's
// field for 16-bit formats, the whole byte in the low bits of the field for 24 and 32-bit formats. Without
// alpha the whole alpha field is set; bits of no channel are set as well (the device reads them as
// opaque). Where the area has room, each row's last pixel is written once more into the next column and
// the last row once more into the next row; the rest of the area is untouched. An image larger than the
// area is cut to it. A format the conversions do not handle writes nothing. False only for missing
// buffers.
bool ConvertPixels(uint8_t* area, int32_t pitch, int32_t areaWidth, int32_t areaHeight, int32_t format,
                   int32_t width, int32_t height, bool alpha, const uint32_t* pixels);

// The reverse for 16, 24 and 32-bit formats: width x height pixels of the area (rows pitch bytes apart)
// into packed 32-bit pixels, each field scaled so that its top bit lands on bit 7; alpha 255 without the
// alpha argument or an alpha field. False with the log line "ExtractSurface Encountered unknown format: %d"
// for a format without masks.
bool ExtractSurface(const uint8_t* area, int32_t pitch, int32_t format, int32_t width, int32_t height,
                    bool alpha, uint32_t* pixels);

} // namespace KW50
