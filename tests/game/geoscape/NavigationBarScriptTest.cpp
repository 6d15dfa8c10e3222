/*
 * Opens base screens through the navigation bar, through the shell's Lua functions and through the
 * notice of a base attack, with a small script in the management screen's place. That script
 * copies its dialog arguments into the Lua global gOpened, and OpenedWith compares the copy with
 * what the test expects. The fixtures build on one another: a bare bar, then a bar the shell finds
 * by name, then a base under attack with its notice on the screen. The shell and the Lua globals
 * are shared state, so a test resets gOpened before it opens a screen and takes back what it added
 * to the shell.
 */
#include "engine/ui/TButton.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/airtraffic/TestMissions.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogCallbacks.h"
#include "tests/game/shell/ShellScriptFixture.h"
#include "tests/game/shell/StandInBattle.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace Skarvelans
{
namespace NavigationBarScriptTestFile
{
namespace
{

using KW50::TWindow;

// A navigation bar on the shell's screen, with a management screen script that records what it was
// opened with.
class NavigationBarScriptTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        // The values are copied while the script runs, so the record outlives the dialog. The
        // dialog keeps the name 'managementbar' because the tests close it by that name.
        AddFile("scripts/managementbar.lua",
                "gOpened = { tab = gDialogTable.activeTab, name = gDialogTable.baseNameToOpen }\n"
                "MakeDialog { name = 'managementbar' }\n");
        m_navigation = Add(m_screen, new NavigationBar);
    }

    // Whether the recorded screen was opened with the tab and the name held in gExpected, and the Lua
    // global "baseNameToOpen" holds globalName.
    bool OpenedWith(const char* tab, const std::string& name, const std::string& globalName)
    {
        // The expected strings travel as globals, not as pasted Lua source: a name such as A" }
        // would end the string literal early and break the comparison itself.
        Script()->SetGlobalString("gExpectedTab", tab);
        Script()->SetGlobalString("gExpectedName", name.c_str());
        Script()->SetGlobalString("gExpectedGlobal", globalName.c_str());
        // The nil check comes first, as indexing gOpened when no screen was opened would be a Lua
        // error. The outcome becomes 1 or 0 so that it can be read back as a number.
        Lua("gSame = (gOpened ~= nil and gOpened.tab == gExpectedTab and gOpened.name == gExpectedName "
            "and baseNameToOpen == gExpectedGlobal) and 1 or 0");
        return Script()->GetGlobalNumber("gSame") == 1.0;
    }

    NavigationBar* m_navigation = nullptr;
};

// The second and third names are built to close a Lua string and its table and then assign a
// global, with -- turning the rest of the line into a comment. Were a name pasted into source
// between matching quotes, injected would become true; as data it arrives unchanged.
TEST_F(NavigationBarScriptTest, ABaseNameReachesTheManagementScreenAsDataOnly)
{
    for (const std::string name : {"Alpha", "A\" } injected = true --", "A' } injected = true --]]"})
    {
        // All three globals survive from one name to the next, so a stale gOpened could pass for a
        // new opening.
        Lua("gOpened = nil; injected = nil; baseNameToOpen = nil");
        // OpenBase leaves the bar hidden, so the shown bits are put back for each name; otherwise
        // the check of kFlagVisible below would hold from the second round on without proving
        // anything.
        m_navigation->SetFlags(m_navigation->GetFlags() | TWindow::kFlagShownBits);
        m_navigation->OpenBase(name.c_str());
        EXPECT_TRUE(OpenedWith("base", name, name)) << name;
        Lua("gInjected = injected and 1 or 0");
        EXPECT_EQ(Script()->GetGlobalNumber("gInjected"), 0.0) << name;
        EXPECT_EQ(m_navigation->GetFlags() & TWindow::kFlagVisible, 0u);
        m_manager->DoPopModal("managementbar");
    }
}

// 'Earlier' is a marker. OpenBase writes the base's name to baseNameToOpen, while
// OpenManagementTab hands it over in the dialog's table alone, so the marker must still be there
// afterwards.
TEST_F(NavigationBarScriptTest, AManagementTabOpensForTheBaseWithoutTouchingTheBaseNameGlobal)
{
    Lua("gOpened = nil; baseNameToOpen = 'Earlier'");
    m_navigation->OpenManagementTab("Beta", "research");
    EXPECT_TRUE(OpenedWith("research", "Beta", "Earlier"));
    m_manager->DoPopModal("managementbar");
}

// The bar stands as the geoscape's own "navigationBar", which the shell's functions find.
class ShellBaseScreensTest : public NavigationBarScriptTest
{
protected:
    void SetUp() override
    {
        // m_navigation is created by the parent's SetUp, so it can be named and shown only after
        // this call.
        NavigationBarScriptTest::SetUp();
        m_bar->SetName("speedPanel");
        m_navigation->SetName(NavigationBar::kWindowName);
        Show();
    }
    void TearDown() override
    {
        // The tests leave a base name in the shell, which the next test would otherwise find
        // there.
        GetGameShell().notifyBaseName = KW50::str();
        NavigationBarScriptTest::TearDown();
    }
    void Show() { m_navigation->SetFlags(m_navigation->GetFlags() | TWindow::kFlagShownBits); }
};

// Three calls in turn: ShowBase with the bar shown opens the noticed base, both functions do
// nothing while the bar is hidden, and ShowBaseAtTab works again once it is back. The flags set
// beforehand are the opposite of what a successful call leaves, so each check sees a real change.
TEST_F(ShellBaseScreensTest, ANoticeOpensItsBaseOnlyFromTheGeoscapeWithTimeAtSpeed1)
{
    GameShell& shell = GetGameShell();
    Lua("gOpened = nil; baseNameToOpen = nil");
    shell.notifyBaseName = "North";
    shell.dialogOpen = true;
    shell.game.LockTime();
    Lua("ShowBase()");
    EXPECT_TRUE(OpenedWith("base", "North", "North"));
    EXPECT_FALSE(shell.dialogOpen);
    EXPECT_FALSE(shell.game.timeLocked);
    EXPECT_TRUE(Speed(1)->IsToggled());
    EXPECT_EQ(shell.game.speedFactor, shell.config.gameSpeed1);
    m_manager->DoPopModal("managementbar");

    // The base screen has hidden the bar: a notice's button does nothing meanwhile.
    Lua("gOpened = nil");
    // Set again so that a refused call can be told from a successful one, which clears it.
    shell.dialogOpen = true;
    Lua("ShowBaseAtTab('South', 'research')");
    Lua("ShowBase()");
    // tostring turns a missing record into the text "nil", which can be compared as a string.
    Lua("gProbe = tostring(gOpened)");
    EXPECT_EQ(Probe(), "nil");
    EXPECT_TRUE(shell.dialogOpen);
    // The refused call named South, so North shows that the name is not stored before the bar is
    // checked.
    EXPECT_EQ(shell.notifyBaseName, KW50::str("North"));

    Show();
    Lua("ShowBaseAtTab('South', 'research')");
    // The global still holds North from the first ShowBase: opening at a tab changes
    // notifyBaseName but not baseNameToOpen.
    EXPECT_TRUE(OpenedWith("research", "South", "North"));
    EXPECT_EQ(shell.notifyBaseName, KW50::str("South"));
    EXPECT_FALSE(shell.dialogOpen);
    m_manager->DoPopModal("managementbar");
}

TEST_F(ShellBaseScreensTest, ADefendedBaseEquipsItsDefendersAndTheBattleTakesTheAttackersMissionName)
{
    GameShell& shell = GetGameShell();
    Corporation& corporation = shell.game.corporation;
    ScopedStandInBattle standIn;
    // The defenders need a craft of this type to carry them; without it the base is lost and no
    // battle begins, as a later test shows.
    AircraftType carrier;
    carrier.name = "airplane.human.base";
    shell.game.aircraftTypes.push_back(carrier);
    auto* base = new Base(KW50::TPoint(5, 5), "North", "Europe");
    // A soldier fit to defend it.
    auto* soldier = new Soldier();
    soldier->resilience = 60;
    soldier->recoveringHitPoints = 60;
    base->soldiers.push_back(soldier);
    corporation.bases.push_back(base);
    auto* attack = new AlienMission::ForcedCS(nullptr);
    shell.game.alienDirector.activeMissions.push_back(attack);
    shell.baseAttacks.push_back({0, "North", {}, attack->missionId});
    // Taken before the attack begins, because starting the battle removes the bar from its parent
    // and the test has to put it back there.
    TWindow* barParent = m_navigation->GetParent();
    Lua("gOpened = nil; baseNameToOpen = 'Earlier'; EquipDefenders = nil");
    OnBeginBaseAttack(shell);
    EXPECT_TRUE(OpenedWith("equip", "North", "Earlier"));
    Lua("gProbe = tostring(EquipDefenders)");
    EXPECT_EQ(Probe(), "true");
    EXPECT_EQ(corporation.FindBase("North"), base);
    EXPECT_TRUE(shell.baseAttacks.empty());
    EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
    EXPECT_EQ(shell.pendingMission.siteName, KW50::str(AlienMission::ForcedCS::kKindName));
    m_manager->DoPopModal("managementbar");
    if (TWindow* bar = shell.rememberedNavigationBar; bar && barParent)
        barParent->AddChild(bar, true);
    shell.rememberedNavigationBar = nullptr;
    delete shell.baseDefenceFlight;
    shell.baseDefenceFlight = nullptr;
    shell.game.aircraftTypes.pop_back();
    corporation.DestroyBase(base);

    // The mission is still in activeMissions, so its id finds the name even after the base is
    // gone.
    EXPECT_EQ(GetBaseAttackMissionName(shell, attack->missionId),
              KW50::str(AlienMission::ForcedCS::kKindName));
    // No active mission has the next id, and the lookup answers with an empty string.
    EXPECT_EQ(GetBaseAttackMissionName(shell, attack->missionId + 1), KW50::str())
        << "a mission that is over";
    // Taken out of the list before it is deleted, so that the list never holds a dangling pointer.
    shell.game.alienDirector.activeMissions.pop_back();
    delete attack;
}

// A base with a soldier fit to defend it, under attack by a mission of the test's making; the notice stands.
class BaseAttackNoticeTest : public ShellBaseScreensTest
{
protected:
    void SetUp() override
    {
        ShellBaseScreensTest::SetUp();
        m_base = new Base(KW50::TPoint(5, 5), "North", "Europe");
        auto* soldier = new Soldier();
        soldier->resilience = 60;
        soldier->recoveringHitPoints = 60;
        m_base->soldiers.push_back(soldier);
        GetGameShell().game.corporation.bases.push_back(m_base);
        // The attack names its base by text, so it must match the name given to the Base above.
        GetGameShell().baseAttacks.push_back({0, "North", {}, 0});
        GetGameShell().dialogOpen = true;
        Lua("gOpened = nil; baseNameToOpen = 'Earlier'; EquipDefenders = nil; DisplayDialog { 'scripts/baseattack.lua', text1 = '#Attack', "
            "text2 = '#Defend', buttonText = '#Equip' }");
        ASSERT_EQ(TopModal(), "baseattackdlg");
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        // Closes whatever a test left open, down to the screen itself or to an empty name.
        while (!TopModal().empty() && TopModal() != "_screen_")
            m_manager->PopModal();
        shell.baseAttacks.clear();
        // A lost base is already gone from the corporation, so it is looked up by name instead of
        // through m_base, which may then point to freed memory.
        if (Base* left = shell.game.corporation.FindBase("North"))
            shell.game.corporation.DestroyBase(left);
        ShellBaseScreensTest::TearDown();
    }
    // Presses the notice's button; with deliver, the window manager then delivers what the press posted
    // (the notice's close).
    void PressTheNoticesButton(bool deliver)
    {
        auto* button = dynamic_cast<KW50::TButton*>(FindInTopModal("baseattackok"));
        // In a helper a failed ASSERT leaves the helper alone; the calling test runs on.
        ASSERT_NE(button, nullptr);
        button->DoCommand();
        if (deliver)
            m_manager->ProcessMessages();
    }

    Base* m_base = nullptr;
};

// No type "airplane.human.base" is added here, which is the whole difference from the tests where
// a battle starts.
TEST_F(BaseAttackNoticeTest, ABaseWhoseDefendersTheRulesGiveNoCraftIsLostAndNoBattleBegins)
{
    GameShell& shell = GetGameShell();
    ScopedStandInBattle standIn;
    PressTheNoticesButton(true);

    EXPECT_EQ(shell.game.corporation.FindBase("North"), nullptr) << "the attack ends: the base is lost";
    EXPECT_TRUE(shell.baseAttacks.empty());
    EXPECT_FALSE(shell.dialogOpen);
    EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartNone);
    EXPECT_EQ(shell.baseDefenceFlight, nullptr);
    EXPECT_NE(TopModal(), "baseattackdlg");
}

