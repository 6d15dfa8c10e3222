/*
 * Checks how a texture name turns into a texture, from the lookup in the asset manager through
 * decoding on the loader to the copy on the null graphics device. SetUp writes two good PNG
 * pictures and a cut-off one into a temporary folder and starts the facade there, so the tests can
 * ask for names such as ui/button with neither folder nor extension. Queued textures are decoded
 * on another thread, so tests call Loaded before they look at the pixels. ButtonPixel repeats the
 * formula of ButtonPng in packed form, which gives the expected values without decoding a file.
 */
#include "engine/render/TextureLookup.h"

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSurfaceTexture.h"
#include "engine/render/TTextureData.h"
#include "engine/sound/TSound.h"
#include "platform/DeviceFramework.h"
#include "platform/NullGraphicsDevice.h"
#include "platform/PlatformTime.h"
#include "tests/engine/render/TestImages.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace KW50
{
namespace TextureLookupTestFile
{
namespace
{

constexpr int32_t kImageWidth = 4;
constexpr int32_t kImageHeight = 2;

// A 4 x 2 RGBA picture: red = 10 x, green = 100 + y, blue = 7, alpha = 200.
std::string ButtonPng()
{
    // Samples go row by row, four bytes a pixel, so the picture takes 4 x 2 x 4 = 32 bytes.
    std::vector<uint8_t> samples;
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
            samples.insert(samples.end(), {uint8_t(10 * x), uint8_t(100 + y), 7, 200});
    return TestImages::EncodePng(TestImages::TPng(kImageWidth, kImageHeight, 6, 8, samples));
}

// The value ButtonPng gives a pixel, packed as 0xAARRGGBB like the pixels Read returns. Pixel (1,
// 1) has alpha 200, red 10, green 101 and blue 7, so it is 0xC80A6507. A change to the formula in
// ButtonPng has to be made here too.
uint32_t ButtonPixel(int32_t x, int32_t y)
{
    return (200u << 24) | (uint32_t(10 * x) << 16) | (uint32_t(100 + y) << 8) | 7u;
}

// A grey 4 x 2 picture whose grey is 30 x + y.
std::string MaskPng()
{
    // One sample a pixel. The largest is 30 x 3 + 1 = 91, which fits a byte, and no two pixels
    // share a value, so a mask read at the wrong place shows up.
    std::vector<uint8_t> samples;
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
            samples.push_back(uint8_t(30 * x + y));
    return TestImages::EncodePng(TestImages::TPng(kImageWidth, kImageHeight, 0, 8, samples));
}

// The engine's facade over a data folder of images, with the renderer on the null device: textures come
// from the asset manager by name and load on the background loader.
class TextureLookupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_world.Write("assets/ui/button.png", ButtonPng());
        m_world.Write("assets/ui/mask.png", MaskPng());
        // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes end just after the
        // header and before any pixel data. The name still finds a file; only decoding it fails.
        m_world.Write("assets/ui/broken.png", ButtonPng().substr(0, 40));
        TFakeDevice fake;
        FrameworkSetFakeDevice(&fake);
        TPlatformData* data = CreatePlatformData("test", 0, true);
        // When this fails, GoogleTest skips the test body but still runs TearDown, where m_facade
        // is null and deleting it does nothing.
        ASSERT_NE(data, nullptr);
        m_facade = new TPlatform(data);
        TSettings::Set("gfxnull", "1");
        TRenderer::GetInstance()->SetOption("gfxnull", "1");
        // The cast is unchecked, so the gfxnull option has to be set before the device is asked
        // for.
        m_null = static_cast<TNullGraphicsDevice*>(TRenderer::GetDevice()->GetGraphicsDevice());
    }
    void TearDown() override
    {
        // The facade goes while the fake device is still set. The fixture's members are destroyed
        // after TearDown, so the data folder outlives the facade.
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
    }

    // Waits for the loader (the null renderer never waits for it), emptying its finished list as the
    // main thread does at every event.
    static bool Loaded(const std::shared_ptr<TTexture>& texture)
    {
        // The deadline makes a load that never finishes fail the test instead of hanging it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (texture->GetState() == TAsset::kNotLoaded && std::chrono::steady_clock::now() < end)
        {
            GetAssetManager()->GetLoader();
            PlatformSleep(2);
        }
        // The state can change after the last call in the loop, so the finished list is emptied
        // once more.
        GetAssetManager()->GetLoader();
        // True means the load has ended, well or badly; a caller that needs pixels must still
        // check for kLoaded.
        return texture->GetState() != TAsset::kNotLoaded;
    }

    // Copies the picture row by row without padding, so pixel (x, y) stands at y x width + x. The
    // result is empty when the lock fails, and a comparison with the expected pixels then fails.
    static std::vector<uint32_t> Read(const std::shared_ptr<TTexture>& texture)
    {
        std::vector<uint32_t> result;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        if (!texture->Lock(&pixels, &pitch, TTexture::kLockReadOnly))
            return result;
        // The pitch indexes a uint32_t pointer, so it counts pixels, not bytes.
        for (int32_t y = 0; y < texture->GetHeight(); ++y)
            for (int32_t x = 0; x < texture->GetWidth(); ++x)
                result.push_back(pixels[y * pitch + x]);
        texture->Unlock();
        return result;
    }

    // Declared first because the next two members are built from its path; it is also destroyed
    // after them.
    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    TPlatform* m_facade = nullptr;
    // Borrowed from the renderer's device, so TearDown does not delete it.
    TNullGraphicsDevice* m_null = nullptr;
};

TEST_F(TextureLookupTest, ANameFindsTheSameTextureWhileItLives)
{
    std::shared_ptr<TTexture> first = GetTexture("ui/button");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(TSurfaceTexture::ClassId()));
    EXPECT_EQ(GetTexture("ui/button"), first);
    EXPECT_EQ(FindTexture("ui/button"), first);
    EXPECT_EQ(first->GetName(), str("ui/button"));
    EXPECT_EQ(LoadTexture("ui/button", false), first);

    EXPECT_EQ(GetTexture("ui/missing"), nullptr) << "no image file, no texture";
    EXPECT_EQ(FindTexture("ui/missing"), nullptr);

    // Not registered and not queued: every request makes a texture of its own, loaded at its first use.
    std::shared_ptr<TTexture> unqueued = GetTexture("ui/button?noqueue");
    ASSERT_NE(unqueued, nullptr);
    EXPECT_EQ(unqueued->GetState(), TAsset::kNotLoaded);
    EXPECT_EQ(FindAsset("ui/button?noqueue"), nullptr);
    // The first texture is still held, so a different pointer proves a second object and not a
    // reused address.
    EXPECT_NE(GetTexture("ui/button?noqueue"), unqueued);
    // The null renderer cannot wait for the loader: the first use reads the file itself.
    EXPECT_EQ(unqueued->GetWidth(), kImageWidth);
    EXPECT_EQ(unqueued->GetState(), TAsset::kLoaded);
    // The first texture was queued; waiting here lets its load end before TearDown deletes the
    // facade.
    ASSERT_TRUE(Loaded(first));
}

