/*
 * Builds sliders from description strings inside a modal layer, calls their pointer methods
 * directly and reads back the value, the thumb's rectangle and the messages that reach the parent.
 * The parent notes each message as its type and the slider's name: 9 comes with a sent value, 10
 * with the end of a drag, and 11 or 12 with a click on the rail before or after the thumb.
 * Positions follow from the 20-pixel thumb, whose travel is the slider's length minus its own.
 */
#include "engine/ui/TSlider.h"
#include "engine/foundation/TLoader.h"
#include "engine/ui/TImage.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <string>
#include <vector>

namespace KW50
{
namespace TSliderTestFile
{
namespace
{

// A parent that records the messages it is offered as "<type> <name>".
class TSliderParent : public TWindow
{
public:
    TSliderParent()
    {
        SetName("parent");
        SetSize(400, 400);
    }
    bool OnMessage(TMessage* message) override
    {
        Seen().push_back(std::to_string(message->GetType()) + " " + message->GetName().CStr());
        return true;
    }
};

// Sliders in a dialog layer, with a 20 x 10 thumb (a 10 x 20 one for vertical rails), its rollover
// picture and 12-pixel-wide rail pieces.
class SliderTest : public WidgetTest
{
protected:
    // The loader may still be reading a queued picture from the memory files that the base class frees:
    // they go while a load in progress has ended and no other can start.
    void TearDown() override
    {
        TLoader* loader = TLoader::Get();
        const bool held = loader && loader->HoldForDeviceLoss();
        for (const auto& [name, bytes] : m_files)
            AddMemoryFile(name.c_str(), nullptr, 0);
        // The hold is given back only if it was really obtained; there may be no loader, or it may
        // have declined. The base class tears down after that, when the files are already
        // withdrawn.
        if (held)
            loader->ReleaseDeviceHold();
        WidgetTest::TearDown();
    }
    void SetUp() override
    {
        WidgetTest::SetUp();
        for (const char* name : {"ui/thumb.png", "ui/thumbover.png"})
            AddPicture(name, 20, 10, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
        AddPicture("ui/vthumb.png", 10, 20, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
        AddPicture("ui/rail.png", 12, 4, [](int32_t, int32_t) { return 0xFF808080u; });
        m_dialog = PushModal("dialog", TRect(0, 0, 400, 400));
        m_parent = Add(m_dialog, new TSliderParent);
    }

    // Builds a slider under the recording parent. The caller's fields come after the defaults, so
    // a sliderimage among them takes the place of 'ui/thumb', as the vertical cases need.
    TSlider* MakeSlider(const std::string& fields)
    {
        auto* slider = Build(m_parent, new TSlider,
                             "{ name = 'volume', sliderimage = 'ui/thumb', sliderrollimage = 'ui/thumbover', "
                             "railtop = 'ui/rail', railmid = 'ui/rail', railbot = 'ui/rail', " +
                                 fields + " }");
        Seen().clear();
        return slider;
    }
    // Gives the thumb's position along the rail, its left edge or its top edge, so one table of
    // expected numbers serves both directions.
    static int32_t ThumbAlong(const TSlider* slider)
    {
        const TRect& rect = slider->GetThumb()->GetRect();
        return slider->IsHorizontal() ? rect.left : rect.top;
    }

    TModalWindow* m_dialog = nullptr;
    TSliderParent* m_parent = nullptr;
};

TEST_F(SliderTest, TheOrientationComesFromTheDescriptionOrTheShape)
{
    // Without hslider the longer side decides, and equal sides give a vertical slider. With
    // hslider the description wins, even against the shape.
    const struct
    {
        const char* fields;
        bool horizontal;
    } cases[] = {
        {"w = 200, h = 20", true},  {"w = 200, h = 20, hslider = false", false},
        {"w = 20, h = 200", false}, {"w = 20, h = 200, hslider = true", true},
        {"w = 20, h = 20", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSlider(c.fields)->IsHorizontal(), c.horizontal) << c.fields;
}

TEST_F(SliderTest, TheThumbSitsAtTheValueAlongTheRailAndTheSliderFitsItsPieces)
{
    // The thumb can travel 200 - 20 = 180 pixels, so 0.5 puts it at 90 and 1 at 180. For 0.333 the
    // product is 59.94, and the expected 59 shows that the fraction is cut off, not rounded. The
    // vertical thumb is 20 high, so its numbers are the same.
    const struct
    {
        const char* fields;
        float value;
        int32_t along;
    } cases[] = {
        {"w = 200, h = 20", 0.5f, 90},
        {"w = 200, h = 20", 1.0f, 180},
        {"w = 200, h = 20", 0.0f, 0},
        {"w = 200, h = 20", 0.333f, 59},
        {"w = 20, h = 200, sliderimage = 'ui/vthumb'", 0.5f, 90},
    };
    for (const auto& c : cases)
    {
        TSlider* slider = MakeSlider(c.fields);
        slider->SetValue(c.value, true);
        EXPECT_EQ(ThumbAlong(slider), c.along) << c.fields << " at " << c.value;
    }

    // Across the rail: the widest of the rail pieces (12) and the thumb with its offset (10 + 5).
    TSlider* slider = MakeSlider("w = 200, h = 20, yoffset = -5");
    EXPECT_EQ(slider->GetThickness(), 15);
    // The description asks for a height of 20, but the slider takes the thickness of its pieces,
    // 15.
    EXPECT_EQ(RectText(slider->GetRect()), "0,0,200,15");
    EXPECT_EQ(slider->GetThumb()->GetRect().top, -5);
    slider = MakeSlider("w = 200, h = 20, scale = 2");
    EXPECT_EQ(slider->GetThickness(), 24) << "rail pieces 12 wide at scale 2; the thumb 20 high";
    EXPECT_EQ(RectText(slider->GetThumb()->GetRect()), "0,0,40,20");
}

TEST_F(SliderTest, ValuesAreClampedAndOnlyChangesFromOutsideTheDescriptionAreSent)
{
    // Values are limited to the range from 0 to 1, so 1.5 becomes 1, and -0.2 further down becomes
    // 0.
    TSlider* slider = MakeSlider("w = 200, h = 20, value = 1.5");
    EXPECT_EQ(slider->GetValue(), 1.0f);
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "the description's value is set silently";

    slider->SetValue(-0.2f, false);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    // The second argument decides whether the parent is told. Of the two calls only this one
    // passes true, so one message is expected.
    slider->SetValue(0.25f, true);
    EXPECT_EQ(slider->GetValue(), 0.25f);
    EXPECT_EQ(Seen(), std::vector<std::string>{"9 volume"});
}

TEST_F(SliderTest, DraggingTheThumbSendsEveryValueAndTheRelease)
{
    TSlider* slider = MakeSlider("w = 200, h = 20");
    TImage* thumb = slider->GetThumb();
    // The normal picture is kept for comparison, once while the pointer is over the thumb and
    // again after the release.
    const auto normal = thumb->GetImageTexture();

    slider->OnMouseMove(TPoint(10, 5));
    EXPECT_NE(thumb->GetImageTexture(), normal) << "the rollover picture under the pointer";
    EXPECT_TRUE(slider->OnMouseDown(TPoint(10, 5))); // grabbed 10 pixels into the thumb
    EXPECT_TRUE(slider->IsDragging());
    // The point where the thumb was grabbed stays under the pointer, so the value is (x - 10) /
    // 180: 100 gives 90 / 180 = 0.5 and 55 gives 45 / 180 = 0.25. Positions past either end are
    // limited to 1 and 0.
    const struct
    {
        int32_t x;
        float value;
    } moves[] = {{100, 0.5f}, {500, 1.0f}, {-300, 0.0f}, {55, 0.25f}};
    for (const auto& m : moves)
    {
        EXPECT_TRUE(slider->OnMouseMove(TPoint(m.x, 5)));
        EXPECT_FLOAT_EQ(slider->GetValue(), m.value) << m.x;
    }
    EXPECT_TRUE(slider->OnMouseLeave()) << "a drag survives the pointer leaving";
    EXPECT_TRUE(slider->IsDragging());
    // The release lies at 300, yet it sends no further value. It ends the drag, brings back the
    // normal picture and takes the slider off the layer's tracking.
    EXPECT_TRUE(slider->OnMouseUp(TPoint(300, 5)));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(thumb->GetImageTexture(), normal);
    EXPECT_FALSE(m_dialog->IsTracked(slider));
    // The four moves of the drag send one value message each, followed by the release; the hover
    // and the press before them send nothing.
    EXPECT_EQ(Seen(),
              (std::vector<std::string>{"9 volume", "9 volume", "9 volume", "9 volume", "10 volume"}));

    Seen().clear();
    EXPECT_FALSE(slider->OnMouseUp(TPoint(10, 5))) << "no drag, no release";
    // With the drag over, a move is no longer answered as handled and changes no value.
    EXPECT_FALSE(slider->OnMouseMove(TPoint(10, 5)));
    EXPECT_EQ(Seen(), std::vector<std::string>{});
}

TEST_F(SliderTest, AClickOnTheRailPagesWithoutMovingTheThumb)
{
    // At 0.5 the thumb covers 90 to 110, so the clicks at 40 and 150 lie on the rail, one on each
    // side of it. The slider just reports which side was hit and leaves any change of value to
    // whoever gets the message.
    const struct
    {
        const char* fields;
        TPoint click;
        const char* sent;
    } cases[] = {
        {"w = 200, h = 20", {40, 5}, "11 volume"},
        {"w = 200, h = 20", {150, 5}, "12 volume"},
        {"w = 20, h = 200, sliderimage = 'ui/vthumb'", {5, 40}, "11 volume"},
        {"w = 20, h = 200, sliderimage = 'ui/vthumb'", {5, 150}, "12 volume"},
    };
    for (const auto& c : cases)
    {
        TSlider* slider = MakeSlider(std::string(c.fields) + ", value = 0.5");
        // This is a copy of the rectangle, so it still holds the old position when it is compared
        // after the click.
        const TRect thumb = slider->GetThumb()->GetRect();
        EXPECT_TRUE(slider->OnMouseDown(c.click));
        EXPECT_EQ(Seen(), std::vector<std::string>{c.sent}) << c.fields;
        EXPECT_EQ(RectText(slider->GetThumb()->GetRect()), RectText(thumb));
        EXPECT_FALSE(slider->IsDragging());
    }
}

TEST_F(SliderTest, ASliderNotLongerThanItsThumbKeepsItsValue)
{
    // With a 20-pixel thumb the travel is 0 for the width 20 and -8 for the width 12. Dividing by
    // such a travel would give no usable value, so a drag must leave 0.5 as it is, whichever way
    // the pointer goes.
    for (const char* width : {"20", "12"})
    {
        for (int32_t x : {100, 10, -100})
        {
            TSlider* slider = MakeSlider(std::string("h = 10, hslider = true, value = 0.5, w = ") + width);
            // The point (1, 1) lies on the thumb, so the press starts a drag and does not page.
            slider->OnMouseDown(TPoint(1, 1));
            ASSERT_TRUE(slider->IsDragging());
            EXPECT_TRUE(slider->OnMouseMove(TPoint(x, 1)));
            EXPECT_EQ(slider->GetValue(), 0.5f) << "width " << width << ", moved to " << x;
        }
    }
}

} // namespace
} // namespace TSliderTestFile
} // namespace KW50
