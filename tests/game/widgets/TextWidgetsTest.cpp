/*
 * Exercises ScalingText and ClearingTextEdit on a page, with widgets built from Lua tables and
 * most events sent straight to their handlers. Scaling texts go through translation, font sizing,
 * markup, shrinking, hover colours and clicks; edits go through changes of focus and typed keys,
 * with RecordingListener noting what they report. An edit gets the focus through the manager
 * before keys are typed, since gaining it may clear the field. The shell's autoscale setting is
 * shared, so the fixture saves and restores it.
 */
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace TextWidgetsTestFile
{
namespace
{

using namespace KW50;

constexpr const char* kStringFile = "test/text-strings.xml";
const TColor kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const TColor kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Hears the edit's listener calls as "changed <text>", "ended" and "enter".
class RecordingListener : public ClearingTextEdit::OnChangeListener
{
public:
    void OnTextChanged(const str& text) override { heard.push_back(std::string("changed ") + text.CStr()); }
    void OnEditEnded() override { heard.push_back("ended"); }
    void OnEnterPressed() override { heard.push_back("enter"); }

    std::vector<std::string> heard;
};

class RecordingHyperlinks : public ScalingText::HyperlinkHandler
{
public:
    void HandleHyperlink(const str& target) override { targets.push_back(target.CStr()); }

    std::vector<std::string> targets;
};

// Scaling texts and clearing text edits on a page, with a string table that knows "Hangar".
class TextWidgetsTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        // Saved before the steps below can fail: gtest runs TearDown even after a fatal failure in
        // SetUp, and the old value must be there to restore.
        m_autoscale = GetGameShell().config.autoscaleTexts;
        AddFile(kStringFile,
                "<Workbook>\n<Row><Cell><Data Type=\"String\">Hangar</Data></Cell>"
                "<Cell><Data Type=\"String\">Aircraft hangar</Data></Cell></Row>\n</Workbook>\n");
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load(kStringFile));
        m_manager->SetTextOptionFlag(true);
        Lua("gClicks = 0; gRightClicks = 0");
    }
    void TearDown() override
    {
        GetGameShell().config.autoscaleTexts = m_autoscale;
        GameWidgetTest::TearDown();
    }

    // The window is 120 by 40 unless the properties name w and h again; the font sizes and bands
    // expected below are worked out from that 40.
    ScalingText* Text(const std::string& properties)
    {
        return Make(new ScalingText, "{ w = 120, h = 40, " + properties + " }");
    }
    ClearingTextEdit* Edit(const std::string& properties)
    {
        auto* edit =
            Make(new ClearingTextEdit, "{ name = 'edit', w = 200, h = 24, length = 20, " + properties + " }");
        // The edits of a test share the one listener, so tests clear heard before the step they
        // check.
        edit->SetListener(&listener);
        return edit;
    }
    static void Type(ClearingTextEdit* edit, const char* characters)
    {
        // The characters go in as integer key codes, so a \b in the string acts as the Backspace
        // key.
        for (const char* c = characters; *c; ++c)
            edit->OnChar(str(static_cast<int>(*c)));
    }
    // The qualified call skips any override of GetText, so the markup held in the base text stays
    // visible; the edit's own GetText strips it.
    static std::string Shown(const TText* text) { return text->TText::GetText().CStr(); }
    // A point inside the laid-out text.
    static TPoint InsideText(const TText* text)
    {
        const TRect rect = text->GetTextRect();
        return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    RecordingListener listener;
    bool m_autoscale = false;
};

TEST_F(TextWidgetsTest, LabelsAreTranslatedUnlessMarkedOrNumbers)
{
    struct Case
    {
        const char* label;
        const char* shown;
    };
    // A leading # is removed and keeps the rest from translation; 3.14 passes as a number; Hangar
    // is found in the table loaded by the fixture.
    for (const Case& c :
         {Case{"#abc", "abc"}, Case{"3.14", "3.14"}, Case{"Hangar", "Aircraft hangar"}, Case{"", ""}})
    {
        ScalingText* text = Text(std::string("label = '") + c.label + "'");
        EXPECT_EQ(Shown(text), c.shown) << c.label;
        EXPECT_TRUE(m_manager->GetTextOptionFlag()) << "the switch is left as it was";
    }
}

