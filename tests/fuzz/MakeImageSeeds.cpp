/*
 * Turns one 12 x 8 test pattern into a set of encoded pictures. The program splits the pattern's
 * bytes into RGBA, RGB, grey and per-channel forms, passes them to the TestImages encoders with
 * differing options, and stores each result as a file. Folders are created as needed, and files of
 * the same name are replaced.
 */
#include "tests/engine/render/TestImages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes small valid images of every kind the decoders handle into <folder>/png, <folder>/jpeg and
// <folder>/jpeg2000, as the fuzzers' starting corpus.
namespace
{

using TestImages::TJpeg2000;
using TestImages::TPng;

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_image_seeds <folder>\n");
        return 1;
    }
    const std::filesystem::path root = argv[1];
    const int width = 12;
    const int height = 8;
    std::vector<uint8_t> pattern = TestImages::MakePattern(width, height);
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> grey;
    std::vector<std::vector<int32_t>> planes(4);
    for (size_t i = 0; i < pattern.size(); i += 4)
    {
        // The pattern holds blue first, so a pixel of bytes 10, 20, 30, 255 is added as 30, 20,
        // 10, 255. Grey takes the green byte alone.
        rgba.insert(rgba.end(), {pattern[i + 2], pattern[i + 1], pattern[i], pattern[i + 3]});
        rgb.insert(rgb.end(), {pattern[i + 2], pattern[i + 1], pattern[i]});
        grey.push_back(pattern[i + 1]);
        for (size_t c = 0; c < 4; ++c)
            planes[c].push_back(pattern[i + c]);
    }
    std::vector<uint8_t> grey16;
    // PNG stores the high byte of a 16-bit sample first: a grey of 200 becomes the bytes 200 and
    // 55, which is 51255.
    for (uint8_t g : grey)
        grey16.insert(grey16.end(), {g, uint8_t(255 - g)});
    // (12 + 7) / 8 gives 2 bytes a row and 16 in all; the last 4 bits of each row are padding.
    std::vector<uint8_t> indices(size_t(width + 7) / 8 * height); // 1-bit rows end on a byte
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint8_t(0x5A ^ i);
    const std::vector<uint8_t> palette = {10, 20, 30, 200, 100, 50};

    const std::filesystem::path png = root / "png";
    // The numbers after the size are PNG's colour type and bit depth: type 6 is RGBA, 2 RGB, 3
    // palette and 0 grey. The byte vector must match them.
    WriteSeed(png, "rgba.png", TestImages::EncodePng(TPng(width, height, 6, 8, rgba)));
    WriteSeed(png, "rgb-interlaced-gamma.png",
              TestImages::EncodePng(TPng(width, height, 2, 8, rgb).Interlaced().WithGamma(1.0)));
    WriteSeed(png, "palette-transparency.png",
              TestImages::EncodePng(TPng(width, height, 3, 1, indices).WithPalette(palette, {0})));
    WriteSeed(png, "grey16.png", TestImages::EncodePng(TPng(width, height, 0, 16, grey16)));
    WriteSeed(png, "grey-key.png", TestImages::EncodePng(TPng(width, height, 0, 8, grey).WithKeyColour({7})));

    const std::filesystem::path jpeg = root / "jpeg";
    WriteSeed(jpeg, "rgb.jpg", TestImages::EncodeJpeg(width, height, 3, rgb));
    WriteSeed(jpeg, "grey.jpg", TestImages::EncodeJpeg(width, height, 1, grey, 50));

    const std::filesystem::path jpeg2000 = root / "jpeg2000";
    // Plane 3 holds the alpha channel, so the picture without alpha takes the first three planes.
    std::vector<std::vector<int32_t>> three(planes.begin(), planes.begin() + 3);
    WriteSeed(jpeg2000, "rgba.jp2",
              TestImages::EncodeJpeg2000(TJpeg2000(width, height, planes).WithAlpha(3)));
    WriteSeed(jpeg2000, "rgb.jp2", TestImages::EncodeJpeg2000(TJpeg2000(width, height, three)));
    WriteSeed(jpeg2000, "rgba.j2k",
              TestImages::EncodeJpeg2000(TJpeg2000(width, height, planes).Codestream()));
    WriteSeed(jpeg2000, "grey.jp2", TestImages::EncodeJpeg2000(TJpeg2000(width, height, {planes[1]}).Grey()));
    // The samples come from bytes, so they stay within 0 to 255 although 12 bits reach 4095.
    WriteSeed(
        jpeg2000, "grey12.j2k",
        TestImages::EncodeJpeg2000(TJpeg2000(width, height, {planes[1]}).WithPrecision(12).Codestream()));
    return 0;
}
