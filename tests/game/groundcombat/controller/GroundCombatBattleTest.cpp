/*
 * Takes the ground combat controller through the life of a battle: start, a frame of input and
 * update, debriefing, end, shutdown, save and restore. The fixture puts two Lua scripts in memory
 * and registers test window types, so that Start builds a recording combat window whose calls,
 * units and battle block the tests read or fill in. A test sets up the mission, craft or current
 * game, calls Start, and then looks at the controller's state, the window stack, the script
 * globals and the CConfig and CGame singletons. Tests that go on after End first call
 * DestroyPending.
 */
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/airtraffic/AlienMission.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/City.h"
#include "game/model/Soldier.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestBattleScreen.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace GroundCombatBattleTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

// The battle screen scripts of the tests: each notes which one ran and what the globals held, and builds a
// recording combat window and the test display.
std::string BattleScreenScript(const char* which)
{
    // gc_tileset and gc_time are copied while the script runs, so a test sees the values that were
    // in place at that moment and not ones set later. gRuns is nil before the first run, hence the
    // "or 0".
    return std::string("gScreen = '") + which +
           "'\n"
           "gTileset = gc_tileset\n"
           "gTime = gc_time\n"
           "gRuns = (gRuns or 0) + 1\n"
           "MakeDialog { GameWindow { name = 'gamewindow' }, MainMenu { name = 'gameGUI', Window { name = 'grenadeselector_tile' } } }\n";
}

// A campaign with a craft (its type "airplane.human.carrack"), the window system with the battle's window
// types of the tests, the test screen scripts, and the controller.
class GroundCombatBattleTest : public KW50::WindowSystemTest
{
protected:
    void SetUp() override
    {
        KW50::WindowSystemTest::SetUp();
        RegisterTestBattleScreenTypes(*m_manager);
        AddFile("scripts/combatguiexport.lua", BattleScreenScript("small"));
        AddFile("scripts/combatguiexport_large.lua", BattleScreenScript("large"));
        m_type.name = "airplane.human.carrack";
        m_craft = std::make_unique<Airplane>(m_type, nullptr, 0.0f, 1.0f);
        m_mission.craft = m_craft.get();
        // 1 is the mission's ordinary tileset and 8 the one that replaces it over a city under
        // terror; the tests see them as "farm" and "town".
        m_mission.tilesetIndex = 1;
        m_mission.altTilesetIndex = 8;
    }
    void TearDown() override
    {
        // Also covers a test that stopped at a failed ASSERT in the middle of a battle and so did
        // not reach End.
        m_combat.Shutdown();
        // These singletons outlive the fixture object. One left behind would spoil the HasInstance
        // checks of the next test.
        delete CConfig::GetInstance();
        delete CGame::GetInstance();
        // The global may still point at a soldier that was local to the test.
        SoldierToEquip = nullptr;
        m_craft.reset();
        // The registered bytes belong to m_files, which goes away with the fixture, so the names
        // are registered anew with null and size 0 while the strings still exist.
        for (const auto& [name, bytes] : m_files)
            KW50::AddMemoryFile(name.c_str(), nullptr, 0);
        KW50::WindowSystemTest::TearDown();
    }

    void AddFile(const std::string& name, std::string bytes)
    {
        // The address handed on is that of the text kept in m_files, because the parameter itself
        // is gone when the method returns.
        const std::string& kept = m_files.emplace_back(name, std::move(bytes)).second;
        KW50::AddMemoryFile(name.c_str(), kept.data(), static_cast<int32_t>(kept.size()));
    }
    // A global that no script has set is expected to read as an empty string; the skipped battle's
    // test relies on this.
    std::string Global(const char* name) { return m_manager->GetScript()->GetGlobalString(name).CStr(); }
    // How many times a battle screen script ran.
    double Runs() { return m_manager->GetScript()->GetGlobalNumber("gRuns"); }
    std::string TopModal() const
    {
        const KW50::TModalWindow* top = m_manager->GetTopModal();
        return top ? top->GetName().CStr() : "";
    }
    static RecordingGroundCombatWindow* Window()
    {
        // The cast is unchecked. It holds because the scripts' GameWindow type is registered by
        // the fixture to build the recording window; with no combat window open the result stays
        // null.
        return static_cast<RecordingGroundCombatWindow*>(CCombatWindow::GetInstance());
    }
    // The layers named, pushed in order.
    void PushLayers(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            PushModal(name);
    }

