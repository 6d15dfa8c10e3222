#include "game/campaign/CurrentGame.h"
#include "game/campaign/SaveFile.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/shell/SaveGameExtras.h"
#include "tests/game/shell/ShellScriptFixture.h"
#include "tests/game/shell/StandInBattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace BattleReturnTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The shell's own campaign with its screen scripts, the test's navigation bar shown on the screen, the
// stand-in battle as the controller and closing screens that record which of them was shown (gEnded).
class BattleReturnTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        GameShell& shell = GetGameShell();
        // The tests change shell.game directly, so it has to be the same object that
        // GetCurrentGame returns. A fatal failure here also keeps the test body from running.
        ASSERT_EQ(GetCurrentGame(), &shell.game);
        shell.groundCombat = &standIn;
        m_bar->SetFlags(m_bar->GetFlags() | TWindow::kFlagShownBits);
        // For "victory" this adds scripts/victory.lua, which sets gEnded to 'victory'. The dialog
        // has the same name for all three, so gEnded is what tells them apart.
        for (const char* screen : {"victory", "eradicated", "mainmenu"})
            AddFile(std::string("scripts/") + screen + ".lua",
                    std::string("gEnded = '") + screen + "'\nMakeDialog { name = 'ending' }\n");
        shell.game.endReason = Game::kCampaignGoesOn;
        m_objective = shell.game.corporation.objective;
        m_type.name = "ufo.small";
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        // A battle the test left running keeps the bar out of the screen.
        if (TWindow* bar = shell.rememberedNavigationBar)
            m_screen->AddChild(bar, true);
        shell.rememberedNavigationBar = nullptr;
        // Ids are kept instead of pointers because a test or a returning battle may already have
        // deleted the craft. Find then gives null, and deleting null does nothing.
        for (const int32_t id : m_craftIds)
            delete AirplaneRegistry().Find(id);
        ResetHandOverState(shell);
        shell.game.endReason = Game::kCampaignGoesOn;
        shell.game.corporation.objective = m_objective;
        ShellScriptTest::TearDown();
    }

    // A craft of the test's own, registered by the campaign.
    Airplane* Craft()
    {
        auto* craft = new Airplane(m_type, nullptr, 0.0f, 1.0f);
        craft->typeName = m_type.name;
        m_craftIds.push_back(craft->id);
        return craft;
    }
    // The bar is on the screen and shown.
    bool BarOnScreen() const
    {
        // Both halves are needed: a bar taken out of the screen can still carry its visible flag,
        // and a bar in the tree can be hidden.
        return m_screen->FindChild(str("navigationBar"), TWindow::kUnlimitedDepth) == m_bar &&
               (m_bar->GetFlags() & TWindow::kFlagVisible) != 0;
    }
    double CombatMode() { return Script()->GetGlobalNumber(str("gcSEQMode")); }
    // Lua's tostring turns the value into text first, so booleans and nil can be compared as well:
    // true reads as "true" and an unset global as "nil".
    std::string Global(const char* name)
    {
        Lua(std::string("gProbe = tostring(") + name + ")");
        return Probe();
    }
    // The frame has drawn the start picture: the next update starts the battle, which the stand-in
    // finishes at once, and the geoscape takes it back in the same update.
    void FightOnNextUpdate(int32_t result)
    {
        // The result has to be set before the update, because the battle both starts and finishes
        // inside it.
        standIn.result = result;
        // No frame is drawn in these tests, so the state is moved on by hand from requested to
        // drawn.
        GetGameShell().battleStartState = GameShell::kBattleStartDrawn;
        UpdateGeoscape(0.1f);
    }
    void CloseAllDialogs()
    {
        // The loop stops only when m_screen is the top modal window, so that window must still be
        // on the stack when this is called.
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        m_manager->Update();
        m_manager->Update();
    }

    StandInBattle standIn;
    AircraftType m_type;
    std::vector<int32_t> m_craftIds;
    str m_objective;
};

