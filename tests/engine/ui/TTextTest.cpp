/*
 * Builds text windows from table descriptions inside one modal layer and checks what they show,
 * when they ask for a redraw and how their links answer the mouse. A label may pass through the
 * string table on its way into the window, and the window's graphic then tells which link lies at
 * a point. A press on a link is remembered and the release on it posts the command of the button
 * with that name, so the log shows it after ProcessMessages.
 */
#include "engine/ui/TText.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TButton.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <optional>
#include <string>

namespace KW50
{
namespace TTextTestFile
{
namespace
{

constexpr const char* kStringFile = "test/widget-strings.xml";

// Both cells are typed String, so "12" goes in as text like the other labels. Nothing is escaped,
// so label and text must be free of characters such as < and &.
std::string StringRow(const char* label, const char* text)
{
    return std::string("<Row><Cell><Data Type=\"String\">") + label +
           "</Data></Cell><Cell><Data Type=\"String\">" + text + "</Data></Cell></Row>\n";
}

class TextTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_modal = PushModal("page", TRect(0, 0, kWidth, kHeight));
    }

    TText* Text(const std::string& description, TWindow* parent = nullptr)
    {
        return Build(parent ? parent : m_modal, new TText, description);
    }

    // The first point of the text (scanning rows, then columns) whose link is the one asked for.
    static std::optional<TPoint> PointWithLink(const TText* text, const char* link)
    {
        // A text without width or height ends the scan at once with nullopt. Any other text must
        // have a graphic, because it is used here unchecked.
        for (int32_t y = 0; y < text->GetHeight(); ++y)
            for (int32_t x = 0; x < text->GetWidth(); ++x)
                if (text->GetGraphic()->GetLinkAtPoint(TPoint(x, y)) == str(link))
                    return TPoint(x, y);
        return std::nullopt;
    }

    TModalWindow* m_modal = nullptr;
};

TEST_F(TextTest, LabelsAreTranslatedWhileTheSwitchIsOn)
{
    AddFile(kStringFile,
            "<Workbook>\n" + StringRow("Hello", "Good day") + StringRow("12", "twelve") + "</Workbook>\n");
    ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load(kStringFile));

    struct TCase
    {
        bool translate;
        const char* label;
        const char* shown;
    };
    // With the switch on, "#Hello" loses its mark and is not looked up, or it would show "Good
    // day". "12" stays "12" although the table has a row for it, so numbers are left alone too.
    for (const TCase& c : {TCase{true, "#Hello", "Hello"}, TCase{true, "12.5", "12.5"},
                           TCase{true, "12", "12"}, TCase{true, "Hello", "Good day"}, TCase{true, "", ""},
                           TCase{false, "#Hello", "#Hello"}, TCase{false, "Hello", "Hello"}})
    {
        m_manager->SetTextOptionFlag(c.translate);
        TText* text = Text(std::string("{ w = 200, h = 40, label = '") + c.label + "' }");
        EXPECT_EQ(text->GetText(), str(c.shown)) << c.label << (c.translate ? " translated" : "");
        EXPECT_EQ(m_manager->GetTextOptionFlag(), c.translate) << "the switch is left as it was";
    }
}

