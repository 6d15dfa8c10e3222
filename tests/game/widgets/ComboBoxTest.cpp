/*
 * Exercises ComboBox with real presses: opening and closing the drop-down, choosing rows, disabled
 * entries, lack of room on the screen, and destruction while open. Opening moves the panel out of
 * the combo box into the top modal window at the same place on the screen, and closing puts it
 * back with its old rectangle. Many checks therefore look at the panel's parent as well as at its
 * position. The open box and its panel are also reachable through static functions, which must
 * answer null once nothing is open.
 */
#include "game/widgets/ComboBox.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/widgets/ListWidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace ComboBoxTestFile
{
namespace
{

using namespace KW50;

// Keeps the entry names in the order they are heard, so a test can check both which entry was
// reported and how often.
class RecordingComboListener : public ComboBox::SelectionListener
{
public:
    void OnSelectionChanged(const str& name, ComboBox*) override { heard.emplace_back(name.CStr()); }
    std::vector<std::string> heard;
};

// A combo box at (x, y): a button of 18 x 18 at its left, its label to the right, and below them a panel
// of the height given holding the list.
std::string ComboAt(const char* name, int32_t x, int32_t y, int32_t panelHeight = 64)
{
    // The list and its scroll bar take the panel's height, so the three stay in step. The text
    // ends with a comma so that several combo boxes can be joined into one window.
    const std::string h = std::to_string(panelHeight);
    return std::string("ComboBox { name = '") + name + "', x = " + std::to_string(x) +
           ", y = " + std::to_string(y) +
           ", w = 140, h = 18, "
           "TiledButton { name = 'combobutton', x = 0, y = 0, w = 18, h = 18 }, "
           "ScalingText { name = 'textlabel', x = 20, y = 0, w = 120, h = 18, label = '#', font = { "
           "'__DEFAULT', 12 } }, "
           "TiledImage { name = 'panel', x = 0, y = 18, w = 140, h = " +
           h + ", ListControl { name = 'listcontrol', x = 0, y = 0, w = 140, h = " + h +
           ", font = { '__DEFAULT', 12, { 1, 1, 1, 1 } }, " + ScrollBarAt(128, panelHeight) + " } } },";
}

class ComboBoxTest : public ListWidgetTest
{
protected:
    // Looks the box up in the top modal window, so the window must have been opened first. There
    // are names for at most three entries. Each entry's text differs from its name ("alpha squad"
    // and "alpha"), which lets a test tell which of the two it got.
    ComboBox* MakeCombo(const char* name, int32_t entries = 3)
    {
        auto* box = static_cast<ComboBox*>(FindInTopModal(name));
        // Not a fatal check, since the function has to return something; callers assert on the
        // pointer themselves.
        EXPECT_NE(box, nullptr) << name;
        if (!box)
            return nullptr;
        const char* names[] = {"alpha", "bravo", "charlie"};
        for (int32_t i = 0; i < entries; ++i)
            box->AddItem(str::Format("%s squad", names[i]), names[i], false, false, true);
        box->SetListener(&m_heard);
        return box;
    }
    static TPoint LabelOf(const ComboBox& box) { return MiddleOf(*box.GetLabel()); }
    bool PanelInTopModal(const ComboBox& box) const
    {
        // The sign of a lifted panel is its parent: the top modal window while open, the combo box
        // while closed.
        return box.GetPanel() && box.GetPanel()->GetParent() == m_manager->GetTopModal();
    }

    RecordingComboListener m_heard;
};

TEST_F(ComboBoxTest, TheLabelOpensAndClosesTheDropDownAndAPressElsewhereClosesIt)
{
    Open(ComboAt("first", 10, 10));
    ComboBox* box = MakeCombo("first");
    ASSERT_NE(box, nullptr);
    // The same panel window is moved back and forth, so this pointer serves for the whole test.
    TWindow* panel = box->GetPanel();
    EXPECT_FALSE(panel->GetFlags() & TWindow::kFlagVisible) << "closed at first";

    Press(LabelOf(*box));
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(PanelInTopModal(*box));
    EXPECT_EQ(ComboBox::GetOpenPanel(), panel);
    // The box stands at 10 and the panel 18 below it, which makes 28 on the screen.
    EXPECT_EQ(panel->GetScreenRectCopy().top, 28) << "lifted where it was on the screen";

    Press(LabelOf(*box));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(panel->GetParent(), box);
    // Back in the box, the rectangle is relative to it again: from 18 to 18 + 64 = 82.
    EXPECT_EQ(RectText(panel->GetRect()), "0,18,140,82");

    Press(LabelOf(*box));
    // This point lies outside both the combo box and the 140 wide panel.
    Press(TPoint(400, 300));
    EXPECT_FALSE(box->IsOpen()) << "a press elsewhere closes it";
    EXPECT_EQ(ComboBox::GetOpenComboBox(), nullptr);
    ComboBox::CloseDropDown();
    EXPECT_EQ(panel->GetParent(), box) << "closing with none open does nothing";
    EXPECT_TRUE(m_heard.heard.empty());
}

TEST_F(ComboBoxTest, APressInsideAnotherOpenPanelLeavesBothAsTheyAre)
{
    // The second combo box's label lies under the first one's drop-down.
    Open(ComboAt("first", 10, 10) + ComboAt("second", 10, 60));
    // A single entry leaves the lower part of the list empty. The open panel covers 28 to 92 on
    // the screen, and the second label spans 60 to 78, so a press at y 69 hits both.
    ComboBox* first = MakeCombo("first", 1);
    ComboBox* second = MakeCombo("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Press(LabelOf(*first));
    ASSERT_TRUE(first->IsOpen());
    // Inside the first panel's list, over the second label, below the entries.
    Press(TPoint(100, 69));
    EXPECT_TRUE(first->IsOpen());
    EXPECT_FALSE(second->GetPanel()->GetFlags() & TWindow::kFlagVisible);
}

TEST_F(ComboBoxTest, APressOnTheLabelThroughADialogAboveLeavesItClosed)
{
    Open(ComboAt("under", 10, 10));
    ComboBox* box = MakeCombo("under");
    ASSERT_NE(box, nullptr);
    // The dialog covers the combo box, so the press lands on the label's place but belongs to the
    // window above.
    PushModal("above", TRect(0, 0, 200, 100));
    // Confirms the setup: the test would prove nothing if the box were already in the top modal
    // window.
    ASSERT_NE(m_manager->GetTopModal(), box->FindModalAncestor());
    Press(LabelOf(*box));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(PanelInTopModal(*box)) << "the panel stays in its combo box";
    m_manager->PopModal();
    Press(LabelOf(*box));
    EXPECT_TRUE(box->IsOpen()) << "with the dialog gone the label opens it";
    // Closes the drop-down first, so the panel is back in its box before the layer is popped.
    Press(LabelOf(*box));
    m_manager->PopModal();
}

TEST_F(ComboBoxTest, ChoosingARowClosesShowsItAndTellsTheListenerOnce)
{
    Open(ComboAt("first", 10, 10));
    ComboBox* box = MakeCombo("first");
    ASSERT_NE(box, nullptr);
    Press(LabelOf(*box));
    // Rows are direct children of the list under their entry names, so a depth of 1 finds them.
    Press(MiddleOf(*box->GetList()->FindChild("bravo", 1)));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->GetLabel()->GetText(), str("bravo squad"));
    // The listener gets the entry's name, not the text shown in the label.
    EXPECT_EQ(m_heard.heard, std::vector<std::string>{"bravo"});

    // Selecting from code changes the label and the selected name, but the listener's count stays
    // at one.
    box->SelectItem("charlie");
    EXPECT_EQ(box->GetLabel()->GetText(), str("charlie squad"));
    EXPECT_EQ(box->GetSelectedName(), str("charlie"));
    EXPECT_EQ(m_heard.heard.size(), 1u) << "a choice by program is not heard";
    EXPECT_FALSE(box->IsOpen()) << "and the drop-down stays closed";

    // Clearing empties the label along with the rows, so no removed entry stays on show.
    box->Clear();
    EXPECT_TRUE(box->GetList()->GetRows().empty());
    EXPECT_EQ(box->GetLabel()->GetText(), str());
}

TEST_F(ComboBoxTest, APanelRunningOffTheScreenIsShortenedOrOpensUpwards)
{
    struct Case
    {
        const char* rule;
        int32_t entries;
        bool upwards;
    };
    // The button's top is 40 above the screen's bottom and the button is 18 high, which leaves 22
    // for a panel of 64. One entry fits into that, so the panel is shortened; three do not, so it
    // opens upwards.
    for (const Case& item : {Case{"the content fits below", 1, false}, Case{"it does not", 3, true}})
    {
        SCOPED_TRACE(item.rule);
        Open(ComboAt("low", 10, kHeight - 40));
        ComboBox* box = MakeCombo("low", item.entries);
        ASSERT_NE(box, nullptr);
        Press(LabelOf(*box));
        ASSERT_TRUE(box->IsOpen());
        const TRect panel = box->GetPanel()->GetScreenRectCopy();
        if (item.upwards)
        {
            EXPECT_EQ(panel.bottom, kHeight - 40) << "it ends at the button's top";
            // Opened upwards, the panel is as high as the list's content and not its usual 64.
            EXPECT_EQ(panel.bottom - panel.top, box->GetList()->GetExtent());
        }
        else
        {
            EXPECT_EQ(panel.top, kHeight - 22);
            EXPECT_EQ(panel.bottom, kHeight) << "shortened to the screen's bottom";
        }
        Press(LabelOf(*box));
        // The height was changed only for the time the panel was open; a later opening starts from
        // 64 again.
        EXPECT_EQ(box->GetPanel()->GetHeight(), 64) << "closing gives the panel its height back";
        // Pops this pass's window, so that the next pass starts without it.
        m_manager->PopModal();
    }
}

TEST_F(ComboBoxTest, ADisabledEntryIsHalfTransparentAndCannotBeChosen)
{
    Open(ComboAt("first", 10, 10));
    auto* box = static_cast<ComboBox*>(FindInTopModal("first"));
    ASSERT_NE(box, nullptr);
    box->SetListener(&m_heard);
    box->AddItem("Open", "open", false, false, true);
    // The last argument is the enabled flag. MakeCombo always passes true, so this test adds its
    // entries itself.
    box->AddItem("Shut", "shut", false, false, false);
    auto* shut = static_cast<ScalingText*>(box->GetList()->FindChild("shut", 1));
    ASSERT_NE(shut, nullptr);
    EXPECT_FLOAT_EQ(shut->GetGraphic()->GetColor().a, 0.5f);
    Press(LabelOf(*box));
    // A press on a disabled row is neither reported nor taken as a press elsewhere, so the
    // drop-down stays open.
    Press(MiddleOf(*shut));
    EXPECT_TRUE(m_heard.heard.empty());
    EXPECT_TRUE(box->IsOpen());
    // Enabling works while the list is showing, and the same row window can be pressed at once.
    box->SetItemEnabled("shut", true);
    Press(MiddleOf(*shut));
    EXPECT_EQ(m_heard.heard, std::vector<std::string>{"shut"});
}

TEST_F(ComboBoxTest, DestroyingAnOpenComboBoxTakesItsPanelAlong)
{
    Open(ComboAt("first", 10, 10));
    ComboBox* box = MakeCombo("first");
    ASSERT_NE(box, nullptr);
    Press(LabelOf(*box));
    ASSERT_TRUE(box->IsOpen());
    // While open, the panel hangs in this window and not under its combo box, so destroying the
    // box's children alone would leave it behind.
    TModalWindow* top = m_manager->GetTopModal();
    box->GetParent()->RemoveChild(box);
    // Destruction is deferred: the box is detached, queued, and gone once DestroyPending has run.
    m_manager->SafeDestroyWindow(box);
    m_manager->DestroyPending();
    EXPECT_EQ(top->FindChild("panel", TWindow::kUnlimitedDepth), nullptr);
    EXPECT_EQ(ComboBox::GetOpenComboBox(), nullptr);
    EXPECT_EQ(ComboBox::GetOpenPanel(), nullptr);

    // A layer popped while its drop-down is open takes both, in whichever order it deletes them.
    Open(ComboAt("again", 10, 10));
    ComboBox* again = MakeCombo("again");
    ASSERT_NE(again, nullptr);
    Press(LabelOf(*again));
    ASSERT_TRUE(again->IsOpen());
    m_manager->PopModal();
    m_manager->DestroyPending();
    EXPECT_EQ(ComboBox::GetOpenComboBox(), nullptr);
    EXPECT_EQ(ComboBox::GetOpenPanel(), nullptr);
}

TEST_F(ComboBoxTest, AComboBoxWithoutItsChildrenLogsAndStaysInert)
{
    // Only the label is given; button, panel and list are left out.
    Open("ComboBox { name = 'broken', x = 10, y = 10, w = 140, h = 18, "
         "ScalingText { name = 'textlabel', x = 20, y = 0, w = 120, h = 18, label = '#', font = { "
         "'__DEFAULT', 12 } } },");
    auto* box = static_cast<ComboBox*>(FindInTopModal("broken"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CountInLog("ComboBox 'broken' needs"), 1);
    // Each of these calls would need a list or panel. They must do nothing, leaving the box closed
    // and its selected name empty.
    box->AddItem("x", "x", false, false, true);
    box->SelectItem("x");
    box->ToggleDropDown();
    Press(MiddleOf(*box));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->GetSelectedName(), str());
}

} // namespace
} // namespace ComboBoxTestFile
} // namespace Skarvelans
