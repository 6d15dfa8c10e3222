/*
 * Checks a list control through windows described in Lua and rows added in code, on the fixture's
 * null renderer, so everything is judged by names, rectangles and offsets and no pixels are drawn.
 * Each test opens a page of one or more lists, looks them up by name, and drives them by direct
 * calls or by dispatched mouse events. Selections are read back from the list and, where a
 * listener was attached, from the names it heard. The scrolling tests compare three things that
 * have to agree: the rows' tops, the list's offset and the knob's position in the bar.
 */
#include "engine/render/TTextGraphic.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/widgets/ListWidgetFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace ListControlTestFile
{
namespace
{

using namespace KW50;

// A list at (10, 10), 100 pixels high and 140 wide, with its scroll bar and the properties given.
std::string ListOf(const char* name, const std::string& properties, bool withScrollBar = true)
{
    // The text ends with a comma so that several lists can be joined into one page: Open puts them
    // inside a Lua table, which accepts a trailing comma.
    return std::string("ListControl { name = '") + name + "', x = 10, y = 10, w = 140, h = 100, " +
           properties + (withScrollBar ? ", " + ScrollBarAt(128, 100) : std::string()) + " },";
}

// A multi-column row that sorts by its value.
class ValueRow : public MultiColumnListItem
{
public:
    // Rows are 10 high. Stacked with the list's one-pixel gap, they repeat every 11 pixels, which
    // the expected tops below are computed from.
    ValueRow(const char* name, int32_t value) : m_value(value)
    {
        SetName(name);
        SetSize(100, 10);
    }
    bool Compare(const MultiColumnListItem* other, int32_t) const override
    {
        // The cast is unchecked, so a list sorted with these rows must hold nothing but ValueRows.
        // The comparison is strict: two equal rows are each "not less" than the other, and their
        // order is left to the list's sort.
        return m_value < static_cast<const ValueRow*>(other)->m_value;
    }

private:
    int32_t m_value;
};

class ListControlTest : public ListWidgetTest
{
protected:
    // A list of the properties with text rows "a", "b", "c" and the recording listener.
    ListControl* MakeList(const std::string& properties = "font = { '__DEFAULT', 12, { 1, 1, 1, 1 } }")
    {
        Open(ListOf("list", properties));
        return FillList(Get<ListControl>("list"));
    }
    // Each name serves as both the row's text and its window name. The listener is attached after
    // the rows are added, so m_heard starts with the first selection a test makes.
    ListControl* FillList(ListControl* list)
    {
        // A gtest ASSERT cannot be used in a function that returns a value, hence the EXPECT
        // followed by a null return. Callers assert on the result before they use it.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        for (const char* name : {"a", "b", "c"})
            list->AddItem(-1, name, name, false, false, true, nullptr, false, -1);
        list->SetListener(&m_heard);
        return list;
    }
    // Neither the lookup nor the cast is checked: the name must belong to an existing text row.
    static TColor ColourOf(ListControl* list, const char* name)
    {
        auto* text = static_cast<ScalingText*>(list->FindChild(name, TWindow::kUnlimitedDepth));
        return text->GetGraphic()->GetColor();
    }

    // Handed to lists by address and shared by all the lists of one test, so a test that fills
    // several has to clear it between them.
    RecordingSelectionListener m_heard;
};

// One row of the selection table: the names passed to SelectItem in order, then the selection
// expected at the end and the names the listener should have heard.
struct SelectionCase
{
    const char* rule;
    int32_t limit;
    std::vector<const char*> presses;
    std::vector<std::string> selection;
    std::vector<std::string> heard;
};

TEST_F(ListControlTest, SelectingFollowsTheSelectionLimitAndTellsTheListener)
{
    // With a limit of 2, pressing a, b, a selects both and then drops a, leaving b, while the
    // listener hears all three. Pressing a, b, c leaves a and b, yet c is heard too. With a limit
    // of 0 nothing is even heard.
    const SelectionCase cases[] = {
        {"nothing can be selected", 0, {"a", "b"}, {}, {}},
        {"a single selection moves", 1, {"a", "b"}, {"b"}, {"a", "b"}},
        {"a third name is refused but heard", 2, {"a", "b", "c"}, {"a", "b"}, {"a", "b", "c"}},
        {"a second press deselects", 2, {"a", "b", "a"}, {"b"}, {"a", "b", "a"}},
        {"a name without a row is stored", 1, {"ghost"}, {"ghost"}, {"ghost"}},
    };
    // The lists list0 to list4 share one page and one position. Overlapping does no harm here
    // because they are driven by name and not by clicks.
    std::string lists;
    for (size_t i = 0; i < std::size(cases); ++i)
        lists += ListOf(("list" + std::to_string(i)).c_str(),
                        "selectionLimit = " + std::to_string(cases[i].limit));
    Open(lists);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const SelectionCase& item = cases[i];
        SCOPED_TRACE(item.rule);
        ListControl* list = FillList(Get<ListControl>(("list" + std::to_string(i)).c_str()));
        ASSERT_NE(list, nullptr);
        // The result says whether a selectable row of that name exists, not whether it ended up
        // selected: the refused third name and the deselecting press both return true, while
        // "ghost" returns false although it is stored.
        for (const char* name : item.presses)
            EXPECT_EQ(list->SelectItem(name), item.limit > 0 && std::string(name) != "ghost") << name;
        EXPECT_EQ(Names(list->GetSelection()), item.selection);
        EXPECT_EQ(m_heard.heard, item.heard);
        m_heard.heard.clear();
    }
}

TEST_F(ListControlTest, ASelectedTextRowTakesTheSelectionColourAndGivesItBackWhenDeselected)
{
    // The default properties set no selection limit, and the test relies on a single selection
    // that moves: selecting b is what deselects a. The font's colour of four ones is what a has to
    // get back.
    ListControl* list = MakeList();
    ASSERT_NE(list, nullptr);
    list->SelectItem("a");
    EXPECT_EQ(ColourOf(list, "a"), ListControl::kDefaultSelectedText);
    list->SelectItem("b");
    EXPECT_EQ(ColourOf(list, "a"), TColor(1, 1, 1, 1));
    EXPECT_EQ(ColourOf(list, "b"), ListControl::kDefaultSelectedText);
}

TEST_F(ListControlTest, IndexesAndNeighboursWalkTheRowsInDisplayOrder)
{
    ListControl* list = MakeList("selectionLimit = 2");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list->GetRows()), (std::vector<std::string>{"a", "b", "c"}));

    // Three rows have the indexes 0 to 2, so 7 is brought down to 2.
    list->SelectIndex(7);
    EXPECT_EQ(list->GetSelectedItem(), str("c")) << "past the end: the last row";
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    list->SelectNext();
    EXPECT_EQ(list->GetSelectedItem(), str("a")) << "the last row wraps to the first";
    list->SelectPrevious();
    EXPECT_EQ(list->GetSelectedItem(), str("c"));
    list->SelectPrevious();
    EXPECT_EQ(list->GetSelectedItem(), str("b"));

    // At this point b is selected, and the limit of 2 lets a join it. The selection keeps the
    // order of selecting, b before a, and not the display order.
    list->SelectItem("a");
    list->SelectNext();
    EXPECT_EQ(Names(list->GetSelection()), (std::vector<std::string>{"b", "a"})) << "two selected: no move";

    // A negative index clears the selection, and -1 is also what is reported when nothing is
    // selected.
    list->SelectIndex(-1);
    EXPECT_TRUE(list->GetSelection().empty());
    EXPECT_EQ(list->GetSelectedIndex(), -1);
}

