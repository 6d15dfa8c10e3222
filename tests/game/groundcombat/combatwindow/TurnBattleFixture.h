#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/CAIMoveWindow.h"
#include "game/groundcombat/combatwindow/CAPReservedMsg.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/engine/ui/WindowTestFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestBattleScreen.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{

// The combat window of the turn tests: recording as the other tests' window does, but with the window's
// own end test, debriefing, reserves and prompts.
class TurnTestWindow : public RecordingGroundCombatWindow
{
public:
    static KW50::TWindow* Create() { return new TurnTestWindow; }
    bool CheckBattleOver() override { return CCombatWindow::CheckBattleOver(); }
    void OpenDebriefing() override { CCombatWindow::OpenDebriefing(); }
    void ClearReserve() override { CCombatWindow::ClearReserve(); }
    void ReserveSnapShot() override { CCombatWindow::ReserveSnapShot(); }
    void ReserveNormalShot() override { CCombatWindow::ReserveNormalShot(); }
    void ReserveAimedShot() override { CCombatWindow::ReserveAimedShot(); }
    void ReserveBurst() override { CCombatWindow::ReserveBurst(); }
    void ShowReactionFirePrompt(bool show) override { CCombatWindow::ShowReactionFirePrompt(show); }
    void ShowAPReservedPrompt(int32_t kind) override { CCombatWindow::ShowAPReservedPrompt(kind); }
};

// The controller of the turn tests notes where ravagers rise.
class RavagerNotingCombat : public CGroundCombat
{
public:
    void SpawnRavager(int32_t level, const KW50::TPoint& tile, bool alpha) override
    {
        ravagers.push_back(std::to_string(level) + ":" + std::to_string(tile.x) + "," +
                           std::to_string(tile.y) + (alpha ? " alpha" : ""));
    }
    std::vector<std::string> ravagers;
};

// The HUD of the turn tests notes the reserve buttons it is told to show.
class ReserveNotingHud : public TestHud
{
public:
    static KW50::TWindow* Create() { return new ReserveNotingHud; }
    void SelectReserveButton(int32_t mode) override { reserveButtons.push_back(mode); }
    std::vector<int32_t> reserveButtons;
};

// A battle of the turn tests, started through the controller on a test screen: a map of 8 x 8 tiles and one
// level with open floor, a squad of three soldiers (the first selected) and one alien, the hidden-movement
// window with a plain cover and message run on the test's clock, the real debriefing on a layout without
// children, the shipped reserved-AP message, a mission log that records, and an ironman campaign so that
// each player turn asks for an autosave. The screen, files and shell flags are put back afterwards.
class TurnBattleTest : public KW50::WindowSystemTest
{
protected:
    static constexpr int32_t kMapSize = 8;
    // The hidden-movement window's frames on the test's clock.
    static constexpr uint32_t kFrameMs = 100;
    static constexpr int32_t kMaxTurnFrames = 600;

