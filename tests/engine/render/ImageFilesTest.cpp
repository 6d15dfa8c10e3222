/*
 * Runs the PNG, JPEG and JPEG 2000 decoders and the PNG and JPEG writers on pictures encoded in
 * memory. Encoded bytes are registered as memory files through AddImage, Decode loads them by name
 * through the chosen decoder, and the copied result is compared with blue, green, red, alpha bytes
 * worked out by hand or taken from the source pattern. Files made by the writers go to the user
 * folder and are read back the same way. Besides correct pictures, the cases cover refused sizes,
 * damaged data, logged messages and decoding on several threads.
 */
#include "engine/render/ImageFiles.h"

#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/engine/render/TestImages.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <jpeglib.h>
#include <thread>

namespace KW50
{
namespace ImageFilesTestFile
{
namespace
{

using TestImages::TJpeg2000;
using TestImages::TPng;

// What a decoder delivered, copied out of its buffer (which reads every byte of it) before it is freed.
struct TDecoded
{
    bool ok = false;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
};

enum class TFormat
{
    Png,
    Jpeg,
    Jpeg2000
};

// Also checks what the decoders promise alike: after a failure the pixel pointer is null and the
// width zero, after a success the buffer holds width * height * 4 bytes without row padding. The
// JPEG loader has no alpha result, so hasAlpha stays false for it.
TDecoded Decode(TFormat format, const str& name)
{
    TDecoded result;
    uint8_t* pixels = reinterpret_cast<uint8_t*>(1); // must be cleared on failure
    switch (format)
    {
    case TFormat::Png:
        result.ok = LoadPngImage(name, pixels, result.width, result.height, result.hasAlpha);
        break;
    case TFormat::Jpeg:
        result.ok = LoadJpegImage(name, pixels, result.width, result.height);
        break;
    case TFormat::Jpeg2000:
        result.ok = LoadJpeg2000Image(name, pixels, result.width, result.height, result.hasAlpha);
        break;
    }
    if (!result.ok)
    {
        // These checks are the non-fatal kind because GoogleTest's ASSERT macros return without a
        // value and cannot be used in a function that returns one.
        EXPECT_EQ(pixels, nullptr) << name.CStr();
        EXPECT_EQ(result.width, 0) << name.CStr();
        return result;
    }
    EXPECT_NE(pixels, nullptr) << name.CStr();
    EXPECT_GT(result.width, 0) << name.CStr();
    EXPECT_GT(result.height, 0) << name.CStr();
    // The conversion to size_t comes first so that the whole product is computed in that type
    // rather than in int.
    result.pixels.assign(pixels, pixels + size_t(result.width) * result.height * 4);
    FreePixels(pixels, name);
    return result;
}

// Each inner list is one pixel with blue first, so an RGB sample of 1, 2, 3 is expected as 3, 2,
// 1, 255.
std::vector<uint8_t> Bgra(std::initializer_list<std::initializer_list<int>> pixels)
{
    std::vector<uint8_t> bytes;
    for (const auto& pixel : pixels)
        for (int byte : pixel)
            bytes.push_back(uint8_t(byte));
    return bytes;
}

class ImageFilesTest : public FileLayerTest
{
protected:
    // Registers the bytes as a read-only memory file; they stay alive with the test.
    str AddImage(const char* name, std::string bytes)
    {
        // The loops register one name again and again with new bytes, and each round relies on the
        // latest bytes being the ones found.
        const std::string& kept = m_images.emplace_back(std::move(bytes));
        AddMemoryFile(name, kept.data(), int32_t(kept.size()));
        return str(name);
    }

    // A log file that does not exist reads as an empty string, the same as a log without entries.
    std::string LogText() const { return ReadWholeFile(m_world / "log/logfile.txt").value_or(""); }

    std::string UserFile(const std::string& name) const
    {
        return ReadWholeFile(m_userFolder + "/" + name).value_or("");
    }

