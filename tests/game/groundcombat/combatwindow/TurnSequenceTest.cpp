/*
 * Plays turns of the fixture's small battle through the window's own events and checks who moves
 * next, when the battle ends and with what result. PlayRound ends the player's turn and runs the
 * aliens' turn, after which the turn number, capture counts and end flags are compared. The
 * mission result is read after CloseDebriefing, when the controller has taken it. Tests that loop
 * over cases share one battle, so they put back what the case before changed.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/model/Soldier.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace TurnSequenceTestFile
{
namespace
{

using KW50::str;

TEST_F(TurnBattleTest, TheEndOfTheDeploymentGivesTheFirstMoveToTheAliensUnlessTheSquadLandsFirst)
{
    struct Case
    {
        int32_t tileset;
        const char* dropshipType;
        bool aliensFirst;
    };
    const Case cases[] = {
        {1, "", true},                        // a crash site: the landing warned the aliens
        {6, "", false},                       // an alien base: the squad strikes first
        {1, "airplane.human.HALBERD", false}, // drop pods put the squad down at once
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.tileset) + " " + c.dropshipType);
        Window()->tilesetIndex = c.tileset;
        Window()->levelSetupPresent = 1;
        Window()->levelSetup.dropshipType = str(c.dropshipType);
        // The first case ends on turn 2, so the number is put back for the next ones.
        Window()->turnNumber = 1;
        Window()->SetDeploymentPhase(true);
        ASSERT_NE(Window()->FindChild(str("UnitsRearrangingMsg"), 1), nullptr);
        // The case before leaves this flag set. Cleared here, it shows whether this end of the
        // deployment started the player's turn.
        GetGameShell().autosaveRequested = false;

        EXPECT_EQ(Window()->GUIEventHandler("end_turn"), 1);
        Pump();
        EXPECT_EQ(Window()->deploymentPhase, 0);
        EXPECT_EQ(Window()->FindChild(str("UnitsRearrangingMsg"), 1), nullptr);
        EXPECT_EQ(FindOnScreen("aimove") != nullptr, c.aliensFirst);
        EXPECT_EQ(GetGameShell().autosaveRequested, !c.aliensFirst) << "the player's turn started at once";
        if (c.aliensFirst)
        {
            ASSERT_TRUE(RunAITurn());
            EXPECT_EQ(Window()->turnNumber, 2);
            EXPECT_EQ(Window()->aiTurnRunning, 0);
            EXPECT_TRUE(GetGameShell().autosaveRequested) << "the player's turn follows the aliens'";
        }
        EXPECT_EQ(FindOnScreen("hiddenmove"), nullptr);
        EXPECT_EQ(Window()->battleOver, 0);
    }
}

TEST_F(TurnBattleTest, TheEndTurnKeyEndsTheTurnButNotABattleThatIsOver)
{
    // A copy, since the table is changed in place and put back at the end of the test.
    const KeyBindingTable bindings = GetGameConfig().keyBindings;
    GetGameConfig().keyBindings[FindHotkeyFunction(str("GCEndTurn"))] =
        HotkeyBinding{'e', false, false, false};
    m_manager->SetFocus(Window());
    // A unit fell and the end countdown runs: neither the key nor the button opens a second debriefing.
    Window()->battleOver = 1;
    Dispatch(KW50::kEventKeyDown, 0, 0, 'e');
    Window()->GUIEventHandler("end_turn");
    Pump();
    EXPECT_EQ(FindOnScreen("aimove"), nullptr);
    EXPECT_EQ(FindOnScreen("endcombat"), nullptr);

    // The same key now opens the aliens' turn, which shows that the binding works and that
    // battleOver held it back above.
    Window()->battleOver = 0;
    Dispatch(KW50::kEventKeyDown, 0, 0, 'e');
    Pump();
    EXPECT_NE(FindOnScreen("aimove"), nullptr);
    GetGameConfig().keyBindings = bindings;
}

TEST_F(TurnBattleTest, FiveAlienTurnsEndedHoldingTheCaptureCellsWinAndAnAlienThereStartsTheCountAgain)
{
    // The first soldier stands on (1, 1). The alien starts on (6, 6), the other capture cell, so
    // it is moved off before the first round.
    Window()->targetTiles = {{0, 1, 1}, {0, 6, 6}};
    m_alien.tile = KW50::TPoint(5, 5);
    for (int32_t round = 0; round < 4; ++round)
        PlayRound();
    EXPECT_EQ(Window()->playerCaptureTurns, 4u);
    // An alien on a capture cell at the end of its turn breaks the squad's hold.
    m_alien.tile = KW50::TPoint(6, 6);
    // One alien on one of the two cells is enough: the count drops from 4 to 0 although a soldier
    // still stands on the other.
    PlayRound();
    EXPECT_EQ(Window()->playerCaptureTurns, 0u);
    m_alien.tile = KW50::TPoint(5, 5);
    for (int32_t round = 0; round < 4; ++round)
        PlayRound();
    EXPECT_EQ(Window()->battleOver, 0);
    // Nine rounds from turn 1: four held, the one that broke the hold, and four held again.
    EXPECT_EQ(Window()->turnNumber, 10);

    // The fifth held turn in a row ends the battle before the player's next turn, so the number
    // stays 10.
    PlayRound();
    EXPECT_EQ(Window()->battleOver, 1);
    EXPECT_EQ(Window()->won, 1);
    EXPECT_EQ(Window()->turnNumber, 10) << "no turn follows the end";
    ASSERT_NE(FindOnScreen("endcombat"), nullptr);
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{"Condition/Capture Location", "Status/Win", "Timeline/Finish"}));
    CloseDebriefing();
    EXPECT_EQ(m_mission.result, GroundMissionInfo::kResultVictory);
}

TEST_F(TurnBattleTest, InABaseDefenceFiveAlienTurnsEndedHoldingTheCaptureCellsLose)
{
    Window()->tilesetIndex = CCombatWindow::kTilesetBaseDefence;
    // The alien's starting tile, with no soldier on it, so the aliens' count rises from the first
    // round.
    Window()->targetTiles = {{0, 6, 6}};
    for (int32_t round = 0; round < 4; ++round)
        PlayRound();
    EXPECT_EQ(Window()->alienCaptureTurns, 4u);
    EXPECT_EQ(Window()->battleOver, 0);
    PlayRound();
    EXPECT_EQ(Window()->battleOver, 1);
    EXPECT_EQ(Window()->won, 0);
    CloseDebriefing();
    EXPECT_EQ(m_mission.result, GroundMissionInfo::kResultDefeat);
}

TEST_F(TurnBattleTest, TheFinalMissionOutlivesItsAliensAndRavagersRiseOnFreeSpawnTilesOnceTheirTurnCame)
{
    Window()->tilesetIndex = CCombatWindow::kTilesetFinalMission;
    Window()->turnsBeforeRavagerSpawn = 2;
    // The second spawn tile is taken by a soldier.
    Window()->ravagerSpawnTiles = {KW50::TPoint(4, 4), KW50::TPoint(1, 1)};
    // The fall of the only alien wins the battle on the fixture's usual tileset, but not on this
    // one.
    m_alien.outOfAction = true;
    EXPECT_FALSE(Window()->CheckBattleOver());
    EXPECT_EQ(Window()->battleOver, 0);

    PlayRound();
    EXPECT_EQ(Window()->turnNumber, 2);
    EXPECT_TRUE(m_combat.ravagers.empty());
    PlayRound();
    EXPECT_EQ(Window()->turnNumber, 3);
    // Nothing rose when turn 2 came; at turn 3 one ravager does, on level 0 at (4, 4). The first
    // soldier stands on (1, 1), so that tile is passed over. The test's controller only notes the
    // call, so no ravager joins the battle.
    EXPECT_EQ(m_combat.ravagers, (std::vector<std::string>{"0:4,4"}));
    EXPECT_EQ(Window()->battleOver, 0);

    // The squad's fall still ends it.
    for (TestCharacter& soldier : m_soldiers)
        soldier.outOfAction = true;
    EXPECT_TRUE(Window()->CheckBattleOver());
    EXPECT_EQ(Window()->won, 0);
}

TEST_F(TurnBattleTest, TheEndTestWinsWhenTheLastAlienFallsUnlessAnObjectiveFixedTheResult)
{
    m_alien.outOfAction = true;
    Window()->resultLocked = 1;
    EXPECT_TRUE(Window()->CheckBattleOver());
    EXPECT_EQ(Window()->won, 0) << "the objective's result stands";
    // The lock is what the two checks are to differ in, so battleOver is cleared too and the
    // second starts as the first did.
    Window()->resultLocked = 0;
    Window()->battleOver = 0;
    EXPECT_TRUE(Window()->CheckBattleOver());
    EXPECT_EQ(Window()->won, 1);
}

TEST_F(TurnBattleTest, TheEndTestRunsAgainWhenABattleIsRestoredDuringItsEndCountdown)
{
    // The saved countdown came back without the result it was counting down to.
    Window()->endCountdown = 1.5f;
    EXPECT_FALSE(Window()->RecheckBattleOverAfterRestore());
    EXPECT_EQ(Window()->endCountdown, 0.0f) << "nothing ends the battle: no debriefing may open";
    Window()->endCountdown = 1.5f;
    m_alien.outOfAction = true;
    // Now there is an end to count down to: the result is worked out anew and the countdown keeps
    // its 1.5.
    EXPECT_TRUE(Window()->RecheckBattleOverAfterRestore());
    EXPECT_EQ(Window()->won, 1);
    EXPECT_EQ(Window()->endCountdown, 1.5f);
}

TEST_F(TurnBattleTest, SelectionCommandsCountFromOneInBaseTen)
{
    struct Case
    {
        const char* command;
        ICombatObject* selected;
    };
    // In a squad of three, soldier3 means index 2. A missing number, 0, a number past the squad
    // such as 4 or 08, and text that is no number all end on the first soldier.
    const Case cases[] = {
        {"soldier3", &m_soldiers[2]}, {"soldier", &m_soldiers[0]},   {"soldier0", &m_soldiers[0]},
        {"soldier4", &m_soldiers[0]}, {"soldier08", &m_soldiers[0]}, {"soldier_x", &m_soldiers[0]},
        {"soldier2", &m_soldiers[1]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // From this start soldier2 and soldier3 must move the selection, and the other commands
        // must end where it began.
        m_player.selectedUnit = &m_soldiers[0];
        EXPECT_EQ(Window()->GUIEventHandler(str(c.command)), 1);
        EXPECT_EQ(m_player.selectedUnit, c.selected);
    }
}

TEST_F(TurnBattleTest, TheInventoryOpensOnlyForASoldierWithACampaignRecord)
{
    // A level set-up soldier (a quick battle's) has no campaign soldier for the screen to show.
    m_player.selectedUnit = &m_soldiers[0];
    ASSERT_EQ(m_soldiers[0].soldier, nullptr);
    Window()->GUIEventHandler("soldier_inv");
    EXPECT_EQ(Window()->frozen.load(), 0) << "no screen over the battle";

    Soldier record;
    m_soldiers[0].soldier = &record;
    Window()->GUIEventHandler("soldier_inv");
    EXPECT_EQ(Window()->frozen.load(), 1) << "the screen opens for a campaign soldier";
    // The record is local to this test, so the screen is closed and the soldier's pointer and the
    // global one are cleared before it goes out of scope.
    Window()->CloseEquipView();
    m_soldiers[0].soldier = nullptr;
    SoldierToEquip = nullptr;
}

TEST_F(TurnBattleTest, LeavingTheBattlefieldWinsOnlyInAnAlienBaseWithoutPower)
{
    struct Case
    {
        int32_t tileset;
        uint8_t powerUnitsRecorded;
        int32_t result;
        const char* condition;
    };
    const Case cases[] = {
        // Every recorded power unit of the base is gone.
        {CCombatWindow::kTilesetAlienBase, 1, GroundMissionInfo::kResultVictory, "Condition/Destroy Base"},
        // A base whose power was never there to destroy.
        {CCombatWindow::kTilesetAlienBase, 0, GroundMissionInfo::kResultWithdrawn, "Condition/Forfeit"},
        {1, 1, GroundMissionInfo::kResultWithdrawn, "Condition/Forfeit"},
    };
    // With the whole squad in the landing zone nobody is logged as missing, so the first log entry
    // is the condition compared below.
    for (TestCharacter& soldier : m_soldiers)
        Window()->battleMap->GetCell(0, soldier.tile.y, soldier.tile.x).spawnPoint = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.tileset) + " " + c.condition);
        Window()->tilesetIndex = c.tileset;
        // The fixture puts no power unit on the map, so a recorded 1 reads as power destroyed and
        // a 0 as power that never was. On tileset 1 the recorded 1 does not help.
        Window()->hasBasePowerUnits = c.powerUnitsRecorded;
        Window()->won = 0;
        Window()->battleOver = 0;
        Window()->endedByPlayer = 0;
        // Otherwise front() below would still return the first case's entry.
        Window()->missionLog->Clear();
        Window()->AbortMission();
        Pump();
        EXPECT_EQ(Window()->battleOver, 1);
        EXPECT_EQ(Window()->endedByPlayer, 1);
        ASSERT_NE(FindOnScreen("endcombat"), nullptr);
        EXPECT_EQ(LogEntries().front(), c.condition);
        CloseDebriefing();
        EXPECT_EQ(m_mission.result, c.result);
    }
}

TEST_F(TurnBattleTest, TheSummaryCountsAbductedAliensAndTheSoldiersLeftOutsideTheLandingZoneOrInjured)
{
    CBattleMap& map = *Window()->battleMap;
    // The first two soldiers stand in the landing zone, the second of them wounded; the third outside it.
    map.GetCell(0, 1, 1).spawnPoint = 1;
    // GetCell takes the level, then y, then x, so this is the second soldier's tile (2, 1). The
    // values 1 and 2 both count as landing zone.
    map.GetCell(0, 1, 2).spawnPoint = 2;
    m_soldiers[1].hitPoints = m_soldiers[1].maxHitPoints - 5;
    m_alien.isStunned = 1;

    Window()->AbortMission();
    // The third soldier, at (3, 1), is the one missing, and the 5 lost hit points make the second
    // the one injured. The counts stand before the condition. They are read without a Pump, so
    // AbortMission has to write them before it returns.
    EXPECT_EQ(LogEntries(),
              (std::vector<std::string>{"Aliens/Abducted=1", "Soldiers/Injured=1", "Soldiers/MIA=1",
                                        "Condition/Forfeit", "Status/Loss", "Timeline/Finish"}));
}

} // namespace
} // namespace TurnSequenceTestFile
} // namespace Skarvelans