TEST_F(BattleReturnTest, AConfirmedMissionPutsTheGeoscapeAwayAndItsReturnBringsItBackAtSpeedOne)
{
    GameShell& shell = GetGameShell();
    MoveClockOn();
    // The button and the speed factor are set as a pair, so that the return to speed one at the
    // end is a visible change in both.
    Speed(3)->SetToggleState(true);
    shell.game.speedFactor = shell.config.gameSpeed3;
    Airplane* target = Craft();
    Airplane* dropship = Craft();
    const int32_t targetId = target->id;
    // The request names both craft by id, the dropship first and the target second.
    // OnBeginGCConfirm has to turn the ids into the pointers checked below.
    shell.groundCombatRequests.push_back({dropship->id, targetId, "Research", ""});
    // The lock and the open dialog imitate the moment at which the player answers the request.
    // Confirming closes the dialog but leaves time locked until the battle is over.
    shell.game.LockTime();
    shell.dialogOpen = true;

    Lua("OnBeginGCConfirm(true)");
    EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
    EXPECT_EQ(shell.pendingMission.target, target);
    EXPECT_EQ(shell.pendingMission.craft, dropship);
    EXPECT_FALSE(BarOnScreen());
    EXPECT_EQ(shell.rememberedNavigationBar, m_bar);
    EXPECT_EQ(CombatMode(), 1.0);
    // The request stays queued while the battle is pending and is dropped only on the return.
    EXPECT_EQ(shell.groundCombatRequests.size(), 1u);
    EXPECT_TRUE(shell.game.timeLocked);
    EXPECT_FALSE(shell.dialogOpen);

    FightOnNextUpdate(GroundMissionInfo::kResultVictory);
    EXPECT_EQ(standIn.calls, (std::vector<std::string>{"start", "finish", "end"}));
    // The addresses are compared: the battle works on the shell's own record, not on a copy.
    EXPECT_EQ(standIn.mission, &shell.pendingMission);
    EXPECT_TRUE(BarOnScreen());
    EXPECT_EQ(shell.rememberedNavigationBar, nullptr);
    EXPECT_EQ(CombatMode(), 0.0);
    EXPECT_TRUE(shell.groundCombatRequests.empty());
    EXPECT_FALSE(shell.game.timeLocked);
    EXPECT_TRUE(Speed(1)->IsToggled());
    EXPECT_FLOAT_EQ(shell.game.speedFactor, shell.config.gameSpeed1);
    EXPECT_TRUE(shell.autosaveRequested);
    // The won target is gone from the registry. It is looked up by the id noted at the start, as
    // the pointer may no longer be used.
    EXPECT_EQ(AirplaneRegistry().Find(targetId), nullptr);
}

