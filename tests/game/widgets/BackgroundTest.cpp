/*
 * Lays out a Background over a small test picture and checks the resulting rectangles in pixels:
 * the picture, its figure, the speech bubble with its buttons, and the header. The fixture
 * registers the window types, supplies pictures and the bubble's Lua script, and fills a Content
 * that the tests alter before calling SetData. SetData does the layout and can be called again on
 * the same background. Other tests check the scale functions offered to Lua, the way a button's
 * label reaches the listener, and what happens when a picture or button is missing.
 */
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/Background.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/widgets/WidgetShellFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace BackgroundTestFile
{
namespace
{

using namespace KW50;

// A screen that hears the bubble's answers.
class AnsweringScreen : public TWindow, public BubbleListener
{
public:
    // Copies the text into a string of its own, so the answer outlasts the label passed in.
    void OnBubbleClicked(const str& label) override { answers.push_back(label.CStr()); }
    std::vector<std::string> answers;
};

// A background over a 400 x 300 picture with a 48 x 96 figure, its bubble at (200, 20)-(380, 120) in
// picture pixels with three button rows.
class BackgroundTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        RegisterGameWindowTypes(*m_manager);
        // The sizes matter and the colours do not: the scale expected in the tests follows from
        // 400 x 300. The content names the pictures without their extension.
        AddPicture("test/room.png", 400, 300, [](int32_t, int32_t) { return 0xFF808080u; });
        AddPicture("test/figure.png", 48, 96, [](int32_t, int32_t) { return 0xFF202080u; });
        AddPicture("test/bubble.png", 24, 24, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
        // Takes the script from the repository, so the layout is tested with the real buttons. If
        // it cannot be read, the script is empty and the tests that expect buttons fail.
        ServeBubbleScript(ReadWholeFile(RepositoryPath("assets/scripts/bubblebutton.lua")).value_or(""));
        content.picture = "test/room";
        content.figure = "test/figure";
        content.bubblePicture = "test/bubble";
        content.bubbleText = "Buy it?";
        content.textSize = 12;
        content.firstLabel = "#Yes";
        content.secondLabel = "#No";
        content.buttonTextSize = 10;
        content.buttonRows = 3;
        content.bubbleRect = TRect(200, 20, 380, 120);
    }
    void ServeBubbleScript(const std::string& text) { AddFile("scripts/bubblebutton.lua", text); }

    // A background filling a screen of the size.
    Background* MakeOnScreen(int32_t width, int32_t height)
    {
        // The screen gets its size first, because the picture's scale depends on the screen's
        // aspect ratio.
        m_screen->SetSize(width, height);
        return Make(new Background, "{ name = 'bg', x = 0, y = 0, w = " + std::to_string(width) +
                                        ", h = " + std::to_string(height) + " }");
    }

    Background::Content content;
    // SetData writes the converted rectangle back into this member. A second call in the same test
    // therefore starts from the converted one, which matters only to a test that checks the
    // header.
    TRect header{0, 10, 1000, 50};
};

TEST_F(BackgroundTest, ThePictureIsScaledByTheScreensAspectRatioAndScriptsGetTheSameScale)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        const char* pictureRect;
        int32_t scaledX100;
    };
    // 4:3: 0.75 of the screen; 16:10: the whole window; 5:4 extrapolates past 4:3 (a full-screen window
    // gives a lower picture there).
    const Case cases[] = {{640, 480, "80,0,560,360", 200},
                          {768, 480, "64,0,704,480", 224},
                          {600, 480, "85,0,514,322", 192}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        Background* background = MakeOnScreen(c.width, c.height);
        ASSERT_TRUE(background->SetData(header, content));
        // At 640 x 480 the picture is 480 x 360 and centred across, so its left is (640 - 480) / 2
        // = 80. At 600 x 480 the line through 0.75 at 4:3 and 1 at 16:10 gives about 0.672, thus a
        // height of 322 and a width of 429.
        EXPECT_EQ(RectText(background->GetPicture()->GetRect()), c.pictureRect);
        // A scaled x includes the picture's left edge: at 640 x 480 it is 80 + 100 * 480 / 400 =
        // 200.
        Lua("gX = BGGetScaledX(100); gY = BGGetScaledY(100)");
        EXPECT_EQ(Script()->GetGlobalNumber("gX"), c.scaledX100);
        EXPECT_EQ(Script()->GetGlobalNumber("gY"), background->GetScaledY(100));
        // The figure stands on the picture's bottom edge at the left.
        const TRect figure = background->GetFigure()->GetRect();
        EXPECT_EQ(figure.left, 0);
        EXPECT_EQ(figure.bottom, background->GetPicture()->GetRect().bottom);
        // Taken out of the page before it is deleted, so that the page keeps no pointer to it
        // while the next size is tried.
        m_page->RemoveChild(background);
        delete background;
    }
}

