#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTexture.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/DiffSelector.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/MainMenu.h"
#include "game/shell/SwitchScreen.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <string>
#include <vector>

namespace Skarvelans
{
namespace MainMenuTestFile
{
namespace
{

using namespace KW50;

uint32_t g_now = 0;

uint32_t TestTick()
{
    return g_now;
}

// The bundled main menu on the shell, its clock the test's; the load and options dialogs are fixtures that
// show which one opened (the options one also what the menu handed it).
class MainMenuTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
        KW50::ScanFolder(RepositoryPath("assets/diffimages").c_str(), "diffimages/");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        AddFile("scripts/saveloadwindowmm.lua", "MakeDialog { Window { name = 'loadprobe' } }");
        AddFile("scripts/optionswindowmm.lua",
                "gProbe = options_customsoldierlist\nMakeDialog { Window { name = 'optionsprobe' } }");
        g_now = kStartTick;
        MainMenu::SetTickSource(&TestTick);
        Lua("DoModal('scripts/mainmenu.lua')");
        m_menu = FindTopMainMenu();
        ASSERT_NE(m_menu, nullptr);
        m_clipboard = m_menu->FindChild("clipboard", TWindow::kUnlimitedDepth);
        m_host = m_menu->FindChild("dialoghost", TWindow::kUnlimitedDepth);
        ASSERT_NE(m_clipboard, nullptr);
        ASSERT_NE(m_host, nullptr);
        // The first frame only starts the clock.
        m_menu->Draw();
    }
    void TearDown() override
    {
        MainMenu::SetTickSource(nullptr);
        GetGameConfig().customSoldierList = str();
        ShellScriptTest::TearDown();
    }

    // A frame that comes the milliseconds after the previous one.
    void FrameAfter(uint32_t milliseconds)
    {
        g_now += milliseconds;
        m_menu->Draw();
    }
    bool HostShows(const char* name) const { return m_host->FindChild(name, TWindow::kUnlimitedDepth) != nullptr; }
    TButton* Button(const char* name) const
    {
        return dynamic_cast<TButton*>(m_host->FindChild(name, TWindow::kUnlimitedDepth));
    }

    static constexpr uint32_t kStartTick = 5000;
    static constexpr uint32_t kLongAfter = 100000;
    MainMenu* m_menu = nullptr;
    TWindow* m_clipboard = nullptr;
    TWindow* m_host = nullptr;
};

TEST_F(MainMenuTest, ADialogScrollsTheViewDownAtOneRowAMillisecondAndEscapeScrollsItBackOnlyAtRest)
{
    ASSERT_EQ(m_menu->GetPosition(), MainMenu::kRestPosition);
    const int32_t clipboardTop = m_clipboard->GetRect().top;
    GetGameConfig().customSoldierList = "Old Guard";

    Lua("OnNewGame()");
    EXPECT_TRUE(HostShows("diffselectorwnd"));
    // Down by half of what the clipboard keeps hidden: its height less 130 at the menu's scale.
    const int32_t target = MainMenu::kRestPosition + (m_clipboard->GetHeight() - 130) / 2;
    ASSERT_EQ(m_menu->GetTarget(), target);
    ASSERT_GT(target, MainMenu::kRestPosition + 50);

    FrameAfter(50);
    EXPECT_EQ(m_menu->GetPosition(), MainMenu::kRestPosition + 50);
    EXPECT_EQ(m_clipboard->GetRect().top, clipboardTop - 100);
    EXPECT_EQ(m_menu->GetShownRect().bottom, MainMenu::kRestPosition + 50);

    // While the view scrolls, neither the menu buttons nor Escape do anything.
    Lua("OnOptions()");
    SwitchScreen();
    EXPECT_TRUE(HostShows("diffselectorwnd"));
    EXPECT_FALSE(HostShows("optionsprobe"));
    EXPECT_EQ(m_menu->GetTarget(), target);

    FrameAfter(kLongAfter);
    EXPECT_EQ(m_menu->GetPosition(), target) << "the view stops at its target";
    EXPECT_EQ(m_clipboard->GetRect().top, clipboardTop - 2 * (target - MainMenu::kRestPosition));

    // At rest the next button replaces the dialog and keeps the view down.
    Lua("OnOptions()");
    m_manager->DestroyPending();
    EXPECT_TRUE(HostShows("optionsprobe"));
    EXPECT_FALSE(HostShows("diffselectorwnd"));
    EXPECT_EQ(Probe(), "Old Guard");
    EXPECT_EQ(m_menu->GetTarget(), target);
    Lua("OnLoadGame()");
    EXPECT_TRUE(HostShows("loadprobe"));

    SwitchScreen();
    EXPECT_EQ(m_menu->GetTarget(), MainMenu::kRestPosition);
    EXPECT_FALSE(m_menu->IsDialogOpen());
    EXPECT_FALSE(HostShows("loadprobe")) << "the dialog goes with Escape, not left drawn behind the menu";
    SwitchScreen();
    FrameAfter(10);
    SwitchScreen();
    EXPECT_EQ(m_menu->GetTarget(), MainMenu::kRestPosition) << "Escape while scrolling up";
    FrameAfter(kLongAfter);
    EXPECT_EQ(m_menu->GetPosition(), MainMenu::kRestPosition);
    EXPECT_EQ(m_clipboard->GetRect().top, clipboardTop);
    SwitchScreen();
    EXPECT_EQ(m_menu->GetTarget(), MainMenu::kRestPosition) << "Escape at rest without a dialog";
    EXPECT_EQ(TopModal(), "mainmenu");
}

TEST_F(MainMenuTest, TheViewShowsThePictureAtTheWindowsHeightCentredAcross)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        int32_t textureWidth;
        TRect shown;
    };
    const Case cases[] = {
        // 16:9 on a wider picture: the middle 1920 columns.
        {1280, 720, 2400, TRect(240, 123, 2160, 1203)},
        {1920, 1080, 1920, TRect(0, 123, 1920, 1203)},
        // Wider than the picture's aspect: its whole width, stretched.
        {2560, 1080, 1920, TRect(0, 123, 1920, 1203)},
        // 4:3: floor(1024 / 768 * 1080) = 1440 columns.
        {1024, 768, 1920, TRect(240, 123, 1680, 1203)},
    };
    for (const Case& c : cases)
    {
        const TRect shown = ComputeMainMenuView(c.width, c.height, c.textureWidth, MainMenu::kRestPosition);
        const auto edges = [](const TRect& r) { return std::vector<int32_t>{r.left, r.top, r.right, r.bottom}; };
        EXPECT_EQ(edges(shown), edges(c.shown)) << c.width << " x " << c.height << " on " << c.textureWidth;
    }
}

