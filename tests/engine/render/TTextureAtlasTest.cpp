/*
 * Builds texture atlases from small generated images and checks where each image lands, how large
 * the pages become and which names lead to the packed result. Tests with images write them into
 * the test world first, then start the facade, create an atlas and build it; the proxies found by
 * image name then give a page and a pixel rectangle. Every pattern pixel encodes its image number
 * and position, so reading one page pixel shows whether the right part of the right image was
 * copied there, and which way round. The last test runs the build on its own thread to meet
 * refusals by the device.
 */
#include "engine/render/TTextureAtlas.h"

#include "engine/foundation/AssetOptions.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TextureLookup.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/engine/render/TestImages.h"
#include "tests/support/NullFacadeFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace KW50
{
namespace TTextureAtlasTestFile
{
namespace
{

// Every pixel tells its image and its place: red = the image's number, green = y, blue = x.
uint32_t PatternPixel(int32_t image, int32_t x, int32_t y)
{
    // The masks keep each value within its byte, so coordinates repeat after 255. Image 2 at x 17,
    // y 123 gives 0xff027b11; the alpha byte is 0xff, so no pattern pixel is ever 0.
    return 0xff000000u | (uint32_t(image & 0xff) << 16) | (uint32_t(y & 0xff) << 8) | uint32_t(x & 0xff);
}

// Writes the same pattern as PatternPixel, but as R, G, B, A bytes in that order; the two must be
// changed together. The casts to a byte wrap just as the masks there do.
std::string PatternPng(int32_t image, int32_t width, int32_t height)
{
    std::vector<uint8_t> samples;
    samples.reserve(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            samples.insert(samples.end(), {uint8_t(image), uint8_t(y), uint8_t(x), 255});
    return TestImages::EncodePng(TestImages::TPng(width, height, 6, 8, samples));
}

// Atlases of image files, built on the background loader of a facade on the null device.
class TextureAtlasTest : public NullFacadeTest
{
protected:
    void WriteImage(const std::string& name, int32_t image, int32_t width, int32_t height)
    {
        m_world.Write("assets/" + name, PatternPng(image, width, height));
    }

    // A new atlas of the images under the name, once the loader has built it; empty when it failed.
    static std::shared_ptr<TTextureAtlas> Pack(const char* name, std::initializer_list<const char*> images)
    {
        std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(name);
        for (const char* image : images)
            atlas->AddImage(image);
        return Built(atlas) ? atlas : nullptr;
    }
    static bool Built(const std::shared_ptr<TTextureAtlas>& atlas)
    {
        // The atlas counts as built only when the wait ends in time and the state is kLoaded. The
        // limit of 30 seconds turns a stuck build into a failed test instead of a hanging one.
        atlas->Build(false);
        return WaitForLoad(atlas, std::chrono::seconds(30)) && atlas->GetState() == TAsset::kLoaded;
    }
    static std::pair<int32_t, int32_t> PageSize(const std::shared_ptr<TProxyTexture>& proxy)
    {
        std::shared_ptr<TTexture> page = proxy->GetProxyTarget();
        return {page->GetWidth(), page->GetHeight()};
    }
    static uint32_t PagePixel(const std::shared_ptr<TTexture>& page, int32_t x, int32_t y)
    {
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        // The pitch counts pixels, not bytes, because it indexes a uint32_t pointer. A failed lock
        // gives 0, which no pattern pixel equals, so it cannot pass for image data. The value is
        // copied before Unlock, after which the pointer is no longer used.
        if (!page->Lock(&pixels, &pitch, TTexture::kLockReadOnly))
            return 0;
        const uint32_t pixel = pixels[y * pitch + x];
        page->Unlock();
        return pixel;
    }
};

TEST_F(TextureAtlasTest, AnAtlasWithoutImagesBuildsNoPageAndStandsUnderItsAddress)
{
    StartFacade();
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
    const str addressName = str::Format("atlas:%" PRIxPTR, reinterpret_cast<uintptr_t>(atlas.get()));
    EXPECT_EQ(FindAsset(addressName), atlas);
    EXPECT_EQ(atlas->GetProgress(), 0.0f);
    ASSERT_TRUE(Built(atlas));
    EXPECT_EQ(atlas->GetProgress(), 0.0f) << "no steps at all";
    // This drops the test's own reference. The name then finds nothing, so the lookup does not
    // keep an atlas alive.
    atlas.reset();
    EXPECT_EQ(FindAsset(addressName), nullptr);

    std::shared_ptr<TTextureAtlas> named = TTextureAtlas::Create("hud");
    EXPECT_EQ(FindAsset("hud"), named);
}

TEST_F(TextureAtlasTest, FourSquaresShareOnePageOneGapApart)
{
    const char* names[] = {"ui/sq0.png", "ui/sq1.png", "ui/sq2.png", "ui/sq3.png"};
    for (int32_t i = 0; i < 4; ++i)
        WriteImage(names[i], i + 1, 64, 64);
    StartFacade();
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("squares");
    for (const char* name : names)
        atlas->AddImage(name);
    EXPECT_EQ(atlas->GetProgress(), 0.0f) << "before the build";
    ASSERT_TRUE(Built(atlas));
    EXPECT_EQ(atlas->GetProgress(), 1.0f);

    // The corners go into a set because the order in which the equal squares are placed is left
    // open. With a gap of 1, a second square starts at 64 + 1 = 65, and two squares need 129 of
    // the page's 136 pixels.
    std::set<std::pair<int32_t, int32_t>> corners;
    std::shared_ptr<TTexture> page;
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(names[i]);
        std::shared_ptr<TProxyTexture> proxy = FindProxy(names[i]);
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(GetTexture(names[i]), proxy) << "the image name gives the atlas entry";
        EXPECT_FALSE(proxy->IsRotated());
        const TRect& rect = proxy->GetPixelRect();
        EXPECT_EQ(rect.right - rect.left, 64);
        EXPECT_EQ(rect.bottom - rect.top, 64);
        corners.insert({rect.left, rect.top});
        if (!page)
            page = proxy->GetProxyTarget();
        EXPECT_EQ(proxy->GetProxyTarget(), page) << "one page";
        EXPECT_EQ(PagePixel(page, rect.left, rect.top), PatternPixel(i + 1, 0, 0));
        EXPECT_EQ(PagePixel(page, rect.left + 63, rect.top + 5), PatternPixel(i + 1, 63, 5));
    }
    EXPECT_EQ(corners, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {65, 0}, {0, 65}, {65, 65}}));
    EXPECT_EQ(PageSize(FindProxy(names[0])), std::make_pair(136, 136));
    EXPECT_EQ(PagePixel(page, 64, 10), 0u) << "the gap stays clear";
    EXPECT_EQ(FindProxy("ui/sq2"), FindProxy(names[2])) << "also under the short name";
}

TEST_F(TextureAtlasTest, ThePageGrowsByTwelfthsOfAnOctaveUntilEverythingFits)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> sizes;
        std::pair<int32_t, int32_t> page;
    };
    // Three squares across need 3 x 100 + 2 = 302 pixels, which fits 304, and two rows need 201 of
    // 293, so there is room for five. The wide image and the turned tall one fit when stacked: 50
    // + 1 + 50 = 101 of 105 pixels high.
    const Case cases[] = {
        {"five 100 x 100", {{100, 100}, {100, 100}, {100, 100}, {100, 100}, {100, 100}}, {304, 293}},
        {"a wide and a tall image", {{200, 50}, {50, 200}}, {256, 105}},
    };
    // The number runs on over both cases, so no file name is used twice and the second atlas
    // cannot be checked against entries of the first.
    int32_t serial = 0;
    std::vector<std::vector<std::string>> caseNames;
    for (const Case& c : cases)
    {
        caseNames.emplace_back();
        for (const auto& size : c.sizes)
        {
            caseNames.back().push_back("grow/image" + std::to_string(++serial) + ".png");
            WriteImage(caseNames.back().back(), serial, size.first, size.second);
        }
    }
    StartFacade();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
        for (const std::string& name : caseNames[i])
            atlas->AddImage(name.c_str());
        ASSERT_TRUE(Built(atlas));
        for (const std::string& name : caseNames[i])
        {
            std::shared_ptr<TProxyTexture> proxy = FindProxy(name.c_str());
            ASSERT_NE(proxy, nullptr) << name;
            EXPECT_EQ(PageSize(proxy), cases[i].page) << name;
        }
    }
}

