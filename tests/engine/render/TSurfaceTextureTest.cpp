/*
 * Checks surface textures on a null graphics device: locking, copying, clearing, saving, padding,
 * device resets and drawing. The usual path is to make a texture, write a known pattern through a
 * lock, run one operation and read the pixels back through a second lock. The device mutex is the
 * shared state to watch: a held lock keeps it and the unlock gives it back, so several tests ask
 * whether this thread still holds it. The fixture has to choose the null device before the
 * renderer exists, because tests reach into that device directly.
 */
#include "engine/render/TSurfaceTexture.h"

#include "engine/foundation/TMutex.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextureData.h"
#include "engine/render/TextureLookup.h"
#include "engine/scene/T2dEffect.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/engine/foundation/FileLayerFixture.h"

#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace KW50
{
namespace TSurfaceTextureTestFile
{
namespace
{

constexpr int32_t kManaged = TSurfaceTexture::kKindManaged;

// A pixel value that tells its position: blue = x, green = y, red = 0x80, alpha = 0xff.
uint32_t At(int32_t x, int32_t y)
{
    // Each coordinate gets one byte, so x and y must stay below 256; a larger x would spill into
    // green. At(5, 1) is 0xff800105. The alpha byte keeps the value from being 0, so a written
    // pixel can't be mistaken for a clear one.
    return 0xff800000u | (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(x);
}

// Surface textures on the renderer's null device, with "user:" as a place to save them.
class SurfaceTextureTest : public FileLayerTest
{
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        // Has to come before GetInstance: the cast below is unchecked and relies on the renderer
        // having been created with the null device.
        TSettings::Set("gfxnull", "1");
        m_renderer = TRenderer::GetInstance();
        m_null = static_cast<TNullGraphicsDevice*>(TRenderer::GetDevice()->GetGraphicsDevice());
        m_null->SetBackBufferSize(640, 480);
        TRenderer::GetDevice()->SetTargetSize(640, 480);
        m_renderer->SetOption("initcache", "1");
        m_renderer->SetOption("width", "640");
        m_renderer->SetOption("height", "480");
    }
    void TearDown() override
    {
        // The renderer goes first, while what the base fixture set up is still in place.
        TRenderer::Destroy();
        FileLayerTest::TearDown();
    }

    // Gives null when no texture can be made, as for a width of 0.
    static std::shared_ptr<TSurfaceTexture> Make(int32_t width, int32_t height, int32_t kind = kManaged)
    {
        return CreateSurfaceTexture(width, height, true, kind, true, true);
    }

    // Writes fill (x, y) into every pixel.
    static void Fill(const std::shared_ptr<TTexture>& texture,
                     const std::function<uint32_t(int32_t, int32_t)>& fill)
    {
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        // A failed assertion leaves only Fill, not the calling test. The pitch counts pixels, not
        // bytes, because it indexes a uint32_t pointer.
        ASSERT_TRUE(texture->Lock(&pixels, &pitch, TTexture::kLockReadWrite));
        for (int32_t y = 0; y < texture->GetHeight(); ++y)
            for (int32_t x = 0; x < texture->GetWidth(); ++x)
                pixels[y * pitch + x] = fill(x, y);
        texture->Unlock();
    }

    // The image's pixels, packed rows.
    static std::vector<uint32_t> Read(const std::shared_ptr<TTexture>& texture)
    {
        std::vector<uint32_t> result;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        // A failed lock gives an empty vector, which a caller can tell from an image by its size.
        if (!texture->Lock(&pixels, &pitch, TTexture::kLockReadOnly))
            return result;
        for (int32_t y = 0; y < texture->GetHeight(); ++y)
            for (int32_t x = 0; x < texture->GetWidth(); ++x)
                result.push_back(pixels[y * pitch + x]);
        texture->Unlock();
        return result;
    }

    bool DeviceMutexHeldHere() const { return m_renderer->GetDeviceMutex()->IsHeldByCurrentThread(); }

    TRenderer* m_renderer = nullptr;
    // Borrowed from the renderer's device and not owned here; not to be used after TearDown.
    TNullGraphicsDevice* m_null = nullptr;
};

TEST_F(SurfaceTextureTest, LockedCopiedWithANegativeXClearedAndSaved)
{
    std::shared_ptr<TSurfaceTexture> source = Make(8, 2);
    std::shared_ptr<TSurfaceTexture> destination = Make(4, 2);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(destination, nullptr);
    Fill(source, At);
    EXPECT_FALSE(DeviceMutexHeldHere()) << "the unlock gave the device mutex back";

    // x = -5: source column 5 lands in destination column 0; columns 5..7 fit.
    source->CopyTo(-5, 0, nullptr, destination);
    std::vector<uint32_t> copied = Read(destination);
    ASSERT_EQ(copied.size(), 8u);
    for (int32_t y = 0; y < 2; ++y)
    {
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(copied[y * 4 + x], At(x + 5, y)) << x << "," << y;
        // Column 3 would need source column 8, which a row of 8 pixels doesn't have, so the new
        // texture's 0 stays.
        EXPECT_EQ(copied[y * 4 + 3], 0u) << "nothing left for column 3, row " << y;
    }

    ASSERT_TRUE(destination->Save("user:shots/copy.png", 1.0f));
    uint8_t* png = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(LoadPngImage("user:shots/copy.png", png, width, height, hasAlpha));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_TRUE(hasAlpha);
    // Compares the loaded bytes as whole pixels. PNG loses nothing and the loader uses the byte
    // order of a lock, so all 8 pixels match exactly.
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), reinterpret_cast<const uint32_t*>(png)));
    FreePixels(png, "user:shots/copy.png");

    source->Clear();
    for (uint32_t pixel : Read(source))
        ASSERT_EQ(pixel, 0u);
    EXPECT_FALSE(DeviceMutexHeldHere());
}