TEST_F(ListControlTest, SortingRowsOrdersThemAndEqualRowsReverseOnlyWhenAscending)
{
    Open(ListOf("list", "selectionLimit = 1"));
    auto* list = Get<ListControl>("list");
    ASSERT_NE(list, nullptr);
    for (const char* name : {"r1", "r2", "r3"})
        list->AddChild(new ValueRow(name, 5), true);
    // All three values are 5, so only the treatment of equal rows shows: ascending turns r1, r2,
    // r3 round, and the descending sort after it leaves them as they are.
    list->SortItems(0, true);
    EXPECT_EQ(Names(list->GetRows()), (std::vector<std::string>{"r3", "r2", "r1"}));
    list->SortItems(0, false);
    EXPECT_EQ(Names(list->GetRows()), (std::vector<std::string>{"r3", "r2", "r1"}));

    // The rows now stand as r3, r2, r1, low, high. Sorting ascending moves low to the front and
    // turns the equal ones round once more, which gives r1, r2, r3 in the middle.
    list->AddChild(new ValueRow("low", 1), true);
    list->AddChild(new ValueRow("high", 9), true);
    list->SortItems(0, true);
    const std::vector<TWindow*> rows = list->GetRows();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"low", "r1", "r2", "r3", "high"}));
    // The first row starts one pixel down and each next one 11 further, so the fifth row's top is
    // 1 + 44 = 45.
    EXPECT_EQ(rows.front()->GetRect().top, 1);
    EXPECT_EQ(rows.back()->GetRect().top, 1 + 4 * 11) << "each row under the one before";
    list->SortItems(0, false);
    EXPECT_EQ(Names(list->GetRows()).front(), "high");
}

