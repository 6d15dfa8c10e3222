/*
 * Turns image descriptions into encoded PNG, JPEG and JPEG-2000 bytes held in a string. A caller
 * chains setters on a TPng or TJpeg2000, each returning the same object, and hands it to the
 * matching encoder; JPEG takes plain arguments. PNG and JPEG-2000 output arrives through callbacks
 * that write to memory, while the JPEG library fills a buffer of its own that is copied at the
 * end. A failed PNG or JPEG-2000 encoding gives an empty string, but a JPEG error ends the
 * process. Callers must supply as many samples as the dimensions call for.
 */
#include "tests/engine/render/TestImages.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// The JPEG library's header needs <cstdio> first.
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

namespace TestImages
{

namespace
{

// libpng hands over the file in consecutive pieces and never seeks, so appending is enough. The
// I/O pointer is the string given to png_set_write_fn.
void AppendToString(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Passed explicitly because a null flush function makes libpng install its default, which treats
// the I/O pointer as a FILE.
void NoFlush(png_structp) {}

int ChannelsOf(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    // Grey and palette images both store one sample per pixel.
    default:
        return 1;
    }
}

// An output stream over a growing string, with the seeks the ".jp2" writer makes to fill in box lengths.
struct TMemoryOutput
{
    std::string bytes;
    // May lie before the end of bytes after a seek back.
    size_t position = 0;
};

// Overwrites from the current position and grows the string only past its end. With 10 bytes
// stored and position 4, writing 3 bytes replaces bytes 4 to 6, leaves the length at 10 and moves
// the position to 7.
OPJ_SIZE_T WriteOutput(void* buffer, OPJ_SIZE_T count, void* data)
{
    TMemoryOutput* output = static_cast<TMemoryOutput*>(data);
    if (output->bytes.size() < output->position + count)
        output->bytes.resize(output->position + count);
    std::memcpy(&output->bytes[output->position], buffer, count);
    output->position += count;
    return count;
}

// The skipped range is filled with zeros until a later seek and write replace them.
OPJ_OFF_T SkipOutput(OPJ_OFF_T count, void* data)
{
    TMemoryOutput* output = static_cast<TMemoryOutput*>(data);
    output->position += size_t(count);
    if (output->bytes.size() < output->position)
        output->bytes.resize(output->position);
    return count;
}

OPJ_BOOL SeekOutput(OPJ_OFF_T offset, void* data)
{
    static_cast<TMemoryOutput*>(data)->position = size_t(offset);
    return OPJ_TRUE;
}

} // namespace

TPng::TPng(int width, int height, int colorType, int bitDepth, std::vector<uint8_t> samples)
    : width(width), height(height), colorType(colorType), bitDepth(bitDepth), samples(std::move(samples))
{
}

// The alpha list may be shorter than the palette; PNG treats the remaining entries as opaque.
TPng& TPng::WithPalette(std::vector<uint8_t> rgb, std::vector<uint8_t> alpha)
{
    palette = std::move(rgb);
    paletteAlpha = std::move(alpha);
    return *this;
}

TPng& TPng::WithKeyColour(std::vector<uint16_t> key)
{
    keyColour = std::move(key);
    return *this;
}

TPng& TPng::WithGamma(double fileGamma)
{
    gamma = fileGamma;
    return *this;
}

// Samples stay in normal row order; libpng picks out the pixels of each pass itself.
TPng& TPng::Interlaced()
{
    interlaced = true;
    return *this;
}

TJpeg2000::TJpeg2000(int width, int height, std::vector<std::vector<int32_t>> components)
    : width(width), height(height), components(std::move(components))
{
}

TJpeg2000& TJpeg2000::Codestream()
{
    codestream = true;
    return *this;
}

TJpeg2000& TJpeg2000::Grey()
{
    grey = true;
    return *this;
}

TJpeg2000& TJpeg2000::WithAlpha(int component)
{
    alphaComponent = component;
    return *this;
}

TJpeg2000& TJpeg2000::WithPrecision(int bits, bool signedSamples)
{
    precision = bits;
    isSigned = signedSamples;
    return *this;
}

TJpeg2000& TJpeg2000::WithTiles(int size)
{
    tileSize = size;
    return *this;
}

std::string EncodePng(const TPng& spec)
{
    // Everything with a destructor exists before the library's jump point.
    std::string bytes;
    std::vector<png_color> palette;
    // An incomplete last triple is dropped: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    // Rows start on whole bytes, so the bit count is rounded up: 3 pixels of one 4-bit channel are
    // 12 bits, and (12 + 7) / 8 gives 2 bytes.
    size_t rowBytes = (size_t(spec.width) * ChannelsOf(spec.colorType) * spec.bitDepth + 7) / 8;
    std::vector<png_bytep> rows(size_t(spec.height));
    for (int row = 0; row < spec.height; ++row)
        rows[size_t(row)] = const_cast<png_bytep>(spec.samples.data() + size_t(row) * rowBytes);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler supplied, libpng reports an error by jumping back here with a nonzero
    // result. Both pointers were set before the jump point and are still valid for the cleanup,
    // and the partial output is dropped.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendToString, NoFlush);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 key{};
    if (spec.keyColour.size() == 1)
        key.gray = spec.keyColour[0];
    if (spec.keyColour.size() == 3)
    {
        key.red = spec.keyColour[0];
        key.green = spec.keyColour[1];
        key.blue = spec.keyColour[2];
    }
    // One call carries both forms of transparency: the alpha list for palette images, the key for
    // grey or RGB ones.
    if (!spec.paletteAlpha.empty() || !spec.keyColour.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.empty() ? nullptr : spec.paletteAlpha.data(),
                     int(spec.paletteAlpha.size()), spec.keyColour.empty() ? nullptr : &key);
    if (spec.gamma != 0.0)
        png_set_gAMA(png, info, spec.gamma);
    // Writes the chunks recorded above, so all of them must be set before this call.
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                       int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Must be in place before jpeg_create_compress, which can already report errors. The standard
    // handler exits the process on a fatal one.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer of size 0 makes the library allocate with malloc and grow the memory as
    // needed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, so it has to be set first, and the quality
    // afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int row = 0; row < height; ++row)
    {
        JSAMPROW line = const_cast<JSAMPROW>(samples.data() + size_t(row) * width * components);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_finish_compress stored the final address and length. The memory belongs to the caller
    // and outlives the compressor, hence the free after copying.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

std::string EncodeJpeg2000(const TJpeg2000& spec)
{
    std::vector<opj_image_cmptparm_t> parameters(spec.components.size());
    for (opj_image_cmptparm_t& component : parameters)
    {
        std::memset(&component, 0, sizeof(component));
        // A step of 1 both ways means no subsampling: every component has width x height samples.
        component.dx = 1;
        component.dy = 1;
        component.w = OPJ_UINT32(spec.width);
        component.h = OPJ_UINT32(spec.height);
        component.prec = OPJ_UINT32(spec.precision);
        component.sgnd = spec.isSigned ? 1 : 0;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(parameters.size()), parameters.data(),
                                          spec.grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    // opj_image_create sets up the components but not the picture's extent, which the encoder
    // reads from here; the origin stays at 0, 0.
    image->x1 = OPJ_UINT32(spec.width);
    image->y1 = OPJ_UINT32(spec.height);
    for (size_t i = 0; i < spec.components.size(); ++i)
    {
        std::copy(spec.components[i].begin(), spec.components[i].end(), image->comps[i].data);
        // The default index of -1 matches no component, so none is marked.
        image->comps[i].alpha = int(i) == spec.alphaComponent ? 1 : 0;
    }

    opj_cparameters_t encoding;
    opj_set_default_encoder_parameters(&encoding);
    encoding.tcp_numlayers = 1;
    encoding.tcp_rates[0] = 0; // lossless
    encoding.cp_disto_alloc = 1;
    // Each resolution level halves the picture; the smallest must keep at least one sample.
    int smallest = std::min(spec.width, spec.height);
    if (spec.tileSize > 0)
    {
        encoding.tile_size_on = OPJ_TRUE;
        encoding.cp_tdx = spec.tileSize;
        encoding.cp_tdy = spec.tileSize;
        // Each tile is transformed on its own, so a small tile limits the levels as a small
        // picture does.
        smallest = std::min(smallest, spec.tileSize);
    }
    // For a smallest side of 5, the shifts give 2, 1 and 0, so the loop stops at 3. The library's
    // default count is the upper limit.
    int levels = 1;
    while (levels < encoding.numresolution && (smallest >> levels) > 0)
        ++levels;
    encoding.numresolution = levels;
    opj_codec_t* codec = opj_create_compress(spec.codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    TMemoryOutput output;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    // No free function is given because output is a local that outlives the stream.
    opj_stream_set_user_data(stream, &output, nullptr);
    opj_stream_set_write_function(stream, WriteOutput);
    opj_stream_set_skip_function(stream, SkipOutput);
    opj_stream_set_seek_function(stream, SeekOutput);
    // The steps depend on each other in this order, and the first failure skips the rest; the
    // cleanup below runs either way.
    bool encoded = opj_setup_encoder(codec, &encoding, image) && opj_start_compress(codec, image, stream) &&
                   opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return encoded ? output.bytes : std::string();
}

std::vector<uint8_t> MakePattern(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            // The ramp runs from 0 to 255 across the width; the max avoids dividing by zero when
            // the picture is one pixel wide.
            p[0] = uint8_t(x * 255 / std::max(1, width - 1));
            p[1] = uint8_t(y * 255 / std::max(1, height - 1));
            // Wraps at 256, so the diagonal stripes repeat every 16 steps.
            p[2] = uint8_t((x + y) * 16);
            // Falls by 7 per column and wraps too: column 36 gives 3, column 37 gives 252.
            p[3] = uint8_t(255 - x * 7);
        }
    return pixels;
}

} // namespace TestImages
