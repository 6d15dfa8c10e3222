#include "engine/render/ImageFiles.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/str.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
// The JPEG library's headers need <cstdio> first.
#include <jerror.h>
#include <jpeglib.h>

namespace KW50
{

namespace
{

constexpr int kJpegBlockSize = 4096;
constexpr long kJpegMemoryLimit = 16777216;
constexpr int kJpegBytesPerPixel = 4;
constexpr float kQualityScale = 100.0f;
// Pixels are blue, green, red and a fourth byte: on output the library sets that byte to 255, on input
// it ignores it.
constexpr J_COLOR_SPACE kDecodedColorSpace = JCS_EXT_BGRA;
constexpr J_COLOR_SPACE kEncodedColorSpace = JCS_EXT_BGRX;

// The library's fatal errors jump back to the decode or encode instead of ending the process. As with
// every jump, what must be released afterwards lives in plain records in the caller's frame, and no object
// with a destructor sits in a frame that the jump leaves.
struct TJpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

struct TJpegSource
{
    jpeg_source_mgr manager;
    TFile* file;
    bool startOfFile;
    JOCTET buffer[kJpegBlockSize];
};

struct TJpegDestination
{
    jpeg_destination_mgr manager;
    TFile* file;
    JOCTET buffer[kJpegBlockSize];
};

struct TJpegRead
{
    TJpegError error;
    jpeg_decompress_struct info;
    TJpegSource source;
    uint8_t* pixels;
    int width;
    int height;
};

struct TJpegWrite
{
    TJpegError error;
    jpeg_compress_struct info;
    TJpegDestination destination;
};

void OutputJpegMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    LogWrite(str(text));
}

[[noreturn]] void ExitOnJpegError(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

// A warning of the decoder is a damaged stream (data that ends inside a segment, a marker inside the
// picture's data): the library would go on painting the rest of a picture the file holds nothing of, which
// for a tiny file declaring a huge picture is seconds of work. Such a picture is refused like a broken one;
// trace messages pass.
void EmitJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->is_decompressor)
        ExitOnJpegError(info);
}

void SetUpJpegErrors(TJpegError& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = ExitOnJpegError;
    error.manager.output_message = OutputJpegMessage;
    error.manager.emit_message = EmitJpegMessage;
}

void InitJpegSource(j_decompress_ptr info)
{
    reinterpret_cast<TJpegSource*>(info->src)->startOfFile = true;
}