// Whatever the player scrolled, rows and knob agree: rows sorted, re-stacked or added while the list is
// scrolled stand where the knob says (the scrolling is kept), and a content that has become shorter is
// scrolled back into view.
TEST_F(ListControlTest, ScrolledRowsStayWhereTheKnobSaysWhenTheyAreSortedRestackedOrAdded)
{
    Open(ListOf("list", "selectionLimit = 1"));
    auto* list = Get<ListControl>("list");
    ASSERT_NE(list, nullptr);
    // The names are complete before any pointer into them is handed out, since growing the vector
    // could move the strings.
    std::vector<std::string> names;
    for (int32_t i = 0; i < 20; ++i)
        names.push_back("r" + std::to_string(i));
    // Values fall from 20 for r0 to 1 for r19, so an ascending sort reverses the whole list and
    // r19 must come first.
    for (int32_t i = 0; i < 20; ++i)
        list->AddChild(new ValueRow(names[static_cast<size_t>(i)].c_str(), 20 - i), true);
    ASSERT_GT(list->GetExtent(), 200);
    NonUniformScaledImage* knob = list->GetKnob();
    ASSERT_NE(knob, nullptr);
    // The distance is in knob pixels, not content pixels. Twenty rows of 11 make a content of
    // about 220, and the knob's track is 98, so 30 knob pixels move the rows by roughly 67. The
    // offset is negative when scrolled down.
    list->ScrollBy(30);
    const int32_t offset = list->GetOffset();
    ASSERT_LT(offset, -40);
    // The first row stands at the offset (a row gap at most below it), and the knob is where the offset
    // puts it.
    auto agree = [&](const char* what)
    {
        // UpdateScrollbar recomputes the knob from the offset. If that moves it, the knob and the
        // offset had disagreed before the call, so the top has to be read first.
        const int32_t knobTop = knob->GetRect().top;
        list->UpdateScrollbar();
        EXPECT_EQ(knob->GetRect().top, knobTop) << what;
        const int32_t firstTop = list->GetRows().front()->GetRect().top;
        EXPECT_GE(firstTop, list->GetOffset()) << what;
        EXPECT_LE(firstTop, list->GetOffset() + 1) << what;
    };

    list->SortItems(0, true);
    EXPECT_EQ(list->GetRows().front()->GetName(), str("r19"));
    EXPECT_EQ(list->GetOffset(), offset) << "sorting keeps the scrolling";
    agree("sorted");
    list->StackChildren();
    EXPECT_EQ(list->GetOffset(), offset) << "re-stacking keeps the scrolling";
    agree("re-stacked");
    // The value 0 would sort to the front, but adding does not sort: the row goes to the end,
    // placed by the scrolled position of the row before it.
    list->AddChild(new ValueRow("added", 0), true);
    const std::vector<TWindow*> rows = list->GetRows();
    EXPECT_EQ(rows.back()->GetRect().top, rows[rows.size() - 2]->GetRect().bottom + 1)
        << "a row added while scrolled goes under the last one";
    agree("added");

    // Removing r0 to r15 leaves r16 to r19 and "added": five rows of 11 pixels, 55 in all, well
    // under the list's 100. Each row is taken out of the list before the manager destroys it, and
    // StackChildren then closes the gaps.
    for (size_t i = 0; i < 16; ++i)
    {
        TWindow* row = list->FindChild(names[i].c_str(), 1);
        list->RemoveChild(row);
        m_manager->SafeDestroyWindow(row);
    }
    list->StackChildren();
    EXPECT_EQ(list->GetOffset(), 0) << "the shorter content fits and is scrolled back";
    agree("shortened");
    EXPECT_EQ(knob->GetRect().top, 1);
}