    void SetUp() override
    {
        KW50::WindowSystemTest::SetUp();
        // The game's and the battle's own window types first, so that the test's replace them.
        RegisterGameWindowTypes(*m_manager);
        m_combat.InitModule();
        m_manager->AddWindowType("GameWindow", &TurnTestWindow::Create);
        m_manager->AddWindowType("TestHud", &ReserveNotingHud::Create);
        AddFile("scripts/combatguiexport.lua",
                "MakeDialog { GameWindow { name = 'gamewindow', x = 0, y = 0, w = 640, h = 480 },\n"
                "  TestHud { name = 'gameGUI', x = 0, y = 400, w = 640, h = 80,\n"
                "    Window { name = 'gui_background', x = 0, y = 20, w = 640, h = 60 } } }\n");
        AddFile("scripts/hiddenmove.lua",
                "MakeDialog { name = 'hiddenmove', AIMove { name = 'aimove', x = 0, y = 0, w = 640, h = 480,\n"
                "  Window { name = 'hiddenmove_scr', x = 0, y = 0, w = 640, h = 480,\n"
                "    Window { name = 'alienturn_msg', x = 0, y = 200, w = 640, h = 40 } } } }\n");
        AddFile("scripts/combatdebrief.lua",
                "MakeDialog { name = 'debrief', EndCombat { name = 'endcombat' } }\n");
        AddFile("scripts/apreservedmsg.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/apreservedmsg.lua")).value_or(""));
        AddFile("scripts/unitsrearrangingmsg.lua",
                ReadWholeFile(RepositoryPath("assets/scripts/unitsrearrangingmsg.lua")).value_or(""));
        // The screen coroutine the game runs from its start: screens opened from code run in its wait.
        ASSERT_EQ(
            m_manager->GetScript()->DoLuaString("return function() while true do WaitForMessage() end end"),
            0);
        m_ironman = GetGameShell().game.ironman;
        GetGameShell().game.ironman = true;
        GetGameShell().autosaveRequested = false;

        m_type.name = "airplane.human.carrack";
        m_craft = std::make_unique<Airplane>(m_type, nullptr, 0.0f, 1.0f);
        m_mission.craft = m_craft.get();
        m_mission.tilesetIndex = 1;
        m_combat.Start(&m_mission, false);
        TurnTestWindow* window = Window();
        ASSERT_NE(window, nullptr);
        window->tilesetIndex = 1;
        window->battleMap = std::make_unique<CBattleMap>(kMapSize, kMapSize, window);
        window->battleMap->AddLevel();
        window->missionLog = std::make_unique<MissionLog>(std::array<KW50::str, MissionLog::kHeaderCount>{},
                                                          MissionLog::Recording::kEnabledForTests);
        for (TestCharacter& soldier : m_soldiers)
        {
            soldier.combatWindow = window;
            m_player.units.push_back(&soldier);
            m_player.characters.push_back(&soldier);
        }
        m_player.selectedUnit = &m_soldiers[0];
        m_alien.human = false;
        m_alien.combatWindow = window;
        m_ai.units.push_back(&m_alien);
        window->units = {&m_soldiers[0], &m_soldiers[1], &m_soldiers[2], &m_alien};
        window->OccupyUnitTiles();
        // The introduction tooltips of a first battle frame would open over the battle.
        window->firstFrameDone = 1;
    }
    void TearDown() override
    {
        m_ai.units.clear();
        m_combat.End();
        m_manager->DestroyPending();
        m_combat.Shutdown();
        delete CConfig::GetInstance();
        delete CGame::GetInstance();
        GetGameShell().game.ironman = m_ironman;
        GetGameShell().autosaveRequested = false;
        // The battle's first frame may have opened a hint, which marks a dialog open in the shell.
        GetGameShell().dialogOpen = false;
        m_craft.reset();
        for (const auto& [name, bytes] : m_files)
            KW50::AddMemoryFile(name.c_str(), nullptr, 0);
        KW50::WindowSystemTest::TearDown();
    }
    void AddFile(const std::string& name, std::string bytes)
    {
        const std::string& kept = m_files.emplace_back(name, std::move(bytes)).second;
        KW50::AddMemoryFile(name.c_str(), kept.data(), static_cast<int32_t>(kept.size()));
    }

    static TurnTestWindow* Window() { return static_cast<TurnTestWindow*>(CCombatWindow::GetInstance()); }
    static ReserveNotingHud* Hud() { return static_cast<ReserveNotingHud*>(CGameGUI::GetInstance()); }
    // The window of the name in any layer of the modal stack.
    KW50::TWindow* FindOnScreen(const char* name) const
    {
        KW50::TWindow* root = m_manager->GetTopModal();
        while (root && root->GetParent())
            root = root->GetParent();
        return root ? root->FindChild(KW50::str(name), KW50::TWindow::kUnlimitedDepth) : nullptr;
    }
    // A screen opened from code waits in the screen script's queue until the next message reaches the
    // script, as the next frame's would: a few plain messages run what waits, and the windows closed go.
    void Pump()
    {
        for (int i = 0; i < 4; ++i)
        {
            m_manager->PostMessage(new KW50::TMessage(KW50::TMessage::kGeneric, "pump"));
            m_manager->ProcessMessages();
        }
        m_manager->DestroyPending();
    }
    // The hidden-movement window that the end of the player's turn opened, or null.
    CAIMoveWindow* MoveWindow() const { return dynamic_cast<CAIMoveWindow*>(FindOnScreen("aimove")); }
    // One frame of the hidden-movement window, the test's clock moved on by the milliseconds first.
    void MoveFrame(CAIMoveWindow* move, uint32_t milliseconds = kFrameMs)
    {
        m_clockMs += milliseconds;
        move->Advance(m_clockMs);
    }
    // The aliens' turn that the end of the player's turn opened runs to its end, a frame every tenth of a
    // second on the test's clock; false when none is open or it does not end.
    bool RunAITurn()
    {
        Pump();
        CAIMoveWindow* move = MoveWindow();
        if (!move)
            return false;
        for (int32_t frame = 0; frame < kMaxTurnFrames && MoveWindow() == move; ++frame)
            MoveFrame(move);
        Pump();
        return MoveWindow() == nullptr;
    }
    // One round: the player ends the turn and the aliens' turn runs.
    void PlayRound()
    {
        Window()->GUIEventHandler("end_turn");
        ASSERT_TRUE(RunAITurn());
    }
    // The debriefing closes; the controller takes the result.
    void CloseDebriefing()
    {
        m_manager->DoPopModal(KW50::str("debrief"));
        Pump();
    }
    // The log's entries as "action/label" or "action/label=value" for counted ones.
    std::vector<std::string> LogEntries() const
    {
        std::vector<std::string> entries;
        for (const auto& entry : Window()->missionLog->GetEntries())
            entries.push_back(std::string(entry->action.CStr()) + "/" + entry->label.CStr() +
                              (entry->hasValue ? "=" + std::to_string(entry->value) : ""));
        return entries;
    }

    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks()};
    ScopedCurrentGame m_current{m_game};
    AircraftType m_type;
    std::unique_ptr<Airplane> m_craft;
    GroundMissionInfo m_mission;
    RavagerNotingCombat m_combat;
    RecordingPlayerControl m_player;
    RecordingAIControl m_ai;
    std::array<TestCharacter, 3> m_soldiers{{{ICombatObject::kSidePlayer, 1, 1},
                                             {ICombatObject::kSidePlayer, 2, 1},
                                             {ICombatObject::kSidePlayer, 3, 1}}};
    TestCharacter m_alien{ICombatObject::kSideAI, 6, 6};
    std::vector<std::pair<std::string, std::string>> m_files;
    bool m_ironman = false;
    uint32_t m_clockMs = 1000;
};

} // namespace Skarvelans
