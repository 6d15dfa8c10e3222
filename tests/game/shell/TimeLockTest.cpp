/*
 * Checks how a campaign's time lock and the speed buttons act on each other. The fixture gives the
 * campaign GetSelectedGameSpeed as a callback, so LockTime can find the pressed button among the
 * windows and remember its number, then release the buttons and set the speed factor to zero.
 * UnlockTime presses the remembered button again and restores its factor, but only while the
 * navigation bar is visible. Other tests pin down which button counts as selected and when the bar
 * counts as visible.
 */
#include "engine/ui/TButton.h"
#include "game/campaign/Game.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/shell/GetSelectedGameSpeed.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <memory>

namespace Skarvelans
{
namespace TimeLockTestFile
{
namespace
{

using namespace KW50;

// The geoscape's speed buttons as the navigation bar holds them: radio buttons "speed1".."speed4" in one
// group inside a plain window "navigationBar" on the screen, and a campaign whose time lock reads them.
class TimeLockTest : public WindowSystemTest
{
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_bar = Add(m_screen, new TWindow);
        m_bar->SetName("navigationBar");
        for (int32_t index = 1; index <= Game::kSpeedCount; ++index)
        {
            auto* button = new TButton;
            button->SetName(str::Format("speed%d", index));
            button->SetType(TButton::kRadio);
            // The flag goes on the first button alone, so that the ones added after it join its
            // group.
            if (index == 1)
                button->SetFlags(TWindow::kFlagBeginGroup);
            m_buttons[index - 1] = Add(m_bar, button);
        }
        CampaignShellLinks links;
        links.getSelectedGameSpeed = &GetSelectedGameSpeed;
        m_game = std::make_unique<Game>(m_config, links);
    }
    void TearDown() override
    {
        // The campaign goes first, so it does not outlive the windows its callback looks up.
        m_game.reset();
        WindowSystemTest::TearDown();
    }

    // Speeds count from 1 and the array from 0, so index must lie in 1 to kSpeedCount.
    TButton* Speed(int32_t index) const { return m_buttons[index - 1]; }
    // The pressed buttons, "1".."4" in order.
    std::string Pressed() const
    {
        std::string pressed;
        for (int32_t index = 1; index <= Game::kSpeedCount; ++index)
            pressed += Speed(index)->IsToggled() ? std::to_string(index) : "";
        return pressed;
    }

    GameConfig m_config;
    TWindow* m_bar = nullptr;
    TButton* m_buttons[Game::kSpeedCount] = {};
    std::unique_ptr<Game> m_game;
};

TEST_F(TimeLockTest, OneUnlockUndoesTwoLocks)
{
    Speed(3)->SetToggleState(true);
    m_game->speedFactor = m_config.gameSpeed3;
    m_game->LockTime();
    // By now no button is pressed, so this lock must not replace the remembered 3 with 0.
    m_game->LockTime();
    EXPECT_TRUE(m_game->timeLocked);
    EXPECT_FLOAT_EQ(m_game->speedFactor, 0.0f);
    EXPECT_EQ(Pressed(), "");

    m_game->UnlockTime();
    EXPECT_FALSE(m_game->timeLocked);
    EXPECT_EQ(Pressed(), "3");
    EXPECT_FLOAT_EQ(m_game->speedFactor, m_config.gameSpeed3);
}

TEST_F(TimeLockTest, TimeStaysLockedWhileTheNavigationBarIsHidden)
{
    Speed(2)->SetToggleState(true);
    m_game->LockTime();
    m_bar->SetVisible(false);
    // With the bar hidden this unlock changes nothing, and the remembered 2 must survive for the
    // next one.
    m_game->UnlockTime();
    EXPECT_TRUE(m_game->timeLocked);
    EXPECT_FLOAT_EQ(m_game->speedFactor, 0.0f);
    EXPECT_EQ(Pressed(), "");

    m_bar->SetVisible(true);
    m_game->UnlockTime();
    EXPECT_FALSE(m_game->timeLocked);
    EXPECT_EQ(Pressed(), "2");
    EXPECT_FLOAT_EQ(m_game->speedFactor, m_config.gameSpeed2);
}

TEST_F(TimeLockTest, ALockWithoutASpeedResumesAtSpeedOne)
{
    m_game->LockTime();
    // Zero means that no button was pressed, and the unlock then falls back to speed 1.
    EXPECT_EQ(m_game->rememberedSpeed, 0);
    m_game->UnlockTime();
    EXPECT_EQ(Pressed(), "1");
    EXPECT_FLOAT_EQ(m_game->speedFactor, m_config.gameSpeed1);
}

TEST_F(TimeLockTest, ARadioSpeedReleasesTheOthersWhenTimeResumes)
{
    Speed(4)->SetToggleState(true);
    m_game->LockTime();
    // As a toggle, button 1 can be pressed while time is locked; resuming must release it, giving
    // "4" and not "14".
    Speed(1)->SetType(TButton::kToggle);
    Speed(1)->SetToggleState(true);
    m_game->UnlockTime();
    EXPECT_EQ(Pressed(), "4");
}

TEST_F(TimeLockTest, TheSelectedSpeedIsTheLastPressedButton)
{
    EXPECT_EQ(GetSelectedGameSpeed(), 0);
    // Toggles can be down together, which radio buttons in a group cannot, so 2 and 4 are both
    // pressed below and 4 wins.
    Speed(2)->SetType(TButton::kToggle);
    Speed(2)->SetToggleState(true);
    EXPECT_EQ(GetSelectedGameSpeed(), 2);
    Speed(4)->SetType(TButton::kToggle);
    Speed(4)->SetToggleState(true);
    EXPECT_EQ(GetSelectedGameSpeed(), 4);
}

TEST_F(TimeLockTest, AWindowOfASpeedsNameThatIsNoButtonIsNoSpeed)
{
    // The pressed button is no longer found under its old name, and the plain window that takes
    // the name has no pressed state to read.
    Speed(3)->SetName("formerSpeed3");
    Speed(3)->SetToggleState(true);
    Add(m_bar, new TWindow)->SetName("speed3");
    EXPECT_EQ(GetSelectedGameSpeed(), 0);
    m_game->LockTime();
    EXPECT_EQ(m_game->rememberedSpeed, 0);
    EXPECT_TRUE(Speed(3)->IsToggled()) << "only the speed buttons are released";
}

TEST_F(TimeLockTest, TheNavigationBarIsVisibleOnlyWhenItIsThereAndShown)
{
    EXPECT_TRUE(IsNavigationBarVisible());
    m_bar->SetVisible(false);
    EXPECT_FALSE(IsNavigationBarVisible());
    m_bar->SetName("somethingElse");
    m_bar->SetVisible(true);
    EXPECT_FALSE(IsNavigationBarVisible());
}

// Before the engine starts there is no screen: no speed is selected and no bar is shown.
TEST(TimeLockWithoutEngineTest, NothingIsOnScreen)
{
    EXPECT_EQ(GetSelectedGameSpeed(), 0);
    EXPECT_FALSE(IsNavigationBarVisible());
}

} // namespace
} // namespace TimeLockTestFile
} // namespace Skarvelans