TEST_F(ListControlTest, TextRowsTakeTheFixedHeightOrTheirTextsAndTheColumnsStopAtTheFirstGap)
{
    // The second list gives column2 a width but no x. Reading the columns stops at that gap, so
    // only the first counts.
    Open(ListOf("fixed", "textsize = 20, font = { '__DEFAULT', 12 }") +
         ListOf("free", "font = { '__DEFAULT', 12 }, column1x = 10, column1w = 50, column2w = 30"));
    auto* fixed = Get<ListControl>("fixed");
    auto* free = Get<ListControl>("free");
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(free, nullptr);
    ScalingText* tall = fixed->AddItem(-1, "Some text", "t", false, false, true, nullptr, false, -1);
    ScalingText* natural = free->AddItem(-1, "Some text", "t", false, false, true, nullptr, false, -1);
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(natural, nullptr);
    EXPECT_EQ(tall->GetHeight(), 20);
    const TRect text = natural->GetTextRect();
    EXPECT_GT(text.bottom - text.top, 0);
    // Without a textsize the row is as high as its measured text plus two pixels.
    EXPECT_EQ(natural->GetHeight(), text.bottom - text.top + 2);
    EXPECT_EQ(natural->GetWidth(), 140 - 12 - 1) << "the visible scroll bar and a pixel are left free";

    ASSERT_EQ(free->GetColumns().size(), 1u);
    auto* row = new MultiColumnListItem;
    free->AddChild(row, true);
    // A row added to the list can read the list's columns by index: x 10 and width 50 for the
    // first, and a width of 0 for the one that does not exist.
    EXPECT_EQ(row->GetParentPairFirst(0), 10);
    EXPECT_EQ(row->GetParentPairSecond(0), 50);
    EXPECT_EQ(row->GetParentPairSecond(1), 0);
    EXPECT_TRUE(fixed->GetColumns().empty());
}

TEST_F(ListControlTest, TheKnobFillsTheBarWhileTheRowsFitAndEndsAPixelAboveItsBottom)
{
    ListControl* list = MakeList();
    ASSERT_NE(list, nullptr);
    NonUniformScaledImage* knob = list->GetKnob();
    ASSERT_NE(knob, nullptr);
    // The knob keeps a pixel free at each end of the bar, so 98 of 100 is the most it can fill.
    EXPECT_EQ(knob->GetHeight(), 100 - 2);
    EXPECT_EQ(knob->GetRect().top, 1);
    // The point is in screen coordinates: the list covers 10 to 150 across and 10 to 110 down.
    const TPoint inside(60, 30);
    Wheel(inside, kButtonWheelBackward);
    EXPECT_EQ(knob->GetRect().top, 1);
    EXPECT_EQ(list->GetOffset(), 0);

    for (int i = 0; i < 30; ++i)
        list->AddItem(-1, "More", str::Format("m%d", i), false, false, true, nullptr, false, -1);
    ASSERT_GT(list->GetExtent(), 100);
    EXPECT_LT(knob->GetHeight(), 98);
    // Forty turns are meant to be more than the content needs, so the surplus ones also check that
    // scrolling stops at the end.
    for (int i = 0; i < 40; ++i)
        Wheel(inside, kButtonWheelBackward);
    EXPECT_EQ(knob->GetRect().bottom, 100 - 1);
    EXPECT_EQ(list->GetRows().back()->GetRect().bottom, 100) << "the last row meets the list's bottom";
    list->UpdateScrollbar();
    EXPECT_EQ(knob->GetRect().bottom, 100 - 1) << "recomputed from the offset it stays";

    // The wheel first takes the rows back to the top, which puts m29 below the visible part, so
    // that ScrollToSelected has something to do.
    list->SelectItem("a");
    for (int i = 0; i < 40; ++i)
        Wheel(inside, kButtonWheelForward);
    list->SelectItem("m29");
    list->ScrollToSelected();
    EXPECT_LE(list->FindChild("m29", 1)->GetRect().bottom, 100);
    list->Clear();
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_EQ(knob->GetRect().top, 1);
    EXPECT_EQ(knob->GetHeight(), 98);
    EXPECT_EQ(m_heard.heard.back(), "") << "clearing selects nothing and says so";
}

