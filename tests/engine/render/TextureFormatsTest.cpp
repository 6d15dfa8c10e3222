#include "engine/render/TextureFormats.h"

#include "engine/foundation/Log.h"
#include "platform/GraphicsDevice.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace KW50
{
namespace TextureFormatsTestFile
{
namespace
{

int32_t Code(TGfxFormat format)
{
    return static_cast<int32_t>(format);
}

// One source pixel in one format: the bytes of the converted pixel, read back as a number.
uint32_t ConvertOne(TGfxFormat format, uint32_t pixel, bool alpha)
{
    uint8_t area[4] = {};
    EXPECT_TRUE(ConvertPixels(area, 4, 1, 1, Code(format), 1, 1, alpha, &pixel));
    return uint32_t(area[0]) | uint32_t(area[1]) << 8 | uint32_t(area[2]) << 16 | uint32_t(area[3]) << 24;
}

TEST(TextureFormatsTest, PixelsTakeTheLayoutOfTheFormat)
{
    // Pixels as packed a << 24 | r << 16 | g << 8 | b.
    constexpr uint32_t kSource = 0x40088011u; // alpha 0x40, red 0x08, green 0x80, blue 0x11
    struct TCase
    {
        TGfxFormat format;
        bool alpha;
        uint32_t expected;
    };
    const TCase cases[] = {
        // Blue 0xFF, green 0x80, red 0x08 in five, six and five bits.
        {TGfxFormat::R5G6B5, false, 0x0C1F},
        {TGfxFormat::R5G6B5, true, 0x0C1F},
        {TGfxFormat::A1R5G5B5, true, 0x0602},
        {TGfxFormat::A1R5G5B5, false, 0x8602},
        {TGfxFormat::X1R5G5B5, true, 0x8602},
        {TGfxFormat::A4R4G4B4, true, 0x4081},
        {TGfxFormat::A4R4G4B4, false, 0xF081},
        {TGfxFormat::R8G8B8, true, 0x088011},
        {TGfxFormat::A8R8G8B8, true, 0x40088011},
        {TGfxFormat::A8R8G8B8, false, 0xFF088011},
        // The unused byte reads as opaque alpha on the device.
        {TGfxFormat::X8R8G8B8, true, 0xFF088011},
        {TGfxFormat::X8R8G8B8, false, 0xFF088011},
        {TGfxFormat::A8B8G8R8, true, 0x40118008},
        {TGfxFormat::A8B8G8R8, false, 0xFF118008},
        {TGfxFormat::X8B8G8R8, true, 0xFF118008},
        {TGfxFormat::X8B8G8R8, false, 0xFF118008},
        // The 32-bit formats take the byte as it is in the low bits of a 10-bit field.
        {TGfxFormat::A2R10G10B10, true, 0x40820011},
        {TGfxFormat::A2B10G10R10, false, 0xC1120008},
    };
    for (const TCase& c : cases)
    {
        const uint32_t source = c.format == TGfxFormat::R5G6B5 ? 0x400880FFu : kSource;
        const uint32_t mask = GetFormatMasks(Code(c.format)).bits == 16   ? 0xFFFFu
                              : GetFormatMasks(Code(c.format)).bits == 24 ? 0xFFFFFFu
                                                                          : 0xFFFFFFFFu;
        EXPECT_EQ(ConvertOne(c.format, source, c.alpha) & mask, c.expected)
            << "format " << Code(c.format) << (c.alpha ? " with alpha" : " without alpha");
    }
}

TEST(TextureFormatsTest, ExtractingTurnsFieldsBackIntoBytes)
{
    struct TCase
    {
        TGfxFormat format;
        std::vector<uint8_t> bytes;
        bool alpha;
        uint32_t expected;
    };
    const TCase cases[] = {
        {TGfxFormat::R5G6B5, {0x1F, 0x0C}, true, 0xFF0880F8u},
        {TGfxFormat::A4R4G4B4, {0x81, 0x40}, true, 0x40008010u},
        {TGfxFormat::A4R4G4B4, {0x81, 0x40}, false, 0xFF008010u},
        {TGfxFormat::R8G8B8, {0x11, 0x80, 0x08}, true, 0xFF088011u},
        {TGfxFormat::A8R8G8B8, {0x11, 0x80, 0x08, 0x40}, true, 0x40088011u},
        {TGfxFormat::A8B8G8R8, {0x08, 0x80, 0x11, 0x40}, true, 0x40088011u},
        // A 10-bit field gives its top eight bits.
        {TGfxFormat::A2R10G10B10, {0xFF, 0x03, 0x00, 0xC0}, true, 0xC00000FFu},
    };
    for (const TCase& c : cases)
    {
        uint32_t pixel = 0;
        ASSERT_TRUE(
            ExtractSurface(c.bytes.data(), int32_t(c.bytes.size()), Code(c.format), 1, 1, c.alpha, &pixel));
        EXPECT_EQ(pixel, c.expected) << "format " << Code(c.format);
    }
}

TEST(TextureFormatsTest, AnUnknownFormatIsLoggedByExtractingAndLeftAloneByConverting)
{
    TempFolder folder;
    LogInit(folder.Path().c_str());
    uint8_t bytes[4] = {1, 2, 3, 4};
    uint32_t pixel = 0x12345678u;
    EXPECT_TRUE(ConvertPixels(bytes, 4, 1, 1, 99, 1, 1, true, &pixel));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_FALSE(ExtractSurface(bytes, 4, 99, 1, 1, true, &pixel));
    EXPECT_FALSE(ConvertPixels(nullptr, 4, 1, 1, Code(TGfxFormat::A8R8G8B8), 1, 1, true, &pixel));
    LogInit(nullptr);
    std::ifstream file(folder / "logfile.txt");
    std::stringstream log;
    log << file.rdbuf();
    EXPECT_NE(log.str().find("ExtractSurface Encountered unknown format: 99"), std::string::npos);
}

TEST(TextureFormatsTest, TheLastColumnAndRowAreRepeatedOnceWhereTheAreaHasRoom)
{
    // A 2 x 2 image in a 4 x 3 area filled with a marker: column 2 and row 2 repeat the image's edge,
    // column 3 stays as it was.
    const uint32_t image[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    constexpr uint32_t kMarker = 0xABABABABu;
    std::vector<uint32_t> area(4 * 3, kMarker);
    ASSERT_TRUE(ConvertPixels(reinterpret_cast<uint8_t*>(area.data()), 16, 4, 3, Code(TGfxFormat::A8R8G8B8),
                              2, 2, true, image));
    const std::vector<uint32_t> expected = {1, 2, 2, kMarker, 3, 4, 4, kMarker, 3, 4, 4, kMarker};
    for (size_t i = 0; i < area.size(); ++i)
        EXPECT_EQ(area[i], expected[i] == kMarker ? kMarker : (0xFF000000u | expected[i])) << i;

    // An image larger than the area is cut to it, reading its own rows at their length.
    const uint32_t wide[6] = {1, 2, 3, 4, 5, 6};
    std::vector<uint32_t> small(2 * 2, kMarker);
    ASSERT_TRUE(ConvertPixels(reinterpret_cast<uint8_t*>(small.data()), 8, 2, 2, Code(TGfxFormat::X8R8G8B8),
                              3, 2, true, wide));
    EXPECT_EQ(small, (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000004u, 0xFF000005u}));
}

TEST(TextureFormatsTest, TheFirstSupportedFormatOfEachListIsChosen)
{
    const int32_t alpha = GetAlphaTextureFormat();
    const int32_t opaque = GetOpaqueTextureFormat();
    const int32_t target = GetRenderTargetTextureFormat();

    const std::set<std::pair<int32_t, bool>> supported = {{Code(TGfxFormat::A4R4G4B4), false},
                                                          {Code(TGfxFormat::A1R5G5B5), false},
                                                          {Code(TGfxFormat::A2R10G10B10), true},
                                                          {Code(TGfxFormat::R5G6B5), false},
                                                          {Code(TGfxFormat::X4R4G4B4), false}};
    EXPECT_TRUE(SelectTextureFormats(
        [&](int32_t format, bool renderTarget) {
            return supported.count({format, renderTarget}) > 0;
        }));
    EXPECT_EQ(GetAlphaTextureFormat(), Code(TGfxFormat::A1R5G5B5));
    EXPECT_EQ(GetOpaqueTextureFormat(), Code(TGfxFormat::R5G6B5));
    EXPECT_EQ(GetRenderTargetTextureFormat(), Code(TGfxFormat::A2R10G10B10));

    // Without a render-target format the choice fails.
    EXPECT_FALSE(SelectTextureFormats([](int32_t format, bool renderTarget)
                                      { return !renderTarget && format == Code(TGfxFormat::A8R8G8B8); }));

    // A device's own choice: its 32-bit layouts.
    std::unique_ptr<TGraphicsDevice> device = CreateNullGraphicsDevice();
    EXPECT_TRUE(SelectTextureFormats(*device));
    EXPECT_EQ(GetAlphaTextureFormat(), Code(TGfxFormat::A8R8G8B8));
    EXPECT_EQ(GetOpaqueTextureFormat(), Code(TGfxFormat::X8R8G8B8));
    EXPECT_EQ(GetRenderTargetTextureFormat(), Code(TGfxFormat::A8R8G8B8));
    EXPECT_EQ(alpha, GetAlphaTextureFormat());
    EXPECT_EQ(opaque, GetOpaqueTextureFormat());
    EXPECT_EQ(target, GetRenderTargetTextureFormat());
}

} // namespace
} // namespace TextureFormatsTestFile
} // namespace KW50