TEST_F(TextureLookupTest, TheAssetManagerMakesTexturesForImageExtensions)
{
    std::shared_ptr<TAsset> asset = GetAssetManager()->LoadAsset("ui/button?norotate", false, false);
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->IsKindOf(TSurfaceTexture::ClassId()));
    EXPECT_EQ(FindAsset("ui/button.png?norotate"), asset) << "made under the resolved file name";
    EXPECT_EQ(FindAsset("ui/button"), asset) << "and found by its short name";
    // The manager hands out the base type, and Loaded needs a texture.
    std::shared_ptr<TTexture> texture = AssetCast<TTexture>(asset);
    ASSERT_TRUE(Loaded(texture));
    EXPECT_TRUE(texture->IsNoRotate());
}

// A sound under the short name of an image must not be handed out as a texture.
TEST_F(TextureLookupTest, AnotherKindOfAssetUnderTheNameIsNoTexture)
{
    auto sound = std::make_shared<TSound>(str("ui/button"), str("ui/button.ogg"), 0, false);
    GetAssetManager()->RegisterAsset("ui/button", sound, false);
    // The lookup finds the sound and rejects its class. GetTexture does not go on to the files
    // either, although ui/button.png exists.
    EXPECT_EQ(FindTexture("ui/button"), nullptr);
    EXPECT_EQ(GetTexture("ui/button"), nullptr);
    EXPECT_EQ(FindAsset("ui/button"), sound) << "the sound keeps its name";

    std::shared_ptr<TTexture> image = GetTexture("ui/button.png");
    ASSERT_NE(image, nullptr) << "the image's own name still gives the texture";
    EXPECT_TRUE(image->IsKindOf(TSurfaceTexture::ClassId()));
    ASSERT_TRUE(Loaded(image));
}