TEST_F(TextTest, TheFontTableFallsBackEntryByEntry)
{
    const TColor green(0.0f, 1.0f, 0.0f, 1.0f);
    struct TCase
    {
        const char* font;
        const char* name;
        int32_t size;
        TColor colour;
    };
    // Each missing entry takes its own default: name __DEFAULT, size 16, green. A nil name does
    // not disturb the 20 and the colour after it, and a size of 0 gives 12, not the 16 of a
    // missing size.
    for (const TCase& c :
         {TCase{"nil", "__DEFAULT", 16, green},
          TCase{"{ 'fonts/default.mvec' }", "fonts/default.mvec", 16, green},
          TCase{"{ 'fonts/default.mvec', 0 }", "fonts/default.mvec", 12, green},
          TCase{"{ nil, 20, { 1, 0, 0, 0.5 } }", "__DEFAULT", 20, TColor(1.0f, 0.0f, 0.0f, 0.5f)},
          TCase{"'not a table'", "__DEFAULT", 16, green}})
    {
        // The font goes in without quotes, so nil and the tables arrive as values; the last case
        // brings its own quotes to arrive as a string.
        TText* text = Text(std::string("{ w = 100, h = 30, label = 'x', font = ") + c.font + " }");
        ASSERT_NE(text->GetGraphic(), nullptr);
        EXPECT_EQ(text->GetGraphic()->GetFontName(), str(c.name)) << c.font;
        EXPECT_EQ(text->GetGraphic()->GetSize(), c.size) << c.font;
        EXPECT_EQ(text->GetGraphic()->GetColor(), c.colour) << c.font;
    }

    // "flags" defaults to "defflags".
    EXPECT_EQ(Text("{ w = 100, h = 30, defflags = 5 }")->GetGraphic()->GetFlags(), 5);
    // Given flags replace the defaults and are not combined with them: 5 and 16 together would be
    // 21.
    EXPECT_EQ(Text("{ w = 100, h = 30, defflags = 5, flags = 16 }")->GetGraphic()->GetFlags(), 16);
    EXPECT_EQ(Text("{ w = 100, h = 30, padding = 3 }")->GetPadding(), 3);
}