TEST_F(SurfaceTextureTest, SavesJpegForJpgNamesAndRefusesOtherNames)
{
    std::shared_ptr<TSurfaceTexture> texture = Make(16, 8);
    ASSERT_NE(texture, nullptr);
    // Alpha 0x20, red 0x40, green 0x60 and blue 0x80 all differ, so a swapped channel would show.
    // One flat colour keeps the JPEG loss small.
    Fill(texture, [](int32_t, int32_t) { return 0x20406080u; });

    // A name with both endings is written as JPEG.
    ASSERT_TRUE(texture->Save("user:shots/both.png.jpg", 0.9f));
    const std::string bytes = ReadWholeFile(m_userFolder + "/shots/both.png.jpg").value_or("");
    // A missing file reads as an empty string and stops here, before the two bytes of the JPEG
    // start marker are looked at.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xD8);
    uint8_t* jpeg = nullptr;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(LoadJpegImage("user:shots/both.png.jpg", jpeg, width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    // In memory the order is blue, green, red, alpha. JPEG stores no alpha, so the 0x20 is lost
    // and 0xFF comes back; the lossy coding may move the values by up to 3.
    const uint8_t expected[4] = {0x80, 0x60, 0x40, 0xFF};
    for (int byte = 0; byte < 4; ++byte)
        EXPECT_NEAR(jpeg[byte], expected[byte], 3) << byte;
    FreePixels(jpeg, "user:shots/both.png.jpg");

    EXPECT_FALSE(texture->Save("user:shots/picture.bmp", 1.0f));
    EXPECT_EQ(CountLogLines("TSurfaceTexture::Save only supports .jpg and .png files"), 1);
    EXPECT_FALSE(DeviceMutexHeldHere()) << "a refused save gives the device mutex back";
    EXPECT_FALSE(FileExists("user:shots/picture.bmp"));
}

TEST_F(SurfaceTextureTest, ASlowTextureIsLockedCopiedFromAndSaved)
{
    std::shared_ptr<TSurfaceTexture> slow = Make(3, 2, TSurfaceTexture::kKindSlow);
    ASSERT_NE(slow, nullptr);
    Fill(slow, At);
    // Built row by row, the order Read uses, so the two vectors can be compared whole.
    std::vector<uint32_t> expected;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            expected.push_back(At(x, y));
    EXPECT_EQ(Read(slow), expected);

    std::shared_ptr<TSurfaceTexture> copy = Make(3, 2);
    slow->CopyTo(0, 0, nullptr, copy);
    EXPECT_EQ(Read(copy), expected);

    ASSERT_TRUE(slow->Save("user:shots/slow.png", 1.0f));
    uint8_t* png = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    ASSERT_TRUE(LoadPngImage("user:shots/slow.png", png, width, height, hasAlpha));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const uint32_t*>(png)));
    FreePixels(png, "user:shots/slow.png");
}