// What the player may do on the equipment tab before it closes: here, whatever takes the craft made to carry
// the defenders.
int DropTheDefendersCarrier(lua_State*)
{
    GameShell& shell = GetGameShell();
    if (Airplane* carrier = shell.baseDefenceFlight)
    {
        // The registry entry goes first, while the craft's id can still be read; clearing the
        // shell's pointer afterwards is how the shell can tell that the carrier is gone.
        AirplaneRegistry().Unregister(carrier->id, carrier);
        delete carrier;
        shell.baseDefenceFlight = nullptr;
    }
    return 0;
}

// The notice's button opens the equipment tab for the defenders and the battle begins after it, with the
// craft made to carry them; a carrier gone while the tab stood starts no battle.
TEST_F(BaseAttackNoticeTest, TheBattleBeginsAfterTheDefendersEquipmentAndNotWhenTheirCarrierIsGone)
{
    GameShell& shell = GetGameShell();
    AircraftType carrierType;
    carrierType.name = "airplane.human.base";
    shell.game.aircraftTypes.push_back(carrierType);
    // Replaces the parent's script with one that calls gWhileEquipping, if it is set, while the
    // tab is being opened.
    AddFile("scripts/managementbar.lua",
            "gOpened = { tab = gDialogTable.activeTab, name = gDialogTable.baseNameToOpen }\n"
            "if gWhileEquipping then gWhileEquipping() end\n"
            "MakeDialog { name = 'managementbar' }\n");
    TWindow* barParent = m_navigation->GetParent();
    // The case with the carrier comes first: it uses the notice SetUp opened and keeps the base,
    // and the second case then adds an attack and a notice of its own.
    for (const bool carrierGone : {false, true})
    {
        SCOPED_TRACE(carrierGone ? "the carrier went meanwhile" : "the carrier waits");
        ScopedStandInBattle standIn;
        if (carrierGone)
        {
            shell.baseAttacks.push_back({0, "North", {}, 0});
            shell.dialogOpen = true;
            Lua("DisplayDialog { 'scripts/baseattack.lua', text1 = '#Attack', text2 = '#Defend', "
                "buttonText = '#Equip' }");
            ASSERT_EQ(TopModal(), "baseattackdlg");
            lua_register(Script()->GetLuaState(), "gWhileEquipping", &DropTheDefendersCarrier);
        }
        Lua("gOpened = nil");
        PressTheNoticesButton(true);
        ASSERT_TRUE(OpenedWith("equip", "North", "Earlier"));
        // The screens' coroutine runs as the frames go by.
        for (int32_t frame = 0; frame < 3; ++frame)
            m_manager->Update();
        EXPECT_TRUE(shell.baseAttacks.empty());
        // One comparison covers both cases: the log must have the line when the carrier went and
        // must lack it when the carrier waited.
        EXPECT_EQ(LogText().find("was called off") != std::string::npos, carrierGone);
        if (carrierGone)
        {
            EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartNone);
            EXPECT_FALSE(shell.dialogOpen);
            EXPECT_NE(shell.game.corporation.FindBase("North"), nullptr) << "nobody attacked it";
            // No battle started, so there is no craft to delete and no bar to bring back.
            continue;
        }
        EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
        Airplane* carrier = shell.baseDefenceFlight;
        ASSERT_NE(carrier, nullptr);
        EXPECT_EQ(shell.pendingMission.craft, carrier);
        // The test deletes the craft itself, after unregistering it and after the last check that
        // uses it.
        AirplaneRegistry().Unregister(carrier->id, carrier);
        delete carrier;
        shell.baseDefenceFlight = nullptr;
        // The battle put the geoscape's bar away; it comes back for the next case.
        if (TWindow* bar = shell.rememberedNavigationBar; bar && barParent)
            barParent->AddChild(bar, true);
        shell.rememberedNavigationBar = nullptr;
        Show();
    }
    // Removes the hook so that a later opening of the screen does not call it.
    Lua("gWhileEquipping = nil");
    shell.game.aircraftTypes.pop_back();
}

} // namespace
} // namespace NavigationBarScriptTestFile
} // namespace Skarvelans
