/*
 * Builds images from Lua descriptions on a modal window as large as the display and reads back
 * their size, scale, flags and texture name. A picture has to be registered before an image that
 * names it is built, since the size and the opaque flag depend on the texture. The last test
 * constructs images directly and checks how the class is identified.
 */
#include "engine/ui/TImage.h"

#include "engine/render/TTexture.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <string>

namespace KW50
{
namespace TImageTestFile
{
namespace
{

constexpr uint32_t kOpaqueGrey = 0xFF808080u;

class ImageTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_modal = PushModal("page", TRect(0, 0, kWidth, kHeight));
    }

    // A plain grey picture of the size without an alpha channel, under ui/<name>.jpg.
    void Picture(const std::string& name, int32_t width, int32_t height)
    {
        // Descriptions name the picture without the extension: 'ui/wide' finds ui/wide.jpg.
        AddPicture("ui/" + name + ".jpg", width, height, [](int32_t, int32_t) { return kOpaqueGrey; });
    }

    TImage* Image(const std::string& description) { return Build(m_modal, new TImage(true), description); }

    static std::string Rect(const TWindow* window) { return RectText(window->GetRect()); }

    TModalWindow* m_modal = nullptr;
};

TEST_F(ImageTest, TheImageTakesTheScaledAndTurnedSizeOfItsTexture)
{
    Picture("wide", 64, 32);
    TImage* image = Image("{ image = 'ui/wide', scale = 1.5 }");
    ASSERT_NE(image->GetImageTexture(), nullptr);
    EXPECT_EQ(image->GetWidth(), 96);
    EXPECT_EQ(image->GetHeight(), 48);

    // The turn swaps the sides after scaling: 96 x 48 becomes 48 x 96.
    TImage* turned = Image("{ image = 'ui/wide', scale = 1.5, rotate = true }");
    EXPECT_EQ(turned->GetWidth(), 48);
    EXPECT_EQ(turned->GetHeight(), 96);

    image->SetRotate(true);
    EXPECT_EQ(image->GetWidth(), 48);
    EXPECT_EQ(image->GetHeight(), 96);
    image->SetRotate(false);
    EXPECT_EQ(image->GetWidth(), 96);

    // Sides are rounded to the nearest pixel.
    image->SetImage(image->GetImageTexture(), 0.3f);
    // The new scale replaces the 1.5 of the description; with both applied the width would be 64 x
    // 0.45 = 28.8.
    EXPECT_EQ(image->GetWidth(), 19) << "64 x 0.3 = 19.2";
    EXPECT_EQ(image->GetHeight(), 10) << "32 x 0.3 = 9.6";
}

TEST_F(ImageTest, PlacementPositionsTheImageButKeepsItsSize)
{
    Picture("wide", 64, 32);
    TImage* image = Image("{ image = 'ui/wide', x = 10, y = 20, w = 5, h = 5 }");
    // The texture's size wins over w and h: 10 + 64 = 74 and 20 + 32 = 52.
    EXPECT_EQ(Rect(image), "10,20,74,52");

    // Without a texture the description's size stands and nothing is drawn.
    TImage* missing = Image("{ image = 'ui/nothing', x = 1, y = 2, w = 30, h = 40 }");
    EXPECT_EQ(missing->GetImageTexture(), nullptr);
    EXPECT_EQ(Rect(missing), "1,2,31,42");
    missing->Draw();
}

TEST_F(ImageTest, TheDescriptionsOptionsBecomePartOfTheTextureName)
{
    struct TCase
    {
        bool alpha;
        bool mipmap;
        const char* name;
    };
    // The options follow a '?', alpha before mipmap, and each ends with a comma; without options
    // the name stays as it is.
    for (const TCase& c : {TCase{false, false, "ui/a"}, TCase{true, false, "ui/a?alpha,"},
                           TCase{false, true, "ui/a?mipmap,"}, TCase{true, true, "ui/a?alpha,mipmap,"}})
        EXPECT_EQ(TImage::BuildTextureName("ui/a", c.alpha, c.mipmap), str(c.name));
    EXPECT_EQ(TImage::BuildTextureName("", false, false), str(""));
}

TEST_F(ImageTest, AnOpaqueImageCoversItsModalWindowUnlessItHasAlpha)
{
    Picture("backdrop", kWidth, kHeight);
    TImage* cover = Image("{ image = 'ui/backdrop' }");
    EXPECT_TRUE(cover->GetFlags() & TWindow::kFlagOpaque);
    EXPECT_TRUE(m_modal->GetFlags() & TWindow::kFlagOpaque) << "the full-size picture covers the page";
    // Once removed, the image no longer belongs to the page, so the test deletes it. The page's
    // own opaque flag has to go with the picture that covered it.
    m_modal->RemoveChild(cover);
    delete cover;
    EXPECT_FALSE(m_modal->GetFlags() & TWindow::kFlagOpaque);

    // The same picture file as before: asking for alpha is enough to lose the opaque flag.
    TImage* seeThrough = Image("{ image = 'ui/backdrop', alpha = true }");
    ASSERT_NE(seeThrough->GetImageTexture(), nullptr);
    EXPECT_EQ(seeThrough->GetImageTexture()->GetName(), str("ui/backdrop?alpha,"));
    EXPECT_FALSE(seeThrough->GetFlags() & TWindow::kFlagOpaque);
    EXPECT_FALSE(m_modal->GetFlags() & TWindow::kFlagOpaque);

    // A picture with an alpha channel of its own lets the page show through too.
    AddPicture("ui/glass.png", kWidth, kHeight, [](int32_t, int32_t) { return 0x80FFFFFFu; });
    TImage* glass = Image("{ image = 'ui/glass' }");
    EXPECT_FALSE(glass->GetFlags() & TWindow::kFlagOpaque);
    EXPECT_FALSE(m_modal->GetFlags() & TWindow::kFlagOpaque);
}

TEST_F(ImageTest, AutoscaleFitsTheDisplayOnlyAtScaleOne)
{
    // The display is 640 x 480.
    Picture("square", 320, 320);
    Picture("tall", 320, 640);
    struct TCase
    {
        const char* description;
        float scale;
    };
    // The square picture takes the height ratio, 480 / 320 = 1.5; the tall one takes the width
    // ratio, 640 / 320 = 2, although 480 / 640 is smaller. A scale of 2.0 in the description
    // stays, and a missing texture leaves 1.
    for (const TCase& c :
         {TCase{"{ image = 'ui/square', autoscale = true }", 1.5f},
          TCase{"{ image = 'ui/tall', autoscale = true }", 2.0f},
          TCase{"{ image = 'ui/square', autoscale = true, scale = 2.0 }", 2.0f},
          TCase{"{ image = 'ui/square' }", 1.0f}, TCase{"{ image = 'ui/missing', autoscale = true }", 1.0f}})
        EXPECT_FLOAT_EQ(Image(c.description)->GetScale(), c.scale) << c.description;
}

TEST_F(ImageTest, FlipsAndTheirFlags)
{
    Picture("wide", 64, 32);
    // hflip adds bit 0x01 and vflip bit 0x02, on top of 0x10, which is set in all three cases.
    // SetImageFlags() replaces the whole value, 0x10 included.
    EXPECT_EQ(Image("{ image = 'ui/wide', hflip = true }")->GetImageFlags(), 0x11);
    EXPECT_EQ(Image("{ image = 'ui/wide', vflip = true }")->GetImageFlags(), 0x12);
    TImage* both = Image("{ image = 'ui/wide', hflip = true, vflip = true }");
    EXPECT_EQ(both->GetImageFlags(), 0x13);
    both->SetImageFlags(0);
    EXPECT_EQ(both->GetImageFlags(), 0);
}

TEST_F(ImageTest, ClassAndConstruction)
{
    TImage plain(false);
    EXPECT_STREQ(plain.GetClassName(), "TImage");
    EXPECT_TRUE(plain.IsKindOf(TImage::GetCreateFn()));
    EXPECT_TRUE(plain.IsKindOf(TWindow::GetCreateFn()));
    EXPECT_FALSE(plain.GetFlags() & TWindow::kFlagMark);
    EXPECT_TRUE(plain.GetFlags() & TWindow::kFlagOpaque);
    // Create() returns a window that the caller owns. It carries kFlagMark, which the image
    // constructed with false above does not.
    std::unique_ptr<TWindow> made(TImage::Create());
    EXPECT_TRUE(made->GetFlags() & TWindow::kFlagMark);
    EXPECT_EQ(TWindow::CreateFnOf(&TImage::GetCreateFn), &TImage::Create);
}

} // namespace
} // namespace TImageTestFile
} // namespace KW50