    // The order of the fields matters: m_game is built from m_config and m_current from m_game.
    // Destruction runs backwards, so the controller goes before the mission it was given a pointer
    // to.
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    ScopedCurrentGame m_current{m_game};
    AircraftType m_type;
    std::unique_ptr<Airplane> m_craft;
    GroundMissionInfo m_mission;
    CGroundCombat m_combat;
    std::vector<std::pair<std::string, std::string>> m_files;
};

TEST_F(GroundCombatBattleTest, ASkippedBattleOpensNoWindowAndSetsNoModuleUp)
{
    m_combat.Start(&m_mission, true);
    EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateFinished);
    EXPECT_EQ(m_manager->GetTopModal(), m_screen);
    EXPECT_FALSE(CConfig::HasInstance());
    EXPECT_FALSE(CCombatWindow::HasInstance());
    // The empty global shows that neither battle screen script ran.
    EXPECT_EQ(Global("gScreen"), "");
}

TEST_F(GroundCombatBattleTest, TheBattleTakesItsOwnLayerOverTheClosedDialogsAndEndTakesItAway)
{
    PushLayers({"pausemenu", "messagebox", "managementBarDLG"});
    m_combat.Start(&m_mission, false);
    EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateRunning);
    EXPECT_EQ(TopModal(), "combatWindow");
    EXPECT_EQ(m_manager->GetTopModal()->GetParent(), m_screen) << "the three dialogs were popped first";
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(CConfig::HasInstance());
    ASSERT_TRUE(CGame::HasInstance());
    // The selector is nested inside the script's MainMenu, so finding it shows that the GUI cached
    // the windows below it as well as that it starts hidden.
    TWindow* selector = CGameGUI::GetInstance()->GetCachedWindow("grenadeselector_tile");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetFlags() & TWindow::kFlagVisible, 0u);

    m_combat.Start(&m_mission, false);
    EXPECT_EQ(Runs(), 1.0) << "a running battle ignores a second start";

    KW50::TPlatformEvent move;
    move.type = KW50::kEventMouseMove;
    move.x = 31;
    move.y = 47;
    m_combat.HandleEvent(move);
    // The values are checked after both calls, so the test does not tell which of the two stores
    // the mouse position in CGame.
    m_combat.Update(0.25f);
    EXPECT_EQ(CGame::GetInstance()->mouseX, 31);
    EXPECT_EQ(CGame::GetInstance()->mouseY, 47);
    EXPECT_EQ(CGame::GetInstance()->frameTime, 0.25f);

    // The pointer is fetched before End because the instance is gone afterwards. The object itself
    // can still be read until DestroyPending, after which the pointer must not be used.
    RecordingGroundCombatWindow* window = Window();
    m_combat.End();
    EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateInactive);
    EXPECT_NE(std::find(window->calls.begin(), window->calls.end(), "ShutdownBattle()"), window->calls.end());
    EXPECT_EQ(m_manager->GetTopModal(), m_screen);
    EXPECT_FALSE(CCombatWindow::HasInstance());
    EXPECT_FALSE(CGameGUI::HasInstance());
    EXPECT_FALSE(CConfig::HasInstance());
    EXPECT_FALSE(CGame::HasInstance());
    m_manager->DestroyPending();

    m_combat.Start(&m_mission, false);
    EXPECT_EQ(Runs(), 2.0) << "the next battle sets its modules up again";
    EXPECT_TRUE(CConfig::HasInstance());
    m_combat.End();
}

TEST_F(GroundCombatBattleTest, TheScriptsLearnTheTilesetAndTimeAndTheScreenWidthPicksTheScript)
{
    AlienMission::Mission terror;
    City city;
    city.x = 120;
    city.y = 80;
    city.terrorMission = &terror;
    m_game.cities = {city};
    // The craft's position is compared with the city at (120, 80) after its fraction is dropped:
    // (120.5, 80.9) is on the city, where rounding would miss it, and 121.0 is beside it. Widths
    // 1679 and 1680 lie on the two sides of the limit for the large script.
    const struct
    {
        KW50::TVec2 craftAt;
        bool night;
        int32_t width;
        const char* tileset;
        const char* time;
        const char* screen;
    } cases[] = {
        {{10.0f, 10.0f}, false, 1679, "farm", "day", "small"},
        {{120.5f, 80.9f}, true, 1680, "town", "night", "large"},
        {{121.0f, 80.0f}, true, 1920, "farm", "night", "large"},
    };
    for (const auto& c : cases)
    {
        // Position, time of day and width must be set before Start, since the script reads its
        // globals and is chosen during that call.
        m_craft->position = c.craftAt;
        m_mission.isNight = c.night;
        m_screen->SetSize(c.width, 1050);
        m_combat.Start(&m_mission, false);
        EXPECT_EQ(Global("gTileset"), c.tileset) << c.width;
        EXPECT_EQ(Global("gTime"), c.time) << c.width;
        EXPECT_EQ(Global("gScreen"), c.screen) << c.width;
        // Without End the next Start would be ignored as one during a running battle, and the
        // globals would keep the values of this case.
        m_combat.End();
        m_manager->DestroyPending();
    }
}

