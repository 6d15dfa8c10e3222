/*
 * Checks what one call of SwitchScreen does to the stack of modal windows: it opens a pause menu,
 * closes the top window or leaves the stack as it is. The table test builds a stack, sets the
 * dialog flag and the battle state, calls SwitchScreen and compares the text from Stack() with the
 * expected one. CloseAll then brings back the bare screen for the next row. The last test reaches
 * SwitchScreen through the Escape key instead.
 */
#include "game/shell/SwitchScreen.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <string>
#include <vector>

namespace Skarvelans
{
namespace SwitchScreenTestFile
{
namespace
{

using namespace KW50;

// The two pause menus as fixtures: each names its modal window "pausemenu" and holds a window that tells
// which one it is.
class SwitchScreenTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        AddFile("scripts/pausemenu.lua", "MakeDialog { name = 'pausemenu', Window { name = 'strategicpause' } }");
        AddFile("scripts/pausemenu_gc.lua", "MakeDialog { name = 'pausemenu', Window { name = 'battlepause' } }");
    }
    // The modal windows above the screen, bottom first, with the pause menu's kind after its name.
    std::string Stack() const
    {
        std::vector<std::string> names;
        // The walk ends at the screen or at null, so the screen is not listed and a bare screen
        // gives an empty text.
        for (TModalWindow* modal = m_manager->GetTopModal(); modal && modal != m_screen;
             modal = modal->FindModalAncestor())
        {
            std::string name = modal->GetName().CStr();
            if (modal->FindChild("battlepause", TWindow::kUnlimitedDepth))
                name += "(battle)";
            // The walk runs from top to bottom, so inserting at the front gives "geoscape
            // pausemenu" when the pause menu lies above.
            names.insert(names.begin(), name);
        }
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text;
    }
    void CloseAll()
    {
        // Only the screen on top ends this loop, so the screen must lie at the bottom of the modal
        // stack.
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        m_manager->Update();
        m_manager->Update();
    }
};

TEST_F(SwitchScreenTest, EscapeClosesTheTopMenuScreenOrOpensThePauseMenu)
{
    GameShell& shell = GetGameShell();
    struct Case
    {
        std::vector<const char*> screens;
        bool dialogOpen;
        bool inBattle;
        const char* after;
    };
    const Case cases[] = {
        {{}, false, false, "pausemenu"},
        {{}, false, true, "pausemenu(battle)"},
        {{"geoscape"}, false, false, "geoscape pausemenu"},
        {{"geoscape"}, true, false, "geoscape"},
        {{"geoscape", "saveload"}, false, false, "geoscape"},
        {{"geoscape", "pausemenu"}, false, false, "geoscape"},
        {{"geoscape", "options"}, false, false, "geoscape"},
        {{"geoscape", "diffselector"}, false, false, "geoscape"},
        {{"geoscape", "buttonlistWnd"}, false, false, "geoscape"},
        {{"geoscape", "saveload", "options"}, false, false, "geoscape saveload"},
        {{"geoscape", "victory"}, false, false, "geoscape victory"},
        {{"geoscape", "eradicated"}, false, false, "geoscape eradicated"},
        {{"geoscape", "bankrupt"}, false, false, "geoscape bankrupt"},
        {{"mainmenu"}, false, false, "mainmenu"},
    };
    for (const Case& c : cases)
    {
        for (const char* screen : c.screens)
            PushModal(screen, TRect(0, 0, kWidth, kHeight));
        // Set for each row, because the shell's record and the battle are shared by the rows and
        // would keep the previous row's values.
        shell.dialogOpen = c.dialogOpen;
        battle.state = c.inBattle ? GroundCombatInterface::kStateRunning : GroundCombatInterface::kStateInactive;
        SwitchScreen();
        EXPECT_EQ(Stack(), c.after) << (c.screens.empty() ? "no screen" : c.screens.back());
        CloseAll();
    }
}

TEST_F(SwitchScreenTest, ThePauseMenuClosesAndOpensAgain)
{
    SwitchScreen();
    ASSERT_EQ(Stack(), "pausemenu");
    // This call finds the pause menu on top and closes it, leaving the stack empty for the third
    // call.
    SwitchScreen();
    EXPECT_EQ(Stack(), "");
    m_manager->Update();
    SwitchScreen();
    EXPECT_EQ(Stack(), "pausemenu");
}

TEST_F(SwitchScreenTest, EscapeOnTheGeoscapeSwitchesTheScreen)
{
    PressKey(kKeyEscape);
    EXPECT_EQ(Stack(), "pausemenu");
}

} // namespace
} // namespace SwitchScreenTestFile
} // namespace Skarvelans