TEST_F(BackgroundTest, TwoLabelsGiveTwoButtonsSplitByTheDividerAndAnEmptyLabelGivesNone)
{
    Background* background = MakeOnScreen(640, 480);
    ASSERT_TRUE(background->SetData(header, content));
    // The bubble: (320, 24)-(536, 144); a button row is (120 - 12) / 3 - 2 = 34 high.
    EXPECT_EQ(RectText(background->GetBubble()->GetRect()), "320,24,536,144");
    // The text gets what the button row leaves: (240 - 24) / 3 = 72 of the bubble's 120.
    EXPECT_EQ(background->GetBubbleText()->GetHeight(), (2 * 120 - 24) / 3);
    ASSERT_NE(background->GetButton1(), nullptr);
    ASSERT_NE(background->GetButton2(), nullptr);
    // Button rectangles are relative to the bubble. It is 216 wide, so each button takes 108, and
    // the row from 84 to 118 ends 2 above the bubble's bottom.
    EXPECT_EQ(RectText(background->GetButton1()->GetRect()), "0,84,108,118");
    EXPECT_EQ(RectText(background->GetButton2()->GetRect()), "108,84,216,118");
    EXPECT_TRUE(background->GetButton1()->IsToggled());
    EXPECT_NE(background->GetButton1()->GetFlags() & TWindow::kFlagBeginGroup, 0u);
    EXPECT_EQ(RectText(background->GetDivider()->GetRect()), "108,84,109,118");
    EXPECT_NE(background->GetDivider()->GetFlags() & TWindow::kFlagVisible, 0u);

    // One empty label is enough to drop both buttons, although the first still has its text. The
    // divider is hidden and not removed, and the text takes the full height of 120.
    content.secondLabel = "";
    ASSERT_TRUE(background->SetData(header, content));
    EXPECT_EQ(background->GetButton1(), nullptr);
    EXPECT_EQ(background->GetButton2(), nullptr);
    EXPECT_EQ(background->GetDivider()->GetFlags() & TWindow::kFlagVisible, 0u);
    EXPECT_EQ(background->GetBubbleText()->GetHeight(), 120);
    // Replaced buttons are only queued for destruction; the children are counted after the queue
    // has been emptied.
    m_manager->DestroyPending();
    EXPECT_EQ(background->GetBubble()->GetChildren().size(), 2u) << "the old buttons are gone";
}

// A bubble that the picture's scale puts partly past a side of the screen moves in to show whole; one put
// wholly off the screen (a tab without a bubble) stays there.
TEST_F(BackgroundTest, ABubblePartlyOffTheScreenMovesInAndOneWhollyOffStaysOff)
{
    const struct
    {
        TRect inPicture;
        const char* onScreen;
    } cases[] = {{TRect(300, 20, 480, 120), "424,24,640,144"},
                 {TRect(-100, 20, 80, 120), "0,24,217,144"},
                 {TRect(-10000, -10000, -9900, -9900), "-11920,-12000,-11800,-11880"}};
    Background* background = MakeOnScreen(640, 480);
    for (const auto& c : cases)
    {
        // The first rectangle scales to 440-656 across, 16 past the right side, so it moves left
        // to 424-640. The second starts left of the screen and moves to 0. The third lies wholly
        // outside and is only scaled: 80 - 10000 * 1.2 = -11920.
        content.bubbleRect = c.inPicture;
        ASSERT_TRUE(background->SetData(header, content));
        EXPECT_EQ(RectText(background->GetBubble()->GetRect()), c.onScreen) << RectText(c.inPicture);
    }
}

