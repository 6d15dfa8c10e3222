/*
 * Builds cross-promotion pages from small XML files served out of memory, sets them up, and checks
 * the texts, visibility, places and links that result. The fixture pushes a modal window and
 * registers the files, and Page() adds the named child windows that the page looks for. Nothing is
 * filled in until SetupXSell runs, called either on the page or through the Lua global. Links are
 * judged by what the log says, and the rest by reading the child windows back.
 */
#include "engine/ui/TXSellWindow.h"

#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <filesystem>
#include <optional>
#include <string>

namespace KW50
{
namespace TXSellWindowTestFile
{
namespace
{

// Three entries: the second with a colour one character short, the third without a link text. The
// links are local files, which the platform refuses to open (and logs), so the tests see which link
// went out without starting a browser.
constexpr const char* kThreeEntries = R"(<?xml version="1.0"?>
<xsell>
  <gameinfo description="First title." linktext="More" color="aa3300" link="file:///entry1"/>
  <gameinfo description="Second title." linktext="Details" color="12345" link="file:///entry2"/>
  <gameinfo description="Third title." link="file:///entry3"/>
  <centertext text1="Top line" text2="Bottom line"/>
</xsell>
)";

// One entry and a site link but no centre texts, the opposite of the file above, so that the site
// button has a reason to stay visible.
constexpr const char* kWithSiteLink = R"(<?xml version="1.0"?>
<xsell>
  <gameinfo description="Only title." linktext="Go" color="010203" link="file:///only"/>
  <sitelink link="file:///site"/>
</xsell>
)";

// The folder the program started in, before the engine moves to the program's folder.
const std::filesystem::path g_startFolder = std::filesystem::current_path();

// The log text that comes before a refused link. With a link appended it counts that one link, and
// alone it counts every refusal.
constexpr const char* kRefused = "Refused to open a link that is not http or https: ";

class XSellWindowTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Parent of every page here. It starts at (0, 0), so a page's place in it equals its place
        // on the screen.
        m_modal = PushModal("promotion", TRect(0, 0, kWidth, kHeight));
        AddFile("xsell/three.xml", kThreeEntries);
        AddFile("xsell/site.xml", kWithSiteLink);
    }

    // A page at (30, 30) with the windows a screen script gives it: texts "descrip1" to "descrip8",
    // "centertext1" and "centertext2", and plain windows for the buttons and logos.
    TXSellWindow* Page(const std::string& config, const std::string& moreKeys = "")
    {
        // The page goes through both initialisation phases before it has any children, so it can
        // only find them later, by name. With moreKeys empty the table ends in a comma, which Lua
        // accepts.
        auto* page = Build(m_modal, new TXSellWindow,
                           "{ name = 'xsell', x = 30, y = 30, w = 600, h = 400, config = '" + config + "', " +
                               moreKeys + " }");
        // Row n lies at y = 40 * n, so row 1 is at 40 and row 8 at 320. Text and button share the
        // row number in their names.
        for (int n = 1; n <= 8; ++n)
        {
            Build(page, new TText,
                  "{ name = 'descrip" + std::to_string(n) + "', x = 10, y = " + std::to_string(40 * n) +
                      ", w = 300, h = 30 }");
            // TRect takes edges, not sizes: each button is 40 x 20, which the centring test halves
            // to 20 and 10.
            Add(page, new TProbeWindow(("xsellbutton" + std::to_string(n)).c_str(),
                                       TRect(400, 40 * n, 440, 40 * n + 20)));
        }
        Build(page, new TText, "{ name = 'centertext1', x = 10, y = 360, w = 300, h = 20 }");
        Build(page, new TText, "{ name = 'centertext2', x = 10, y = 380, w = 300, h = 20 }");
        // An odd size, 61 x 21, so that halving it shows how the centring rounds.
        Add(page, new TProbeWindow("gamesite", TRect(500, 10, 561, 31)));
        Add(page, new TProbeWindow("sitelogo", TRect(200, 10, 260, 30)));
        return page;
    }

    // A missing window gives a marker text, so a wrong name fails the comparison. The name must
    // belong to a TText, because the cast is unchecked.
    static str TextOf(const TWindow* page, const std::string& name)
    {
        TWindow* window = page->FindChild(name.c_str(), TWindow::kUnlimitedDepth);
        return window ? static_cast<TText*>(window)->GetText() : str("<missing>");
    }
    // Looks at the window's own flag, not at its ancestors. The window must exist, since the
    // result of the search is used directly.
    static bool Shown(const TWindow* page, const std::string& name)
    {
        return (page->FindChild(name.c_str(), TWindow::kUnlimitedDepth)->GetFlags() &
                TWindow::kFlagVisible) != 0;
    }
    static std::string RectOf(const TWindow* page, const char* name)
    {
        return RectText(page->FindChild(name, TWindow::kUnlimitedDepth)->GetRect());
    }

    TModalWindow* m_modal = nullptr;
};

