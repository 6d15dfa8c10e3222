#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small image files made at run time with the image libraries themselves, for the decoder tests and the
// fuzzers' seed corpus.
namespace TestImages
{

// A PNG as its chunks describe it. Samples are packed as the file stores them: rows of width x channels
// samples of bitDepth bits, 16-bit samples big-endian. colorType is the PNG colour type: 0 grey, 2 RGB,
// 3 palette, 4 grey + alpha, 6 RGBA.
struct TPng
{
    TPng(int width, int height, int colorType, int bitDepth, std::vector<uint8_t> samples);
    // Red, green, blue per entry, and the transparency chunk's alpha per entry.
    TPng& WithPalette(std::vector<uint8_t> rgb, std::vector<uint8_t> alpha = {});
    // The transparency chunk of a grey (1 value) or RGB (3 values) image.
    TPng& WithKeyColour(std::vector<uint16_t> key);
    TPng& WithGamma(double fileGamma);
    TPng& Interlaced();

    int width;
    int height;
    int colorType;
    int bitDepth;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> paletteAlpha;
    std::vector<uint16_t> keyColour;
    double gamma = 0.0; // no gamma chunk
    bool interlaced = false;
};
std::string EncodePng(const TPng& png);

// A baseline JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components, samples interleaved.
std::string EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& samples,
                       int quality = 90);

// A lossless JPEG-2000 file (".jp2") or bare codestream, one sample vector per component.
struct TJpeg2000
{
    TJpeg2000(int width, int height, std::vector<std::vector<int32_t>> components);
    TJpeg2000& Codestream();
    // The file's colour space is grey, else sRGB (a codestream names none).
    TJpeg2000& Grey();
    // Marks the component as opacity in a ".jp2" file.
    TJpeg2000& WithAlpha(int component);
    TJpeg2000& WithPrecision(int bits, bool signedSamples = false);
    // Square tiles of the size, else one tile.
    TJpeg2000& WithTiles(int size);

    int width;
    int height;
    std::vector<std::vector<int32_t>> components;
    int precision = 8;
    bool isSigned = false;
    bool grey = false;
    int alphaComponent = -1;
    bool codestream = false;
    int tileSize = 0;
};
std::string EncodeJpeg2000(const TJpeg2000& image);

// A picture with some variety, for the seeds and round trips: width x height pixels of blue, green,
// red, alpha.
std::vector<uint8_t> MakePattern(int width, int height);

} // namespace TestImages