TEST_F(TextureLookupTest, ATextureLoadsOnTheLoaderAndReachesTheNullDevice)
{
    std::shared_ptr<TTexture> texture = LoadTexture("ui/button", false);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(Loaded(texture));
    ASSERT_EQ(texture->GetState(), TAsset::kLoaded);
    EXPECT_EQ(texture->GetWidth(), kImageWidth);
    EXPECT_EQ(texture->GetHeight(), kImageHeight);
    EXPECT_TRUE(texture->HasAlpha()) << "the file's alpha channel";
    std::vector<uint32_t> expected;
    for (int32_t y = 0; y < kImageHeight; ++y)
        for (int32_t x = 0; x < kImageWidth; ++x)
            expected.push_back(ButtonPixel(x, y));
    EXPECT_EQ(Read(texture), expected);

    TGraphicsTexture* device = texture->GetDeviceTexture();
    ASSERT_NE(device, nullptr) << "made on the main thread at its first use";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_null->GetTexturePixels(device, 0, bytes));
    // Index 4 + 1 = 5 is pixel (1, 1), the second pixel of the second row.
    ASSERT_GE(bytes.size(), expected.size() * 4);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(bytes.data())[kImageWidth + 1], ButtonPixel(1, 1));

    // The file exists, so a texture comes back; the damage shows only in its state once the loader
    // has tried it.
    std::shared_ptr<TTexture> broken = LoadTexture("ui/broken", false);
    ASSERT_NE(broken, nullptr);
    ASSERT_TRUE(Loaded(broken));
    EXPECT_EQ(broken->GetState(), TAsset::kFailed);
    EXPECT_EQ(broken->GetDeviceTexture(), nullptr);
}

TEST_F(TextureLookupTest, AFileTextureIsReadAgainAfterADeviceReset)
{
    std::shared_ptr<TTexture> texture = GetTexture("ui/button");
    ASSERT_TRUE(Loaded(texture));
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    // Releasing and then restoring all assets plays through a device reset. The test keeps its
    // pointer, so the same object must get its pixels and device texture back.
    GetAssetManager()->ReleaseAll();
    GetAssetManager()->RestoreAll();
    ASSERT_TRUE(Loaded(texture));
    EXPECT_EQ(texture->GetState(), TAsset::kLoaded);
    ASSERT_NE(texture->GetDeviceTexture(), nullptr);
    EXPECT_EQ(Read(texture)[1], ButtonPixel(1, 0));
}