TEST_F(TextTest, AWindowWithoutSizeGetsNoGraphic)
{
    // A width of 0 is enough to refuse the graphic, even with a height of 20. The window itself
    // still exists, so the setters, drawing and mouse calls below have to cope without a graphic,
    // and the text set on it is dropped.
    TText* text = Text("{ name = 'empty', label = 'Words', w = 0, h = 20 }");
    EXPECT_EQ(
        CountInLog("ERROR: Attempting to create text window of size(0,0): named 'empty', label 'Words'"), 1);
    EXPECT_EQ(text->GetGraphic(), nullptr);
    EXPECT_EQ(text->GetText(), str(""));
    text->SetText("more");
    text->SetColor(TColor(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(text->GetText(), str(""));
    text->Draw();
    EXPECT_FALSE(text->OnMouseDown(TPoint(1, 1)));
    EXPECT_FALSE(text->OnMouseMove(TPoint(1, 1)));

    TText coded;
    EXPECT_FALSE(coded.Setup("text", 0, 10, 0, TText::kDefaultFontName, 16, TColor()));
    EXPECT_EQ(coded.GetGraphic(), nullptr);
    EXPECT_TRUE(coded.Setup("text", 50, 10, TText::kHAlignCenter, TText::kDefaultFontName, 16, TColor()));
    EXPECT_EQ(coded.GetWidth(), 50);
    EXPECT_EQ(coded.GetHeight(), 10);
    EXPECT_EQ(coded.GetText(), str("text"));
}

TEST_F(TextTest, ChangingTheTextOrColourAsksForARedraw)
{
    TText* text = Text("{ w = 100, h = 30, label = 'same' }");
    // Drawing clears the invalid state, so what IsInvalid reports afterwards comes from the setter
    // calls alone.
    m_manager->Draw();
    ASSERT_FALSE(m_manager->IsInvalid());
    text->SetText("same");
    text->SetColor(text->GetGraphic()->GetColor());
    EXPECT_FALSE(m_manager->IsInvalid()) << "nothing changed";
    text->SetText("Same");
    EXPECT_TRUE(m_manager->IsInvalid()) << "texts compare case-sensitively";
    EXPECT_EQ(text->GetText(), str("Same"));

    m_manager->Draw();
    text->SetColor(TColor(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(m_manager->IsInvalid());
    EXPECT_EQ(text->GetGraphic()->GetColor(), TColor(0.5f, 0.5f, 0.5f, 1.0f));

    // A text filled in later is drawn too.
    TText* late = Text("{ w = 100, h = 30 }");
    m_manager->Draw();
    late->SetText("now");
    EXPECT_TRUE(m_manager->IsInvalid());
}

TEST_F(TextTest, AClickedLinkRunsTheCommandOfTheButtonItNames)
{
    // The button is named after the link's id and shares the panel with the text. The panel is a
    // probe window, so the message the button sends to its parent shows up in the log.
    auto* panel = Add(m_modal, new TProbeWindow("panel", TRect(0, 0, 400, 200)));
    auto* button = Add(panel, new TButton);
    button->SetName("go");
    TText* text = Text("{ w = 400, h = 40, label = \"<a id='go'>GOGOGO</a> then plain words\" }", panel);
    const std::optional<TPoint> onLink = PointWithLink(text, "go");
    ASSERT_TRUE(onLink);
    const TPoint offText(399, 39);
    ASSERT_EQ(text->GetGraphic()->GetLinkAtPoint(offText), str(""));

    // Pressed and released on the link: the button's message reaches its parent.
    Seen().clear();
    EXPECT_TRUE(text->OnMouseDown(*onLink));
    EXPECT_EQ(text->GetPressedLink(), str("go"));
    EXPECT_TRUE(text->OnMouseUp(*onLink));
    EXPECT_EQ(text->GetPressedLink(), str(""));
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), std::vector<std::string>{"panel:message go"});

    // Released away from the link: nothing runs, and the press is forgotten.
    Seen().clear();
    EXPECT_TRUE(text->OnMouseDown(*onLink));
    // The release is consumed even off the link, because a press was pending; the second release
    // finds none and returns false.
    EXPECT_TRUE(text->OnMouseUp(offText));
    EXPECT_EQ(text->GetPressedLink(), str(""));
    EXPECT_FALSE(text->OnMouseUp(*onLink)) << "no press is pending";
    m_manager->ProcessMessages();
    EXPECT_TRUE(Seen().empty());

    // A press beside the link is not the text's.
    EXPECT_FALSE(text->OnMouseDown(offText));
}

TEST_F(TextTest, ALinkToAMissingWindowOrToANonButtonIsReported)
{
    // A window of this name exists but is a TProbeWindow, so its link fails on the type, while
    // "nowhere" fails on the search.
    Add(m_modal, new TProbeWindow("plain"));
    TText* text = Text("{ w = 400, h = 60, label = \"<a id='nowhere'>AAAA</a><br><a id='plain'>BBBB</a>\" }");
    for (const char* link : {"nowhere", "plain"})
    {
        const std::optional<TPoint> at = PointWithLink(text, link);
        ASSERT_TRUE(at) << link;
        EXPECT_TRUE(text->OnMouseDown(*at));
        EXPECT_TRUE(text->OnMouseUp(*at)) << "the click is consumed";
    }
    EXPECT_EQ(CountInLog("ERROR: Command window nowhere not found"), 1);
    EXPECT_EQ(CountInLog("ERROR: Command window plain not a derived class of TButton"), 1);
}

TEST_F(TextTest, HoveringALinkTracksThePointerOnlyWhenTheHoveredLinkChanges)
{
    TText* text = Text("{ w = 400, h = 40, label = \"<a id='go'>GOGOGO</a> then plain words\" }");
    const std::optional<TPoint> onLink = PointWithLink(text, "go");
    ASSERT_TRUE(onLink);
    const TPoint nextOnLink(onLink->x + 1, onLink->y);
    ASSERT_EQ(text->GetGraphic()->GetLinkAtPoint(nextOnLink), str("go"));
    const TPoint offLink(399, 39);

    EXPECT_TRUE(text->OnMouseMove(*onLink));
    EXPECT_EQ(text->GetGraphic()->GetHoveredLink(), str("go"));
    EXPECT_TRUE(m_modal->IsTracked(text));

    // Tracking follows the last move: a change of the hovered link switches it on, a move that
    // changes nothing switches it off again.
    EXPECT_FALSE(text->OnMouseMove(nextOnLink)) << "still the same link";
    EXPECT_FALSE(m_modal->IsTracked(text));
    EXPECT_EQ(text->GetGraphic()->GetHoveredLink(), str("go"));

    EXPECT_TRUE(text->OnMouseMove(offLink)) << "from the link to plain text";
    EXPECT_TRUE(m_modal->IsTracked(text));
    EXPECT_EQ(text->GetGraphic()->GetHoveredLink(), str(""));

    text->OnMouseMove(*onLink);
    EXPECT_TRUE(text->OnMouseLeave());
    EXPECT_EQ(text->GetGraphic()->GetHoveredLink(), str(""));
    EXPECT_FALSE(m_modal->IsTracked(text));
}

} // namespace
} // namespace TTextTestFile
} // namespace KW50