    // A deque, because adding at its end leaves the existing strings where they are. In a vector a
    // reallocation would move them, and a short string kept inside its own object would change
    // address under the file registered on it.
    std::deque<std::string> m_images;
};

TEST_F(ImageFilesTest, PngColourTypesDecodeToBlueGreenRedAlpha)
{
    // Two entries in red, green, blue order: index 0 is 10, 20, 30 and index 1 is 200, 100, 50.
    // The transparency list {0} covers only the first entry, so the second stays opaque.
    const std::vector<uint8_t> palette = {10, 20, 30, 200, 100, 50};
    struct TCase
    {
        const char* what;
        TPng png;
        std::vector<uint8_t> expected;
        bool hasAlpha;
    };
    // Samples under 8 bits are packed from the high bit down. 0x50 is 0101 0000, which gives the
    // palette indices 0, 1, 0, 1; 0x1B is 00 01 10 11, and the greys 0 to 3 are scaled by 0x55 to
    // reach 0xFF. In 16-bit samples the high byte comes first, so 0xAB, 0xCD becomes 0xAB. A key
    // colour makes exactly the matching pixels transparent and turns hasAlpha on.
    const TCase cases[] = {
        {"1-bit palette with transparency", TPng(4, 1, 3, 1, {0x50}).WithPalette(palette, {0}),
         Bgra({{30, 20, 10, 0}, {50, 100, 200, 255}, {30, 20, 10, 0}, {50, 100, 200, 255}}), true},
        {"8-bit palette without transparency", TPng(2, 1, 3, 8, {1, 0}).WithPalette(palette),
         Bgra({{50, 100, 200, 255}, {30, 20, 10, 255}}), false},
        {"16-bit grey keeps the high byte", TPng(2, 1, 0, 16, {0xAB, 0xCD, 0x12, 0x34}),
         Bgra({{0xAB, 0xAB, 0xAB, 255}, {0x12, 0x12, 0x12, 255}}), false},
        {"2-bit grey is expanded", TPng(4, 1, 0, 2, {0x1B}),
         Bgra({{0, 0, 0, 255}, {0x55, 0x55, 0x55, 255}, {0xAA, 0xAA, 0xAA, 255}, {0xFF, 0xFF, 0xFF, 255}}),
         false},
        {"grey with alpha", TPng(1, 1, 4, 8, {77, 128}), Bgra({{77, 77, 77, 128}}), true},
        {"RGB", TPng(1, 1, 2, 8, {1, 2, 3}), Bgra({{3, 2, 1, 255}}), false},
        {"16-bit RGBA", TPng(1, 1, 6, 16, {0x11, 0x99, 0x22, 0x99, 0x33, 0x99, 0x44, 0x99}),
         Bgra({{0x33, 0x22, 0x11, 0x44}}), true},
        {"RGB with a transparent key colour", TPng(2, 1, 2, 8, {1, 2, 3, 4, 5, 6}).WithKeyColour({1, 2, 3}),
         Bgra({{3, 2, 1, 0}, {6, 5, 4, 255}}), true},
        {"grey with a transparent key colour", TPng(2, 1, 0, 8, {9, 10}).WithKeyColour({9}),
         Bgra({{9, 9, 9, 0}, {10, 10, 10, 255}}), true},
        {"interlaced RGB", TPng(2, 2, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).Interlaced(),
         Bgra({{3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}, {12, 11, 10, 255}}), false},
    };
    for (const TCase& c : cases)
    {
        str name = AddImage("case.png", TestImages::EncodePng(c.png));
        TDecoded decoded = Decode(TFormat::Png, name);
        ASSERT_TRUE(decoded.ok) << c.what;
        EXPECT_EQ(decoded.width, c.png.width) << c.what;
        EXPECT_EQ(decoded.height, c.png.height) << c.what;
        EXPECT_EQ(decoded.pixels, c.expected) << c.what;
        EXPECT_EQ(decoded.hasAlpha, c.hasAlpha) << c.what;
    }
}

TEST_F(ImageFilesTest, PngGammaIsCorrectedForAScreenGammaOf2_2)
{
    struct TCase
    {
        const char* what;
        double gamma;
        int expected;
    };
    // The exponent is 1 / (file gamma * 2.2). For a linear file 255 * (128 / 255)^(1 / 2.2) is
    // about 186, while a file gamma of 1 / 2.2 gives exponent 1 and leaves 128 as it is.
    const TCase cases[] = {
        {"no gamma chunk", 0.0, 128},
        {"a file gamma of 1/2.2 leaves the samples", 1.0 / 2.2, 128},
        {"a linear file is brightened", 1.0, 186},
    };
    for (const TCase& c : cases)
    {
        str name = AddImage("gamma.png",
                            TestImages::EncodePng(TPng(1, 1, 2, 8, {128, 128, 128}).WithGamma(c.gamma)));
        TDecoded decoded = Decode(TFormat::Png, name);
        ASSERT_TRUE(decoded.ok) << c.what;
        // One step of rounding is allowed for the colours; alpha is not a light value and must
        // stay exactly 255.
        for (int byte = 0; byte < 3; ++byte)
            EXPECT_NEAR(decoded.pixels[size_t(byte)], c.expected, 1) << c.what;
        EXPECT_EQ(decoded.pixels[3], 255) << c.what;
    }
}

TEST_F(ImageFilesTest, JpegDecodesGreyAndColourWithAnOpaqueFourthByte)
{
    const int size = 8;
    struct TCase
    {
        const char* what;
        int components;
        std::vector<uint8_t> sample;
        std::vector<int> expected; // blue, green, red
    };
    // The samples are in red, green, blue order and the expected bytes in the reverse order.
    const TCase cases[] = {
        {"grey", 1, {100}, {100, 100, 100}},
        {"colour", 3, {200, 100, 50}, {50, 100, 200}},
    };
    for (const TCase& c : cases)
    {
        // The picture is one flat colour, so the lossy coding can shift values only slightly and a
        // tolerance of 3 is enough.
        std::vector<uint8_t> samples;
        for (int i = 0; i < size * size; ++i)
            samples.insert(samples.end(), c.sample.begin(), c.sample.end());
        str name = AddImage("case.jpg", TestImages::EncodeJpeg(size, size, c.components, samples));
        TDecoded decoded = Decode(TFormat::Jpeg, name);
        ASSERT_TRUE(decoded.ok) << c.what;
        EXPECT_EQ(decoded.width, size);
        EXPECT_EQ(decoded.height, size);
        for (size_t at = 0; at < decoded.pixels.size(); at += 4)
        {
            for (int byte = 0; byte < 3; ++byte)
                ASSERT_NEAR(decoded.pixels[at + size_t(byte)], c.expected[size_t(byte)], 3) << c.what;
            ASSERT_EQ(decoded.pixels[at + 3], 255) << c.what;
            // With a single component the three colour bytes come from one decoded value, so they
            // must be equal exactly, not just within the tolerance.
            if (c.components == 1)
            {
                ASSERT_EQ(decoded.pixels[at], decoded.pixels[at + 1]) << "grey stays grey";
                ASSERT_EQ(decoded.pixels[at], decoded.pixels[at + 2]) << "grey stays grey";
            }
        }
    }
}

TEST_F(ImageFilesTest, JpegFailuresAreLoggedWithTheLibrarysMessage)
{
    std::vector<uint8_t> cmyk(8 * 8 * 4, 100);
    // Big enough that most of the file is the picture's data rather than its tables.
    std::vector<uint8_t> pattern = TestImages::MakePattern(64, 64);
    // The pattern has blue first and a fourth byte; the encoder wants three bytes with red first.
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < pattern.size(); i += 4)
        rgb.insert(rgb.end(), {pattern[i + 2], pattern[i + 1], pattern[i]});
    std::string jpeg = TestImages::EncodeJpeg(64, 64, 3, rgb);
    struct TCase
    {
        const char* what;
        std::string bytes;
        bool ok;
        const char* logged;
    };
    // To libjpeg, running out of data is a warning after which it carries on, so the loader has to
    // turn it into a failure itself. The cut at three quarters lies inside the picture data, the
    // one at 200 bytes still among the tables. FF D9 is the end-of-image marker, which gives the
    // last case its different message.
    const TCase cases[] = {
        {"an empty file", "", false, "Empty input file"},
        {"not a JPEG", TestImages::EncodePng(TPng(1, 1, 0, 8, {0})), false, "Not a JPEG file"},
        {"CMYK cannot become RGB", TestImages::EncodeJpeg(8, 8, 4, cmyk), false,
         "Unsupported color conversion"},
        {"a file that ends inside the picture", jpeg.substr(0, jpeg.size() * 3 / 4), false,
         "Premature end of input file"},
        {"a file that ends inside the headers", jpeg.substr(0, 200), false, "Premature end of input file"},
        // The library would paint the rest of the picture from nothing: for a small file that declares a
        // picture of 8192 x 8192 that took seconds.
        {"a picture whose data ends at a marker", jpeg.substr(0, jpeg.size() / 2) + "\xFF\xD9", false,
         "Corrupt JPEG data: premature end of data segment"},
    };
    for (const TCase& c : cases)
    {
        str name = AddImage("case.jpg", c.bytes);
        // The log grows through the whole loop and two cases share a message, so only the increase
        // counts. Exactly one new line is expected: a failure must not be logged twice.
        const int before = CountLogLines(c.logged);
        TDecoded decoded = Decode(TFormat::Jpeg, name);
        EXPECT_EQ(decoded.ok, c.ok) << c.what;
        EXPECT_EQ(CountLogLines(c.logged), before + 1) << c.what;
    }
}

TEST_F(ImageFilesTest, Jpeg2000ComponentsFillTheirBytes)
{
    const std::vector<int32_t> red = {10, 20, 30, 40, 50, 60};
    const std::vector<int32_t> green = {11, 21, 31, 41, 51, 61};
    const std::vector<int32_t> blue = {12, 22, 32, 42, 52, 62};
    const std::vector<int32_t> alpha = {0, 50, 100, 150, 200, 255};
    // Interleaves separate planes into the decoder's byte order. A null alpha plane stands for an
    // opaque picture and gives 255.
    auto pixels = [](const std::vector<int32_t>& b, const std::vector<int32_t>& g,
                     const std::vector<int32_t>& r, const std::vector<int32_t>* a)
    {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < b.size(); ++i)
            bytes.insert(bytes.end(),
                         {uint8_t(b[i]), uint8_t(g[i]), uint8_t(r[i]), uint8_t(a ? (*a)[i] : 255)});
        return bytes;
    };
    struct TCase
    {
        const char* what;
        TJpeg2000 image;
        std::vector<uint8_t> expected;
        bool hasAlpha;
    };
    // A jp2 file can say which component is opacity, and WithAlpha takes that component's index. A
    // bare codestream cannot, so there the fourth component counts as alpha by its position. Other
    // depths are shifted to 8 bits: 0xABC >> 4 is 0xAB and 0xA << 4 is 0xA0. Signed samples first
    // gain 128, so -128 becomes 0 and 127 becomes 255.
    const TCase cases[] = {
        {"jp2, three components", TJpeg2000(3, 2, {red, green, blue}), pixels(blue, green, red, nullptr),
         false},
        {"jp2, four components with the fourth marked as opacity",
         TJpeg2000(3, 2, {red, green, blue, alpha}).WithAlpha(3), pixels(blue, green, red, &alpha), true},
        {"codestream, three components", TJpeg2000(3, 2, {red, green, blue}).Codestream(),
         pixels(blue, green, red, nullptr), false},
        {"codestream, four components: the fourth is alpha",
         TJpeg2000(3, 2, {red, green, blue, alpha}).Codestream(), pixels(blue, green, red, &alpha), true},
        {"jp2, grey", TJpeg2000(3, 2, {red}).Grey(), pixels(red, red, red, nullptr), false},
        {"jp2, grey with opacity", TJpeg2000(3, 2, {red, alpha}).Grey().WithAlpha(1),
         pixels(red, red, red, &alpha), true},
        {"jp2 in tiles", TJpeg2000(3, 2, {red, green, blue}).WithTiles(2), pixels(blue, green, red, nullptr),
         false},
        {"codestream, one component is grey", TJpeg2000(3, 2, {green}).Codestream(),
         pixels(green, green, green, nullptr), false},
        {"12 bits keep their high 8", TJpeg2000(2, 1, {{0xABC, 0x123}}).WithPrecision(12).Codestream(),
         Bgra({{0xAB, 0xAB, 0xAB, 255}, {0x12, 0x12, 0x12, 255}}), false},
        {"4 bits are shifted up", TJpeg2000(2, 1, {{0xA, 0x3}}).WithPrecision(4).Codestream(),
         Bgra({{0xA0, 0xA0, 0xA0, 255}, {0x30, 0x30, 0x30, 255}}), false},
        {"signed samples are moved into the unsigned range",
         TJpeg2000(2, 1, {{-128, 127}}).WithPrecision(8, true).Codestream(),
         Bgra({{0, 0, 0, 255}, {255, 255, 255, 255}}), false},
    };
    for (const TCase& c : cases)
    {
        std::string bytes = TestImages::EncodeJpeg2000(c.image);
        // An empty string means that the encoder failed, which must not be mistaken for a fault of
        // the decoder.
        ASSERT_FALSE(bytes.empty()) << c.what;
        str name = AddImage("case.jp2", bytes);
        TDecoded decoded = Decode(TFormat::Jpeg2000, name);
        ASSERT_TRUE(decoded.ok) << c.what;
        EXPECT_EQ(decoded.width, c.image.width) << c.what;
        EXPECT_EQ(decoded.height, c.image.height) << c.what;
        // The comparison is exact, so the test encoder has to store the samples without loss.
        EXPECT_EQ(decoded.pixels, c.expected) << c.what;
        EXPECT_EQ(decoded.hasAlpha, c.hasAlpha) << c.what;
    }
}

// A picture cut into more tiles than any encoder makes is refused before it is decoded: 2 560 tiles of one
// pixel took the decoder seconds.
TEST_F(ImageFilesTest, Jpeg2000WithTooManyTilesIsRefused)
{
    std::vector<int32_t> grey(64 * 40, 99);
    // On 64 x 40 pixels a tile side of 8 gives 8 * 5 = 40 tiles, which must still decode; a side
    // of 1 gives 2560.
    const struct
    {
        int tileSide;
        bool ok;
    } cases[] = {{8, true}, {1, false}};
    for (const auto& c : cases)
    {
        const std::string bytes = TestImages::EncodeJpeg2000(TJpeg2000(64, 40, {grey}).WithTiles(c.tileSide));
        ASSERT_FALSE(bytes.empty()) << c.tileSide;
        str name = AddImage("tiles.jp2", bytes);
        EXPECT_EQ(Decode(TFormat::Jpeg2000, name).ok, c.ok) << c.tileSide;
    }
}

TEST_F(ImageFilesTest, WritersRoundTripThroughTheDecoders)
{
    const int width = 5;
    const int height = 3;
    // A row has 5 * 4 = 20 bytes of picture in a stride of 28. The 8 bytes between rows are 0xEE,
    // so a writer that took the rows as contiguous would put them into the picture and fail the
    // comparison.
    const int stride = (width + 2) * 4; // rows with padding between them
    std::vector<uint8_t> pattern = TestImages::MakePattern(width, height);
    std::vector<uint8_t> padded(size_t(stride) * height, 0xEE);
    for (int row = 0; row < height; ++row)
        std::copy_n(&pattern[size_t(row) * width * 4], width * 4, &padded[size_t(row) * stride]);

    ASSERT_TRUE(SavePngImage("user:shots/round.png", padded.data(), width, height, stride));
    TDecoded png = Decode(TFormat::Png, "user:shots/round.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_EQ(png.pixels, pattern);
    EXPECT_TRUE(png.hasAlpha);

    // A smooth picture, so that the lossy round trip stays close.
    const int size = 16;
    std::vector<uint8_t> smooth;
    // The colours run from 40 to 15 * 8 + 40 = 160, well away from 0 and 255, so no value is
    // clipped. The fourth byte is 7 so that reading back 255 proves it was dropped.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            smooth.insert(smooth.end(), {uint8_t(x * 8 + 40), uint8_t(y * 8 + 40), 128, 7});
    ASSERT_TRUE(SaveJpegImage("user:shots/round.jpg", 1.0f, size, size, size * 4, smooth.data()));
    TDecoded jpeg = Decode(TFormat::Jpeg, "user:shots/round.jpg");
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.width, size);
    EXPECT_EQ(jpeg.height, size);
    for (size_t at = 0; at < smooth.size(); at += 4)
    {
        for (size_t byte = 0; byte < 3; ++byte)
            ASSERT_NEAR(jpeg.pixels[at + byte], smooth[at + byte], 10) << "pixel " << at / 4;
        ASSERT_EQ(jpeg.pixels[at + 3], 255) << "the fourth byte is not stored";
    }
}

// The quantisation tables the JPEG writer chose, read back with the library.
std::vector<unsigned> LuminanceTableOf(const std::string& jpeg)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The library's standard handler ends the process on a fatal error, so this helper may only be
    // given valid JPEG data.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // The library reads straight from the string, which must stay alive until the decompressor is
    // destroyed.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    // Reading the header is enough: it collects the tables that come before the first scan, and no
    // pixel is decoded.
    jpeg_read_header(&info, TRUE);
    // Slot 0 holds the luminance table by convention. It belongs to the decompressor, so its 64
    // entries are copied before the destroy call.
    std::vector<unsigned> table(info.quant_tbl_ptrs[0]->quantval,
                                info.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
    jpeg_destroy_decompress(&info);
    return table;
}

TEST_F(ImageFilesTest, JpegQualityIsTruncatedToAPercentage)
{
    std::vector<uint8_t> pixels = TestImages::MakePattern(8, 8);
    // One grey pixel is enough here, because the table depends on the quality and not on the
    // picture.
    auto tableAt = [&](int percent)
    { return LuminanceTableOf(TestImages::EncodeJpeg(1, 1, 1, {0}, percent)); };
    // 0.759 is 75.9 percent: truncation gives 75, rounding would give 76.
    ASSERT_TRUE(SaveJpegImage("user:q.jpg", 0.759f, 8, 8, 8 * 4, pixels.data()));
    std::vector<unsigned> written = LuminanceTableOf(UserFile("q.jpg"));
    // If both qualities had the same table, the comparison below could not tell truncation from
    // rounding.
    ASSERT_NE(tableAt(75), tableAt(76));
    EXPECT_EQ(written, tableAt(75));
}

TEST_F(ImageFilesTest, WritersFailWithoutEndingTheProcess)
{
    std::vector<uint8_t> pixels = TestImages::MakePattern(4, 4);
    static const char readOnly[] = "x";
    AddMemoryFile("readonly.png", readOnly, 1);
    struct TCase
    {
        const char* what;
        const char* name;
        const uint8_t* pixels;
        int width;
    };
    // Each row goes through both writers. A writer that kept libjpeg's standard error handling
    // would not just fail its row but end the whole test program.
    const TCase cases[] = {
        {"no pixels", "user:a.img", nullptr, 4},
        {"a name that resolves nowhere", "nowhere/a.img", pixels.data(), 4},
        {"a read-only memory file", "readonly.png", pixels.data(), 4},
        {"an empty picture", "user:b.img", pixels.data(), 0},
    };
    for (const TCase& c : cases)
    {
        EXPECT_FALSE(SavePngImage(c.name, c.pixels, c.width, 4, 16)) << c.what;
        EXPECT_FALSE(SaveJpegImage(c.name, 0.8f, c.width, 4, 16, c.pixels)) << c.what;
    }
}

TEST_F(ImageFilesTest, DecodersFailQuietlyOnMissingFilesAndForeignFormats)
{
    str png = AddImage("picture.png", TestImages::EncodePng(TPng(1, 1, 0, 8, {0})));
    str jpeg = AddImage("picture.jpg", TestImages::EncodeJpeg(1, 1, 1, {0}));
    struct TCase
    {
        TFormat format;
        str name;
    };
    // The files under the missing names were never registered. A PNG given to the JPEG decoder is
    // left out because that case does write to the log, and the log must be empty at the end.
    const TCase cases[] = {
        {TFormat::Png, "missing.png"}, {TFormat::Png, jpeg},      {TFormat::Jpeg2000, "missing.jp2"},
        {TFormat::Jpeg2000, png},      {TFormat::Jpeg2000, jpeg}, {TFormat::Jpeg, "missing.jpg"},
    };
    for (const TCase& c : cases)
        EXPECT_FALSE(Decode(c.format, c.name).ok) << c.name.CStr();
    EXPECT_EQ(LogText(), "");
}

TEST_F(ImageFilesTest, OversizedImagesAreRefusedBeforeTheirPixelsAreMade)
{
    // One pixel over the longest side allowed. With a height of 1 the picture is tiny in area, so
    // only the limit on the side can refuse it.
    const int wide = kMaxImageSide + 1;
    std::vector<uint8_t> row(size_t(wide), 50);
    struct TCase
    {
        TFormat format;
        std::string bytes;
    };
    const TCase cases[] = {
        {TFormat::Png, TestImages::EncodePng(TPng(wide, 1, 0, 8, row))},
        {TFormat::Jpeg, TestImages::EncodeJpeg(wide, 1, 1, row)},
        {TFormat::Jpeg2000, TestImages::EncodeJpeg2000(
                                TJpeg2000(wide, 1, {std::vector<int32_t>(size_t(wide), 50)}).Codestream())},
    };
    for (const TCase& c : cases)
    {
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_FALSE(Decode(c.format, AddImage("wide.img", c.bytes)).ok) << int(c.format);
    }

    // A size marker changed to ask for a tile of one pixel each: the decoder would spend seconds setting up
    // the tiles before it noticed that their data is missing.
    std::string tiny = TestImages::EncodeJpeg2000(TJpeg2000(8, 8, {std::vector<int32_t>(64, 1)}).Grey());
    // The codestream sits inside the jp2 boxes, so its start has to be searched for: FF 4F opens
    // it and FF 51 is the size marker that follows directly.
    size_t marker = tiny.find("\xFF\x4F\xFF\x51");
    ASSERT_NE(marker, std::string::npos);
    // Writes a number with its high byte first, at an offset counted from the start of the
    // codestream. 200 becomes the bytes 0, 0, 0, 200.
    auto putBig32 = [&](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            tiny[marker + at + size_t(i)] = char(value >> (24 - 8 * i));
    };
    // After two markers, a length and a capability field of 2 bytes each, the size fields begin at
    // offset 8. The picture now claims 200 x 200 pixels in tiles of one, which makes 40000 tiles.
    putBig32(8, 200);  // right
    putBig32(12, 200); // bottom
    putBig32(24, 1);   // tile width
    putBig32(28, 1);   // tile height
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Decode(TFormat::Jpeg2000, AddImage("tiles.jp2", tiny)).ok);
    // The refusal alone is not enough; it has to come before the costly setup, hence the time
    // limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    EXPECT_EQ(AllocatePixels(kMaxImageSide + 1, 1), nullptr);
    // Here the product of the sides is refused: 8193 * 8193 is 67125249 pixels.
    EXPECT_EQ(AllocatePixels(8193, 8193), nullptr) << "more pixels than allowed";
    EXPECT_EQ(AllocatePixels(0, 1), nullptr);
    uint8_t* small = AllocatePixels(2, 3);
    ASSERT_NE(small, nullptr);
    // 2 * 3 pixels of 4 bytes make 24 bytes, and a new buffer must be zeroed.
    EXPECT_EQ(std::vector<uint8_t>(small, small + 24), std::vector<uint8_t>(24, 0));
    FreePixels(small, "small.png");
}