TEST_F(MainMenuTest, TheDifficultyChoiceSetsItsDescriptionPictureLockAndSwitches)
{
    Lua("OnNewGame()");
    // The starting click's command runs with the window manager's next update.
    m_manager->Update();
    TButton* ironman = Button("ironman");
    TButton* tooltips = Button("tooltipenable");
    auto* description = CastToScalingText(m_host->FindChild("DiffDesc", TWindow::kUnlimitedDepth));
    auto* picture = CastToNonUniformScaledImage(m_host->FindChild("DiffImage", TWindow::kUnlimitedDepth));
    TWindow* lock = m_host->FindChild("ironmanlock", TWindow::kUnlimitedDepth);
    ASSERT_TRUE(ironman && tooltips && description && picture && lock);
    // Normal is the starting choice, with tooltips.
    EXPECT_TRUE(Button("normal")->IsToggled());
    EXPECT_TRUE(tooltips->IsToggled());
    EXPECT_EQ(description->GetText(), FormatLocalizedText("DiffSelect.normdiffdesc"));

    struct Case
    {
        int32_t kind;
        const char* description;
        const char* picture;
        int32_t lockSize;
        bool tooltips;
    };
    const Case cases[] = {
        {3, "DiffSelect.shdiffdesc", "diffimages/insane", 14, false},
        {0, "DiffSelect.easydiffdesc", "diffimages/easy", 0, true},
        {2, "DiffSelect.vetdiffdesc", "diffimages/veteran", 0, false},
        {1, "DiffSelect.normdiffdesc", "diffimages/normal", 0, true},
    };
    for (const Case& c : cases)
    {
        ironman->SetToggleState(true);
        Lua("DiffChanged(" + std::to_string(c.kind) + ")");
        EXPECT_FALSE(ironman->IsToggled()) << c.kind;
        EXPECT_EQ(description->GetText(), FormatLocalizedText(c.description)) << c.kind;
        ASSERT_TRUE(picture->GetTexture()) << c.kind;
        EXPECT_EQ(picture->GetTexture()->GetName(), GetModTexture(c.picture)->GetName()) << c.kind;
        EXPECT_EQ(lock->GetWidth(), c.lockSize) << c.kind;
        EXPECT_EQ(lock->GetHeight(), c.lockSize) << c.kind;
        EXPECT_EQ(tooltips->IsToggled(), c.tooltips) << c.kind;
    }
    // An unknown kind changes only the tooltip suggestion.
    Lua("DiffChanged(7)");
    EXPECT_EQ(description->GetText(), FormatLocalizedText("DiffSelect.normdiffdesc"));
    EXPECT_FALSE(tooltips->IsToggled());
}

// The bundled options of the main menu close with their OK as with Escape: the view scrolls back up and the
// options go.
TEST_F(MainMenuTest, TheOptionsCloseWithTheirOkButton)
{
    AddFile("scripts/optionswindowmm.lua",
            ReadWholeFile(RepositoryPath("assets/scripts/optionswindowmm.lua").string()).value_or(""));
    Lua("OnOptions()");
    FrameAfter(kLongAfter);
    ASSERT_TRUE(m_menu->IsDialogOpen());
    ASSERT_TRUE(HostShows("optionswindow"));
    TButton* ok = Button("optionsclose");
    ASSERT_NE(ok, nullptr);
    ok->Click();
    m_manager->DestroyPending();
    EXPECT_FALSE(m_menu->IsDialogOpen());
    EXPECT_EQ(m_menu->GetTarget(), MainMenu::kRestPosition);
    EXPECT_FALSE(HostShows("optionswindow"));
}

// The four difficulties are one radio group: choosing Easy puts out Normal, and Start begins an Easy
// campaign.
TEST_F(MainMenuTest, ChoosingEasyStartsAnEasyCampaign)
{
    Lua("OnNewGame()");
    m_manager->Update();
    ASSERT_TRUE(Button("easy") && Button("normal") && Button("startgame"));
    ASSERT_TRUE(Button("normal")->IsToggled());
    Button("easy")->Click();
    EXPECT_TRUE(Button("easy")->IsToggled());
    for (const char* name : {"normal", "veteran", "superhuman"})
        EXPECT_FALSE(Button(name)->IsToggled()) << name;
    Game& game = GetGameShell().game;
    const int32_t savedDifficulty = game.difficulty;
    game.difficulty = Game::kDifficultyNormal;
    Button("startgame")->Click();
    EXPECT_EQ(game.difficulty, Game::kDifficultyEasy);
    // The start filled the hire pool of the new campaign.
    game.EmptySoldierPool();
    game.difficulty = savedDifficulty;
}

} // namespace
} // namespace MainMenuTestFile
} // namespace Skarvelans