TEST_F(ListControlTest, ClickingSelectsEnabledRowsOnly)
{
    ListControl* list = MakeList();
    ASSERT_NE(list, nullptr);
    list->SetItemEnabled("b", false);
    // The row is looked up again for each press because MiddleOf needs its current rectangle.
    Press(MiddleOf(*list->FindChild("b", 1)));
    EXPECT_TRUE(list->GetSelection().empty()) << "a disabled row cannot be selected";
    Press(MiddleOf(*list->FindChild("c", 1)));
    EXPECT_EQ(list->GetSelectedItem(), str("c"));
    list->SetItemEnabled("b", true);
    Press(MiddleOf(*list->FindChild("b", 1)));
    EXPECT_EQ(list->GetSelectedItem(), str("b"));
}

TEST_F(ListControlTest, AListWithoutItsScrollBarLogsOnceAndStillSelectsAndWheels)
{
    Open(ListOf("bare", "font = { '__DEFAULT', 12 }", false));
    auto* list = Get<ListControl>("bare");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CountInLog("has no \"scrollbar\" TiledImage"), 1);
    for (int i = 0; i < 20; ++i)
        list->AddItem(-1, "Row", str::Format("r%d", i), false, false, true, nullptr, false, -1);
    EXPECT_EQ(list->FindChild("r1", 1)->GetRect().top, list->FindChild("r0", 1)->GetRect().bottom + 1)
        << "the second row lies under the first";
    Press(MiddleOf(*list->FindChild("r2", 1)));
    EXPECT_EQ(list->GetSelectedItem(), str("r2"));
    // Without a bar there is no knob to move, yet the wheel still shifts the rows, which the
    // negative offset shows.
    Wheel(MiddleOf(*list), kButtonWheelBackward);
    EXPECT_LT(list->GetOffset(), 0);
    // Clearing also resets the offset, so the rows added next are stacked from the top again and
    // not from where the old content had been scrolled to.
    list->Clear();
    EXPECT_EQ(list->GetOffset(), 0);
    list->AddChild(new ValueRow("first", 1), true);
    list->AddChild(new ValueRow("second", 2), true);
    EXPECT_EQ(list->FindChild("second", 1)->GetRect().top, list->FindChild("first", 1)->GetRect().bottom + 1)
        << "rows of code, too, after the list was emptied";
}

TEST_F(ListControlTest, AShortScrollBarKeepsAnEmptyKnobAtItsTopAndPansNothing)
{
    // Written out rather than built with ListOf, which gives a bar of 100. A bar of 2 less a pixel
    // at each end leaves a knob of height 0.
    Open("ListControl { name = 'list', x = 10, y = 10, w = 140, h = 100, font = { '__DEFAULT', 12 }, " +
         ScrollBarAt(128, 2) + " },");
    auto* list = Get<ListControl>("list");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 20; ++i)
        list->AddItem(-1, "Row", str::Format("r%d", i), false, false, true, nullptr, false, -1);
    EXPECT_EQ(list->GetKnob()->GetHeight(), 0);
    EXPECT_EQ(list->GetKnob()->GetRect().top, 1);
    // Twenty rows do not fit into the list, so the offset stays at 0 because of the short bar and
    // not for lack of content.
    Wheel(MiddleOf(*list), kButtonWheelBackward);
    EXPECT_EQ(list->GetOffset(), 0);
}

} // namespace
} // namespace ListControlTestFile
} // namespace Skarvelans