// Stored a quarter turn counter-clockwise: the image's top row becomes the left column, bottom to top.
TEST_F(TextureAtlasTest, ATallImageIsStoredTurnedBelowAWideOne)
{
    WriteImage("ui/wide.png", 1, 200, 50);
    WriteImage("ui/tall.png", 2, 50, 200);
    WriteImage("ui/fixed.png", 3, 50, 200);
    StartFacade();
    std::shared_ptr<TTextureAtlas> atlas = Pack("turns", {"ui/wide.png", "ui/tall.png"});
    ASSERT_NE(atlas, nullptr);
    std::shared_ptr<TProxyTexture> wide = FindProxy("ui/wide.png");
    std::shared_ptr<TProxyTexture> tall = FindProxy("ui/tall.png");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(tall, nullptr);
    EXPECT_FALSE(wide->IsRotated());
    EXPECT_TRUE(tall->IsRotated());
    const TRect& rect = tall->GetPixelRect();
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 50);
    std::set<int32_t> tops = {wide->GetPixelRect().top, rect.top};
    EXPECT_EQ(tops, (std::set<int32_t>{0, 51})) << "one below the other, a gap apart";

    std::shared_ptr<TTexture> page = tall->GetProxyTarget();
    // Here w is the width of the upright image, k the source column and i the source row. The row
    // becomes the distance from the left and the column counts up from the bottom: source pixel
    // (17, 123) is stored at left + 123, top + 50 - 1 - 17 = top + 32.
    const int32_t w = 50;
    for (auto [k, i] : {std::pair{0, 0}, std::pair{49, 0}, std::pair{0, 199}, std::pair{17, 123}})
        EXPECT_EQ(PagePixel(page, rect.left + i, rect.top + w - 1 - k), PatternPixel(2, k, i))
            << "source pixel " << k << ", " << i;

    std::shared_ptr<TTextureAtlas> fixed = Pack("fixed", {"ui/fixed.png?norotate"});
    ASSERT_NE(fixed, nullptr);
    std::shared_ptr<TProxyTexture> upright = FindProxy("ui/fixed.png?norotate");
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(FindProxy("ui/fixed.png"), upright) << "its short names";
    EXPECT_FALSE(upright->IsRotated()) << "norotate";
    EXPECT_EQ(upright->GetPixelRect().bottom - upright->GetPixelRect().top, 200);
}

