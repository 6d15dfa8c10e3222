#include "engine/render/ImageFiles.h"

#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"

#include <algorithm>
#include <cstring>
#include <openjpeg.h>

namespace KW50
{

namespace
{

constexpr OPJ_SIZE_T kStreamBlockSize = 65536;
constexpr int kJp2BytesPerPixel = 4;
constexpr int kBitsPerByte = 8;
// Decoding keeps each component as 32-bit samples: a damaged header must not make it ask for more than
// the samples of a largest image with four components.
constexpr int64_t kMaxComponentSamples = kMaxImagePixels * 4;
// OpenJPEG keeps samples in 32-bit integers.
constexpr OPJ_UINT32 kMaxPrecision = 31;

// The pixel byte of each colour role.
constexpr int kBlueByte = 0;
constexpr int kGreenByte = 1;
constexpr int kRedByte = 2;
constexpr int kAlphaByte = 3;
constexpr uint8_t kOpaque = 255;
constexpr int kNoComponent = -1;

// A file starts with the signature box; a bare codestream with the start-of-codestream and size markers.
constexpr uint8_t kJp2Signature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodestreamStart[] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr int kSignatureBytes = sizeof(kJp2Signature);

// Boxes of a file: a 32-bit length (1: a 64-bit length follows the type; 0: up to the end) and a type.
constexpr int kBoxHeaderBytes = 8;
constexpr int kLongBoxHeaderBytes = 16;
constexpr uint32_t kLongBoxLength = 1;
constexpr uint32_t kBoxToTheEnd = 0;
constexpr uint32_t kCodestreamBoxType = 0x6A703263; // "jp2c"

// The size marker after the start of a codestream: image and tile grid, then the number of components.
constexpr int kSizeMarkerBytes = 42;
constexpr int kImageRightAt = 8;
constexpr int kImageBottomAt = 12;
constexpr int kImageLeftAt = 16;
constexpr int kImageTopAt = 20;
constexpr int kTileWidthAt = 24;
constexpr int kTileHeightAt = 28;
constexpr int kTileLeftAt = 32;
constexpr int kTileTopAt = 36;
constexpr int kComponentCountAt = 40;
// The decoder sets up every tile of every component while it reads the header, a slow step: a damaged
// size marker asking for tens of thousands of tiles would hold a loading thread for seconds. Four
// thousand tiles of four components (tiles of 256 pixels for the largest picture) are far more than
// encoders write.
constexpr uint64_t kMaxTileComponents = 4096 * 4;

OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T count, void* data)
{
    TFile* file = static_cast<TFile*>(data);
    int32_t wanted = int32_t(std::min<OPJ_SIZE_T>(count, OPJ_SIZE_T(INT32_MAX)));
    int32_t got = FileRead(file, buffer, wanted);
    return got > 0 ? OPJ_SIZE_T(got) : OPJ_SIZE_T(-1);
}

// Moves to an offset inside the file; a place before the start or past the end is refused.
bool SeekInside(TFile* file, int64_t offset)
{
    if (offset < 0 || offset > file->GetSize())
        return false;
    FileSeek(file, int32_t(offset), kSeekStart);
    return true;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* data)
{
    TFile* file = static_cast<TFile*>(data);
    return SeekInside(file, int64_t(FileTell(file)) + count) ? count : OPJ_OFF_T(-1);
}

OPJ_BOOL SeekStream(OPJ_OFF_T offset, void* data)
{
    return SeekInside(static_cast<TFile*>(data), offset) ? OPJ_TRUE : OPJ_FALSE;
}

// Failures of this decoder are not reported; the callers end in their own failed state.
void IgnoreMessage(const char* /*message*/, void* /*data*/) {}

bool StartsWith(const uint8_t* bytes, int count, const uint8_t* prefix, int prefixCount)
{
    return count >= prefixCount && std::memcmp(bytes, prefix, size_t(prefixCount)) == 0;
}

uint32_t ReadBig32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

uint64_t ReadBig64(const uint8_t* bytes)
{
    return uint64_t(ReadBig32(bytes)) << 32 | ReadBig32(bytes + 4);
}

// Moves a ".jp2" file to the contents of its codestream box.
bool FindCodestream(TFile* file)
{
    const int64_t fileSize = file->GetSize();
    int64_t at = 0;
    while (at + kBoxHeaderBytes <= fileSize)
    {
        FileSeek(file, int32_t(at), kSeekStart);
        uint8_t header[kLongBoxHeaderBytes];
        if (FileRead(file, header, kBoxHeaderBytes) != kBoxHeaderBytes)
            return false;
        uint64_t length = ReadBig32(header);
        int64_t headerBytes = kBoxHeaderBytes;
        if (length == kLongBoxLength)
        {
            if (FileRead(file, header + kBoxHeaderBytes, kBoxHeaderBytes) != kBoxHeaderBytes)
                return false;
            length = ReadBig64(header + kBoxHeaderBytes);
            headerBytes = kLongBoxHeaderBytes;
        }
        else if (length == kBoxToTheEnd)
            length = uint64_t(fileSize - at);
        if (ReadBig32(header + 4) == kCodestreamBoxType)
            return true;
        if (length < uint64_t(headerBytes) || length > uint64_t(fileSize - at))
            return false;
        at += int64_t(length);
    }
    return false;
}

// Reads the size marker at the start of the codestream at the file position and tells whether the
// picture is within the limits, before the decoder builds anything for it.
bool CodestreamSizeFits(TFile* file)
{
    uint8_t marker[kSizeMarkerBytes];
    if (FileRead(file, marker, kSizeMarkerBytes) != kSizeMarkerBytes ||
        !StartsWith(marker, kSizeMarkerBytes, kCodestreamStart, sizeof(kCodestreamStart)))
        return false;
    uint32_t right = ReadBig32(marker + kImageRightAt);
    uint32_t bottom = ReadBig32(marker + kImageBottomAt);
    uint32_t left = ReadBig32(marker + kImageLeftAt);
    uint32_t top = ReadBig32(marker + kImageTopAt);
    uint32_t tileWidth = ReadBig32(marker + kTileWidthAt);
    uint32_t tileHeight = ReadBig32(marker + kTileHeightAt);
    uint32_t tileLeft = ReadBig32(marker + kTileLeftAt);
    uint32_t tileTop = ReadBig32(marker + kTileTopAt);
    uint32_t components = uint32_t(marker[kComponentCountAt]) << 8 | marker[kComponentCountAt + 1];
    if (right <= left || bottom <= top || tileWidth == 0 || tileHeight == 0 || tileLeft >= right ||
        tileTop >= bottom || components == 0)
        return false;
    uint64_t width = right - left;
    uint64_t height = bottom - top;
    uint64_t tilesAcross = (uint64_t(right - tileLeft) + tileWidth - 1) / tileWidth;
    uint64_t tilesDown = (uint64_t(bottom - tileTop) + tileHeight - 1) / tileHeight;
    return width <= uint64_t(kMaxImageSide) && height <= uint64_t(kMaxImageSide) &&
           width * height <= uint64_t(kMaxImagePixels) &&
           tilesAcross * tilesDown * components <= kMaxTileComponents;
}

// A component takes part when it has samples for the whole picture at a precision that fits its samples;
// sub-sampled components do not.
bool IsReadable(const opj_image_t* image, int index, OPJ_UINT32 width, OPJ_UINT32 height)
{
    if (index < 0 || OPJ_UINT32(index) >= image->numcomps)
        return false;
    const opj_image_comp_t& component = image->comps[index];
    return component.data && component.w >= width && component.h >= height && component.prec >= 1 &&
           component.prec <= kMaxPrecision;
}

// A sample as an 8-bit value: precisions below 8 bits are shifted up, higher ones down; signed samples
// are moved into the unsigned range first.
uint8_t ToByte(OPJ_INT32 sample, const opj_image_comp_t& component)
{
    int64_t value = sample;
    if (component.sgnd)
        value += int64_t(1) << (component.prec - 1);
    value = std::clamp<int64_t>(value, 0, (int64_t(1) << component.prec) - 1);
    if (component.prec <= OPJ_UINT32(kBitsPerByte))
        return uint8_t(value << (kBitsPerByte - component.prec));
    return uint8_t(value >> (component.prec - kBitsPerByte));
}

void CopyComponent(const opj_image_t* image, int index, OPJ_UINT32 width, OPJ_UINT32 height, uint8_t* pixels,
                   int byte)
{
    const opj_image_comp_t& component = image->comps[index];
    for (OPJ_UINT32 row = 0; row < height; ++row)
    {
        const OPJ_INT32* samples = component.data + size_t(row) * component.w;
        uint8_t* out = pixels + size_t(row) * width * kJp2BytesPerPixel + byte;
        for (OPJ_UINT32 col = 0; col < width; ++col, out += kJp2BytesPerPixel)
            *out = ToByte(samples[col], component);
    }
}

void FillByte(uint8_t* pixels, OPJ_UINT32 width, OPJ_UINT32 height, int byte, uint8_t value)
{
    size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i)
        pixels[i * kJp2BytesPerPixel + byte] = value;
}