TEST_F(GroundCombatBattleTest, TheSquadGoesBackToTheCampaignUnlessABaseDefenceWasLostOrASaveIsRestored)
{
    // Tileset 7 is the base defence here. A defeat there writes nothing back, while the same
    // defeat on tileset 1 does, as do victory and withdrawal on 7. The last row would be written
    // too, were the game not marked as just loaded.
    const struct
    {
        int32_t tileset;
        int32_t result;
        bool restoring;
        bool written;
    } cases[] = {
        {1, GroundMissionInfo::kResultDefeat, false, true},
        {7, GroundMissionInfo::kResultDefeat, false, false},
        {7, GroundMissionInfo::kResultVictory, false, true},
        {7, GroundMissionInfo::kResultWithdrawn, false, true},
        {1, GroundMissionInfo::kResultVictory, true, false},
    };
    for (const auto& c : cases)
    {
        Soldier soldier;
        // The two fives differ from the unit's 37 and 60, so a soldier who was left alone can be
        // told from one written to.
        soldier.battleActionPoints = 5;
        soldier.battleBravery = 5;
        TestCharacter unit(0, 0, 0);
        unit.soldier = &soldier;
        unit.ap = 37;
        unit.morale = 60;
        // The bonus must not reach the soldier here: the expected bravery is 60, not 75.
        // PrepareEquipView, in contrast, adds it.
        unit.moraleBonus = 15;
        unit.isStunned = 1;
        soldier.battleUnit = &unit;
        m_mission.tilesetIndex = c.tileset;
        m_combat.Start(&m_mission, false);
        ASSERT_NE(Window(), nullptr);
        Window()->units = {&unit};
        // The outcome is put in while the battle runs, in the place where OnDebriefingClosed would
        // record it.
        m_mission.result = c.result;
        m_game.justLoaded = c.restoring;
        m_combat.End();
        // Reset at once, so that the flag holds for this case's End and not for the next case.
        m_game.justLoaded = false;
        m_manager->DestroyPending();
        const std::string label = std::to_string(c.tileset) + "/" + std::to_string(c.result);
        EXPECT_EQ(soldier.battleActionPoints, c.written ? 37 : 5) << label;
        EXPECT_EQ(soldier.battleBravery, c.written ? 60 : 5) << label;
        EXPECT_EQ(soldier.battleFlag, c.written) << label;
        // Writing back also cuts the link to the unit, which here lives no longer than this round
        // of the loop.
        EXPECT_EQ(soldier.battleUnit, c.written ? nullptr : &unit) << label;
    }
}

TEST_F(GroundCombatBattleTest, TheClosedDebriefingRecordsTheOutcomeAndFinishesTheBattle)
{
    // Winning settles the result whoever ended the battle, as the first two rows show.
    // endedByPlayer counts only for a battle not won, where it parts withdrawal from defeat.
    const struct
    {
        bool won;
        bool endedByPlayer;
        int32_t result;
    } cases[] = {
        {true, false, GroundMissionInfo::kResultVictory},
        {true, true, GroundMissionInfo::kResultVictory},
        {false, true, GroundMissionInfo::kResultWithdrawn},
        {false, false, GroundMissionInfo::kResultDefeat},
    };
    Soldier soldier;
    for (const auto& c : cases)
    {
        m_combat.Start(&m_mission, false);
        SoldierToEquip = &soldier;
        m_combat.OnDebriefingClosed(c.won, c.endedByPlayer);
        EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateFinished);
        EXPECT_EQ(m_mission.result, c.result);
        EXPECT_EQ(SoldierToEquip, nullptr);
        m_combat.End();
        m_manager->DestroyPending();
    }
}