TEST_F(BattleReturnTest, TheFinalMissionAndAQuickBattleEndTheCampaignByTheirResult)
{
    GameShell& shell = GetGameShell();
    struct Case
    {
        const char* what;
        bool quickBattle;
        int32_t result;
        const char* ended;
    };
    // Defeat and withdrawal both lead to "eradicated" in the final mission. The quick battle has
    // the same result as the first case but ends at "mainmenu", so there the flag decides and not
    // the victory.
    const Case cases[] = {
        {"the final mission won", false, GroundMissionInfo::kResultVictory, "victory"},
        {"the final mission lost", false, GroundMissionInfo::kResultDefeat, "eradicated"},
        {"the final mission given up", false, GroundMissionInfo::kResultWithdrawn, "eradicated"},
        {"a quick battle", true, GroundMissionInfo::kResultVictory, "mainmenu"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The round before has ended the campaign, so the end reason, the lock and gEnded are
        // reset. Without the last, a screen that failed to open could pass on an old value.
        shell.game.endReason = Game::kCampaignGoesOn;
        shell.game.timeLocked = false;
        Lua("gEnded = nil");
        MoveClockOn();
        Airplane* dropship = Craft();
        // The flag is global and stays set until the battle has returned, because the ending is
        // chosen at that point. It is cleared at the bottom of the loop for the next round.
        g_quickBattle = c.quickBattle;
        if (c.quickBattle)
            BeginGroundCombat(Craft(), dropship, str("Research"));
        else
        {
            // The dropship chosen in the final mission's dialog; the dialog after it closes.
            shell.finalMissionDropship = dropship;
            Lua("MessageBoxClosed()");
            EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
            // The final mission has no target craft, only the chosen dropship, with a fixed
            // tileset and site name.
            EXPECT_EQ(shell.pendingMission.target, nullptr);
            EXPECT_EQ(shell.pendingMission.craft, dropship);
            EXPECT_EQ(shell.pendingMission.tilesetIndex, 10);
            EXPECT_EQ(shell.pendingMission.siteName, str(kFinalMissionName));
        }
        FightOnNextUpdate(c.result);
        EXPECT_EQ(Global("gEnded"), c.ended);
        EXPECT_EQ(shell.finalMissionDropship, nullptr) << "it does not begin again";
        EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartNone);
        CloseAllDialogs();
        g_quickBattle = false;
        standIn.calls.clear();
    }
}

TEST_F(BattleReturnTest, AnAttackedBaseWithSoldiersIsDefendedByThemInItsOwnCraft)
{
    GameShell& shell = GetGameShell();
    AircraftType carrier;
    carrier.name = "airplane.human.base";
    // The type is removed with pop_back at the end of the test, so it must stay the last entry of
    // the list until then.
    shell.game.aircraftTypes.push_back(carrier);
    auto* base = new Base(KW50::TPoint(5, 5), "North", "Europe");
    shell.game.corporation.bases.push_back(base);
    // A soldier fit to defend it.
    auto* soldier = new Soldier();
    soldier->resilience = 60;
    soldier->recoveringHitPoints = 60;
    base->soldiers.push_back(soldier);
    Airplane* ufo = Craft();
    // The attack refers to the craft by id and to the base by name, so "North" has to match the
    // name given to the base above.
    shell.baseAttacks.push_back({ufo->id, "North", {}, 0});
    shell.baseDefended = false;
    shell.dialogOpen = true;

    Lua("OnBeginBaseAttack()");
    EXPECT_TRUE(shell.baseAttacks.empty());
    EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
    Airplane* flight = shell.baseDefenceFlight;
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->GetOwnName(), str("North"));
    EXPECT_EQ(shell.pendingMission.craft, flight);
    EXPECT_EQ(shell.pendingMission.target, ufo);
    EXPECT_EQ(shell.pendingMission.tilesetIndex, 7);
    EXPECT_EQ(shell.pendingMission.base, base);
    EXPECT_EQ(Global("EquipDefenders"), "true");
    EXPECT_FALSE(shell.dialogOpen);

    // The carrier belongs to no base's list: it goes with the battle instead of staying registered.
    const int32_t flightId = flight->id;
    FightOnNextUpdate(GroundMissionInfo::kResultVictory);
    EXPECT_EQ(AirplaneRegistry().Find(flightId), nullptr);
    EXPECT_EQ(shell.baseDefenceFlight, nullptr);
    EXPECT_EQ(shell.pendingMission.craft, nullptr);
    shell.game.aircraftTypes.pop_back();
    shell.game.corporation.DestroyBase(base);
}