TEST_F(TextWidgetsTest, TheFontSizeComesFromTheScaleOrTheWindowHeight)
{
    struct Case
    {
        const char* font;
        int32_t size;
    };
    // A positive scale multiplies the font's size: 16 * 0.75 = 12, and 16 * 0.01 falls to 0 as a
    // whole number. A negative one takes its share of the window's height instead, so 0.5 * 40 =
    // 20 and the 16 does not count.
    const Case cases[] = {
        {"font = { '__DEFAULT', 16 }, fontScale = -0.5", 20}, // half the 40-pixel window
        {"font = { '__DEFAULT', 16 }, fontScale = 0.75", 12},
        {"font = { '__DEFAULT', 16 }, fontScale = 0.01", 12}, // a size of 0 becomes 12
        {"font = { '__DEFAULT', 10 }", 10},
        {"fontScale = 3", 16}, // the scale counts only with a font table
    };
    for (const Case& c : cases)
    {
        ScalingText* text = Text(std::string("label = '#Ab', ") + c.font);
        EXPECT_EQ(text->GetFontSize(), c.size) << c.font;
        ASSERT_NE(text->GetGraphic(), nullptr);
        EXPECT_EQ(text->GetGraphic()->GetSize(), c.size) << c.font;
    }
}

TEST_F(TextWidgetsTest, IgnoredAndSizelessLabelsBuildNoText)
{
    ScalingText* ignored = Text("label = '__ignore__'");
    EXPECT_EQ(RectText(ignored->GetRect()), "0,0,0,0");
    EXPECT_EQ(ignored->GetGraphic(), nullptr);
    EXPECT_EQ(CountInLog("Attempting to create text window"), 0) << "ignoring is not an error";

    // A height of 0 is enough to stop the text being built, though the width is 50. The log names
    // the label without its #.
    ScalingText* sizeless = Make(new ScalingText, "{ name = 'flat', w = 50, h = 0, label = '#Words' }");
    EXPECT_EQ(sizeless->GetGraphic(), nullptr);
    EXPECT_EQ(CountInLog("ERROR: Attempting to create text window of size(0,0): named 'flat', label 'Words'"),
              1);
}

TEST_F(TextWidgetsTest, TheMarkupWrapsTheTextAndClosesInReverse)
{
    // Outline encloses bold, and bold encloses underline, whatever order they were set in: bold is
    // set last here and still lands in the middle.
    ScalingText* text = Text("label = '#abc', outline = 2, underlined = true");
    EXPECT_EQ(Shown(text), "<outline color='000000' size='2'><u>abc</u></outline>");
    text->SetBold(true);
    text->SetText("xy");
    EXPECT_EQ(Shown(text), "<outline color='000000' size='2'><b><u>xy</u></b></outline>");
    EXPECT_EQ(text->GetRawText(), str("xy"));
}

// The text whose right-click mark the Lua function "IsRightClick" reads.
ScalingText* g_clicked = nullptr;

// Lua calls this as a plain function, hence the global it reads; with no text set it answers
// false. The returned 1 tells Lua that one result was pushed.
int LuaIsRightClick(lua_State* state)
{
    lua_pushboolean(state, g_clicked && g_clicked->IsRightClick());
    return 1;
}

TEST_F(TextWidgetsTest, ClicksRunTheLinkHandlerElseTheCommandAndARightClickIsNotTaken)
{
    lua_register(Script()->GetLuaState(), "IsRightClick", &LuaIsRightClick);
    Lua("gMarks = ''");
    ScalingText* text =
        Text("label = '#abc', command = function() gMarks = gMarks .. tostring(IsRightClick()) .. ' ' end");
    g_clicked = text;
    // The command runs for a right press too, although the press is not taken: it adds the first
    // 'true ' to gMarks, and the left press adds 'false '.
    EXPECT_FALSE(text->OnMouseEvent(InsideText(text), kButtonRightDown)) << "a right press is never taken";
    EXPECT_TRUE(text->OnMouseDown(InsideText(text)));
    EXPECT_FALSE(text->IsRightClick()) << "the mark lasts only while the handlers run";
    Lua("assert(gMarks == 'true false ', gMarks)");
    g_clicked = nullptr;

    // A link under the press goes to the hyperlink handler instead of the command; plain text does not.
    RecordingHyperlinks links;
    ScalingText* linked =
        Make(new ScalingText, "{ w = 400, h = 40, label = \"#<a id='go'>GOGOGO</a> plain words\", "
                              "command = function() gMarks = gMarks .. 'command ' end }");
    linked->SetHyperlinkHandler(&links);
    std::optional<TPoint> onLink;
    std::optional<TPoint> offLink;
    // Walks along the middle row of the text, keeping the latest point found on the link and off
    // it, and stops once there is one of each. Searching spares the test any assumption about
    // glyph widths.
    for (int32_t x = 0; x < linked->GetWidth() && !(onLink && offLink); ++x)
    {
        const TPoint p(x, InsideText(linked).y);
        (linked->GetGraphic()->GetLinkAtPoint(p).IsEmpty() ? offLink : onLink) = p;
    }
    ASSERT_TRUE(onLink && offLink);
    Lua("gMarks = ''");
    EXPECT_TRUE(linked->OnMouseDown(*onLink));
    EXPECT_EQ(links.targets, std::vector<std::string>{"go"});
    Lua("assert(gMarks == '', gMarks)");
    EXPECT_TRUE(linked->OnMouseDown(*offLink));
    Lua("assert(gMarks == 'command ', gMarks)");
}