// Frames 3 and 7 are cut from the same rectangle of the sheet: packed once, standing under both names.
TEST_F(TextureAtlasTest, FramesWithTheSameRectangleArePackedOnce)
{
    constexpr int32_t kFrames = 10;
    constexpr int32_t kSide = 4;
    std::string frames;
    // Frame 7 takes x = 3 * 4 = 12 instead of 28, which makes its rectangle equal to frame 3's;
    // the other eight frames each have their own.
    for (int32_t f = 0; f < kFrames; ++f)
        frames +=
            "    <frame x=\"" + std::to_string((f == 7 ? 3 : f) * kSide) + "\" y=\"0\" w=\"4\" h=\"4\"/>\n";
    // The image name in the XML is relative to the XML file's folder: spin.png here is the file
    // written as anims/spin.png below.
    m_world.Write("assets/anims/spin.xml",
                  "<animation name=\"spin\">\n  <img name=\"spin.png\" w=\"40\" h=\"4\"/>\n"
                  "  <framelist>\n" +
                      frames + "  </framelist>\n</animation>\n");
    WriteImage("anims/spin.png", 5, kFrames * kSide, kSide);
    StartFacade();
    std::shared_ptr<TTextureAtlas> atlas = Pack("frames", {"anims/spin.xml"});
    ASSERT_NE(atlas, nullptr);

    std::set<std::pair<int32_t, int32_t>> places;
    for (int32_t f = 0; f < kFrames; ++f)
    {
        const std::string name = "anims/spin.xml[" + std::to_string(f) + "]";
        std::shared_ptr<TProxyTexture> proxy = FindProxy(name.c_str());
        ASSERT_NE(proxy, nullptr) << name;
        const TRect& rect = proxy->GetPixelRect();
        places.insert({rect.left, rect.top});
        // The same substitution as in the XML: frame 7 must show column 12 + 1 = 13 of the sheet,
        // and columns 28 to 31 belong to no frame.
        const int32_t sheetX = (f == 7 ? 3 : f) * kSide;
        EXPECT_EQ(PagePixel(proxy->GetProxyTarget(), rect.left + 1, rect.top + 2),
                  PatternPixel(5, sheetX + 1, 2))
            << name;
    }
    EXPECT_EQ(places.size(), 9u) << "nine images on the page";
    EXPECT_EQ(FindProxy("anims/spin.xml[7]")->GetPixelRect().left,
              FindProxy("anims/spin.xml[3]")->GetPixelRect().left);
    EXPECT_EQ(FindProxy("anims/spin.xml[7]")->GetPixelRect().top,
              FindProxy("anims/spin.xml[3]")->GetPixelRect().top);

    // The animation the atlas keeps draws its frames from the page.
    std::shared_ptr<TAnimatedTexture> animation =
        AssetCast<TAnimatedTexture>(FindAsset("anims/spin.xml?alpha,keepsurface,proxyload,slow"));
    // The atlas loads its sources with options added to the name, so the lookup above spells out
    // the full name. The frame must then be the very proxy that stands under the frame's name, not
    // an equal one.
    ASSERT_NE(animation, nullptr);
    animation->SetFrame(7);
    EXPECT_EQ(animation->GetFrameTexture(), FindProxy("anims/spin.xml[7]"));
}

