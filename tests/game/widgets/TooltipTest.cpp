/*
 * Follows the shell's one tooltip from its making to its end. ShowTooltip, or a mouse move over a
 * TooltipRect, makes it and leaves the pointer in the shell; later moves shift it or, outside its
 * hover rectangle, ask for it to be hidden. AddTime counts towards the timeout and turns it
 * visible. While one tooltip is held a move makes no other, so a test that wants a new one deletes
 * the old one first, which also clears the shell's pointer.
 */
#include "engine/render/TTexture.h"
#include "engine/ui/TText.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShowTooltip.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/Tooltip.h"
#include "game/widgets/TooltipRect.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace TooltipTestFile
{
namespace
{

using namespace KW50;

class TooltipTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        m_timeout = GetGameShell().config.tooltipTimeout;
        AddPicture("uitextures/whiteframe_rounded.png", 16, 16, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    }
    void TearDown() override
    {
        GetGameShell().config.tooltipTimeout = m_timeout;
        GameWidgetTest::TearDown();
    }

    // The shell's tooltip for a text at the point, hovering over the screen and a margin around it.
    Tooltip* Show(const TPoint& point, const char* imageName = "", bool noFrame = false,
                  const TRect& anchor = TRect())
    {
        EXPECT_TRUE(ShowTooltip(TRect(-100, -100, kWidth + 100, kHeight + 100), "Hangar", imageName, point, true, 0, false, 1.0f,
                                noFrame, anchor.left, anchor.top, anchor.right, anchor.bottom));
        // The shell holds the tooltip, so the helper reads it there. With the default anchor it
        // follows the mouse; a real rectangle pins it.
        return GetGameShell().tooltip;
    }

    float m_timeout = 0.0f;
};

TEST_F(TooltipTest, ATooltipIsKeptInsideOnlyAtTheRightAndBottomEdges)
{
    Tooltip* tooltip = Show(TPoint(100, 100));
    ASSERT_NE(tooltip, nullptr);
    const int32_t w = tooltip->GetWidth();
    const int32_t h = tooltip->GetHeight();
    ASSERT_GT(w, 4);
    // The tooltip sits 12 right of and 28 below the point, so (100, 100) gives (112, 128).
    EXPECT_EQ(RectText(tooltip->GetRect()), RectText(TRect(112, 128, 112 + w, 128 + h)));
    EXPECT_EQ(tooltip->GetFlags() & TWindow::kFlagVisible, 0u) << "hidden until its time has come";

    struct Case
    {
        TPoint mouse;
        TPoint topLeft;
    };
    // From kWidth - 5 the left would be kWidth + 7, so the clamp pulls it back to kWidth - w;
    // (-30, -40) plus the offset is (-18, -12) and stays partly off the screen.
    const Case cases[] = {
        {TPoint(kWidth - 5, 100), TPoint(kWidth - w, 128)},          // the right edge ends at the screen's
        {TPoint(100, kHeight - 5), TPoint(112, kHeight - h)},        // so does the bottom edge
        {TPoint(kWidth - 1, kHeight - 1), TPoint(kWidth - w, kHeight - h)},
        {TPoint(-30, -40), TPoint(-18, -12)},                        // the left and top edges are not moved
    };
    for (const Case& c : cases)
    {
        Dispatch(kEventMouseMove, c.mouse.x, c.mouse.y);
        EXPECT_EQ(tooltip->GetRect().left, c.topLeft.x) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(tooltip->GetRect().top, c.topLeft.y) << c.mouse.x << "," << c.mouse.y;
    }
    // Show's hover rectangle reaches 100 past the screen on each side, so even (-30, -40) counts
    // as hovering.
    EXPECT_FALSE(GetGameShell().tooltipHideRequested);
}

TEST_F(TooltipTest, APinnedTooltipNeitherFollowsNorIsClampedAndLeavingAsksToHide)
{
    Tooltip* tooltip = Show(TPoint(10, 10), "", false, TRect(kWidth - 20, 300, kWidth + 20, 340));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->IsPinned());
    EXPECT_EQ(tooltip->GetTexture(), nullptr) << "an anchored tooltip has no frame";
    const TRect pinned = tooltip->GetRect();
    // Centred across the anchor, which is 40 wide, with the bottoms level. The anchor's middle
    // lies on the screen's right edge, so half of the tooltip passes it.
    EXPECT_EQ(pinned.left, kWidth - 20 + (40 - tooltip->GetWidth()) / 2);
    EXPECT_EQ(pinned.bottom, 340);
    ASSERT_GT(pinned.right, kWidth) << "the anchor lets it pass the edge";
    Dispatch(kEventMouseMove, 200, 200);
    EXPECT_EQ(RectText(tooltip->GetRect()), RectText(pinned));

    // A smaller rectangle leaves (100, 100) outside, and the move asks for hiding; this goes by
    // the hover rectangle and not by where the tooltip stands.
    tooltip->SetHoverRect(TRect(0, 0, 50, 50));
    Dispatch(kEventMouseMove, 100, 100);
    EXPECT_TRUE(GetGameShell().tooltipHideRequested);
}

