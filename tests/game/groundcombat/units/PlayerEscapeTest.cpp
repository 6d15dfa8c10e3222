/*
 * Checks what Escape does in each of two modes by pressing it twice on one side: the first press
 * ends aim mode, the second opens the pause menu through a small Lua script registered by the
 * fixture.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace PlayerEscapeTestFile
{
namespace
{

// The shell with its battle's pause menu, for the Escape key of the player's side.
class PlayerEscapeTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        AddFile("scripts/pausemenu_gc.lua", "MakeDialog { name = 'pausemenu' }");
        battle.state = GroundCombatInterface::kStateRunning;
    }
    // Gives an empty name while the shell's own screen is on top, meaning no dialog is open.
    KW50::str TopModalName() const
    {
        KW50::TModalWindow* top = m_manager->GetTopModal();
        return top == m_screen ? KW50::str() : top->GetName();
    }
};

TEST_F(PlayerEscapeTest, EscapeLeavesAimModeOnlyAndInMoveModeOpensThePauseMenu)
{
    RecordingPlayerControl side;
    side.mode = CPlayerControl::kModeAim;
    side.OnKeyDown(KW50::kKeyEscape, 0);
    EXPECT_EQ(side.mode, CPlayerControl::kModeMove);
    EXPECT_EQ(side.calls, std::vector<std::string>{"ClearHoverTarget()"});
    EXPECT_EQ(TopModalName(), KW50::str());

    side.OnKeyDown(KW50::kKeyEscape, 0);
    EXPECT_EQ(TopModalName(), KW50::str("pausemenu"));
    // The recorded calls are not cleared between the presses, so a size of 1 means the second
    // press added none.
    EXPECT_EQ(side.calls.size(), 1u) << "aim mode was not left again";
}

} // namespace
} // namespace PlayerEscapeTestFile
} // namespace Skarvelans