// Damaged copies of valid files: cut short at many lengths, single bytes changed at many places, and the
// first bytes alone. Every one must fail cleanly or decode into a whole buffer; none may read outside its
// data (the sanitizer build checks that).
std::vector<std::string> DamagedCopies(const std::string& bytes)
{
    std::vector<std::string> copies = {std::string()};
    const size_t steps = 24;
    // Cuts at 1/24 to 23/24 of the length; the empty copy above stands for 0/24.
    for (size_t i = 1; i < steps; ++i)
        copies.push_back(bytes.substr(0, bytes.size() * i / steps));
    // Cuts within the signatures and first headers. 33 bytes is exactly a PNG's signature and its
    // header chunk, 8 + 25.
    for (size_t cut : {size_t(1), size_t(4), size_t(8), size_t(12), size_t(16), size_t(33)})
        copies.push_back(bytes.substr(0, std::min(cut, bytes.size())));
    // The first 40 rounds change bytes 0 to 39, where the headers are, and the last 8 spread from
    // 40/48 to 47/48 of the file. The input must therefore have at least 40 bytes. No mask is
    // zero, so each copy really differs from the original.
    for (size_t i = 0; i < steps * 2; ++i)
        for (uint8_t change : {uint8_t(0xFF), uint8_t(0x01), uint8_t(0x80)})
        {
            std::string copy = bytes;
            size_t at = i < 40 ? i : bytes.size() * i / (steps * 2);
            copy[at] = char(uint8_t(copy[at]) ^ change);
            copies.push_back(copy);
        }
    return copies;
}

