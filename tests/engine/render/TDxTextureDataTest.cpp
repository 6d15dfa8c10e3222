/*
 * Runs texture data against a null graphics device, whose pixels can be read back, so results are
 * checked texel by texel instead of on screen. The fixture puts image files in memory, the tests
 * create, load, upload to or lock a texture, and DevicePixels fetches what the device ended up
 * with. Flags and device size rules are set before Create or LoadFromFile, because they decide the
 * texture's format, size and place. Slow textures and work done on other threads stay in memory
 * pixels, so those tests look at locks and at the count of live device textures.
 */
#include "engine/render/TDxTextureData.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TextureFormats.h"
#include "engine/render/TextureLookup.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/engine/render/TestImages.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>

namespace KW50
{
namespace TDxTextureDataTestFile
{
namespace
{

using TestImages::TJpeg2000;
using TestImages::TPng;

// Pixels as packed a << 24 | r << 16 | g << 8 | b, which is how 32-bit pixels read from memory.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// The picture of the tests: red = x, green = y, blue = x + y, alpha = 200, as RGBA samples of a PNG.
std::vector<uint8_t> RgbaSamples(int width, int height)
{
    // Samples go in row by row, four bytes a pixel, with the same values as PatternPixel. A
    // decoded PNG can therefore be compared with PatternPixel directly: pixel (2, 1) is stored as
    // 2, 1, 3, 200.
    std::vector<uint8_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples.insert(samples.end(), {uint8_t(x), uint8_t(y), uint8_t(x + y), 200});
    return samples;
}

uint32_t PatternPixel(int x, int y)
{
    // The casts keep each colour in its own byte; without them a sum above 255 would spill into
    // the green bits. At (200, 100) blue would be 300 - 256 = 44.
    return Argb(200, uint8_t(x), uint8_t(y), uint8_t(x + y));
}

std::vector<uint32_t> Pattern(int width, int height)
{
    // Rows follow each other without gaps, so pixel (x, y) is at y * width + x, the layout the
    // tests hand to Upload.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(PatternPixel(x, y));
    return pixels;
}

// Texture data on a renderer with the null device, over a scratch file layer; image files live in
// memory.
class TDxTextureDataTest : public FileLayerTest
{
protected:
    // The static_cast is unchecked and is right only for the null device, so the gfxnull setting
    // has to be in place before the renderer is first asked for.
    void SetUp() override
    {
        FileLayerTest::SetUp();
        TSettings::Set("gfxnull", "1");
        m_renderer = TRenderer::GetInstance();
        m_device = TRenderer::GetDevice();
        m_null = static_cast<TNullGraphicsDevice*>(m_device->GetGraphicsDevice());
    }
    // Goes in the reverse order of SetUp: the renderer ends while the file layer still stands. The
    // image bytes in m_images outlive both, as members are destroyed after TearDown.
    void TearDown() override
    {
        TRenderer::Destroy();
        FileLayerTest::TearDown();
    }

    str AddImage(const char* name, std::string bytes)
    {
        // AddMemoryFile gets a bare pointer and a size, so the bytes must stay where they are. A
        // deque does not move its elements when it grows at the end; in a vector a growth could
        // move short strings and leave earlier files pointing at freed memory.
        const std::string& kept = m_images.emplace_back(std::move(bytes));
        AddMemoryFile(name, kept.data(), int32_t(kept.size()));
        return str(name);
    }
    str AddPng(const char* name, int width, int height)
    {
        // Colour type 6 with 8 bits is PNG's RGBA, matching the four samples a pixel from
        // RgbaSamples.
        return AddImage(name, TestImages::EncodePng(TPng(width, height, 6, 8, RgbaSamples(width, height))));
    }

    // The pixels of the data's device texture, rows of its texture width.
    std::vector<uint32_t> DevicePixels(TDxTextureData& data)
    {
        // Without a texture, or when the pixels cannot be read, the result is empty, so callers
        // check the size before they index it. Asking for the device texture also brings waiting
        // memory pixels to the device, which the thread test relies on.
        std::vector<uint8_t> bytes;
        TGraphicsTexture* texture = data.GetDeviceTexture();
        EXPECT_NE(texture, nullptr);
        if (!texture || !m_null->GetTexturePixels(texture, 0, bytes))
            return {};
        std::vector<uint32_t> pixels(bytes.size() / 4);
        std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }

    // The file is read anew on each call, so a search covers all that the log holds by then, and a
    // log that cannot be read counts as empty.
    std::string LogText() const { return ReadWholeFile(m_world / "log/logfile.txt").value_or(""); }
    bool Logged(const std::string& text) const { return LogText().find(text) != std::string::npos; }

    TRenderer* m_renderer = nullptr;
    RendererImpl* m_device = nullptr;
    TNullGraphicsDevice* m_null = nullptr;
    std::deque<std::string> m_images;
};

TEST(TDxTextureDataSizeTest, DeviceRulesGiveTheTextureSize)
{
    struct TCase
    {
        int32_t width, height;
        bool pow2, square;
        int32_t textureWidth, textureHeight;
    };
    // With pow2 each side goes up to a power of two, but not below 2: 3 x 129 becomes 4 x 256, and
    // 1 x 1 becomes 2 x 2. With square the shorter side then takes the longer one's length: 100 x
    // 60 gives 128 x 64, then 128 x 128. Square alone makes 300 x 200 into 300 x 300.
    const TCase cases[] = {
        {1, 1, true, false, 2, 2},         {2, 2, true, false, 2, 2},
        {3, 129, true, false, 4, 256},     {100, 60, true, false, 128, 64},
        {100, 60, true, true, 128, 128},   {300, 200, true, false, 512, 256},
        {300, 200, false, true, 300, 300}, {300, 200, false, false, 300, 200},
    };
    for (const TCase& c : cases)
    {
        int32_t width = 0, height = 0;
        TDxTextureData::ComputeTextureSize(c.width, c.height, c.pow2, c.square, width, height);
        EXPECT_EQ(width, c.textureWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.textureHeight) << c.width << "x" << c.height;
    }
}

TEST_F(TDxTextureDataTest, ThePaddingRepeatsTheImagesLastColumnAndRowOnce)
{
    struct TCase
    {
        int32_t width, height;
        bool pow2, square;
        int32_t textureWidth, textureHeight;
    };
    const TCase cases[] = {
        {100, 60, true, false, 128, 64},
        {100, 60, true, true, 128, 128},
        {1, 1, true, false, 2, 2},
        {100, 60, false, false, 100, 60},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << (c.pow2 ? " pow2" : "") << (c.square ? " square" : ""));
        // The rules must be set before Create, which picks the texture size by them.
        m_null->SetTextureSizeRules(c.pow2, c.square);
        TDxTextureData data;
        // Without the alpha flag the texture would be opaque and its alpha would read 255, not the
        // pattern's 200 or the 0 of cleared texels.
        data.SetFlag(TTextureData::kAlpha, true);
        ASSERT_TRUE(data.Create(c.width, c.height, true));
        ASSERT_TRUE(data.Upload(c.width, c.height, Pattern(c.width, c.height).data()));
        EXPECT_EQ(data.GetImageWidth(), c.width);
        EXPECT_EQ(data.GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(data.GetTextureHeight(), c.textureHeight);
        const std::vector<uint32_t> pixels = DevicePixels(data);
        ASSERT_EQ(pixels.size(), size_t(c.textureWidth) * c.textureHeight);
        auto at = [&](int x, int y) { return pixels[size_t(y) * c.textureWidth + x]; };
        int wrong = 0;
        for (int y = 0; y < c.textureHeight; ++y)
            for (int x = 0; x < c.textureWidth; ++x)
            {
                // The image, its edge once more, and the untouched (cleared) rest.
                const int sx = std::min(x, c.width - 1);
                const int sy = std::min(y, c.height - 1);
                // The comparison is <= and not <, because the repeated edge lies one step past the
                // image. For 100 x 60 in 128 x 64, column 100 repeats column 99 and row 60 repeats
                // row 59, while column 101 onwards is 0. An image that fills its texture has no
                // such column or row.
                const bool inside = x <= c.width && y <= c.height;
                const uint32_t expected = inside ? PatternPixel(sx, sy) : 0;
                // The count rises only on a mismatch, since && stops early. The first three wrong
                // pixels are named and the rest only counted, which keeps a wholly wrong texture
                // from flooding the output.
                if (at(x, y) != expected && ++wrong < 4)
                    ADD_FAILURE() << "pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TDxTextureDataTest, ImagesAboveTheLargestSideLoadOnlyAsSlowTextures)
{
    AddImage("big.png", TestImages::EncodePng(TPng(4096, 100, 0, 8, std::vector<uint8_t>(4096 * 100, 77))));
    struct TCase
    {
        const char* name;
        bool autoslow;
        bool loads;
    };
    // Both the slow and the simple option give a slow texture, and the autoslow setting does so
    // without an option. The third name has no extension, so the lookup has to find big.png by
    // itself.
    const TCase cases[] = {
        {"big.png", false, false},
        {"big.png?slow", false, true},
        {"big?simple", false, true},
        {"big.png", true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << (c.autoslow ? " with autoslow" : ""));
        // Written for both values, as the setting would otherwise carry over from one case to the
        // next.
        TSettings::Set("autoslow", c.autoslow ? "1" : "0");
        m_null->SetTextureSizeRules(true, false);
        // Taken before the load, so that the comparison below shows that neither a refused nor a
        // slow image leaves a texture on the device.
        const int32_t live = m_null->GetLiveTextureCount();
        TDxTextureData data;
        EXPECT_EQ(data.LoadFromFile(c.name, str()), c.loads);
        // Having nothing to put on the device is no failure: this holds after a refused load as
        // well as for a slow texture.
        EXPECT_TRUE(data.UpdateDevice());
        EXPECT_EQ(data.GetDeviceTexture(), nullptr);
        EXPECT_EQ(m_null->GetLiveTextureCount(), live);
        if (!c.loads)
        {
            EXPECT_TRUE(Logged("too large"));
            continue;
        }
        // A slow texture keeps its exact size, in memory, and can be read.
        EXPECT_TRUE(data.IsSlow());
        EXPECT_EQ(data.GetTextureWidth(), 4096);
        // The power-of-two rule is on, yet the height stays 100 and does not become 128, as a slow
        // texture skips the device's size rules.
        EXPECT_EQ(data.GetTextureHeight(), 100);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(data.Lock(&pixels, &pitch, TTextureData::kLockReadOnly));
        // The pitch counts pixels, not bytes, so a row step is pixels + pitch. The index below is
        // the last pixel, 4096 * 99 + 4095 = 409599, and its one grey sample fills red, green and
        // blue.
        EXPECT_EQ(pitch, 4096);
        EXPECT_EQ(pixels[4096 * 99 + 4095], Argb(255, 77, 77, 77));
        data.Unlock();
    }
}

TEST_F(TDxTextureDataTest, AJpegTakesItsAlphaFromTheMaskBesideIt)
{
    AddImage("x.jpg", TestImages::EncodeJpeg(4, 2, 1, std::vector<uint8_t>(8, 128), 100));
    // The mask's red channel is the alpha; green and blue are not.
    std::vector<uint8_t> mask;
    // Reds run from 0 to 210 in steps of 30, so each pixel has an alpha of its own and a shifted
    // or swapped mask would show.
    for (int i = 0; i < 8; ++i)
        mask.insert(mask.end(), {uint8_t(i * 30), 7, 9});
    AddImage("x.mask.png", TestImages::EncodePng(TPng(4, 2, 2, 8, mask)));

    struct TCase
    {
        const char* name;
        bool alpha;
    };
    // No case names the mask; it is found from the picture's name, with or without an extension.
    // With noalpha the mask's name is still reported, but the texture is opaque and its alpha
    // reads 255.
    for (const TCase& c : {TCase{"x.jpg", true}, TCase{"x?mipmap", true}, TCase{"x.jpg?noalpha", false}})
    {
        SCOPED_TRACE(c.name);
        TDxTextureData data;
        data.SetFlag(TTextureData::kAlphaFromFile, true);
        ASSERT_TRUE(data.LoadFromFile(c.name, str()));
        EXPECT_EQ(data.HasAlpha(), c.alpha);
        EXPECT_EQ(data.GetMaskName(), str("x.mask.png"));
        EXPECT_EQ(data.GetImageName(), str(c.name));
        const std::vector<uint32_t> pixels = DevicePixels(data);
        ASSERT_EQ(pixels.size(), 8u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(pixels[i] >> 24, c.alpha ? uint32_t(i * 30) : 255u) << i;
    }
}

TEST_F(TDxTextureDataTest, AMaskOfAnotherSizeIsMergedOverTheCommonAreaAndLogged)
{
    AddPng("y.png", 3, 3);
    std::vector<uint8_t> mask;
    // The mask is 4 x 1 with reds 10 to 13 and the picture is 3 x 3, so they share three pixels of
    // row 0. The 13 falls outside the picture and is dropped.
    for (int i = 0; i < 4; ++i)
        mask.insert(mask.end(), {uint8_t(10 + i), 0, 0});
    AddImage("m.png", TestImages::EncodePng(TPng(4, 1, 2, 8, mask)));

    TDxTextureData data;
    // Different sizes log an error but do not fail the load. The mask alone gives the texture its
    // alpha here, as no alpha flag was set.
    ASSERT_TRUE(data.LoadFromFile("y.png?mask=m.png,norotate", str()));
    EXPECT_TRUE(data.HasAlpha());
    EXPECT_TRUE(data.IsNoRotate());
    EXPECT_TRUE(Logged("ERROR: Attempting to merge two textures that don't have identical dimensions! "
                       "[y.png?mask=m.png,norotate][]"));
    const std::vector<uint32_t> pixels = DevicePixels(data);
    // Nine pixels mean that the 3 x 3 texture was not rounded up, so index 3 is the start of row
    // 1.
    ASSERT_EQ(pixels.size(), 9u);
    // Row 0 has the mask's alpha; the rows the mask lacks keep the picture's own.
    EXPECT_EQ(pixels[0] >> 24, 10u);
    EXPECT_EQ(pixels[2] >> 24, 12u);
    EXPECT_EQ(pixels[3] >> 24, 200u);

    // A mask named by the caller works the same way.
    TDxTextureData named;
    named.SetFlag(TTextureData::kAlpha, true);
    ASSERT_TRUE(named.LoadFromFile("y.png", "m.png"));
    EXPECT_EQ(named.GetMaskName(), str("m.png"));
    EXPECT_EQ(DevicePixels(named)[1] >> 24, 11u);
}

TEST_F(TDxTextureDataTest, BrokenOrMissingFilesFailTheLoadWithALogLine)
{
    const std::string png = TestImages::EncodePng(TPng(8, 8, 6, 8, RgbaSamples(8, 8)));
    AddImage("truncated.png", png.substr(0, png.size() / 2));
    AddImage("noise.jpg", std::string(300, '\x5A'));
    AddImage("empty.jp2", std::string());
    AddImage("chip.pvr", std::string(16, '\0'));
    AddImage("fine.png", png);
    struct TCase
    {
        const char* name;
        const char* mask;
        const char* logged; // null: a missing file is not logged
    };
    // A broken mask fails the whole load even when the picture is fine, and so does a mask that
    // the caller names but that does not exist. "chip" is resolved to chip.pvr, which is refused
    // by its kind.
    const TCase cases[] = {
        {"truncated.png", "", "truncated.png"},
        {"noise.jpg", "", "noise.jpg"},
        {"empty.jp2", "", "empty.jp2"},
        {"chip", "", "PVR textures can not be loaded on devices other than iPhone. Color = chip.pvr"},
        {"fine.png?mask=truncated.png", "", "cannot decode the mask truncated.png"},
        {"nothing.png", "", nullptr},
        {"fine.png", "nothing.png", nullptr},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TDxTextureData data;
        EXPECT_FALSE(data.LoadFromFile(c.name, c.mask));
        // A failed load must leave nothing behind, neither on the device nor in memory.
        EXPECT_EQ(data.GetDeviceTexture(), nullptr);
        EXPECT_FALSE(data.HasMemoryPixels());
        if (c.logged)
        {
            EXPECT_TRUE(Logged(c.logged)) << LogText();
        }
    }
}

TEST_F(TDxTextureDataTest, LocksCopiesAndClearsWorkOnTheMemoryPixelsOfASlowTexture)
{
    TDxTextureData data;
    data.SetFlag(TTextureData::kSlow | TTextureData::kAlpha, true);
    ASSERT_TRUE(data.Create(4, 3, true));
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(data.Lock(&pixels, &pitch, TTextureData::kLockWriteOnly));
    ASSERT_EQ(pitch, 4);
    // A second lock waits for the first to end.
    uint32_t* again = nullptr;
    // The refused lock gets a pointer of its own, so that pixels still holds the first lock's
    // address for the writes below.
    EXPECT_FALSE(data.Lock(&again, &pitch, TTextureData::kLockReadOnly));
    // Pixel i gets blue i + 1, so the rows read 1 to 4, 5 to 8 and 9 to 12. One running index is
    // enough because the pitch was checked to equal the width.
    for (int i = 0; i < 12; ++i)
        pixels[i] = Argb(255, 0, 0, i + 1);
    data.Unlock();
    EXPECT_EQ(data.GetDeviceTexture(), nullptr);

    struct TCase
    {
        const char* what;
        int32_t x, y;
        std::optional<TRect> source;
        std::vector<uint32_t> expected; // blue bytes of the 3 x 3 destination
    };
    // x and y say where the copied part's corner lands; the rectangle holds edges, with right and
    // bottom excluded. It is first cut to the image, and what remains is placed at x, y: (2, 1,
    // 10, 10) leaves 7, 8 and 11, 12, which land at (1, 1). (-3, -3, 1, 1) leaves pixel 1, which
    // lands at (0, 0), not shifted by the part cut off.
    const TCase cases[] = {
        {"whole image, cut at the destination", 0, 0, std::nullopt, {1, 2, 3, 5, 6, 7, 9, 10, 11}},
        {"negative x starts further right", -1, 0, std::nullopt, {2, 3, 4, 6, 7, 8, 10, 11, 12}},
        {"negative y starts further down", 0, -2, std::nullopt, {9, 10, 11, 0, 0, 0, 0, 0, 0}},
        {"rectangle past the edge", 1, 1, TRect(2, 1, 10, 10), {0, 0, 0, 0, 7, 8, 0, 11, 12}},
        {"rectangle before the start", 0, 0, TRect(-3, -3, 1, 1), {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty rectangle", 0, 0, TRect(2, 2, 2, 2), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"beyond the destination", 5, 5, std::nullopt, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"far before the destination", -20, 0, std::nullopt, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new destination for each case, so that pixels the copy does not touch read 0 and not
        // the result of the case before.
        std::shared_ptr<TSurfaceTexture> destination =
            CreateSurfaceTexture(3, 3, true, TSurfaceTexture::kKindSlow, true, true);
        ASSERT_NE(destination, nullptr);
        data.CopyTo(c.x, c.y, c.source ? &*c.source : nullptr, destination);
        ASSERT_TRUE(destination->Lock(&pixels, &pitch, TTextureData::kLockReadOnly));
        // i counts the 3 x 3 pixels without gaps, while the rows in memory are pitch apart: i = 5
        // is row 1, column 2. The mask keeps only the blue byte.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(pixels[(i / 3) * pitch + i % 3] & 0xFF, c.expected[i]) << i;
        destination->Unlock();
    }

    data.Clear();
    ASSERT_TRUE(data.Lock(&pixels, &pitch, TTextureData::kLockReadOnly));
    // Clearing sets whole pixels to 0, alpha included.
    EXPECT_EQ(std::count(pixels, pixels + 12, 0u), 12);
    data.Unlock();
}

TEST_F(TDxTextureDataTest, AFillIntoATextureWritesThroughItsLock)
{
    // A slow texture has no device texture: the fill reaches its memory pixels.
    for (int32_t kind : {TSurfaceTexture::kKindSlow, TSurfaceTexture::kKindManaged})
    {
        SCOPED_TRACE(kind);
        std::shared_ptr<TSurfaceTexture> texture = CreateSurfaceTexture(4, 3, true, kind, true, true);
        ASSERT_NE(texture, nullptr);
        // The numbers are edges, with right and bottom excluded: the right edge 9 is cut at the
        // width 4, so columns 1 to 3 of row 1 are filled. Read as a width and height they would
        // reach row 2 too.
        m_device->FillRect(1, 1, 9, 2, TColor(1.0f, 0.0f, 0.0f, 1.0f), texture);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(texture->Lock(&pixels, &pitch, TTextureData::kLockReadOnly));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(pixels[y * pitch + x], x >= 1 && y == 1 ? Argb(255, 255, 0, 0) : 0u)
                    << x << ", " << y;
        texture->Unlock();
    }
}

TEST_F(TDxTextureDataTest, LocksOfDeviceTexturesGoThroughACopy)
{
    struct TCase
    {
        const char* what;
        bool dynamic;
        int32_t mode;
        bool keepsContent; // the lock starts from what the texture held
        bool writesBack;
    };
    // A read-only lock hands out a copy whose changes are dropped. A write-only lock of a dynamic
    // texture starts from zeros, but the whole copy is written back, so pixels that the caller
    // leaves alone are lost. Callers of that mode must write each pixel they want to keep.
    const TCase cases[] = {
        {"read and write", false, TTextureData::kLockReadWrite, true, true},
        {"read only", false, TTextureData::kLockReadOnly, true, false},
        {"write only, managed", false, TTextureData::kLockWriteOnly, true, true},
        {"write only, dynamic", true, TTextureData::kLockWriteOnly, false, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TDxTextureData data;
        data.SetFlag(TTextureData::kAlpha, true);
        data.SetFlag(TTextureData::kDynamic, c.dynamic);
        ASSERT_TRUE(data.Create(2, 2, false));
        ASSERT_TRUE(data.Upload(2, 2, Pattern(2, 2).data()));
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(data.Lock(&pixels, &pitch, c.mode));
        EXPECT_EQ(pitch, 2);
        // Pixel 3 is (1, 1) and is not written during the lock. It shows what the lock started
        // from, and after Unlock whether that content survived.
        EXPECT_EQ(pixels[3], c.keepsContent ? PatternPixel(1, 1) : 0u);
        pixels[0] = Argb(255, 1, 2, 3);
        data.Unlock();
        EXPECT_EQ(DevicePixels(data)[0], c.writesBack ? Argb(255, 1, 2, 3) : PatternPixel(0, 0));
        EXPECT_EQ(DevicePixels(data)[3], c.keepsContent ? PatternPixel(1, 1) : 0u);
    }

    // Render targets are read, never written; unknown modes are refused.
    TDxTextureData target;
    target.SetFlag(TTextureData::kRenderTarget, true);
    ASSERT_TRUE(target.Create(4, 4, true));
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    EXPECT_FALSE(target.Lock(&pixels, &pitch, TTextureData::kLockReadWrite));
    EXPECT_FALSE(target.Lock(&pixels, &pitch, 3));
    EXPECT_FALSE(target.Lock(nullptr, &pitch, TTextureData::kLockReadOnly));
    // This lock succeeds right after three refused ones, so a refusal must not leave the texture
    // locked.
    ASSERT_TRUE(target.Lock(&pixels, &pitch, TTextureData::kLockReadOnly));
    target.Unlock();
}

TEST_F(TDxTextureDataTest, ARestoreAfterADeviceLossRebuildsWhatItCan)
{
    // A JPEG-2000 picture keeps its decoded pixels and puts them back.
    AddImage("keep.jp2", TestImages::EncodeJpeg2000(TJpeg2000(
                             3, 2, {{10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 5, 6}, {7, 7, 7, 7, 7, 7}})));
    // Rounding makes the 3 x 2 picture a 4 x 2 texture, hence eight pixels below. The comparison
    // after the restore thus covers the repeated edge as well.
    m_null->SetTextureSizeRules(true, false);
    TDxTextureData kept;
    ASSERT_TRUE(kept.LoadFromFile("keep.jp2", str()));
    EXPECT_TRUE(kept.KeepsPixels());
    const std::vector<uint32_t> before = DevicePixels(kept);
    ASSERT_EQ(before.size(), 8u);
    // The three lists are the red, green and blue planes, and the first pixel takes the first
    // value of each: 10, 1, 7.
    EXPECT_EQ(before[0], Argb(255, 10, 1, 7));
    kept.ReleaseDeviceObjects();
    EXPECT_EQ(kept.GetDeviceTexture(), nullptr);
    kept.Restore();
    EXPECT_EQ(DevicePixels(kept), before);

    // A file texture that keeps nothing waits for its owner to load it again.
    AddPng("plain.png", 2, 2);
    TDxTextureData file;
    ASSERT_TRUE(file.LoadFromFile("plain.png", str()));
    ASSERT_NE(file.GetDeviceTexture(), nullptr);
    file.ReleaseDeviceObjects();
    file.Restore();
    EXPECT_EQ(file.GetDeviceTexture(), nullptr);

    // A created texture comes back cleared.
    TDxTextureData created;
    // With alpha a cleared texel is 0 as a whole, which the count relies on; 3 x 3 is rounded up
    // to 4 x 4, so all 16 must be 0.
    created.SetFlag(TTextureData::kAlpha, true);
    ASSERT_TRUE(created.Create(3, 3, false));
    ASSERT_TRUE(created.Upload(3, 3, Pattern(3, 3).data()));
    created.ReleaseDeviceObjects();
    created.Restore();
    const std::vector<uint32_t> cleared = DevicePixels(created);
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), 0u), 16);

    // While the device is lost nothing is made; the reset's restore makes it.
    m_null->SetLost(true);
    EXPECT_FALSE(m_device->BeginScene());
    TDxTextureData duringLoss;
    // Create succeeds during the loss because the size is remembered for the later restore. Upload
    // fails, as there is no texture to take its pixels.
    EXPECT_TRUE(duringLoss.Create(5, 5, true));
    EXPECT_FALSE(duringLoss.Upload(5, 5, Pattern(5, 5).data()));
    EXPECT_EQ(duringLoss.GetDeviceTexture(), nullptr);
    m_null->SetLost(false);
    // The reset event comes after the loss has ended and before Restore, so that textures can be
    // made again.
    m_device->OnDeviceEvent(kDeviceEventReset);
    duringLoss.Restore();
    EXPECT_NE(duringLoss.GetDeviceTexture(), nullptr);

    // A texture the device refuses is logged and reported.
    created.ReleaseDeviceObjects();
    m_null->SetTextureCreationFails(true);
    created.Restore();
    EXPECT_EQ(created.GetDeviceTexture(), nullptr);
    // The message gives the image size first and then the rounded texture size.
    EXPECT_TRUE(Logged("TDxTextureData::Restore: Failed to restore 3x3 texture (4,4)"));
    EXPECT_TRUE(Logged("DirectX Failure: texture:create"));
    EXPECT_TRUE(Logged("DX Error: "));
}

TEST_F(TDxTextureDataTest, AwayFromTheMainThreadPixelsWaitInMemoryForTheDevice)
{
    AddPng("queued.png", 3, 2);
    const int32_t live = m_null->GetLiveTextureCount();
    TDxTextureData loaded;
    TDxTextureData made;
    bool loadedOk = false;
    bool copied = false;
    // The thread only sets flags and returns early on failure; the checks run on the main thread.
    // Reading the flags is sound because join comes first.
    std::thread loader(
        [&]
        {
            loadedOk = loaded.LoadFromFile("queued.png", str());
            // A texture made and written here stays in memory too.
            made.SetFlag(TTextureData::kAlpha, true);
            if (!made.Create(2, 2, true))
                return;
            uint32_t* pixels = nullptr;
            int32_t pitch = 0;
            if (!made.Lock(&pixels, &pitch, TTextureData::kLockReadWrite))
                return;
            // pitch + 1 is pixel (1, 1), read back below as index 3 of the 2 x 2 texture.
            pixels[pitch + 1] = Argb(9, 8, 7, 6);
            made.Unlock();
            copied = true;
        });
    loader.join();
    ASSERT_TRUE(loadedOk);
    ASSERT_TRUE(copied);
    EXPECT_EQ(m_null->GetLiveTextureCount(), live);
    EXPECT_TRUE(loaded.HasMemoryPixels());
    EXPECT_TRUE(made.HasMemoryPixels());

    // The main thread puts them on the device and lets the memory go.
    ASSERT_TRUE(loaded.UpdateDevice());
    EXPECT_FALSE(loaded.HasMemoryPixels());
    const std::vector<uint32_t> pixels = DevicePixels(loaded);
    ASSERT_EQ(pixels.size(), 6u);
    // An opaque texture: its alpha reads 255.
    EXPECT_EQ(pixels[5], PatternPixel(2, 1) | 0xFF000000u);
    // No UpdateDevice was called for this one: asking for its device texture puts the waiting
    // pixels there. Only then are there two more live textures than at the start.
    EXPECT_EQ(DevicePixels(made)[3], Argb(9, 8, 7, 6));
    EXPECT_EQ(m_null->GetLiveTextureCount(), live + 2);

    // An upload from another thread into a texture on the device reaches it at the next update, and
    // only where it wrote (the image and its repeated edge).
    const uint32_t red = Argb(255, 255, 0, 0);
    bool uploaded = false;
    std::thread writer([&] { uploaded = made.Upload(1, 1, &red); });
    writer.join();
    ASSERT_TRUE(uploaded);
    EXPECT_TRUE(made.HasMemoryPixels());
    ASSERT_TRUE(made.UpdateDevice());
    // One pixel with its edge repeated to the right, below and in the corner fills the whole 2 x 2
    // texture.
    EXPECT_EQ(DevicePixels(made), (std::vector<uint32_t>{red, red, red, red}));
    ASSERT_TRUE(made.Create(3, 3, true));
    // The 2 x 2 picture repeats its edge into column 2 and row 2, so (2, 2) holds the colour of
    // (1, 1).
    ASSERT_TRUE(made.Upload(2, 2, Pattern(2, 2).data()));
    // The thread object may be used again only because it was joined; assigning to one that is
    // still joinable ends the program.
    writer = std::thread([&] { uploaded = made.Upload(1, 1, &red); });
    writer.join();
    // The 1 x 1 image covers (0, 0) to (1, 1) with its repeated edge; the earlier picture's edge at
    // (2, 2) stays.
    EXPECT_EQ(DevicePixels(made)[4], red);
    EXPECT_EQ(DevicePixels(made)[8], PatternPixel(1, 1));

    // Pixels that only the device holds cannot be read from another thread.
    bool locked = true;
    std::thread reader(
        [&]
        {
            uint32_t* p = nullptr;
            int32_t pitch = 0;
            locked = loaded.Lock(&p, &pitch, TTextureData::kLockReadOnly);
        });
    reader.join();
    EXPECT_FALSE(locked);
    EXPECT_TRUE(Logged("can only be read on the main thread"));
}

TEST_F(TDxTextureDataTest, OptionsOfTheNameSetTheirFlags)
{
    AddPng("opt.png", 4, 4);
    AddImage("opaque.jpg", TestImages::EncodeJpeg(2, 2, 1, std::vector<uint8_t>(4, 50)));
    struct TCase
    {
        const char* name;
        bool alphaFromFile;
        bool alpha, mipmap, noRotate, slow;
    };
    // Without the alpha-from-file flag even an RGBA picture loads opaque, as the mipmap case
    // shows. The noalpha option wins over that flag, and the alpha option gives alpha to a file
    // that has none.
    const TCase cases[] = {
        {"opt.png", true, true, false, false, false},
        {"opt.png?noalpha", true, false, false, false, false},
        {"opt.png?mipmap,norotate", false, false, true, true, false},
        {"opaque.jpg", true, false, false, false, false},
        {"opaque.jpg?alpha", false, true, false, false, false},
        {"opaque?simple", false, false, false, false, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TDxTextureData data;
        data.SetFlag(TTextureData::kAlphaFromFile, c.alphaFromFile);
        ASSERT_TRUE(data.LoadFromFile(c.name, str()));
        EXPECT_EQ(data.HasAlpha(), c.alpha);
        EXPECT_EQ(data.HasFlag(TTextureData::kMipmap), c.mipmap);
        EXPECT_EQ(data.IsNoRotate(), c.noRotate);
        EXPECT_EQ(data.IsSlow(), c.slow);
        EXPECT_EQ(data.GetFormat(), c.alpha ? GetAlphaTextureFormat() : GetOpaqueTextureFormat());
        // A slow texture has no device texture, so the level count would go through a null
        // pointer. A full chain for 4 x 4 has levels of 4, 2 and 1, hence 3.
        if (!c.slow)
        {
            EXPECT_EQ(data.GetDeviceTexture()->GetLevelCount(), c.mipmap ? 3 : 1);
        }
    }
}

TEST_F(TDxTextureDataTest, SizesAndPixelsThatDoNotFitAreRefused)
{
    TDxTextureData data;
    for (const auto& size : {std::pair(0, 5), std::pair(5, 0), std::pair(-1, -1), std::pair(20000, 1)})
        EXPECT_FALSE(data.Create(size.first, size.second, true)) << size.first << "x" << size.second;
    EXPECT_TRUE(Logged("TDxTextureData::Create: no texture can be 0x5"));
    // 25 pixels, enough for the 5 x 4 upload below, so that even an accepted call would read
    // within the array.
    const std::vector<uint32_t> pixels = Pattern(5, 5);
    // Refused because no Create has succeeded yet, so there is no image to write to.
    EXPECT_FALSE(data.Upload(1, 1, pixels.data()));
    ASSERT_TRUE(data.Create(4, 4, true));
    EXPECT_FALSE(data.Upload(5, 4, pixels.data()));
    EXPECT_FALSE(data.Upload(4, 4, nullptr));
    EXPECT_FALSE(data.Upload(0, 4, pixels.data()));
    EXPECT_TRUE(data.Upload(4, 4, pixels.data()));
    // A copy without a destination has to do nothing; the test passes if the call returns.
    data.CopyTo(0, 0, nullptr, nullptr);
}

} // namespace
} // namespace TDxTextureDataTestFile
} // namespace KW50