bool IsGreyImage(const opj_image_t* image)
{
    if (image->color_space == OPJ_CLRSPC_GRAY)
        return true;
    // A bare codestream names no colour space: one or two components are grey with an optional alpha.
    return (image->color_space == OPJ_CLRSPC_UNKNOWN || image->color_space == OPJ_CLRSPC_UNSPECIFIED) &&
           image->numcomps <= 2;
}

// The component a file marks as opacity, else the one at the index where an alpha stands by default.
int FindAlphaComponent(const opj_image_t* image, int defaultIndex)
{
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
        if (image->comps[i].alpha != 0)
            return int(i);
    return OPJ_UINT32(defaultIndex) < image->numcomps ? defaultIndex : kNoComponent;
}

// The n-th component that is not opacity.
int FindColourComponent(const opj_image_t* image, int n)
{
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
        if (image->comps[i].alpha == 0 && n-- == 0)
            return int(i);
    return kNoComponent;
}

// Grey: the grey component into blue, green and red with alpha 255 (all zero when it cannot be read),
// then the alpha component when there is one. Colour: red, green, blue and alpha components into their
// bytes; a colour that cannot be read stays 0, a missing alpha is 255.
bool ConvertComponents(const opj_image_t* image, OPJ_UINT32 width, OPJ_UINT32 height, uint8_t* pixels)
{
    bool hasAlpha = false;
    int alpha = kNoComponent;
    if (IsGreyImage(image))
    {
        int grey = FindColourComponent(image, 0);
        if (IsReadable(image, grey, width, height))
        {
            for (int byte : {kBlueByte, kGreenByte, kRedByte})
                CopyComponent(image, grey, width, height, pixels, byte);
            FillByte(pixels, width, height, kAlphaByte, kOpaque);
        }
        alpha = FindAlphaComponent(image, 1);
    }
    else
    {
        const int bytes[] = {kRedByte, kGreenByte, kBlueByte};
        for (int n = 0; n < 3; ++n)
        {
            int colour = FindColourComponent(image, n);
            if (IsReadable(image, colour, width, height))
                CopyComponent(image, colour, width, height, pixels, bytes[n]);
        }
        alpha = FindAlphaComponent(image, 3);
        FillByte(pixels, width, height, kAlphaByte, kOpaque);
    }
    if (IsReadable(image, alpha, width, height))
    {
        CopyComponent(image, alpha, width, height, pixels, kAlphaByte);
        hasAlpha = true;
    }
    return hasAlpha;
}

