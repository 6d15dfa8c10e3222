#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/shell/EngineCallbacks.h"
#include "tests/game/groundcombat/TestBattleScreen.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace GroundCombatStartTestFile
{
namespace
{

// The shell with its bundled screen scripts and the real ground-combat controller in place of the
// recording one; the battle screen's windows are the tests' own.
class GroundCombatStartTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        RegisterTestBattleScreenTypes(*m_manager);
        GetGameShell().groundCombat = &m_combat;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.groundCombat = &battle;
        shell.pendingMission = GroundMissionInfo();
        m_combat.Shutdown();
        delete CConfig::GetInstance();
        delete CGame::GetInstance();
        ShellScriptTest::TearDown();
    }

    CGroundCombat m_combat;
};

TEST_F(GroundCombatStartTest, TheShellsPendingBattleOpensTheBundledBattleScreenAndEndTakesItAway)
{
    GameShell& shell = GetGameShell();
    shell.pendingMission.tilesetIndex = 1;
    // The second width takes the large screen, which builds the same windows.
    for (const int32_t width : {kWidth, 1680})
    {
        m_screen->SetSize(width, kHeight);
        shell.battleStartState = GameShell::kBattleStartDrawn;
        UpdateGeoscape(0.0f);

        EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateRunning) << width;
        EXPECT_EQ(m_combat.GetMission(), &shell.pendingMission);
        EXPECT_EQ(TopModal(), "combatWindow");
        EXPECT_NE(FindInTopModal("gamewindow"), nullptr) << width;
        EXPECT_NE(FindInTopModal("gameGUI"), nullptr) << width;
        EXPECT_TRUE(CConfig::HasInstance());
        EXPECT_TRUE(CGame::HasInstance());

        m_combat.End();
        EXPECT_NE(TopModal(), "combatWindow");
        EXPECT_FALSE(CConfig::HasInstance());
        EXPECT_FALSE(CGame::HasInstance());
        m_manager->DestroyPending();
    }
}

} // namespace
} // namespace GroundCombatStartTestFile
} // namespace Skarvelans