TEST_F(TextWidgetsTest, AutoscaledTextsShrinkUntilTheyFit)
{
    // These w and h come after the 120 and 40 that Text writes first into the same table, and the
    // test counts on the later values holding.
    const std::string narrow =
        "w = 60, h = 20, flags = 16, font = { '__DEFAULT', 16 }, label = '#A rather long label'";
    GetGameShell().config.autoscaleTexts = false;
    ScalingText* kept = Text(narrow);
    EXPECT_EQ(kept->GetGraphic()->GetSize(), 16);
    EXPECT_GT(kept->GetTextRect().right - kept->GetTextRect().left, 60) << "overflows";

    // The setting is switched before the text is built, as the shrinking has been done by the time
    // Text returns.
    GetGameShell().config.autoscaleTexts = true;
    ScalingText* shrunk = Text(narrow);
    const int32_t size = shrunk->GetGraphic()->GetSize();
    EXPECT_LT(size, 16);
    EXPECT_GT(size, 1);
    const TRect rect = shrunk->GetTextRect();
    EXPECT_LE(rect.right - rect.left, 60);
    EXPECT_LE(rect.bottom - rect.top, 20);
    // One size up must overflow the 60 pixels again, which shows that the shrinking stopped as
    // soon as the text fitted.
    shrunk->GetGraphic()->SetSize(size + 1);
    EXPECT_GT(shrunk->GetTextRect().right - shrunk->GetTextRect().left, 60) << "one size more would not fit";

    // A text that fits at no size stops at size 1.
    ScalingText* tiny =
        Make(new ScalingText, "{ w = 2, h = 2, flags = 16, label = '#Far too long for two pixels' }");
    EXPECT_EQ(tiny->GetGraphic()->GetSize(), 1);
}

TEST_F(TextWidgetsTest, TheHoverColourFollowsTheMouseOverTheText)
{
    ScalingText* same = Text("label = '#abc', font = { '__DEFAULT', 16, { 0, 1, 0, 1 } }, "
                             "hoverFontColor = { 0, 1, 0, 1 }");
    same->OnMouseMove(InsideText(same));
    EXPECT_EQ(same->GetGraphic()->GetColor(), kGreen);
    EXPECT_FALSE(m_page->IsTracked(same)) << "nothing changes";

    ScalingText* text = Text("label = '#abc', font = { '__DEFAULT', 16, { 0, 1, 0, 1 } }, "
                             "hoverFontColor = { 1, 0, 0, 1 }");
    text->OnMouseMove(InsideText(text));
    EXPECT_EQ(text->GetGraphic()->GetColor(), kRed);
    EXPECT_TRUE(m_page->IsTracked(text)) << "so that it hears the mouse leave";
    text->OnMouseLeave();
    EXPECT_EQ(text->GetGraphic()->GetColor(), kGreen);
    EXPECT_FALSE(m_page->IsTracked(text));

    text->SetHoverSuspended(true);
    text->OnMouseMove(InsideText(text));
    EXPECT_EQ(text->GetGraphic()->GetColor(), kGreen) << "suspended";
}

TEST_F(TextWidgetsTest, TheBackgroundBandIsCentredInTheWindow)
{
    ScalingText* text = Text("label = '#abc'");
    text->SetBackground(kRed, 1.0f);
    EXPECT_EQ(RectText(text->GetBackgroundBandRect()), "0,0,120,40");
    // Half of the height is 20, and (40 - 20) / 2 puts the top at 10 and the bottom at 30; the
    // width stays whole.
    text->SetBackground(kRed, 0.5f);
    EXPECT_EQ(RectText(text->GetBackgroundBandRect()), "0,10,120,30");
}

TEST_F(TextWidgetsTest, CastToScalingTextAnswersOnlyScalingTexts)
{
    ScalingText* text = Text("label = '#abc'");
    EXPECT_EQ(CastToScalingText(text), text);
    EXPECT_EQ(CastToScalingText(m_page), nullptr);
    EXPECT_EQ(CastToScalingText(nullptr), nullptr);
}

// --- the clearing text edit ---