TEST_F(TextureAtlasTest, ImagesBeyondOnePageGoToASecondPage)
{
    // Side by side or stacked, the two need 1100 + 1 + 1100 = 2201 pixels, more than the 2048 of
    // the largest page here, so they cannot share one.
    WriteImage("big/one.png", 1, 1100, 1100);
    WriteImage("big/two.png", 2, 1100, 1100);
    StartFacade();
    std::shared_ptr<TTextureAtlas> atlas = Pack("big", {"big/one.png", "big/two.png"});
    ASSERT_NE(atlas, nullptr);
    std::shared_ptr<TProxyTexture> one = FindProxy("big/one.png");
    std::shared_ptr<TProxyTexture> two = FindProxy("big/two.png");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one->GetProxyTarget(), two->GetProxyTarget());
    // The set leaves open which image gets which page. One page has the full 2048 x 2048, the
    // other is cut down to a height of 1115 for its 1100 pixels.
    std::set<std::pair<int32_t, int32_t>> pages = {PageSize(one), PageSize(two)};
    EXPECT_EQ(pages, (std::set<std::pair<int32_t, int32_t>>{{2048, 2048}, {2048, 1115}}));
}

// An image that no page can hold would leave every page empty and the build without end.
TEST_F(TextureAtlasTest, AnImageLargerThanAnyPageIsLeftOutAndTheBuildEnds)
{
    WriteImage("ui/huge.png", 1, 2100, 8);
    WriteImage("ui/small.png", 2, 8, 8);
    // Forty bytes hold the PNG signature and the header chunk, 8 + 25 bytes, and break off within
    // the next chunk, so the file exists but cannot be decoded.
    m_world.Write("assets/ui/broken.png", PatternPng(3, 8, 8).substr(0, 40));
    StartFacade();
    // Images that cannot be used do not make the build fail: Pack still returns an atlas, with the
    // small image in it. The huge one fails by its long side, 2100 against 2048, which a quarter
    // turn would not help, and no file is written for the last name.
    std::shared_ptr<TTextureAtlas> atlas = Pack("mixed", {"ui/huge.png", "ui/small.png", "ui/missing.png"});
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(FindProxy("ui/small.png"), nullptr);
    EXPECT_EQ(FindProxy("ui/huge.png"), nullptr);
    EXPECT_NE(Log().find("ui/huge.png?proxyload,slow (2100x8) is larger than a page"), std::string::npos)
        << Log();

    // The only image failed to load and reports no size: there is nothing to size a page by.
    std::shared_ptr<TTextureAtlas> empty = Pack("empty", {"ui/broken.png"});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(FindProxy("ui/broken.png"), nullptr);
    EXPECT_NE(Log().find("empty images are left out"), std::string::npos);
}

