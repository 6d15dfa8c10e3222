/*
 * Builds a navigation bar from a Lua description, gives it a screen size or campaign values, and
 * reads the result back from its child windows. BuildBar runs the description and moves the
 * fixture's Earth view into the bar; tests that check the layout then call HoldBarPictures before
 * LayOutForScreen, since the layout takes sizes from loaded pictures. The remaining tests call
 * Draw, SetControlsEnabled or the Lua functions behind the links and speeds. The campaign is
 * shared through GetGameShell(), so the fixture saves the values it may change and restores them
 * at the end.
 */
#include "game/geoscape/NavigationBar.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/geoscape/EarthViewFixture.h"
#include "tests/support/RepositoryPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace Skarvelans
{
namespace NavigationBarTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The bar's children as a screen description gives them (the bundled screen's names, in a compact form).
constexpr char kBarDescription[] = R"lua(
local nothing = "uitextures/transparent"
local font = { "fonts/skarvelans.mvec", 12, { 1, 1, 1, 1 } }
local function Picture(name, t) t = t or {}; t.name = name; t.x, t.y, t.w, t.h = 0, 0, 8, 8; t.image = nothing; return NonUniformScaledImage(t) end
local function Label(name, flags) return ScalingText { name = name, x = 0, y = 0, w = 100, h = 16, label = "", flags = flags, font = font } end
local function Pressable(name, kind) return Button { name = name, type = kind, x = 0, y = 0, w = 8, h = 8, graphics = { nothing, nothing, nothing } } end
local tabs = {}
for _, name in ipairs({ "geoscape", "bases", "research", "workshop", "personnel", "store", "equip", "vehicle", "aircraft", "vaskpedia" }) do
    tabs[#tabs + 1] = Pressable(name, kRadio)
    tabs[#tabs + 1] = TooltipRect { name = name .. "_tooltip", x = 0, y = 0, w = 8, h = 8, text = name }
end
local children = {
    name = "navigationBar", x = 0, y = 0, w = 640, h = 480,
    Picture("timebg", { Window { name = "time_inner_bg", x = 0, y = 0, w = 8, h = 8, Label("time", 4) }, Label("date", 6) }),
    Picture("moneybg", { Label("funds", 5) }),
    Picture("rightslope"), Picture("leftbar"), Picture("rightbar"),
    Picture("buttonbg", tabs),
    Picture("speedsBg", { Pressable("speed1", kRadio), Pressable("speed2", kRadio), Pressable("speed3", kRadio), Pressable("speed4", kRadio) }),
    Label("buildBaseLink", 4), Label("interceptLink", 4), Label("finalMissionLink", 1),
    Window { name = "maplocationbg", x = 0, y = 0, w = 8, h = 8, Label("maplocation", 4) },
}
if withLeftSlope then children[#children + 1] = Picture("leftslope") end
MakeDialog { NavigationBar(children) }
)lua";

// A navigation bar built from a screen description on the bundled bar pictures, with the Earth view of
// the fixture moved into it. The campaign's funds and final-mission mark are put back afterwards.
class NavigationBarTest : public EarthViewTest
{
protected:
    void SetUp() override
    {
        EarthViewTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/uitextures").c_str(), "uitextures/");
        // The description calls types such as ScalingText and NavigationBar as Lua functions, so
        // they must be registered before BuildBar runs it.
        RegisterGameWindowTypes(*m_manager);
        // Refusals are looked up by these labels. Short texts of the test's own let it compare the
        // message box exactly, whatever the game's wording is.
        AddFile("test/bar-strings.xml", "<Workbook>" + Row("NotEnoughMoney", "No money") +
                                            Row("TooManyBases", "Too many") + "</Workbook>");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/bar-strings.xml"));
        Game& game = GetGameShell().game;
        m_savedFunds = game.corporation.funds;
        m_savedUnlocked = game.finalMissionUnlocked;
        m_savedSpeed = game.speedFactor;
        // A message left from before would upset the tests that count the boxes.
        GetGameShell().messageBoxQueue.clear();
    }
    void TearDown() override
    {
        Game& game = GetGameShell().game;
        game.corporation.funds = m_savedFunds;
        game.finalMissionUnlocked = m_savedUnlocked;
        game.speedFactor = m_savedSpeed;
        GetGameShell().messageBoxQueue.clear();
        EarthViewTest::TearDown();
    }

    // Gives one table row with the label in the first cell and its text in the second. Nothing is
    // escaped, so neither may contain characters that XML reserves.
    static std::string Row(const char* label, const char* text)
    {
        return std::string("<Row><Cell><Data>") + label + "</Data></Cell><Cell><Data>" + text +
               "</Data></Cell></Row>";
    }

    NavigationBar* BuildBar(bool withLeftSlope = true)
    {
        // The description reads this global while it runs, so it has to be set first, and it is
        // set for both values because a Lua global keeps its last one.
        Lua(std::string("withLeftSlope = ") + (withLeftSlope ? "true" : "false"));
        m_manager->RunLuaString(m_page, kBarDescription);
        NavigationBar* bar = CastToNavigationBar(m_page->FindChild("navigationBar", 1));
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and the callers stop on the null pointer.
        EXPECT_NE(bar, nullptr);
        if (bar)
        {
            // The view leaves the page before it joins the bar, so it never has two parents.
            m_page->RemoveChild(m_view);
            bar->AddChild(m_view, false);
        }
        return bar;
    }
    // The null renderer does not wait for the loader: the pictures of the class are loaded and held first,
    // so that the layout finds them loaded.
    void HoldBarPictures(int32_t heightClass)
    {
        // For class 1080 this gives "uitextures/manbar/manbar_1080".
        const std::string folder = "uitextures/manbar/manbar_" + std::to_string(heightClass);
        // Pictures are named without their extension, hence stem(). Going through the folder picks
        // up whatever pictures the class has, with no list to maintain.
        for (const auto& entry : std::filesystem::directory_iterator(RepositoryPath("assets/" + folder)))
            LoadedPicture(folder + "/" + entry.path().stem().string());
    }
    static TWindow* Child(const TWindow& bar, const char* name)
    {
        // A missing child is reported by name and returned as null. Many callers use the result at
        // once, so the name has to be one that kBarDescription gives.
        TWindow* window = bar.FindChild(name, TWindow::kUnlimitedDepth);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    static std::string PictureOf(const TWindow& bar, const char* name)
    {
        // A child that is no picture yields an empty string, in which no folder name can be found,
        // so the caller's check fails without a crash.
        NonUniformScaledImage* image = CastToNonUniformScaledImage(Child(bar, name));
        return image ? image->GetImageName().CStr() : "";
    }
    static std::string TextOf(const TWindow& bar, const char* name)
    {
        TWindow* window = Child(bar, name);
        // The cast is unchecked, so the name must belong to a text of the bar.
        return window ? static_cast<KW50::TText*>(window)->GetText().CStr() : "";
    }

    // The campaign's values as SetUp found them, for TearDown to put back.
    int32_t m_savedFunds = 0;
    bool m_savedUnlocked = false;
    float m_savedSpeed = 0.0f;
};

// Each class is tried at its lowest height and one pixel below it. The class number is not always
// that lowest height: 1050 already belongs to 1080, while 1049 drops to 900. Heights below 768,
// even 0, get the smallest class, and those above 1440 stay in the largest.
TEST(NavigationBarHeightClassTest, EachScreenHeightFallsIntoItsClass)
{
    const struct
    {
        int32_t height;
        int32_t heightClass;
    } cases[] = {{2160, 1440}, {1440, 1440}, {1439, 1200}, {1200, 1200}, {1199, 1080}, {1050, 1080},
                 {1049, 900},  {900, 900},   {899, 768},   {768, 768},   {767, 640},   {0, 640}};
    for (const auto& c : cases)
        EXPECT_EQ(GetNavigationBarHeightClass(c.height), c.heightClass) << c.height;
}

// The heights sit on the edges of classes, so one pixel changes both the folder and the positions:
// 1050 puts the geoscape tab at 117 with the 1080 pictures, 1049 at 98 with those of 900.
TEST_F(NavigationBarTest, TheScreenHeightChoosesThePicturesAndThePositionTable)
{
    NavigationBar* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    const struct
    {
        int32_t width;
        int32_t height;
        const char* folder;
        int32_t geoscapeX;
        int32_t speed1X;
    } cases[] = {
        {1680, 1050, "manbar_1080/", 117, 21},
        {1600, 1049, "manbar_900/", 98, 13},
        {1366, 768, "manbar_768/", 84, 14},
        {1366, 767, "manbar_640/", 67, 9},
    };
    // The same bar is laid out four times, so this also shows that a new layout replaces the
    // pictures and positions of the one before.
    for (const auto& c : cases)
    {
        HoldBarPictures(GetNavigationBarHeightClass(c.height));
        bar->LayOutForScreen(c.width, c.height, 0);
        EXPECT_NE(PictureOf(*bar, "timebg").find(c.folder), std::string::npos) << c.height;
        EXPECT_NE(PictureOf(*bar, "buttonbg").find(c.folder), std::string::npos) << c.height;
        EXPECT_EQ(Child(*bar, "geoscape")->GetRect().left, c.geoscapeX) << c.height;
        EXPECT_EQ(Child(*bar, "speed1")->GetRect().left, c.speed1X) << c.height;
    }
}

// The map readout's box is sized with a sample of the widest readout; the readout itself keeps what it
// showed (empty before the pointer first crosses the map, the last place after it), never the sample.
TEST_F(NavigationBarTest, LayingOutTheBarSizesTheMapReadoutWithoutShowingItsSample)
{
    NavigationBar* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    auto* location = static_cast<KW50::TText*>(Child(*bar, "maplocation"));
    ASSERT_NE(location, nullptr);
    // The empty text matters as much as the filled one: a layout that restored the text only when
    // there was one would leave the sample showing.
    for (const char* shown : {"", "X: 0012, Y: 0034"})
    {
        location->SetText(shown);
        HoldBarPictures(GetNavigationBarHeightClass(1050));
        bar->LayOutForScreen(1680, 1050, 0);
        EXPECT_EQ(TextOf(*bar, "maplocation"), shown);
    }
}

TEST_F(NavigationBarTest, AtFullHdTheMapFillsTheRoomBetweenTheTabStripAndTheBottomMargin)
{
    NavigationBar* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    // A top other than 0, so that a layout which ignored it would put the map in the wrong place
    // and fail.
    constexpr int32_t kTop = 3;
    HoldBarPictures(1080);
    bar->LayOutForScreen(1920, 1080, kTop);
    const TWindow* strip = Child(*bar, "buttonbg");
    ASSERT_NE(strip, nullptr);
    const int32_t stripHeight = strip->GetHeight();
    // With a height of 0 the map's expected top would shrink to kTop, and the check would say
    // nothing about the strip.
    ASSERT_GT(stripHeight, 0);
    // The map starts a fifth of the strip's height above the strip's lower end, rounded down: a
    // strip 101 high would give 3 + 80 = 83.
    EXPECT_EQ(m_view->GetRect().top, kTop + static_cast<int32_t>(std::floor(0.8 * stripHeight)));
    // The bottom margin is 129 at this height, so the map ends at 951.
    EXPECT_EQ(m_view->GetRect().bottom, 1080 - 129);
    EXPECT_EQ(m_view->GetWidth(), 1920);
    EXPECT_EQ(strip->GetRect().left, (1920 - strip->GetWidth()) / 2);
    // The link is centred as a box 280 wide, which puts its left edge at 820.
    EXPECT_EQ(Child(*bar, "finalMissionLink")->GetRect().left, (1920 - 280) / 2);

    // The pieces chain from the left: clock screen, slope, narrow bar to the tab strip; and from the
    // right: money screen, slope, narrow bar from the tab strip.
    const TWindow* clock = Child(*bar, "timebg");
    const TWindow* leftBar = Child(*bar, "leftbar");
    // The narrow bars have no fixed width: they fill what is left between the slopes and the
    // centred strip, so both of their ends are checked.
    EXPECT_EQ(leftBar->GetRect().left, clock->GetWidth() + Child(*bar, "leftslope")->GetWidth());
    EXPECT_EQ(leftBar->GetRect().right, strip->GetRect().left);
    const TWindow* rightBar = Child(*bar, "rightbar");
    EXPECT_EQ(rightBar->GetRect().left, strip->GetRect().right);
    EXPECT_EQ(rightBar->GetRect().right, Child(*bar, "rightslope")->GetRect().left);
    EXPECT_EQ(Child(*bar, "moneybg")->GetRect().right, 1920);
    // The tab's tooltip area covers the tab.
    EXPECT_EQ(KW50::RectText(Child(*bar, "research_tooltip")->GetRect()),
              KW50::RectText(Child(*bar, "research")->GetRect()));
    // Every text of the bar takes a third of the clock screen's height as its font size.
    ScalingText* time = CastToScalingText(Child(*bar, "time"));
    ASSERT_NE(time, nullptr);
    // Whole-number division: a clock screen 50 high would give a font size of 16.
    EXPECT_EQ(time->GetFontSize(), clock->GetHeight() / 3);
}

TEST_F(NavigationBarTest, WithoutTheLeftSlopeTheNarrowBarFollowsTheClockScreen)
{
    NavigationBar* bar = BuildBar(false);
    ASSERT_NE(bar, nullptr);
    HoldBarPictures(1080);
    bar->LayOutForScreen(1920, 1080, 0);
    // The description makes the clock screen 8 wide, so a greater width proves that the layout has
    // sized it and that the next check compares real positions.
    ASSERT_GT(Child(*bar, "timebg")->GetWidth(), 8);
    EXPECT_EQ(Child(*bar, "leftbar")->GetRect().left, Child(*bar, "timebg")->GetWidth());
}

TEST_F(NavigationBarTest, EachFrameShowsTheFundsTheClockAndTheFinalMissionLinkOnceUnlocked)
{
    NavigationBar* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    Game& game = GetGameShell().game;
    game.clock.hour = 14;
    // The fraction of a minute becomes seconds: 0.75 x 60 = 45. The value is exact in binary, so
    // no rounding can turn it into 44.
    game.clock.minutes = 30.75f;
    game.clock.day = 7;
    game.clock.year = 2031;
    game.corporation.funds = 1234567;
    game.finalMissionUnlocked = false;
    bar->Draw();
    EXPECT_EQ(TextOf(*bar, "time"), "14:30:45");
    // rfind from position 0 asks whether the text starts with the day, padded to two digits. The
    // month is not set here, so the rest of the date is left open.
    EXPECT_EQ(TextOf(*bar, "date").rfind("07 ", 0), 0u) << TextOf(*bar, "date");
    // Checks the grouping of the digits and leaves open what stands around the number.
    EXPECT_NE(TextOf(*bar, "funds").find("1,234,567"), std::string::npos) << TextOf(*bar, "funds");
    TWindow* link = Child(*bar, "finalMissionLink");
    // The link exists while the mission is locked and is merely hidden, so the same pointer serves
    // for both checks.
    EXPECT_EQ(link->GetFlags() & TWindow::kFlagVisible, 0u);

    game.UnlockFinalMission();
    bar->Draw();
    EXPECT_NE(link->GetFlags() & TWindow::kFlagVisible, 0u);
}

// Funds equal to the cost are enough, and eight bases leave room for a ninth. With both conditions
// broken the missing money is what the player is told, so the funds are checked first.
TEST_F(NavigationBarTest, ANewBaseNeedsItsCostAndRoomForOneMoreBase)
{
    NavigationBar* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    GameShell& shell = GetGameShell();
    const int32_t cost = shell.config.newBaseCost;
    const struct
    {
        int32_t funds;
        int32_t bases;
        const char* refusal;
    } cases[] = {
        {cost, 8, nullptr}, {cost - 1, 0, "No money"}, {cost, 9, "Too many"}, {cost - 1, 9, "No money"}};
    for (const auto& c : cases)
    {
        // The corporation holds plain pointers, so the bases are deleted before the list is
        // cleared.
        for (Base* base : shell.game.corporation.bases)
            delete base;
        shell.game.corporation.bases.clear();
        for (int32_t i = 0; i < c.bases; ++i)
            AddBase(100 * i, 100, 0);
        shell.game.corporation.funds = c.funds;
        shell.messageBoxQueue.clear();
        // An accepted case leaves the mode on, and the refused case after it would then seem to
        // have been accepted.
        m_view->SetBuildBaseMode(false);
        // As the link's command calls it.
        Lua("BuildNewBaseMode()");
        EXPECT_EQ(m_view->IsBuildBaseMode(), c.refusal == nullptr) << c.funds << " " << c.bases;
        if (c.refusal)
        {
            // ASSERT, because front() on an empty queue is undefined.
            ASSERT_EQ(shell.messageBoxQueue.size(), 1u);
            EXPECT_EQ(shell.messageBoxQueue.front().text, str(c.refusal));
        }
        else
            EXPECT_TRUE(shell.messageBoxQueue.empty());
    }
}

TEST_F(NavigationBarTest, ChoosingABaseSiteLocksTimeAndHoldsTheBarsOtherControlsUntilTheModeEnds)
{
    NavigationBar* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    GameShell& shell = GetGameShell();
    AddBase(100, 100, 0);
    shell.game.corporation.funds = shell.config.newBaseCost;
    // Time runs and the controls are enabled beforehand, so that the lock and the disabled tab
    // below can come only from entering the mode.
    shell.game.UnlockTime();
    bar->SetControlsEnabled(true);
    // kFlagShown tells whether a control takes input; whether it can be seen is the separate
    // kFlagVisible.
    auto enabled = [&](const char* name) { return (Child(*bar, name)->GetFlags() & TWindow::kFlagShown) != 0; };
    Lua("BuildNewBaseMode()");
    EXPECT_TRUE(m_view->IsBuildBaseMode());
    EXPECT_TRUE(shell.game.timeLocked);
    EXPECT_FALSE(enabled("research"));
    m_view->CancelModes();
    EXPECT_FALSE(m_view->IsBuildBaseMode());
    EXPECT_TRUE(enabled("research"));
}

TEST_F(NavigationBarTest, TheSpeedFunctionsSetTheConfiguredFactors)
{
    ASSERT_NE(BuildBar(), nullptr);
    const GameConfig& config = GetGameShell().config;
    // The functions count from 1 and the array from 0: SetSpeed3 must set speeds[2], which is
    // gameSpeed3.
    const float speeds[] = {config.gameSpeed1, config.gameSpeed2, config.gameSpeed3, config.gameSpeed4};
    for (int32_t n = 1; n <= 4; ++n)
    {
        Lua("SetSpeed" + std::to_string(n) + "()");
        EXPECT_EQ(GetGameShell().game.speedFactor, speeds[n - 1]) << n;
    }
}

TEST_F(NavigationBarTest, TheTabsWaitForTheFirstBaseAndTheGeoscapeTabNeverTakesInput)
{
    NavigationBar* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    auto enabled = [&](const char* name)
    { return (Child(*bar, name)->GetFlags() & TWindow::kFlagShown) != 0; };
    auto* geoscape = static_cast<KW50::TButton*>(Child(*bar, "geoscape"));
    EXPECT_TRUE(geoscape->IsToggled());
    EXPECT_FALSE(enabled("geoscape"));
    EXPECT_FALSE(enabled("research"));
    EXPECT_FALSE(enabled("vaskpedia"));

    // The test adds no base itself: it is this call that enables the tabs, and the geoscape tab
    // stays disabled in spite of it.
    bar->SetControlsEnabled(true);
    for (const char* name : {"bases", "vaskpedia", "speed1", "speed4", "buildBaseLink", "finalMissionLink"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("geoscape"));

    // The flag is set by hand to show that SetControlsEnabled passes over this tab in both
    // directions: enabling did not set the flag, and disabling must not clear it.
    geoscape->SetFlags(geoscape->GetFlags() | TWindow::kFlagShown);
    bar->SetControlsEnabled(false);
    for (const char* name : {"bases", "vaskpedia", "speed2", "interceptLink"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("geoscape"));
}

} // namespace
} // namespace NavigationBarTestFile
} // namespace Skarvelans
