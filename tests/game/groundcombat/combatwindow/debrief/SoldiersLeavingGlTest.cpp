#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TPlatform.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingDialog.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "platform/PlatformEvents.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/FarmSiteCampaign.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace Skarvelans
{
namespace SoldiersLeavingGlTestFile
{
namespace
{

using KW50::str;
using KW50::TWindow;

constexpr int32_t kLeavingScreenWidth = 1024;
constexpr int32_t kLeavingScreenHeight = 768;
constexpr auto kLeavingLoadTimeOut = std::chrono::seconds(120);
constexpr auto kLeavingFramePause = std::chrono::milliseconds(10);
constexpr int32_t kLeavingSettleFrames = 5;
constexpr const char* kLeavingIntroductionLayer = "explanatoryTooltipDlg";
constexpr int32_t kAllHintsSeen = 0x7FFFFFFF;

// What the frames of the main loop did: the display's leave button clicked, the dialog's confirmation
// clicked, the debriefing seen.
struct LeavingRun
{
    SDL_Window* window = nullptr;
    // The wall-clock time after which the run gives up: the battle's clock and its loader run on the
    // machine's time, which a count of frames does not follow.
    std::chrono::steady_clock::time_point deadline;
    int32_t settled = 0;
    bool leaveClicked = false;
    bool confirmClicked = false;
    std::string listedRows;
    bool nobodyOutsideShown = true;
    bool debriefingSeen = false;
    // The windows under the clicks.
    std::string clickedWindows;
    // The layer on top when the run ended, for the failure messages.
    std::string lastTop;
};
LeavingRun g_leaving;

TWindow* FindOnLayers(const char* name)
{
    const KW50::TWindowManager* manager = KW50::GetWindowManager();
    TWindow* root = manager ? manager->GetTopModal() : nullptr;
    while (root && root->GetParent())
        root = root->GetParent();
    return root ? root->FindChild(str(name), TWindow::kUnlimitedDepth) : nullptr;
}

std::string TopLayerName()
{
    const KW50::TWindowManager* manager = KW50::GetWindowManager();
    const KW50::TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    return top ? top->GetName().CStr() : "";
}

void ClickMiddleOf(const TWindow& target)
{
    const KW50::TRect rect = target.GetScreenRectCopy();
    const KW50::TPoint middle((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    KW50::TModalWindow* top = KW50::GetWindowManager()->GetTopModal();
    const TWindow* hit = top ? top->FindWindowAtPoint(middle, TWindow::kUnlimitedDepth) : nullptr;
    g_leaving.clickedWindows += std::string(hit ? hit->GetName().CStr() : "(nothing)") + ";";
    PushSdlClick(g_leaving.window, middle);
}

// The frame's update: the windows' own, then the next click of the run once its target is on screen.
void UpdateAndClick(float)
{
    KW50::GetWindowManager()->Update();
    // The first battle's introductions are put away with Escape, as a player would; they are not what
    // this run is about.
    if (TopLayerName() == kLeavingIntroductionLayer && g_leaving.settled > kLeavingSettleFrames)
    {
        KW50::PushSdlKey(g_leaving.window, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        g_leaving.settled = 0;
    }
    // Each click waits until its layer is the one on top and has had a few frames to settle.
    const std::string top = TopLayerName();
    if (top != g_leaving.lastTop)
        g_leaving.settled = 0;
    g_leaving.lastTop = top;
    const bool settled = ++g_leaving.settled > kLeavingSettleFrames;
    if (!g_leaving.leaveClicked)
    {
        const TWindow* leave = FindOnLayers("leave_battle");
        if (leave && settled && top == "combatWindow")
        {
            ClickMiddleOf(*leave);
            g_leaving.leaveClicked = true;
        }
    }
    else if (!g_leaving.confirmClicked)
    {
        const TWindow* confirm = FindOnLayers("leaveconfirm");
        if (confirm && settled && top == "soldierLeavingDialog")
        {
            if (const ListControl* list = CastToListControl(FindOnLayers(SoldiersLeavingDialog::kUnitList)))
                for (const TWindow* row : list->GetRows())
                    g_leaving.listedRows += std::string(row->GetName().CStr()) + ";";
            const TWindow* nobody = FindOnLayers(SoldiersLeavingDialog::kNobodyOutside);
            g_leaving.nobodyOutsideShown = nobody && (nobody->GetFlags() & TWindow::kFlagVisible) != 0;
            ClickMiddleOf(*confirm);
            g_leaving.confirmClicked = true;
        }
    }
    else if (FindOnLayers("endcombat"))
    {
        g_leaving.debriefingSeen = true;
    }
    if (g_leaving.debriefingSeen || std::chrono::steady_clock::now() > g_leaving.deadline)
        KW50::TPlatform::Get()->Exit(0);
}

// The bundled farm battle of a carrack's three soldiers, loaded through the controller on an offscreen
// OpenGL window with the bundled data and battle screen; the debriefing opens on a layout without
// children. Input reaches the windows as platform events through the game's main loop.
class SoldiersLeavingGlTest : public KW50::WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kLeavingScreenWidth, kLeavingScreenHeight, false);
        m_repository.emplace(RepositoryPath("").string());
        KW50::ClearFileTable();
        KW50::InitFileTable();
        KW50::PlatformResetMessageQueue();
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        AddFile("scripts/combatdebrief.lua",
                "MakeDialog { name = 'debrief', EndCombat { name = 'endcombat' } }\n");
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        // The main loop's screen coroutine without the geoscape screen, which the battle does not need.
        Lua("screenResolutionW = 1024; screenResolutionH = 768; gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        CGroundCombat::ResetShieldHandOut();
        combat.ClearLists();
        game.shownHints = kAllHintsSeen;
        g_leaving = LeavingRun();
    }
    void TearDown() override
    {
        combat.End();
        m_manager->DestroyPending();
        delete CConfig::GetInstance();
        delete CGame::GetInstance();
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.ClearTables();
        CGroundCombat::ResetShieldHandOut();
        GetTilesetAtlasCache().clear();
        KW50::PlatformResetMessageQueue();
        KW50::WidgetTest::TearDown();
        m_repository.reset();
    }
    // Starts the battle and runs frames until its loader is done; false on time-out.
    bool LoadBattle()
    {
        new CConfig();
        new CGame();
        combat.Start(&mission, false);
        const auto end = std::chrono::steady_clock::now() + kLeavingLoadTimeOut;
        while (std::chrono::steady_clock::now() < end)
        {
            // A frame as the shell runs it while a battle loads: the drawing under the battle mutex.
            m_manager->Update();
            CCombatWindow* window = CCombatWindow::GetInstance();
            if (window && window->IsLoading())
            {
                KW50::TMutex& mutex = window->GetBattleMutex();
                mutex.Lock(KW50::kMutexWaitForever);
                m_manager->Draw();
                mutex.Unlock();
            }
            else
                m_manager->Draw();
            if (!window || !window->loaderThread)
                return window && window->loaded;
            std::this_thread::sleep_for(kLeavingFramePause);
        }
        return false;
    }

    std::optional<ScopedCurrentFolder> m_repository;
    GameConfig gameConfig;
    Game game{gameConfig, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    FarmSiteCampaign campaign{game, 3, 0, 1, false};
    GroundMissionInfo& mission = campaign.mission;
    CGroundCombat combat;
};

TEST_F(SoldiersLeavingGlTest, ClicksOnTheDisplayAndTheDialogLeaveTheBattleAndOpenTheDebriefing)
{
    ASSERT_TRUE(LoadBattle()) << LogText();
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CBattleMap& map = *window->battleMap;
    // The second soldier walks off to a cell outside the landing zone.
    ICharacter* straggler = CPlayerControl::GetInstance()->characters.at(1);
    bool moved = false;
    for (int32_t y = 0; y < map.height && !moved; ++y)
    {
        for (int32_t x = 0; x < map.width && !moved; ++x)
        {
            if (map.GetCell(0, y, x).spawnPoint <= 0)
            {
                straggler->level = 0;
                straggler->tile = KW50::TPoint(x, y);
                moved = true;
            }
        }
    }
    ASSERT_TRUE(moved);

    KW50::TGameCallbacks& callbacks = m_data->GetCallbacks();
    callbacks.message = &OnEngineMessage;
    callbacks.frame = &OnEngineFrame;
    callbacks.update = &UpdateAndClick;
    g_leaving.window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(g_leaving.window, nullptr);
    g_leaving.deadline = std::chrono::steady_clock::now() + kLeavingLoadTimeOut;
    ASSERT_TRUE(KW50::RunMainLoop());

    ASSERT_TRUE(g_leaving.leaveClicked) << "the battle's layer comes on top; on top: " << g_leaving.lastTop;
    ASSERT_TRUE(g_leaving.confirmClicked)
        << "the display's button opens the dialog; on top: " << g_leaving.lastTop
        << "; clicked: " << g_leaving.clickedWindows;
    // Others of the squad may stand on cells of the landing craft that mark no spawn point; the straggler
    // is listed among them.
    EXPECT_NE(g_leaving.listedRows.find(std::string(straggler->soldier->GetName().CStr()) + ";"), std::string::npos)
        << g_leaving.listedRows;
    EXPECT_FALSE(g_leaving.nobodyOutsideShown);
    EXPECT_TRUE(g_leaving.debriefingSeen) << LogText();
    EXPECT_EQ(window->battleOver, 1);
    EXPECT_EQ(window->endedByPlayer, 1);
    EXPECT_EQ(FindOnLayers("soldierLeavingFrame"), nullptr) << "the confirmation closes the dialog";
}

} // namespace
} // namespace SoldiersLeavingGlTestFile
} // namespace Skarvelans