TEST_F(BattleReturnTest, ASavedBattleIsPreparedAgainAndStartedFromTheSave)
{
    GameShell& shell = GetGameShell();
    Airplane* target = Craft();
    Airplane* dropship = Craft();
    GroundMissionInfo saved;
    // The numbers 4, 9, 2 and 3 all differ, so two fields swapped between writing and reading
    // would show up.
    saved.tilesetIndex = 4;
    saved.altTilesetIndex = 9;
    saved.region = 2;
    saved.isNight = true;
    saved.difficultyIndex = 3;
    saved.target = target;
    saved.craft = dropship;
    saved.siteName = "TerrorMission";
    shell.pendingMission = saved;
    // The battle counts as running only while the extras are written. Afterwards it is set
    // inactive and the record is emptied, so the values checked later can only come from the file.
    standIn.state = GroundCombatInterface::kStateRunning;
    SaveFile out;
    out.OpenMemoryForWriting();
    SaveGameExtras(out);
    standIn.state = GroundCombatInterface::kStateInactive;
    shell.pendingMission = GroundMissionInfo();
    // A craft the save names but the campaign no longer holds reads as none.
    delete dropship;

    // Cut short: refused, and the record stays as it was.
    std::vector<uint8_t> cut = out.GetMemoryBytes();
    cut.resize(cut.size() - 4);
    SaveFile shortFile;
    shortFile.OpenMemoryForReading(cut, SAVE_FILE_VERSION);
    // It starts as true, so the false checked below must have been set by the load.
    bool readable = true;
    EXPECT_FALSE(LoadGameFromFile(shortFile, readable));
    EXPECT_FALSE(readable);
    EXPECT_EQ(shell.pendingMission.siteName, str());
    EXPECT_TRUE(standIn.calls.empty());

    shell.game.justLoaded = true;
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    EXPECT_TRUE(LoadGameFromFile(in, readable));
    shell.game.justLoaded = false;
    EXPECT_TRUE(readable);
    // The saved copy still holds the pointer to the deleted dropship, so its craft is not
    // compared; the loaded record must have null there.
    const GroundMissionInfo& record = shell.pendingMission;
    EXPECT_EQ(record.tilesetIndex, saved.tilesetIndex);
    EXPECT_EQ(record.altTilesetIndex, saved.altTilesetIndex);
    EXPECT_EQ(record.region, saved.region);
    EXPECT_TRUE(record.isNight);
    EXPECT_EQ(record.difficultyIndex, saved.difficultyIndex);
    EXPECT_EQ(record.siteName, saved.siteName);
    EXPECT_EQ(record.target, target);
    EXPECT_EQ(record.craft, nullptr);
    // The single entry shows that a restored battle skips the ordinary "start" call. It gets the
    // open file instead, to read on from.
    EXPECT_EQ(standIn.calls, std::vector<std::string>{"start from save"});
    EXPECT_EQ(standIn.mission, &shell.pendingMission);
    EXPECT_EQ(standIn.savedFrom, &in);
    EXPECT_EQ(shell.battleStartState, GameShell::kBattleStartRequested);
    EXPECT_FALSE(BarOnScreen());
    EXPECT_EQ(CombatMode(), 1.0);
}

TEST_F(BattleReturnTest, ARestoredBattleThatCannotRunLeavesNoLoadUnderWayAndTheNextBattlePreparesItsRecord)
{
    GameShell& shell = GetGameShell();
    Airplane* target = Craft();
    Airplane* dropship = Craft();
    shell.pendingMission.siteName = "the restored battle";
    // The load of a save with a battle raised the flag; the battle's restore failed and ended it.
    shell.game.justLoaded = true;
    standIn.state = GroundCombatInterface::kStateFinished;
    UpdateGeoscape(0.1f);
    EXPECT_EQ(standIn.calls, std::vector<std::string>{"end"});
    EXPECT_FALSE(shell.game.justLoaded);
    EXPECT_TRUE(BarOnScreen());

    CloseAllDialogs();
    BeginGroundCombat(target, dropship, str("TerrorMission"));
    EXPECT_EQ(shell.pendingMission.target, target);
    EXPECT_EQ(shell.pendingMission.craft, dropship);
    // A different site name shows that the record was prepared anew for this battle and not kept
    // from the restored one.
    EXPECT_NE(shell.pendingMission.siteName, str("the restored battle"));
}

} // namespace
} // namespace BattleReturnTestFile
} // namespace Skarvelans