TEST_F(TooltipTest, TheTooltipShowsOnceItsTimeHasPassedOrAtOnce)
{
    GetGameShell().config.tooltipTimeout = 1.0f;
    Tooltip* tooltip = Show(TPoint(10, 10));
    ASSERT_NE(tooltip, nullptr);
    auto visible = [&] { return (tooltip->GetFlags() & TWindow::kFlagVisible) != 0; };
    tooltip->AddTime(0.6f);
    EXPECT_FALSE(visible());
    // 0.6 + 0.4 just reaches the limit of 1.0, and the comparison with it is strict.
    tooltip->AddTime(0.4f);
    EXPECT_FALSE(visible()) << "exactly the timeout is not past it";
    tooltip->AddTime(0.01f);
    EXPECT_TRUE(visible());
    // The count includes the time spent hidden: 0.6 + 0.4 + 0.01.
    EXPECT_FLOAT_EQ(tooltip->GetVisibleTime(), 1.01f);

    auto* atOnce = new Tooltip;
    atOnce->SetShowAtOnce(true);
    atOnce->AddTime(0.0f);
    EXPECT_NE(atOnce->GetFlags() & TWindow::kFlagVisible, 0u);
    // This one was never the shell's, so its end must not clear a pointer that belongs to the
    // other.
    delete atOnce;
    EXPECT_EQ(GetGameShell().tooltip, tooltip) << "another tooltip's end leaves the shell's alone";
}

TEST_F(TooltipTest, AMoveOverATooltipAreaMakesTheOneTooltip)
{
    AddPicture("ui/craft.png", 40, 20, [](int32_t, int32_t) { return 0xFF4080C0u; });
    LoadedPicture("ui/craft");
    auto* area = Make(new TooltipRect, "{ x = 50, y = 60, w = 100, h = 40 }");
    EXPECT_TRUE(area->UsesGameFont());
    area->SetTooltip("Interceptor", false, true);
    area->SetPicture("ui/craft");
    area->SetScale(2.0f);
    area->SetShowAtOnce(true);

    Dispatch(kEventMouseMove, 60, 70);
    Tooltip* tooltip = GetGameShell().tooltip;
    ASSERT_NE(tooltip, nullptr);
    ASSERT_NE(tooltip->GetLabel(), nullptr);
    EXPECT_EQ(tooltip->GetLabel()->GetText(), str("Interceptor"));
    ASSERT_NE(tooltip->GetPicture(), nullptr);
    EXPECT_EQ(tooltip->GetPicture()->GetWidth(), 80) << "the picture's size times the scale";
    EXPECT_EQ(tooltip->GetPicture()->GetHeight(), 40);
    EXPECT_EQ(tooltip->GetPicture()->GetRect().top, 2);
    // The move to (60, 70) plus the offset of 12 and 28 gives (72, 98).
    EXPECT_EQ(tooltip->GetRect().left, 72);
    EXPECT_EQ(tooltip->GetRect().top, 98);
    EXPECT_NE(tooltip->GetTexture(), nullptr) << "framed";
    tooltip->AddTime(0.0f);
    EXPECT_NE(tooltip->GetFlags() & TWindow::kFlagVisible, 0u) << "shown at once";
    // The label sits under the picture, centred.
    EXPECT_EQ(tooltip->GetLabel()->GetRect().top, 44);
    // The label's top of 44 above is the picture's top of 2, its height of 40 and 2 more.
    EXPECT_EQ(tooltip->GetLabel()->GetRect().left, (tooltip->GetWidth() - tooltip->GetLabel()->GetWidth()) / 2);

    Dispatch(kEventMouseMove, 70, 75);
    EXPECT_EQ(GetGameShell().tooltip, tooltip) << "a second move while it is shown makes no other";

    // A frameless, anchored area.
    tooltip->SetHoverRect(TRect());
    delete tooltip;
    // The next area could not make its tooltip while the shell still held this one.
    ASSERT_EQ(GetGameShell().tooltip, nullptr) << "the shell forgets a destroyed tooltip";
    auto* anchored = Make(new TooltipRect, "{ x = 300, y = 60, w = 100, h = 40 }");
    anchored->SetTooltip("Hangar", false, false);
    anchored->SetFrameless(true);
    anchored->SetAnchorRect(TRect(200, 200, 300, 250));
    Dispatch(kEventMouseMove, 310, 70);
    Tooltip* pinned = GetGameShell().tooltip;
    ASSERT_NE(pinned, nullptr);
    EXPECT_TRUE(pinned->IsPinned());
    EXPECT_EQ(pinned->GetTexture(), nullptr);
    EXPECT_EQ(pinned->GetRect().bottom, 250);
    EXPECT_EQ(pinned->GetPicture(), nullptr);

    auto* frameless = Make(new TooltipRect, "{ x = 300, y = 200, w = 100, h = 40, text = '#Bay' }");
    // Frameless without an anchor: SetFrameless alone leaves the frame out, and the tooltip is not
    // pinned by it.
    frameless->SetFrameless(true);
    delete pinned;
    Dispatch(kEventMouseMove, 310, 210);
    ASSERT_NE(GetGameShell().tooltip, nullptr);
    EXPECT_FALSE(GetGameShell().tooltip->IsPinned());
    EXPECT_EQ(GetGameShell().tooltip->GetTexture(), nullptr);
}

} // namespace
} // namespace TooltipTestFile
} // namespace Skarvelans