TEST_F(XSellWindowTest, EntriesAreFilledFromTheFileAndTheRestHidden)
{
    TXSellWindow* page = Page("xsell/three.xml");
    EXPECT_EQ(page->GetConfigPath(), str("xsell/three.xml"));
    page->SetupXSell();

    // The link text becomes an underlined anchor in the entry's colour, and the anchor's id is the
    // name of the button in the same row.
    EXPECT_EQ(TextOf(page, "descrip1"),
              str("First title. <u><font color=\"aa3300\"><a id='xsellbutton1'>More</a>"
                  "</font></u>"));
    EXPECT_EQ(TextOf(page, "descrip2"), str("Second title. <u><font color=\"003cff\"><a "
                                            "id='xsellbutton2'>Details</a></font></u>"))
        << "a colour that is not six characters long gives the default";
    EXPECT_EQ(TextOf(page, "descrip3"), str("Third title.")) << "no link text, no link";
    EXPECT_EQ(TextOf(page, "centertext1"), str("Top line"));
    EXPECT_EQ(TextOf(page, "centertext2"), str("Bottom line"));
    for (int n = 1; n <= 8; ++n)
    {
        EXPECT_EQ(Shown(page, "descrip" + std::to_string(n)), n <= 3) << n;
        EXPECT_EQ(Shown(page, "xsellbutton" + std::to_string(n)), n <= 3) << n;
    }
    EXPECT_FALSE(Shown(page, "gamesite")) << "the file has no site link";
    // Entries count from 1, and a number without an entry gives an empty link.
    EXPECT_EQ(page->GetGameLink(2), str("file:///entry2"));
    EXPECT_EQ(page->GetGameLink(4), str(""));

    // The hyperlink of an entry names its button.
    auto* description = static_cast<TText*>(page->FindChild("descrip1", TWindow::kUnlimitedDepth));
    // Where the link lands depends on the font's layout, so the whole 300 x 30 area is searched
    // until one point answers with the button's name.
    bool found = false;
    for (int32_t x = 0; x < description->GetWidth() && !found; ++x)
        for (int32_t y = 0; y < description->GetHeight() && !found; ++y)
            found = description->GetGraphic()->GetLinkAtPoint(TPoint(x, y)) == str("xsellbutton1");
    EXPECT_TRUE(found);
}

// Each window's top-left corner is taken as the point to centre on, so the window moves left and
// up by half its size. Button 1 at (400, 40) measures 40 x 20 and goes to (380, 30).
TEST_F(XSellWindowTest, ButtonsAndLogosAreCentredOnTheirPlacesInTheParent)
{
    TXSellWindow* page = Page("xsell/site.xml");
    page->SetupXSell();
    // The page lies at (30, 30) on the screen; the places are the windows' own, inside the page.
    EXPECT_EQ(RectOf(page, "xsellbutton1"), "380,30,420,50");
    EXPECT_EQ(RectOf(page, "xsellbutton7"), "380,270,420,290") << "hidden buttons are centred too";
    EXPECT_EQ(RectOf(page, "xsellbutton8"), "400,320,440,340") << "number 8 has no link slot";
    EXPECT_EQ(RectOf(page, "sitelogo"), "170,0,230,20");
    // 500 - 30 = 470 and 10 - 10 = 0; the size is kept, so the right edge is 470 + 61 = 531.
    EXPECT_EQ(RectOf(page, "gamesite"), "470,0,531,21") << "61 / 2 and 21 / 2 truncate";
    EXPECT_TRUE(Shown(page, "gamesite"));
    EXPECT_EQ(page->GetSiteLink(), str("file:///site"));

    // autoexpand places by the parent's coordinates as well.
    TXSellWindow* expanding = Page("xsell/site.xml", "autoexpand = true");
    EXPECT_TRUE(expanding->IsAutoExpand());
    expanding->SetupXSell();
    // Had the page's own (30, 30) been added, this would read 200,30,260,50.
    EXPECT_EQ(RectOf(expanding, "sitelogo"), "170,0,230,20");
}