TEST_F(ImageFilesTest, DamagedFilesNeverCrashOrReadOutsideTheirData)
{
    const int width = 24;
    const int height = 16;
    std::vector<uint8_t> pattern = TestImages::MakePattern(width, height);
    std::vector<uint8_t> rgb;
    std::vector<int32_t> planes[4];
    for (size_t i = 0; i < pattern.size(); i += 4)
    {
        rgb.insert(rgb.end(), {pattern[i + 2], pattern[i + 1], pattern[i]});
        // The planes keep the pattern's order, blue first. That does not matter here, since only
        // success or failure is compared.
        for (size_t c = 0; c < 4; ++c)
            planes[c].push_back(pattern[i + c]);
    }
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < pattern.size(); i += 4)
        rgba.insert(rgba.end(), {pattern[i + 2], pattern[i + 1], pattern[i], pattern[i + 3]});
    std::vector<std::vector<int32_t>> components(std::begin(planes), std::end(planes));

    struct TCase
    {
        const char* what;
        TFormat format;
        std::string bytes;
        // Whether a copy cut to less than half must be refused. Where this is false, either
        // outcome is accepted.
        bool truncationFails;
    };
    const TCase cases[] = {
        {"png", TFormat::Png, TestImages::EncodePng(TPng(width, height, 6, 8, rgba)), true},
        {"interlaced png", TFormat::Png, TestImages::EncodePng(TPng(width, height, 2, 8, rgb).Interlaced()),
         true},
        {"jpeg", TFormat::Jpeg, TestImages::EncodeJpeg(width, height, 3, rgb), false},
        {"jp2", TFormat::Jpeg2000,
         TestImages::EncodeJpeg2000(TJpeg2000(width, height, components).WithAlpha(3)), true},
        {"codestream", TFormat::Jpeg2000,
         TestImages::EncodeJpeg2000(TJpeg2000(width, height, components).Codestream()), true},
    };
    for (const TCase& c : cases)
    {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        // The undamaged file must decode first, otherwise the failures of its copies would prove
        // nothing.
        ASSERT_TRUE(Decode(c.format, AddImage("whole.img", c.bytes)).ok) << c.what;
        std::vector<std::string> copies = DamagedCopies(c.bytes);
        for (size_t i = 0; i < copies.size(); ++i)
        {
            // For copies without an expected outcome the checks inside Decode still apply: a
            // failure must clear its results, and a success must deliver a buffer that can be read
            // to its end.
            TDecoded decoded = Decode(c.format, AddImage("damaged.img", copies[i]));
            // The cut at 12/24 is exactly half the size and does not count as truncated; the one
            // at 11/24 does.
            bool truncated = copies[i].size() < c.bytes.size() / 2;
            if (c.truncationFails && truncated)
            {
                EXPECT_FALSE(decoded.ok)
                    << c.what << ", copy " << i << " of " << copies[i].size() << " bytes";
            }
        }
    }
}