TEST_F(SurfaceTextureTest, ASecondLockFailsAndTheFirstStaysValid)
{
    std::shared_ptr<TSurfaceTexture> texture = Make(2, 2);
    ASSERT_NE(texture, nullptr);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch, TTexture::kLockReadWrite));
    EXPECT_TRUE(texture->IsLocked());
    EXPECT_TRUE(DeviceMutexHeldHere()) << "a lock holds the device mutex";

    uint32_t* again = nullptr;
    int32_t againPitch = 0;
    EXPECT_FALSE(texture->Lock(&again, &againPitch, TTexture::kLockReadOnly));
    // Starts as true so that the false below has to come from the thread's call. The join also
    // shows that the failing Lock doesn't wait for the device mutex: this thread holds it until
    // the Unlock further down, so waiting would hang the test.
    bool otherThreadLocked = true;
    std::thread([&] { otherThreadLocked = texture->Lock(&again, &againPitch, TTexture::kLockReadOnly); })
        .join();
    EXPECT_FALSE(otherThreadLocked);

    // Row 1, column 1, written through the first lock after both failed attempts. In Read's packed
    // rows that is index 1 * 2 + 1 = 3.
    pixels[pitch + 1] = 0x12345678u;
    texture->Unlock();
    EXPECT_FALSE(texture->IsLocked());
    EXPECT_FALSE(DeviceMutexHeldHere());
    texture->Unlock();
    EXPECT_FALSE(DeviceMutexHeldHere()) << "an unlock without a lock does nothing";
    EXPECT_EQ(Read(texture)[3], 0x12345678u);
}

TEST_F(SurfaceTextureTest, RenderTargetsLockOnlyForReading)
{
    std::shared_ptr<TSurfaceTexture> target = Make(4, 4, TSurfaceTexture::kKindRenderTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsRenderTarget());
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    EXPECT_FALSE(target->Lock(&pixels, &pitch, TTexture::kLockReadWrite));
    EXPECT_FALSE(target->Lock(&pixels, &pitch, TTexture::kLockWriteOnly));
    EXPECT_FALSE(DeviceMutexHeldHere());
}

TEST_F(SurfaceTextureTest, CopiesAreClippedToBothTextures)
{
    struct Case
    {
        const char* name;
        int32_t x;
        int32_t y;
        // The part of the source to copy, right and bottom edges excluded. Without a value CopyTo
        // gets null and takes the whole source.
        std::optional<TRect> source;
        // Destination pixels (3 x 3) as source positions, or -1 for untouched.
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    const std::pair<int32_t, int32_t> none(-1, -1);
    // What falls outside is cut off, not moved. With y = -2, source rows 2 and 3 land in rows 0
    // and 1, and row 2 stays untouched. The rectangle from (-2, -2) is first cut to the 4 x 4
    // source, and source pixel (0, 0) still lands at (0, 0), not at (2, 2). The rectangle (3, 1,
    // 4, 3) is one column of two pixels.
    const std::vector<Case> cases = {
        {"whole source at (1, 1)",
         1,
         1,
         std::nullopt,
         {none, none, none, none, {0, 0}, {1, 0}, none, {0, 1}, {1, 1}}},
        {"negative y",
         0,
         -2,
         std::nullopt,
         {{0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, none, none, none}},
        {"rectangle beyond the source",
         0,
         0,
         TRect(-2, -2, 10, 10),
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"rectangle part",
         2,
         0,
         TRect(3, 1, 4, 3),
         {none, none, {3, 1}, none, none, {3, 2}, none, none, none}},
        {"entirely left of the destination",
         -5,
         0,
         std::nullopt,
         {none, none, none, none, none, none, none, none, none}},
    };
    std::shared_ptr<TSurfaceTexture> source = Make(4, 4);
    ASSERT_NE(source, nullptr);
    Fill(source, At);
    for (const Case& c : cases)
    {
        // A new destination for each case, so that pixels of an earlier copy can't spoil the
        // untouched ones.
        std::shared_ptr<TSurfaceTexture> destination = Make(3, 3);
        source->CopyTo(c.x, c.y, c.source ? &*c.source : nullptr, destination);
        const std::vector<uint32_t> pixels = Read(destination);
        ASSERT_EQ(pixels.size(), 9u) << c.name;
        for (size_t i = 0; i < 9; ++i)
        {
            const auto [x, y] = c.expected[i];
            EXPECT_EQ(pixels[i], x < 0 ? 0u : At(x, y)) << c.name << ": pixel " << i;
        }
    }
}

TEST_F(SurfaceTextureTest, ACopyIntoAProxyWritesItsTargetAndNothingHappensInAFrame)
{
    std::shared_ptr<TSurfaceTexture> source = Make(2, 2);
    std::shared_ptr<TSurfaceTexture> sheet = Make(4, 4);
    Fill(source, At);
    std::shared_ptr<TProxyTexture> part = CreateProxyTexture("sheet/part", TRect(2, 2, 4, 4), sheet, false);
    ASSERT_NE(part, nullptr);
    // The position stays one of the sheet's pixels.
    source->CopyTo(1, 0, nullptr, part);
    std::vector<uint32_t> pixels = Read(sheet);
    // Index 1 is (1, 0) and index 4 + 2 is (2, 1) of the sheet, which is 4 wide. A position
    // counted from the part's corner would have put source pixel (0, 0) at (3, 2), index 14.
    EXPECT_EQ(pixels[1], At(0, 0));
    EXPECT_EQ(pixels[4 + 2], At(1, 1));

    std::shared_ptr<TSurfaceTexture> untouched = Make(2, 2);
    // The copy inside the frame is dropped, not put off: reading after EndDraw still finds zeros.
    ASSERT_TRUE(m_renderer->BeginDraw());
    source->CopyTo(0, 0, nullptr, untouched);
    m_renderer->EndDraw(true);
    for (uint32_t pixel : Read(untouched))
        EXPECT_EQ(pixel, 0u) << "no copy on the main thread during a frame";
}

TEST_F(SurfaceTextureTest, ACreatedTextureIsPaddedOnAPowerOfTwoDevice)
{
    // Set before Make, because the padded size belongs to the texture as it is created.
    m_null->SetTextureSizeRules(true, false);
    std::shared_ptr<TSurfaceTexture> texture = Make(300, 200);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetState(), TAsset::kLoaded);
    int32_t width = 0;
    int32_t height = 0;
    texture->GetTextureSize(width, height);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);
    float rect[4] = {};
    bool rotated = true;
    ASSERT_TRUE(texture->GetUVRect(rect, rotated));
    EXPECT_FALSE(rotated);
    EXPECT_EQ(rect[0], 0.0f);
    EXPECT_EQ(rect[1], 0.0f);
    // The image covers 300 / 512 of the width and 200 / 256 of the height. Both fractions are
    // exact in a float, so no tolerance is needed.
    EXPECT_EQ(rect[2], 0.5859375f);
    EXPECT_EQ(rect[3], 0.78125f);

    m_null->SetTextureSizeRules(false, false);
    std::shared_ptr<TSurfaceTexture> exact = Make(300, 200);
    EXPECT_FALSE(exact->GetUVRect(rect, rotated)) << "an image that fills its texture has no rectangle";
    EXPECT_EQ(Make(0, 2), nullptr) << "no texture without pixels";
}