TEST_F(XSellWindowTest, AMissingFileHidesEveryEntry)
{
    TXSellWindow* page = Page("xsell/none.xml");
    page->SetupXSell();
    for (int n = 1; n <= 8; ++n)
    {
        EXPECT_FALSE(Shown(page, "descrip" + std::to_string(n))) << n;
        EXPECT_FALSE(Shown(page, "xsellbutton" + std::to_string(n))) << n;
    }
    // It was visible when built, and only a file that could be read would have hidden it.
    EXPECT_TRUE(Shown(page, "gamesite")) << "without the root element the site link is not looked at";
    EXPECT_EQ(RectOf(page, "sitelogo"), "170,0,230,20") << "the centring still runs";
    EXPECT_EQ(TextOf(page, "descrip1"), str(""));
}

TEST_F(XSellWindowTest, LinksGoOutThroughThePlatformsSafeOpener)
{
    TXSellWindow* page = Page("xsell/three.xml");
    Lua("SetupXSell()");
    EXPECT_EQ(TextOf(page, "descrip3"), str("Third title.")) << "the Lua global fills the page";

    Lua("LaunchGameLink(2.9)");
    EXPECT_EQ(CountInLog(std::string(kRefused) + "file:///entry2"), 1) << "the number is truncated";
    Lua("LaunchGameLink(0)");
    // The line break directly after the prefix matches only a refusal whose link is empty.
    EXPECT_EQ(CountInLog(std::string(kRefused) + "\n"), 1) << "no site link: the empty link is refused";
    // Number 8 has a button but no link slot, so it is out of range just like -1.
    for (const char* outside : {"LaunchGameLink(8)", "LaunchGameLink(-1)"})
        Lua(outside);
    EXPECT_EQ(CountInLog("LaunchGameLink(8): there is no such link"), 1);
    EXPECT_EQ(CountInLog("LaunchGameLink(-1): there is no such link"), 1);
    // The two are entry 2 and the empty site link.
    EXPECT_EQ(CountInLog(kRefused), 2) << "nothing else reached the opener";
}

TEST_F(XSellWindowTest, TheGlobalsFollowTheNewestPageAndGoQuietWithIt)
{
    TXSellWindow* older = Page("xsell/site.xml");
    // Built last, so the Lua globals now act on this page.
    TXSellWindow* newer = Page("xsell/three.xml");
    Lua("SetupXSell(); LaunchGameLink(1)");
    EXPECT_EQ(TextOf(newer, "descrip3"), str("Third title."));
    EXPECT_EQ(TextOf(older, "descrip1"), str("")) << "the older page was not set up";
    EXPECT_EQ(CountInLog(std::string(kRefused) + "file:///entry1"), 1);

    // Taking the page out of its parent does not delete it, so the test does.
    m_modal->RemoveChild(newer);
    delete newer;
    // Lua() also asserts that the text ran without an error, so the globals must still be callable
    // with their page gone.
    Lua("SetupXSell(); LaunchGameLink(1)");
    // This is the refusal counted before the deletion; the globals do not fall back to the older
    // page.
    EXPECT_EQ(CountInLog(kRefused), 1) << "a late call does nothing";
    EXPECT_EQ(TextOf(older, "descrip1"), str(""));
}

TEST_F(XSellWindowTest, TheBundledPageHasThreeEntriesWithWebLinks)
{
    // The tests start in the build folder, beside its link to the game's data.
    const std::string path = (g_startFolder / "assets/xsell/xsell.xml").string();
    const std::optional<std::string> bundled = ReadWholeFile(path);
    // Stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(bundled) << path;
    AddFile(TXSellWindow::kDefaultConfigPath, *bundled);
    TXSellWindow* page = Page(TXSellWindow::kDefaultConfigPath);
    page->SetupXSell();
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_TRUE(Shown(page, "descrip" + std::to_string(n))) << n;
        // Find gives a position, so 0 means that the link starts with the scheme.
        EXPECT_EQ(page->GetGameLink(n).Find("https://"), 0) << n;
    }
    EXPECT_FALSE(Shown(page, "descrip4"));
    EXPECT_EQ(page->GetSiteLink().Find("https://"), 0);
    EXPECT_TRUE(Shown(page, "gamesite"));
    EXPECT_NE(TextOf(page, "centertext1"), str(""));
}

TEST_F(XSellWindowTest, APageWithoutConfigReadsTheDefaultFile)
{
    // SetupXSell is not called, so no file has to be served under the default name.
    TXSellWindow* page = Build(m_modal, new TXSellWindow, "{ name = 'plain' }");
    EXPECT_EQ(page->GetConfigPath(), str("xsell/xsell.xml"));
    EXPECT_FALSE(page->IsAutoExpand());
}

} // namespace
} // namespace TXSellWindowTestFile
} // namespace KW50
