#include "engine/render/ImageFiles.h"

#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"

#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <png.h>

namespace KW50
{

namespace
{

constexpr int kPngSignatureSize = 8;
constexpr double kScreenGamma = 2.2;
constexpr png_uint_32 kPngBytesPerPixel = 4;
constexpr png_uint_32 kOpaqueFiller = 0xFF;
constexpr int kBitsPerChannel = 8;

// libpng reports errors by jumping back to the decode or encode. What must be released afterwards lives in
// these plain records in the caller's frame: no object with a destructor may sit in a frame that the jump
// leaves, and locals of the function that sets the jump point are not reliable after the jump.
struct TPngRead
{
    TFile* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

struct TPngWrite
{
    TFile* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
};

// Decoder failures are not reported; the callers end in their own failed state.
[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void ReadFromFile(png_structp png, png_bytep data, size_t length)
{
    TFile* file = static_cast<TFile*>(png_get_io_ptr(png));
    if (length > size_t(INT32_MAX) || FileRead(file, data, int32_t(length)) != int32_t(length))
        png_error(png, "Read Error");
}

void WriteToFile(png_structp png, png_bytep data, size_t length)
{
    TFile* file = static_cast<TFile*>(png_get_io_ptr(png));
    if (length > size_t(INT32_MAX) || FileWrite(file, data, int32_t(length)) != int32_t(length))
        png_error(png, "Write Error");
}

// The file layer writes through at once; there is nothing to flush.
void FlushFile(png_structp /*png*/) {}

// Fills the record; false after any decoder error. Must stay a separate frame from the cleanup (above).
[[gnu::noinline]] bool DecodePng(TPngRead& read)
{
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!read.png)
        return false;
    read.info = png_create_info_struct(read.png);
    if (!read.info)
        return false;
    if (setjmp(png_jmpbuf(read.png)))
        return false;

    png_structp png = read.png;
    png_infop info = read.info;
    png_set_read_fn(png, read.file, ReadFromFile);
    png_set_sig_bytes(png, kPngSignatureSize);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);

    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (bitDepth < kBitsPerChannel)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Only applies where the rows end up without alpha; a transparency chunk gives them alpha instead.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_filler(png, kOpaqueFiller, PNG_FILLER_AFTER);
    png_set_bgr(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, kScreenGamma, fileGamma);
    png_set_interlace_handling(png);

    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // A transparency chunk counts as alpha for every colour type, not only for palettes: the picture is
    // meant to show through where it says so.
    read.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (png_get_rowbytes(png, info) != size_t(width) * kPngBytesPerPixel)
        png_error(png, "Unexpected row size");

    read.pixels = AllocatePixels(int(width), int(height));
    if (!read.pixels)
        png_error(png, "Out of memory");
    read.rows = static_cast<png_bytep*>(std::calloc(height, sizeof(png_bytep)));
    if (!read.rows)
        png_error(png, "Out of memory");
    for (png_uint_32 row = 0; row < height; ++row)
        read.rows[row] = read.pixels + size_t(row) * width * kPngBytesPerPixel;
    png_read_image(png, read.rows);

    read.width = int(width);
    read.height = int(height);
    return true;
}

[[gnu::noinline]] bool EncodePng(TPngWrite& write, const uint8_t* pixels, int width, int height, int stride)
{
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!write.png)
        return false;
    write.info = png_create_info_struct(write.png);
    if (!write.info)
        return false;
    if (setjmp(png_jmpbuf(write.png)))
        return false;

    png_structp png = write.png;
    png_set_write_fn(png, write.file, WriteToFile, FlushFile);
    png_set_IHDR(png, write.info, png_uint_32(width), png_uint_32(height), kBitsPerChannel,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, write.info);
    png_set_bgr(png);

    write.rows = static_cast<png_bytep*>(std::calloc(size_t(height), sizeof(png_bytep)));
    if (!write.rows)
        png_error(png, "Out of memory");
    for (int row = 0; row < height; ++row)
        write.rows[row] = const_cast<png_bytep>(pixels + ptrdiff_t(row) * stride);
    png_write_image(png, write.rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool LoadPngImage(const str& name, uint8_t*& pixels, int& width, int& height, bool& hasAlpha)
{
    pixels = nullptr;
    width = 0;
    height = 0;
    hasAlpha = false;
    TFile* file = FileOpen(name, kFileModeRead);
    if (!file)
        return false;
    png_byte signature[kPngSignatureSize];
    if (FileRead(file, signature, kPngSignatureSize) != kPngSignatureSize ||
        png_sig_cmp(signature, 0, kPngSignatureSize) != 0)
    {
        FileClose(file);
        return false;
    }

    TPngRead read;
    read.file = file;
    bool decoded = DecodePng(read);
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    std::free(read.rows);
    FileClose(file);
    if (!decoded)
    {
        FreePixels(read.pixels, name);
        return false;
    }
    pixels = read.pixels;
    width = read.width;
    height = read.height;
    hasAlpha = read.hasAlpha;
    return true;
}

bool SavePngImage(const str& name, const uint8_t* pixels, int width, int height, int stride)
{
    if (!pixels || width < 1 || height < 1)
        return false;
    TFile* file = FileOpen(name, kFileModeWrite);
    if (!file)
        return false;
    TPngWrite write;
    write.file = file;
    bool encoded = EncodePng(write, pixels, width, height, stride);
    png_destroy_write_struct(&write.png, &write.info);
    std::free(write.rows);
    FileClose(file);
    return encoded;
}

} // namespace KW50