TEST_F(GroundCombatBattleTest, ADebriefingClosedAfterShutdownChangesNothing)
{
    m_combat.Start(&m_mission, false);
    // Set after Start, so that a result recorded by the late debriefing would show.
    m_mission.result = GroundMissionInfo::kResultNone;
    m_combat.Shutdown();
    m_combat.OnDebriefingClosed(true, false);
    EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateRunning);
    EXPECT_EQ(m_mission.result, GroundMissionInfo::kResultNone);
    m_combat.End();
}

// A run of the engine that ended inside a battle leaves no battle, and no deafness to debriefings, to the
// next run of the same process, whose battle windows find this battle object again.
TEST_F(GroundCombatBattleTest, TheNextRunOfTheEngineBeginsWithNoBattleAndHearsDebriefingsAgain)
{
    m_combat.Start(&m_mission, false);
    m_combat.Shutdown();
    // Another battle object of a tool or a test came and went meanwhile.
    delete new CGroundCombat();

    // Init has three things to put right: m_combat must be the instance again after the other
    // object, the state must fall from running to inactive, and the deafness left by Shutdown must
    // end. The debriefing below proves the last by moving the state to finished.
    ASSERT_TRUE(m_combat.Init(""));

    EXPECT_EQ(CGroundCombat::GetInstance(), &m_combat);
    EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateInactive);
    m_combat.OnDebriefingClosed(true, false);
    EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateFinished);
    m_combat.End();
}

TEST_F(GroundCombatBattleTest, ARestoredBattleIsReadFromItsOwnCopyAfterTheSaveFileIsClosedAndDeleted)
{
    TempFolder folder;
    const std::string path = folder / "battle.sav";
    const std::vector<str> recent = {"barn", "silo"};
    m_combat.Start(&m_mission, false);
    ASSERT_NE(Window(), nullptr);
    // The recording window saves this number as its battle and reports the one it reads back in
    // loadedBattleBlock.
    Window()->battleBlock = 4242;
    *m_combat.GetRecentMaps(1) = recent;
    {
        SaveFile out;
        ASSERT_TRUE(out.OpenForWriting(path.c_str(), "battle", "date", "time", 0, 0));
        m_combat.Save(&out);
        ASSERT_TRUE(m_combat.SaveLists(&out));
        ASSERT_TRUE(out.Close());
    }
    m_combat.End();
    m_manager->DestroyPending();
    // With the window gone and the lists emptied, the values checked at the end can come only from
    // the save.
    m_combat.ClearLists();

    {
        SaveFile in;
        ASSERT_TRUE(in.OpenForReading(path.c_str()));
        m_combat.StartFromSave(&m_mission, &in);
        EXPECT_TRUE(in.IsGood());
        EXPECT_TRUE(in.Close());
    }
    // Deleting the file between StartFromSave and RestoreSavedBattle shows that the second call
    // reads the controller's copy. The handle stays non-null until then.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(m_combat.GetState(), GroundCombatInterface::kStateRunning);
    ASSERT_NE(Window(), nullptr);
    EXPECT_NE(m_combat.GetSaveHandle(), nullptr);
    EXPECT_TRUE(m_combat.RestoreSavedBattle());
    EXPECT_EQ(Window()->loadedBattleBlock, 4242);
    EXPECT_EQ(*m_combat.GetRecentMaps(1), recent);
    EXPECT_EQ(m_combat.GetSaveHandle(), nullptr) << "the copy is let go once read";
    m_combat.End();
}

TEST_F(GroundCombatBattleTest, ASaveWhoseBattleCannotBeCopiedOpensNoBattle)
{
    SaveFile damaged;
    damaged.OpenMemoryForReading({1, 2}, SAVE_FILE_VERSION);
    int32_t unread = 0;
    // An int32 needs four bytes and there are two, so this read fails and leaves the file in its
    // failed state before the controller gets it.
    EXPECT_FALSE(damaged.ReadInt32(unread));
    m_combat.StartFromSave(&m_mission, &damaged);
    EXPECT_EQ(m_combat.GetState(), GroundCombatInterface::kStateInactive);
    EXPECT_EQ(m_manager->GetTopModal(), m_screen);
    EXPECT_EQ(m_combat.GetSaveHandle(), nullptr);
    EXPECT_FALSE(m_combat.RestoreSavedBattle());
}

} // namespace
} // namespace GroundCombatBattleTestFile
} // namespace Skarvelans
