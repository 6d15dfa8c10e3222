/*
 * Checks the purchase panel in two ways: built alone over a given slot rectangle, for its size and
 * rows, and opened by the vehicle screen, for what mouse presses do to it. The shared fixture
 * supplies three vehicle types, of which the first two are buyable. Presses go through the window
 * manager, so they reach whichever window the manager finds under them. A panel that closes waits
 * in the shell's deferredDeletes, which is why the tests call FreeDeferredWindows before they go
 * on to the question box.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "game/equipment/VehicleBuyItem.h"
#include "tests/game/equipment/VehicleEquipFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace VehicleBuyPanelTestFile
{
namespace
{

using KW50::str;
using KW50::TRect;

// Sorted from the top down, so the tests do not depend on the order in which the panel adds its
// children.
std::vector<TRect> RowRects(const KW50::TWindow& panel)
{
    std::vector<TRect> rects;
    for (const KW50::TWindow* child : panel.GetChildren())
        if (child && child->IsKindOf(VehicleBuyItem::GetCreateFn()))
            rects.push_back(child->GetRect());
    std::sort(rects.begin(), rects.end(), [](const TRect& a, const TRect& b) { return a.top < b.top; });
    return rects;
}

TEST_F(VehicleEquipTest, ThePanelStandsOnItsSlotAndSqueezesWhenTheRowsDoNotFitAbove)
{
    struct Case
    {
        TRect anchor;
        TRect panel;
        int32_t rowHeight;
    };
    // Makes the fort buyable as well, which gives three rows of 40 and a full height of 120.
    GetGameShell().game.vehicleTypes[2].buyable = true;
    // In the first case the slot's top at 300 leaves room for all 120 pixels, so the panel spans
    // 180 to 300 at its full width of 150.
    const Case cases[] = {
        {TRect(100, 300, 150, 340), TRect(100, 180, 250, 300), 40},
        // 60 of the 120 pixels fit: half the width, centred over the slot.
        {TRect(100, 60, 150, 100), TRect(112, 0, 112 + 75, 60), 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anchor.top);
        VehicleBuyPanel panel;
        panel.Build(c.anchor);
        EXPECT_EQ(panel.GetName(), str(VehicleBuyPanel::kWindowName));
        const TRect rect = panel.GetRect();
        EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
                  std::vector<int32_t>({c.panel.left, c.panel.top, c.panel.right, c.panel.bottom}));
        const std::vector<TRect> rows = RowRects(panel);
        ASSERT_EQ(rows.size(), 3u);
        // Rows lie without gaps and span the panel's width: tops at 0, 40 and 80 in the first
        // case, at 0, 20 and 40 in the squeezed one.
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ(rows[i].top, static_cast<int32_t>(i) * c.rowHeight);
            EXPECT_EQ(rows[i].bottom - rows[i].top, c.rowHeight);
            EXPECT_EQ(rows[i].right - rows[i].left, rect.right - rect.left);
        }
    }
}

TEST_F(VehicleEquipTest, ATypeThatCannotBeBoughtGetsNoRow)
{
    VehicleBuyPanel panel;
    panel.Build(TRect(100, 300, 150, 340));
    // The slot's top less two rows: 300 - 2 * 40 = 220.
    EXPECT_EQ(panel.GetRect().top, 220) << "two rows of 40";
    std::vector<int32_t> types;
    for (const KW50::TWindow* child : panel.GetChildren())
        if (child && child->IsKindOf(VehicleBuyItem::GetCreateFn()))
            types.push_back(static_cast<const VehicleBuyItem*>(child)->GetTypeIndex());
    // Types are indexes into the campaign's vehicle types; index 2, the fort, is not buyable and
    // must be absent.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1}));
}

class VehicleBuyPanelPressTest : public VehicleEquipTest
{
protected:
    // Sends a whole click, down and then up at one point, with the same event object and only its
    // type changed.
    void Press(const KW50::TPoint& at)
    {
        KW50::TPlatformEvent event;
        event.type = KW50::kEventLeftDown;
        event.x = at.x;
        event.y = at.y;
        m_manager->DispatchEvent(&event);
        event.type = KW50::kEventLeftUp;
        m_manager->DispatchEvent(&event);
    }
    static KW50::TPoint CentreOf(const KW50::TWindow& window)
    {
        const TRect rect = window.GetScreenRectCopy();
        return KW50::TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
};

TEST_F(VehicleBuyPanelPressTest, APressOutsideClosesThePanelWithoutAQuestion)
{
    // Free places and no vehicles are what make the screen open the panel by itself.
    m_base->garageSpace = 2;
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    VehicleBuyPanel* panel = BuyPanel(*view);
    ASSERT_NE(panel, nullptr);
    const TRect rect = panel->GetScreenRectCopy();

    Press(KW50::TPoint(rect.right + 5, rect.top + 1));
    EXPECT_EQ(BuyPanel(*view), nullptr);
    // The closed panel is no longer found in the view but waits in the queue. The pointer is only
    // compared here, not followed.
    EXPECT_EQ(GetGameShell().deferredDeletes, std::vector<KW50::TWindow*>{panel});
    FreeDeferredWindows();
    // The management screen on top shows that no question was opened.
    EXPECT_EQ(TopModal(), ManagementBar::kDialogName);
}

TEST_F(VehicleBuyPanelPressTest, APressOnARowClosesThePanelAndAsksToBuyThatType)
{
    m_base->garageSpace = 2;
    // Just enough for one tank, so the purchase must bring the funds to 0.
    GetGameShell().game.corporation.funds = kTankPrice;
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    VehicleBuyPanel* panel = BuyPanel(*view);
    ASSERT_NE(panel, nullptr);
    const KW50::TWindow* tankRow = nullptr;
    for (const KW50::TWindow* child : panel->GetChildren())
        if (child && child->IsKindOf(VehicleBuyItem::GetCreateFn()) &&
            static_cast<const VehicleBuyItem*>(child)->GetTypeIndex() == 0)
            tankRow = child;
    ASSERT_NE(tankRow, nullptr);

    Press(CentreOf(*tankRow));
    EXPECT_EQ(BuyPanel(*view), nullptr);
    FreeDeferredWindows();
    // The question is looked for only after the pump, which gives the queued box its chance to
    // open.
    Pump();
    const auto* message = dynamic_cast<const KW50::TText*>(FindInTopModal("confirmmessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message->GetText().CStr()), "Buy Tank?");
    // Answers through the script's own handler instead of a click on the button.
    Lua("OnConfirmButton(true)");
    Pump();
    EXPECT_EQ(GetGameShell().game.corporation.funds, 0);
    EXPECT_EQ(m_base->CountTransferEntries(), 1);
}

// A window that takes every press that reaches it.
class PressRecorder : public KW50::TWindow
{
public:
    // Returning true claims the press, so a press that got past the panel would be counted here
    // and go no further.
    bool OnMouseDown(const KW50::TPoint&) override
    {
        ++presses;
        return true;
    }
    int32_t presses = 0;
};

TEST_F(VehicleBuyPanelPressTest, APressInsideThePanelNeverReachesTheWindowsBeneathIt)
{
    m_base->garageSpace = 2;
    VehicleEquipView* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    VehicleBuyPanel* panel = BuyPanel(*view);
    ASSERT_NE(panel, nullptr);
    auto* beneath = new PressRecorder;
    view->AddChild(beneath, true);
    // Large enough to lie under the panel wherever the view has put it.
    beneath->SetSize(100000, 100000);
    // The recorder was added after the panel, so the panel is brought forward again to make the
    // recorder the window beneath.
    panel->Reorder(KW50::TWindow::kReorderToFront);
    const TRect rect = panel->GetScreenRectCopy();

    // On the first row: the row takes it (and asks to buy its type), the window beneath hears nothing.
    Press(KW50::TPoint(rect.left + 1, rect.top + 1));
    EXPECT_EQ(beneath->presses, 0);
    EXPECT_EQ(BuyPanel(*view), nullptr);
    FreeDeferredWindows();
    Pump();
    // Answers the question with a refusal, so no box stays open when the test ends.
    Lua("OnConfirmButton(false)");
    Pump();
}

} // namespace
} // namespace VehicleBuyPanelTestFile
} // namespace Skarvelans