TEST_F(TextureAtlasTest, PagesAreRefilledFromTheirCopiesAfterADeviceReset)
{
    WriteImage("ui/keep.png", 7, 16, 8);
    StartFacade();
    std::shared_ptr<TTextureAtlas> atlas = Pack("kept", {"ui/keep.png"});
    ASSERT_NE(atlas, nullptr);
    std::shared_ptr<TProxyTexture> proxy = FindProxy("ui/keep.png");
    ASSERT_NE(proxy, nullptr);
    std::shared_ptr<TTexture> page = proxy->GetProxyTarget();
    const TRect rect = proxy->GetPixelRect();
    ASSERT_EQ(PagePixel(page, rect.left + 15, rect.top + 7), PatternPixel(7, 15, 7));

    // Releasing and restoring all assets plays the part of a device reset. The page pointer is
    // kept across it, so the same texture object must have its pixels back, checked at the image's
    // last pixel and at an inner one.
    GetAssetManager()->ReleaseAll();
    GetAssetManager()->RestoreAll();
    EXPECT_EQ(PagePixel(page, rect.left + 15, rect.top + 7), PatternPixel(7, 15, 7));
    EXPECT_EQ(PagePixel(page, rect.left + 3, rect.top + 2), PatternPixel(7, 3, 2));
}

TEST_F(TextureAtlasTest, APageTheDeviceRefusesIsTriedAgainAndALastingRefusalEndsTheBuild)
{
    WriteImage("ui/passing.png", 1, 16, 8);
    WriteImage("ui/refused.png", 2, 16, 8);
    StartFacade();
    auto* device = static_cast<TNullGraphicsDevice*>(RendererImpl::Get()->GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    // The builds run here, on the device's own thread, where a page is made on the device at once: the
    // device's refusals reach the page. The sources are loaded first, so the loader has no part in it.
    auto atlasOf = [](const char* atlasName, const char* image)
    {
        std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(atlasName);
        atlas->AddImage(image);
        const std::shared_ptr<TTexture> source = FindTexture(AddAssetOptions(image, "slow,proxyload"));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void;
        // the null check in the next statement keeps a failed lookup from reaching the wait.
        EXPECT_NE(source, nullptr) << image;
        EXPECT_TRUE(source && WaitForLoad(source, std::chrono::seconds(30))) << image;
        return atlas;
    };

    // A refusal that passes: a later try makes the page.
    std::shared_ptr<TTextureAtlas> passing = atlasOf("passing", "ui/passing.png");
    device->FailTextureCreations(2);
    // DoLoad is called directly, not through Build, and must get past the refusals within this one
    // call.
    EXPECT_TRUE(passing->DoLoad());
    std::shared_ptr<TProxyTexture> proxy = FindProxy("ui/passing.png");
    ASSERT_NE(proxy, nullptr);
    const TRect rect = proxy->GetPixelRect();
    EXPECT_EQ(PagePixel(proxy->GetProxyTarget(), rect.left + 9, rect.top + 5), PatternPixel(1, 9, 5));

    // A refusal that lasts: the build gives up with log lines instead of trying for ever.
    std::shared_ptr<TTextureAtlas> refused = atlasOf("refused", "ui/refused.png");
    device->SetTextureCreationFails(true);
    // The clock covers just the failing build, whose retries must come to an end within five
    // seconds.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(refused->DoLoad());
    // Lifted before the checks, so that the refusal does not reach beyond the build it is meant
    // for.
    device->SetTextureCreationFails(false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(FindProxy("ui/refused.png"), nullptr);
    EXPECT_NE(Log().find("TTextureAtlasData::BuildPage: no 32x32 page could be made"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("TTextureAtlasData::Process: Error! Aborting the build!"), std::string::npos);
    EXPECT_NE(FindProxy("ui/passing.png"), nullptr) << "the other atlas keeps its page";
}

} // namespace
} // namespace TTextureAtlasTestFile
} // namespace KW50