TEST_F(TextureLookupTest, AMaskedTextureTakesItsAlphaFromTheMaskOnFirstUse)
{
    std::shared_ptr<TTexture> masked = LoadMaskedTexture("ui/button", "ui/mask", false);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(FindAsset("ui/button?mask=ui/mask"), masked);
    EXPECT_EQ(masked->GetState(), TAsset::kNotLoaded) << "nothing queued without a wait";
    EXPECT_EQ(LoadMaskedTexture("ui/button", "ui/missing", false), nullptr);

    masked->LoadNow();
    ASSERT_TRUE(Loaded(masked));
    ASSERT_EQ(masked->GetState(), TAsset::kLoaded);
    EXPECT_TRUE(masked->HasAlpha());
    const std::vector<uint32_t> pixels = Read(masked);
    ASSERT_EQ(pixels.size(), 8u);
    // Index 4 + 2 = 6 is pixel (2, 1). Its mask grey is 61, which replaces the button's own alpha
    // of 200 while red 20, green 101 and blue 7 stay.
    EXPECT_EQ(pixels[kImageWidth + 2] >> 24, 30u * 2 + 1) << "alpha from the mask's red";
    EXPECT_EQ(pixels[kImageWidth + 2] & 0xffffffu, ButtonPixel(2, 1) & 0xffffffu);
}

TEST_F(TextureLookupTest, CreatedTexturesStandUnderTheirAddressUntilTheyGo)
{
    const int32_t before = GetAssetManager()->GetAssetCount();
    std::shared_ptr<TSurfaceTexture> created =
        CreateRenderTargetTexture(8, 8, true, TSurfaceTexture::kKindManaged);
    ASSERT_NE(created, nullptr);
    const str name = created->GetCreatedName();
    // The ending is six characters long, so finding it at length - 6 means that the name ends with
    // it.
    EXPECT_EQ(name.Find(":tex:r"), name.Length() - 6);
    EXPECT_EQ(FindAsset(name), created);
    // This drops the test's only reference. The lookup then finds nothing, so being registered
    // does not keep a texture alive.
    created.reset();
    EXPECT_EQ(FindAsset(name), nullptr);
    EXPECT_EQ(GetAssetManager()->GetAssetCount(), before) << "the name left with the texture";

    std::shared_ptr<TSurfaceTexture> hidden =
        CreateSurfaceTexture(8, 8, true, TSurfaceTexture::kKindManaged, true, true);
    EXPECT_EQ(FindAsset(hidden->GetCreatedName()), nullptr);
}

TEST_F(TextureLookupTest, AProxyStandsUnderItsNameAndShortNames)
{
    // With this rule the 100 x 60 sheet gets a device texture of 128 x 64. The proxy's coordinates
    // must be divided by that size: 32 / 128 gives 0.25, where 32 / 100 would give 0.32.
    m_null->SetTextureSizeRules(true, false);
    std::shared_ptr<TSurfaceTexture> sheet =
        CreateSurfaceTexture(100, 60, true, TSurfaceTexture::kKindManaged, true, true);
    ASSERT_NE(sheet, nullptr);
    std::shared_ptr<TProxyTexture> proxy =
        CreateProxyTexture("atlas/icons/ok.png?norotate", TRect(32, 16, 64, 48), sheet, false);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(FindAsset("atlas/icons/ok.png?norotate"), proxy);
    EXPECT_EQ(FindAsset("atlas/icons/ok.png"), proxy);
    EXPECT_EQ(GetTexture("atlas/icons/ok"), proxy) << "a live proxy is found before any file";
    EXPECT_TRUE(proxy->IsNoRotate());
    EXPECT_EQ(proxy->GetName(), str("atlas/icons/ok.png?norotate"));
    float rect[4] = {};
    // Starts as true so that the later check proves GetUVRect wrote it.
    bool rotated = true;
    ASSERT_TRUE(proxy->GetUVRect(rect, rotated));
    // The sheet's device texture is 128 x 64.
    EXPECT_EQ(rect[0], 0.25f);
    // The four values are left, top, width and height: 32 / 128, 16 / 64, (64 - 32) / 128 and (48
    // - 16) / 64. These fractions are exact in binary, so they can be compared with EXPECT_EQ.
    EXPECT_EQ(rect[1], 0.25f);
    EXPECT_EQ(rect[2], 0.25f);
    EXPECT_EQ(rect[3], 0.5f);
    EXPECT_FALSE(rotated);
    EXPECT_EQ(CreateProxyTexture("atlas/none", TRect(0, 0, 1, 1), nullptr, false), nullptr);
}

} // namespace
} // namespace TextureLookupTestFile
} // namespace KW50