TEST_F(SurfaceTextureTest, AfterADeviceResetACreatedTextureIsClear)
{
    std::shared_ptr<TSurfaceTexture> texture = Make(3, 2);
    ASSERT_NE(texture, nullptr);
    Fill(texture, At);
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    // Release followed by Restore plays the device reset. The pattern written by Fill isn't kept
    // across it.
    texture->Release();
    texture->Restore();
    for (uint32_t pixel : Read(texture))
        EXPECT_EQ(pixel, 0u);
    EXPECT_EQ(texture->GetState(), TAsset::kLoaded) << "a created texture is not loaded again";
}

TEST_F(SurfaceTextureTest, DrawsAQuadWithItsBlendModeAndSlowTexturesDrawNothing)
{
    std::shared_ptr<TSurfaceTexture> texture = Make(16, 8);
    std::shared_ptr<TSurfaceTexture> slow = Make(16, 8, TSurfaceTexture::kKindSlow);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(slow, nullptr);
    EXPECT_TRUE(slow->IsSlow());

    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin2d());
    const std::shared_ptr<T2dEffect> effect = m_renderer->GetDefault2dEffect();
    // Noted before the draw, because the default effect is shared: an additive mode left behind
    // would carry over to later draws.
    const int32_t blendMode = effect->GetBlendMode();
    TDrawSpec spec(TVec2(20, 20), 1.0f, 1.0f, 0);
    spec.blendMode = kBlendAdditive;
    texture->Draw(spec);
    EXPECT_EQ(effect->GetBlendMode(), blendMode) << "the draw's own blend mode is put back";
    EXPECT_EQ(effect->GetTexture(), texture);
    slow->DrawAt(20, 20, 1.0f, 1.0f, 0.0f, 0);
    m_renderer->End2d();
    m_renderer->EndDraw(true);

    // The device is asked after End2d and EndDraw, when the batched quads have been sent. A quad
    // from the slow texture would show as a second draw or as 12 vertices.
    ASSERT_EQ(m_null->GetDraws().size(), 1u);
    EXPECT_EQ(m_null->GetDraws()[0].vertexCount, 6) << "one quad, batched as two triangles";
    EXPECT_EQ(m_null->GetBoundTexture(0), texture->GetDeviceTexture());
}

} // namespace
} // namespace TSurfaceTextureTestFile
} // namespace KW50