TEST_F(BackgroundTest, TheHeaderIsConvertedAndClippedToTheScreenBeforeItsSizeIsPublished)
{
    Background* background = MakeOnScreen(640, 480);
    // Moves the background down so that its own position has to show up in the converted header.
    background->SetPosition(0, 10);
    ASSERT_TRUE(background->SetData(header, content));
    // x: 0 -> 80, 1000 -> 1280 clipped to 640; y: 10 -> 12 + 10, 50 -> 60 + 10.
    EXPECT_EQ(RectText(header), "80,22,640,70");
    // The published width is that of the clipped header, 640 - 80; without clipping it would be
    // 1200.
    EXPECT_EQ(Script()->GetGlobalNumber("hww"), 560.0);
    EXPECT_EQ(Script()->GetGlobalNumber("hwh"), 48.0);
}

TEST_F(BackgroundTest, ABubbleButtonHandsItsLabelToTheScreenHostsListener)
{
    // The listener is reached through the window named screenHost, so the answering screen is put
    // in as its child before the click.
    auto* host = Make(new NonUniformScaledImage, "{ name = 'screenHost', x = 0, y = 0, w = 10, h = 10 }");
    auto* screen = new AnsweringScreen;
    host->AddChild(screen, true);
    Background* background = MakeOnScreen(640, 480);
    ASSERT_TRUE(background->SetData(header, content));
    ASSERT_NE(background->GetButton2(), nullptr);
    // Mouse events use screen coordinates, while the button's own rectangle is relative to the
    // bubble.
    const TRect button = background->GetButton2()->GetScreenRectCopy();
    const int32_t x = (button.left + button.right) / 2;
    const int32_t y = (button.top + button.bottom) / 2;
    Dispatch(kEventLeftDown, x, y);
    Dispatch(kEventLeftUp, x, y);
    // The label arrives as it was given, with its # mark.
    EXPECT_EQ(screen->answers, std::vector<std::string>{"#No"});
}

TEST_F(BackgroundTest, AMissingPictureOrButtonIsLoggedAndLeavesTheBackgroundSafe)
{
    Background* background = MakeOnScreen(640, 480);
    content.picture = "test/missing";
    // Without its picture the layout reports failure, and the bubble is hidden so that no text
    // floats over nothing.
    EXPECT_FALSE(background->SetData(header, content));
    EXPECT_EQ(CountInLog("Background: the picture test/missing could not be loaded"), 1);
    EXPECT_EQ(background->GetPicture()->GetTexture(), nullptr);
    EXPECT_EQ(background->GetBubble()->GetFlags() & TWindow::kFlagVisible, 0u);

    content.picture = "test/room";
    // This time the picture loads but the script makes nothing. A missing button is logged by
    // name, once each, and does not make SetData fail.
    ServeBubbleScript("-- makes nothing\n");
    EXPECT_TRUE(background->SetData(header, content));
    EXPECT_EQ(background->GetButton1(), nullptr);
    EXPECT_EQ(CountInLog("Background: scripts/bubblebutton.lua made no button button1"), 1);
    EXPECT_EQ(CountInLog("Background: scripts/bubblebutton.lua made no button button2"), 1);
}

TEST_F(BackgroundTest, TheScaleFunctionsDoNothingOnceTheirBackgroundIsGone)
{
    Background* background = MakeOnScreen(640, 480);
    ASSERT_TRUE(background->SetData(header, content));
    m_page->RemoveChild(background);
    delete background;
    // The Lua function can still be called after the background is deleted. It returns no value,
    // and the global then reads as 0.
    Lua("gX = BGGetScaledX(100)");
    EXPECT_EQ(Script()->GetGlobalNumber("gX"), 0.0) << "no value";
}

} // namespace
} // namespace BackgroundTestFile
} // namespace Skarvelans