TEST_F(TextWidgetsTest, FocusClearsThePlaceholderAndKeepsTypedTextWhenAsked)
{
    ClearingTextEdit* edit = Edit("emptytext = 'Name the base', clearonfocus = false");
    EXPECT_EQ(Shown(edit), "Name the base") << "the placeholder while empty and unfocused";
    m_manager->SetFocus(edit);
    EXPECT_EQ(edit->GetText(), str()) << "the placeholder goes with the focus";
    Type(edit, "Ab");
    m_manager->SetFocus(nullptr);
    // Coming back does not clear the field: with clearonfocus off, gaining the focus removes the
    // placeholder but no typed text.
    m_manager->SetFocus(edit);
    EXPECT_EQ(edit->GetText(), str("Ab")) << "typed text stays";

    ClearingTextEdit* clearing = Edit("label = 'Old'");
    m_manager->SetFocus(clearing);
    EXPECT_EQ(clearing->GetText(), str()) << "cleared on every focus by default";
}

TEST_F(TextWidgetsTest, LosingTheFocusEmptyShowsTheUnderlinedPlaceholder)
{
    ClearingTextEdit* edit = Edit("emptytext = 'Type here', underline = true");
    m_manager->SetFocus(edit);
    m_manager->SetFocus(nullptr);
    // The loss is reported a second time by hand; the placeholder must not end up in a second pair
    // of marks.
    edit->OnLoseFocus(nullptr);
    EXPECT_EQ(Shown(edit), "<u>Type here</u>");
    EXPECT_EQ(edit->GetText(), str("Type here")) << "read back without the markup";
}

TEST_F(TextWidgetsTest, MovingTheFocusAwayFromAnEmptyFieldBringsThePlaceholderBack)
{
    ClearingTextEdit* edit = Edit("emptytext = 'Type here', underline = true");
    ClearingTextEdit* other = Edit("emptytext = 'Other'");
    m_manager->SetFocus(edit);
    ASSERT_EQ(edit->GetText(), str());
    // One call does both halves: the field left behind gets its placeholder back and the field
    // entered loses its own.
    m_manager->SetFocus(other);
    EXPECT_EQ(Shown(edit), "<u>Type here</u>") << "the focus went to another field";
    EXPECT_EQ(other->GetText(), str());
    m_manager->SetFocus(nullptr);
    EXPECT_EQ(other->GetText(), str("Other")) << "the focus went nowhere";

    m_manager->SetFocus(edit);
    Type(edit, "Ab");
    m_manager->SetFocus(other);
    EXPECT_EQ(edit->GetText(), str("Ab")) << "a field with text keeps it";
}

TEST_F(TextWidgetsTest, EveryKeyIsReportedOrTheFirstKeyReplacesTheText)
{
    ClearingTextEdit* reporting = Edit("label = 'x', updateeverykey = true, clearonfocus = false");
    m_manager->SetFocus(reporting);
    // From x the keys give xa, xab and xa again. The last report must carry the text as it stands
    // after the key.
    for (int32_t key : {int32_t{'a'}, int32_t{'b'}, int32_t{kKeyBackspace}})
    {
        listener.heard.clear();
        reporting->OnChar(str(key));
        ASSERT_FALSE(listener.heard.empty()) << key;
        EXPECT_EQ(listener.heard.back(), "changed " + std::string(reporting->GetText().CStr())) << key;
    }
    EXPECT_EQ(reporting->GetText(), str("xa")) << "no key replaced the text";

    struct Case
    {
        const char* keys;
        const char* text;
    };
    // Without updateeverykey the first key replaces the whole of Old, and Backspace as the first
    // key just empties it. Later keys edit as usual: d, then de, then d.
    for (const Case& c : {Case{"d", "d"}, Case{"\b", ""}, Case{"\bz", "z"}, Case{"de\b", "d"}})
    {
        ClearingTextEdit* edit = Edit("label = 'Old', clearonfocus = false");
        m_manager->SetFocus(edit);
        listener.heard.clear();
        Type(edit, c.keys);
        EXPECT_EQ(edit->GetText(), str(c.text)) << c.keys;
        EXPECT_TRUE(listener.heard.empty()) << c.keys;
    }
}

TEST_F(TextWidgetsTest, EnterTellsTheListenerAndDropsTheFocus)
{
    for (bool notify : {false, true})
    {
        ClearingTextEdit* edit = Edit(std::string("notifyenter = ") + (notify ? "true" : "false"));
        m_manager->SetFocus(edit);
        Type(edit, "Go");
        listener.heard.clear();
        edit->OnChar(str(int32_t{kKeyEnter}));
        // The change is told first and then, if asked for, the enter. The full list is compared,
        // so an 'ended' here would fail the test.
        std::vector<std::string> expected{"changed Go"};
        if (notify)
            expected.push_back("enter");
        EXPECT_EQ(listener.heard, expected);
        EXPECT_EQ(m_manager->GetFocus(), nullptr);
    }
}
} // namespace
} // namespace TextWidgetsTestFile
} // namespace Skarvelans