constexpr int64_t kMaxTiles = 1024;

bool SamplesFit(const opj_image_t* image)
{
    int64_t samples = 0;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
    {
        samples += int64_t(image->comps[i].w) * image->comps[i].h;
        if (samples > kMaxComponentSamples)
            return false;
    }
    return true;
}

// Every tile costs the decoder its own set-up: a small file that cuts a picture into tiles of a few pixels
// takes seconds however few pixels it has. Encoders make one tile, or tiles of hundreds of pixels a side.
bool TilesFit(opj_codec_t* codec)
{
    opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
    const bool fit = info && int64_t(info->tw) * info->th <= kMaxTiles;
    opj_destroy_cstr_info(&info);
    return fit;
}

// Decodes the open file; the caller releases the stream, codec and image, also after a failure.
bool DecodeJpeg2000(TFile* file, opj_stream_t*& stream, opj_codec_t*& codec, opj_image_t*& image,
                    uint8_t*& pixels, int& width, int& height, bool& hasAlpha)
{
    uint8_t signature[kSignatureBytes] = {};
    int32_t count = FileRead(file, signature, kSignatureBytes);
    FileSeek(file, 0, kSeekStart);
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (StartsWith(signature, count, kJp2Signature, sizeof(kJp2Signature)))
        format = OPJ_CODEC_JP2;
    else if (StartsWith(signature, count, kCodestreamStart, sizeof(kCodestreamStart)))
        format = OPJ_CODEC_J2K;
    else
        return false;
    if ((format == OPJ_CODEC_JP2 && !FindCodestream(file)) || !CodestreamSizeFits(file))
        return false;
    FileSeek(file, 0, kSeekStart);

    stream = opj_stream_create(kStreamBlockSize, OPJ_TRUE);
    if (!stream)
        return false;
    opj_stream_set_user_data(stream, file, nullptr);
    opj_stream_set_user_data_length(stream, OPJ_UINT64(file->GetSize()));
    opj_stream_set_read_function(stream, ReadStream);
    opj_stream_set_skip_function(stream, SkipStream);
    opj_stream_set_seek_function(stream, SeekStream);

    codec = opj_create_decompress(format);
    if (!codec)
        return false;
    opj_set_info_handler(codec, IgnoreMessage, nullptr);
    opj_set_warning_handler(codec, IgnoreMessage, nullptr);
    opj_set_error_handler(codec, IgnoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec, &parameters) || !opj_read_header(stream, codec, &image) || !image)
        return false;

    // The size was checked on the marker, and the pixel buffer refuses anything beyond the limits.
    if (image->x1 <= image->x0 || image->y1 <= image->y0 || !SamplesFit(image) || !TilesFit(codec))
        return false;
    OPJ_UINT32 imageWidth = image->x1 - image->x0;
    OPJ_UINT32 imageHeight = image->y1 - image->y0;
    if (!opj_decode(codec, stream, image))
        return false;
    // What follows the codestream does not change the picture.
    opj_end_decompress(codec, stream);

    pixels = AllocatePixels(int(imageWidth), int(imageHeight));
    if (!pixels)
        return false;
    hasAlpha = ConvertComponents(image, imageWidth, imageHeight, pixels);
    width = int(imageWidth);
    height = int(imageHeight);
    return true;
}

} // namespace

bool LoadJpeg2000Image(const str& name, uint8_t*& pixels, int& width, int& height, bool& hasAlpha)
{
    pixels = nullptr;
    width = 0;
    height = 0;
    hasAlpha = false;
    TFile* file = FileOpen(name, kFileModeRead);
    if (!file)
        return false;

    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    uint8_t* decoded = nullptr;
    int decodedWidth = 0;
    int decodedHeight = 0;
    bool decodedAlpha = false;
    bool ok = DecodeJpeg2000(file, stream, codec, image, decoded, decodedWidth, decodedHeight, decodedAlpha);
    if (image)
        opj_image_destroy(image);
    if (codec)
        opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    FileClose(file);
    if (!ok)
    {
        FreePixels(decoded, name);
        return false;
    }
    pixels = decoded;
    width = decodedWidth;
    height = decodedHeight;
    hasAlpha = decodedAlpha;
    return true;
}

} // namespace KW50