boolean FillJpegSource(j_decompress_ptr info)
{
    TJpegSource* source = reinterpret_cast<TJpegSource*>(info->src);
    int32_t count = FileRead(source->file, source->buffer, kJpegBlockSize);
    if (count <= 0)
    {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // A file that ends before its picture does is damaged: half a picture is no picture.
        ERREXIT(info, JERR_INPUT_EOF);
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(count);
    source->startOfFile = false;
    return TRUE;
}

void SkipJpegInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > long(source->bytes_in_buffer))
    {
        count -= long(source->bytes_in_buffer);
        FillJpegSource(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void TermJpegSource(j_decompress_ptr /*info*/) {}

void InitJpegDestination(j_compress_ptr info)
{
    TJpegDestination* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegBlockSize;
}

boolean EmptyJpegDestination(j_compress_ptr info)
{
    TJpegDestination* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    if (FileWrite(destination->file, destination->buffer, kJpegBlockSize) != kJpegBlockSize)
        ERREXIT(info, JERR_FILE_WRITE);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegBlockSize;
    return TRUE;
}

void TermJpegDestination(j_compress_ptr info)
{
    TJpegDestination* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    int32_t count = kJpegBlockSize - int32_t(destination->manager.free_in_buffer);
    if (count > 0 && FileWrite(destination->file, destination->buffer, count) != count)
        ERREXIT(info, JERR_FILE_WRITE);
}

// Fills the record; false after a fatal library error. Must stay a separate frame from the cleanup.
[[gnu::noinline]] bool DecodeJpeg(TJpegRead& read)
{
    read.info.err = &read.error.manager;
    SetUpJpegErrors(read.error);
    if (setjmp(read.error.jump))
        return false;

    jpeg_decompress_struct* info = &read.info;
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = kJpegMemoryLimit;
    read.source.manager.init_source = InitJpegSource;
    read.source.manager.fill_input_buffer = FillJpegSource;
    read.source.manager.skip_input_data = SkipJpegInput;
    read.source.manager.resync_to_restart = jpeg_resync_to_restart;
    read.source.manager.term_source = TermJpegSource;
    read.source.manager.bytes_in_buffer = 0;
    read.source.manager.next_input_byte = nullptr;
    info->src = &read.source.manager;

    jpeg_read_header(info, TRUE);
    if (info->image_width > JDIMENSION(kMaxImageSide) || info->image_height > JDIMENSION(kMaxImageSide))
        ERREXIT1(info, JERR_IMAGE_TOO_BIG, kMaxImageSide);
    info->out_color_space = kDecodedColorSpace;
    jpeg_start_decompress(info);
    if (info->output_components != kJpegBytesPerPixel)
        ERREXIT(info, JERR_CONVERSION_NOTIMPL);
    read.pixels = AllocatePixels(int(info->output_width), int(info->output_height));
    if (!read.pixels)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);

    size_t rowBytes = size_t(info->output_width) * kJpegBytesPerPixel;
    while (info->output_scanline < info->output_height)
    {
        JSAMPROW row = read.pixels + size_t(info->output_scanline) * rowBytes;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            ERREXIT(info, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(info);
    read.width = int(info->output_width);
    read.height = int(info->output_height);
    return true;
}

[[gnu::noinline]] bool EncodeJpeg(TJpegWrite& write, int quality, int width, int height, int stride,
                                  const uint8_t* pixels)
{
    write.info.err = &write.error.manager;
    SetUpJpegErrors(write.error);
    if (setjmp(write.error.jump))
        return false;

    jpeg_compress_struct* info = &write.info;
    jpeg_create_compress(info);
    write.destination.manager.init_destination = InitJpegDestination;
    write.destination.manager.empty_output_buffer = EmptyJpegDestination;
    write.destination.manager.term_destination = TermJpegDestination;
    info->dest = &write.destination.manager;

    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    info->input_components = kJpegBytesPerPixel;
    info->in_color_space = kEncodedColorSpace;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    for (int row = 0; row < height; ++row)
    {
        JSAMPROW line = const_cast<JSAMPROW>(pixels + ptrdiff_t(row) * stride);
        jpeg_write_scanlines(info, &line, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

bool LoadJpegImage(const str& name, uint8_t*& pixels, int& width, int& height)
{
    pixels = nullptr;
    width = 0;
    height = 0;
    TFile* file = FileOpen(name, kFileModeRead);
    if (!file)
        return false;

    TJpegRead read{};
    read.source.file = file;
    bool decoded = DecodeJpeg(read);
    jpeg_destroy_decompress(&read.info);
    FileClose(file);
    if (!decoded)
    {
        FreePixels(read.pixels, name);
        return false;
    }
    pixels = read.pixels;
    width = read.width;
    height = read.height;
    return true;
}

bool SaveJpegImage(const str& name, float quality, int width, int height, int stride, const uint8_t* pixels)
{
    if (!pixels)
        return false;
    TFile* file = FileOpen(name, kFileModeWrite);
    if (!file)
        return false;
    // Truncated toward zero, as the quality has always been written; the library keeps it within 1..100.
    float scaled = quality * kQualityScale;
    int libraryQuality = scaled > 0.0f ? int(scaled < kQualityScale ? scaled : kQualityScale) : 0;

    TJpegWrite write{};
    write.destination.file = file;
    bool encoded = EncodeJpeg(write, libraryQuality, width, height, stride, pixels);
    jpeg_destroy_compress(&write.info);
    FileClose(file);
    return encoded;
}

} // namespace KW50