TEST_F(ImageFilesTest, DecodesRunOnSeveralThreadsAtOnce)
{
    const int width = 20;
    const int height = 12;
    std::vector<uint8_t> pattern = TestImages::MakePattern(width, height);
    ASSERT_TRUE(SavePngImage("user:t.png", pattern.data(), width, height, width * 4));
    ASSERT_TRUE(SaveJpegImage("user:t.jpg", 0.9f, width, height, width * 4, pattern.data()));
    std::vector<std::vector<int32_t>> components(3);
    for (size_t i = 0; i < pattern.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            components[c].push_back(pattern[i + 2 - c]);
    AddImage("t.jp2", TestImages::EncodeJpeg2000(TJpeg2000(width, height, components)));

    const std::pair<TFormat, const char*> files[] = {
        {TFormat::Png, "user:t.png"}, {TFormat::Jpeg, "user:t.jpg"}, {TFormat::Jpeg2000, "t.jp2"}};
    // The reference is what one thread decodes, not the source pattern, because JPEG does not give
    // the pattern back exactly. All files are in place before the first worker starts.
    std::vector<TDecoded> expected;
    for (const auto& [format, name] : files)
        expected.push_back(Decode(format, name));

    const int threads = 4;
    const int rounds = 10;
    std::vector<int> mismatches(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&, t]
            {
                for (int round = 0; round < rounds; ++round)
                    for (size_t f = 0; f < std::size(files); ++f)
                    {
                        TDecoded decoded = Decode(files[f].first, files[f].second);
                        if (!decoded.ok || decoded.pixels != expected[f].pixels)
                            ++mismatches[size_t(t)];
                    }
            });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(mismatches, std::vector<int>(threads, 0));
}

} // namespace
} // namespace ImageFilesTestFile
} // namespace KW50
