#include "engine/foundation/EngineTime.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TStringTable.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/render/TTexture.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AIBehaviour.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AICamera.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CAIMoveWindow.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/combatwindow/LoadingScreen.h"
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/HasPath.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/units/UnitPathRules.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "platform/PlatformEvents.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/FarmSiteCampaign.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{
namespace BattleLoadingGlTestFile
{
namespace
{

using KW50::str;
using KW50::TSoundManager;
using KW50::TWindow;

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kSoldiers = 3;
constexpr int32_t kVehicles = 1;
constexpr int32_t kAliens = 3;
// The bundled display's plate between two sections, at this size.
constexpr int32_t kHudPlateX = 45;
constexpr int32_t kHudPlateY = kScreenHeight - 160 + 36 + 60;
constexpr uint32_t kHudPlateColour = 0x3D434Fu;
// The rows of the view above the display.
constexpr int32_t kMapRows = 600;
// At least this many of them show the map: the landing zone is explored from the start.
constexpr size_t kLitMapPixels = 2000;
// The wall-clock patience of every wait: the loaders' threads and a whole alien turn under the sanitizers
// take the machine's time, however busy it is (an alien turn took over three minutes on an overloaded
// machine). A wait that never ends still fails well inside the test program's own time limit.
constexpr auto kLoadTimeOut = std::chrono::seconds(480);
// The pause between frames while the battle loader works, and between the frames of other waits.
constexpr auto kFramePause = std::chrono::milliseconds(10);
constexpr auto kFrameGap = std::chrono::milliseconds(1);
// The engine time a frame moves on: a game that runs 30 frames a second.
constexpr int32_t kFrameMs = 33;
// Frames for the battle's first pictures before a frame is compared with a later one.
constexpr int32_t kDrawFrames = 20;
// A squad vehicle of these hit points outlasts any one alien turn, so that the battle goes on.
constexpr int32_t kSturdyHitPoints = 1000000;
constexpr int32_t kAllHintsShown = 0x7FFFFFFF;
// The top middle of the screen, where the hidden-movement cover shows its sky.
constexpr size_t kSkyPixel = 10 * kScreenWidth + kScreenWidth / 2;
constexpr size_t kHudPlatePixel = static_cast<size_t>(kHudPlateY) * kScreenWidth + kHudPlateX;
// The player's effects volume, and the configuration's while the cover is up.
constexpr float kPlayerEffectsVolume = 0.75f;
constexpr float kTurnEffectsVolume = 0.25f;
// A map cell's flag of what the aliens saw.
constexpr size_t kAlienSightFlag = 4;

// The engine clock while a battle test runs: it stands still between frames and each frame moves it on by
// kFrameMs, so that the battle, its windows and its animations see the same time per frame on any machine.
std::atomic<int32_t> g_battleClockMs{0};
int32_t BattleClockMs()
{
    return g_battleClockMs.load();
}

// A landed light scout on the bundled farm reached by a carrack with three soldiers and a vehicle, started
// through the controller on an offscreen OpenGL window with the bundled data, battle screen and loading
// screen. The frames are run as the shell runs them while a battle loads: drawn under the battle mutex.
// The engine clock is the test's: every frame moves it on by kFrameMs.
class BattleLoadingGlTest : public KW50::WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        // The test's clock goes on from the engine's reading, so that nothing made so far sees time go back.
        g_battleClockMs = KW50::GetEngineMilliseconds();
        m_engineClock = KW50::SetMillisecondSource(&BattleClockMs);
        m_repository.emplace(RepositoryPath("").string());
        KW50::ClearFileTable();
        KW50::InitFileTable();
        KW50::PlatformResetMessageQueue();
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        // The game's main-loop screen coroutine waits for messages; the dialogs open beside it. The
        // battle opens over no geoscape: building the Earth view would cost each test seconds.
        Lua("screenResolutionW = 1024; screenResolutionH = 768; gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        CGroundCombat::ResetShieldHandOut();
        combat.ClearLists();
        // The first battle frame's introduction tooltips read the shell's campaign: all seen there, so that
        // none stands over the battle whatever an earlier test left.
        m_shellHints = GetGameShell().game.shownHints;
        GetGameShell().game.shownHints = kAllHintsShown;
    }
    void TearDown() override
    {
        if (combat.GetState() == GroundCombatInterface::kStateRunning ||
            combat.GetState() == GroundCombatInterface::kStateFinished)
            EndBattle();
        delete CConfig::GetInstance();
        delete CGame::GetInstance();
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.ClearTables();
        // The battle's first frame may have opened a hint, which marks a dialog open in the shell.
        GetGameShell().dialogOpen = false;
        GetGameShell().game.shownHints = m_shellHints;
        CGroundCombat::ResetShieldHandOut();
        GetTilesetAtlasCache().clear();
        KW50::PlatformResetMessageQueue();
        KW50::WidgetTest::TearDown();
        m_repository.reset();
        KW50::SetMillisecondSource(m_engineClock);
    }

    // The battle's modules as the controller's first battle sets them up, with the tests' battle window.
    void StartBattle()
    {
        if (!CConfig::HasInstance())
        {
            new CConfig();
            new CGame();
        }
        combat.Start(&mission, false);
    }
    void EndBattle()
    {
        combat.End();
        m_manager->DestroyPending();
    }

    static CCombatWindow* Window() { return CCombatWindow::GetInstance(); }
    LoadingScreen* Screen() const
    {
        TWindow* image = FindInTopModal("loadingimage");
        return image && image->IsKindOf(LoadingScreen::GetCreateFn()) ? static_cast<LoadingScreen*>(image)
                                                                      : nullptr;
    }

    // The windows' update of one frame: the engine clock moves on by a frame, and the loader's finished
    // pictures are handed over, as the main loop does at every event.
    void UpdateWindows()
    {
        g_battleClockMs += kFrameMs;
        KW50::GetAssetManager()->GetLoader();
        m_manager->Update();
    }
    // One frame as the shell runs it: the windows' update, then the drawing, under the battle mutex while
    // the battle loads.
    void Frame()
    {
        UpdateWindows();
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
    }
    // Frames until the battle window has taken the loader's work over (or there is no battle window);
    // the loading screen's bar positions are noted. False on time-out.
    bool RunUntilLoaderDone(std::vector<float>* shown = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + kLoadTimeOut;
        while (std::chrono::steady_clock::now() < end)
        {
            Frame();
            if (const LoadingScreen* screen = Screen(); screen && shown)
                shown->push_back(screen->shownProgress);
            const CCombatWindow* window = CCombatWindow::GetInstance();
            if (!window || !window->loaderThread)
                return true;
            std::this_thread::sleep_for(kFramePause);
        }
        return false;
    }
    // Frames until the condition holds after one; false when it still does not after kLoadTimeOut.
    bool RunFramesUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + kLoadTimeOut;
        for (;;)
        {
            Frame();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(kFrameGap);
        }
    }
    // Waits without a frame until the texture is on the device, the loader's finished pictures handed over
    // as the main loop does; false when it is not after kLoadTimeOut.
    static bool WaitForPicture(const std::shared_ptr<KW50::TTexture>& picture)
    {
        const auto end = std::chrono::steady_clock::now() + kLoadTimeOut;
        for (;;)
        {
            KW50::GetAssetManager()->GetLoader();
            if (!picture || picture->IsFinished())
                return picture != nullptr;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(kFrameGap);
        }
    }
    // The squad's vehicles outlast any one alien turn: the aliens' fire may take every soldier down, and a
    // test that waits for the squad's next turn needs a battle that goes on.
    static void KeepTheSquadOnTheField()
    {
        for (ICombatObject* vehicle : CPlayerControl::GetInstance()->vehicles)
            vehicle->hitPoints = vehicle->maxHitPoints = kSturdyHitPoints;
    }

    // The exit code of a posted quit; -1 without one.
    static int64_t PostedQuitCode()
    {
        KW50::TPlatformMessage message;
        while (KW50::PlatformPeekMessage(&message))
            if (message.message == KW50::kMsgQuit)
                return static_cast<int64_t>(message.wParam);
        return -1;
    }

    // The tiles a soldier's walk enters, in walking order; the last is where it ends.
    struct tReactionWalk
    {
        std::vector<KW50::TPoint> entered;
    };
    // Whether the observer would shoot at the mover where it stands: a mode its weapon, rounds and points
    // allow within range, and a shot that can hit without putting a soldier of the squad at risk.
    static bool DrawsReactionShot(ICharacter& observer, const ICombatObject& mover)
    {
        CWeapon* weapon = observer.GetReactionWeapon();
        int32_t cost = 0;
        bool single = true;
        return weapon && observer.ChooseReactionMode(*weapon, mover, cost, single) &&
               observer.IsReactionShotWorthwhile(!single, *weapon, mover);
    }
    // Whether the soldier, starting a walk, stops for the unit: an alien it sees and was not alerted to.
    static bool StopsTheWalk(const ICombatObject& soldier, const ICombatObject* unit)
    {
        if (!unit || unit->IsOutOfAction() || !soldier.CanSeeUnit(unit))
            return false;
        const int32_t role = CAIControl::GetInstance()->GetAIRole(*unit);
        return role != CAIControl::kRoleCivilian && role != CAIControl::kRoleFriendly &&
               !CPlayerControl::GetInstance()->IsAlienAlerting(unit);
    }
    // The soldier's walk to the tile over explored ground of its own level, with no stop for ground it
    // must look at first; nothing without one.
    static std::optional<tReactionWalk> ExploredWalk(ICharacter& soldier, const KW50::TPoint& end)
    {
        tPath path;
        if (!soldier.FindPath(soldier.level, end, path))
            return std::nullopt;
        const CMovementGrid& grid = *Window()->movementGrid;
        tReactionWalk walk;
        for (const tPathTile& step : WalkingOrder(path))
        {
            if (step.level != soldier.level ||
                grid.IsUnexploredFor(step.tile.x, step.level, step.tile.y, &soldier))
                return std::nullopt;
            if (step.tile != soldier.tile)
                walk.entered.push_back(step.tile);
        }
        return walk.entered.empty() ? std::nullopt : std::optional<tReactionWalk>(walk);
    }
    // Puts the alien on the spot facing the walk's end; true when from there it does not see the soldier's
    // tile but sees every tile the walk enters and would shoot at the soldier on each.
    static bool ReactsToTheWholeWalk(ICharacter& alien, ICharacter& soldier, const tReactionWalk& walk,
                                     const KW50::TPoint& spot)
    {
        alien.SetOccupiedTiles(alien.level, alien.tile, false);
        alien.SetPosition(soldier.level, spot);
        alien.SetOccupiedTiles(soldier.level, spot, true);
        alien.SetFacing(alien.DirectionTo(spot, walk.entered.back()));
        alien.UpdateVision(soldier.level, spot);
        if (alien.CanSeeUnit(&soldier))
            return false;
        const KW50::TPoint start = soldier.tile;
        bool reacts = true;
        for (const KW50::TPoint& at : walk.entered)
        {
            soldier.tile = at;
            reacts = reacts && alien.CanSeeUnit(&soldier) && DrawsReactionShot(alien, soldier);
        }
        soldier.tile = start;
        return reacts;
    }
    // A walk of a few tiles for the soldier, which is turned toward its first step, and a spot for the
    // alien, which is left standing there: a walk certain to draw the alien's reaction on its first step.
    // The soldier sees neither that alien nor another it would stop for before it starts (a soldier that
    // spots an alien while turning stops before its first step, and one that spots it on a tile the alien
    // does not see walks into no reaction). The battle's own draw decides the map and the squad's places, so
    // the walk is looked for around the soldier's landing tile. Nothing when the map near it has none.
    std::optional<tReactionWalk> PlaceForReaction(ICharacter& soldier, ICharacter& alien)
    {
        constexpr int32_t kWalkReach = 4;
        constexpr int32_t kShortestWalk = 3;
        constexpr int32_t kAlienReach = 7;
        // Not beside the walk: the alien shoots rather than strikes.
        constexpr int32_t kAlienApart = 2;
        CCombatWindow* window = Window();
        const std::vector<ICombatObject*>& aliens = CAIControl::GetInstance()->units;
        const KW50::TPoint start = soldier.tile;
        auto apart = [](const KW50::TPoint& a, const KW50::TPoint& b)
        { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) >= kAlienApart; };
        for (int32_t dy = -kWalkReach; dy <= kWalkReach; ++dy)
        {
            for (int32_t dx = -kWalkReach; dx <= kWalkReach; ++dx)
            {
                const KW50::TPoint end(start.x + dx, start.y + dy);
                const std::optional<tReactionWalk> walk =
                    std::abs(dx) + std::abs(dy) < kShortestWalk ? std::nullopt : ExploredWalk(soldier, end);
                if (!walk)
                    continue;
                soldier.SetFacing(soldier.DirectionTo(start, walk->entered.front()));
                soldier.UpdateVision(soldier.level, start);
                if (std::any_of(aliens.begin(), aliens.end(),
                                [&](const ICombatObject* unit)
                                { return unit != &alien && StopsTheWalk(soldier, unit); }))
                    continue;
                for (int32_t ry = -kAlienReach; ry <= kAlienReach; ++ry)
                {
                    for (int32_t rx = -kAlienReach; rx <= kAlienReach; ++rx)
                    {
                        const KW50::TPoint spot(end.x + rx, end.y + ry);
                        const ICombatObject* there = window->GetUnitAt(soldier.level, spot);
                        const bool free =
                            window->IsTilePassable(soldier.level, spot.x, spot.y, 1, true) &&
                            (!there || there == &alien) && apart(spot, start) &&
                            std::all_of(walk->entered.begin(), walk->entered.end(),
                                        [&](const KW50::TPoint& at) { return apart(spot, at); });
                        if (free && !soldier.CanSeeTile(soldier.level, spot) &&
                            ReactsToTheWholeWalk(alien, soldier, *walk, spot))
                            return walk;
                    }
                }
            }
        }
        return std::nullopt;
    }

    std::optional<ScopedCurrentFolder> m_repository;
    GameConfig gameConfig;
    Game game{gameConfig, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    FarmSiteCampaign campaign{game, kSoldiers, kVehicles, kAliens, false};
    GroundMissionInfo& mission = campaign.mission;
    CGroundCombat combat;
    KW50::TMillisecondSource m_engineClock = nullptr;
    decltype(Game::shownHints) m_shellHints = 0;
};

TEST_F(BattleLoadingGlTest, TheFarmBattleLoadsBehindTheClimbingLoadingScreenAndStartsWithItsUnitsAndDisplay)
{
    StartBattle();
    CCombatWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->frozen);
    ASSERT_TRUE(RunFramesUntil([this] { return Screen() != nullptr; }))
        << "the loading screen opens over the battle while it loads" << LogText();
    const auto* tip = dynamic_cast<const KW50::TText*>(FindInTopModal("tip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(std::string(tip->GetText().CStr()).find("Move every soldier out"), std::string::npos)
        << "a campaign's first battle shows the first-battle tip";

    std::vector<float> shown;
    ASSERT_TRUE(RunUntilLoaderDone(&shown)) << LogText();
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i)
    {
        EXPECT_GE(shown[i], shown[i - 1]);
        EXPECT_LE(shown[i] - shown[i - 1], LoadingScreen::kProgressStep + 1e-5f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(shown.back(), 1.0f) << "the bar reaches the end before the screen closes";
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(std::string(m_manager->GetTopModal()->GetName().CStr()), "combatWindow");

    ASSERT_TRUE(window->loaded);
    EXPECT_FALSE(window->frozen);
    EXPECT_FALSE(window->IsLoading());
    ASSERT_NE(window->battleMap, nullptr);
    EXPECT_EQ(window->tilesetName, str("farm"));
    EXPECT_EQ(window->loadedAtlasName, str("Farm"));
    const CPlayerControl* player = CPlayerControl::GetInstance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->characters.size(), 3u);
    EXPECT_EQ(player->vehicles.size(), 1u);
    ASSERT_NE(CAIControl::GetInstance(), nullptr);
    size_t aliens = 0;
    for (const ICombatObject* unit : CAIControl::GetInstance()->units)
        aliens += unit && !unit->IsHuman() ? 1 : 0;
    EXPECT_EQ(aliens, 3u) << "the scout's crew, beside the farm's civilians";
    EXPECT_EQ(window->turnNumber, 1);
    ASSERT_NE(window->missionLog, nullptr);
    EXPECT_EQ(window->missionLog->GetHeader()[4], str("Common"));
    EXPECT_NE(window->cursor, nullptr) << "the battle cursor follows the mouse";

    // The battlefield and the display over it draw.
    const std::vector<uint32_t> frame = DrawAndReadScreen(kScreenWidth, kScreenHeight);
    EXPECT_EQ(frame[static_cast<size_t>(kHudPlateY) * kScreenWidth + kHudPlateX], kHudPlateColour);
    size_t lit = 0;
    for (size_t at = 0; at < static_cast<size_t>(kMapRows) * kScreenWidth; ++at)
        lit += frame[at] != 0 ? 1 : 0;
    EXPECT_GT(lit, kLitMapPixels) << "the explored start area of the map shows above the display";

    EndBattle();
    EXPECT_EQ(CCombatWindow::GetInstance(), nullptr);
    EXPECT_TRUE(GetTilesetAtlasCache().empty()) << "the battle's end lets go of its atlas";
    EXPECT_EQ(PostedQuitCode(), -1);
}

TEST_F(BattleLoadingGlTest, TheLoaderChoosesTheFirstSoldierWithoutTouchingAWindow)
{
    StartBattle();
    ASSERT_TRUE(RunFramesUntil([this] { return Screen() != nullptr; })) << LogText();
    CCombatWindow* window = Window();
    {
        // A drawn frame leaves nothing to redraw; no frame runs until the loader has finished.
        KW50::TMutex& mutex = window->GetBattleMutex();
        mutex.Lock(KW50::kMutexWaitForever);
        m_manager->Draw();
        mutex.Unlock();
    }
    const auto end = std::chrono::steady_clock::now() + kLoadTimeOut;
    while (!window->loaderFinished.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(kFramePause);
    ASSERT_TRUE(window->loaderFinished.load()) << LogText();
    const CPlayerControl* player = CPlayerControl::GetInstance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->selectedUnit, nullptr) << "the loader chooses the first soldier";
    EXPECT_FALSE(m_manager->IsInvalid()) << "nothing on the loader's side changed a window";

    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    EXPECT_TRUE(window->loaded);
    EXPECT_EQ(player->selectedUnit, player->units.front());
}

TEST_F(BattleLoadingGlTest, EndingTheBattleWhileItLoadsStopsTheLoaderAndLeavesNothingBehind)
{
    Soldier* first = game.corporation.bases.front()->soldiers.front();
    first->battleActionPoints = -7;
    StartBattle();
    ASSERT_NE(Window(), nullptr);
    Frame();
    EndBattle();
    EXPECT_EQ(first->battleActionPoints, -7)
        << "a battle that never loaded gives nothing back to the campaign";
    EXPECT_EQ(CCombatWindow::GetInstance(), nullptr);
    EXPECT_EQ(CPlayerControl::GetInstance(), nullptr);
    EXPECT_EQ(CAIControl::GetInstance(), nullptr);
    EXPECT_TRUE(GetTilesetAtlasCache().empty());
    EXPECT_EQ(Screen(), nullptr) << "the loading screen goes with the battle's layer";
    EXPECT_EQ(PostedQuitCode(), -1);
}

TEST_F(BattleLoadingGlTest, AFarmWithoutABuildableMapIsReportedAndTheBattleEndsWithTheCampaignGoingOn)
{
    // Both farm maps are damaged: the farm is the fallback of every UFO site, so no map can be built.
    const std::string broken = "<LevelMap><Layer";
    for (const char* name : {"maps/farm/fieldside.xml", "maps/farm/homestead.xml"})
        AddFile(name, broken);
    Soldier* first = game.corporation.bases.front()->soldiers.front();
    first->battleActionPoints = -7;
    StartBattle();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    EXPECT_FALSE(Window()->loaded);
    EXPECT_NE(LogText().find("The battle cannot be started: no map could be built for it; the battle ends."),
              std::string::npos)
        << LogText();
    EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateFinished) << "back to the geoscape";
    EXPECT_EQ(Screen(), nullptr) << "the loading screen does not stay over the geoscape";
    EXPECT_EQ(PostedQuitCode(), -1) << "the program goes on";
    EndBattle();
    EXPECT_EQ(first->battleActionPoints, -7) << "a battle that never began gives nothing back";
    EXPECT_EQ(CCombatWindow::GetInstance(), nullptr);
}

TEST_F(BattleLoadingGlTest,
       ABattleRestoredFromItsSaveResumesTheSavedTurnAndADamagedOneEndsWithNothingWrittenBack)
{
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->loaded);
    Window()->turnNumber = 3;
    SaveFile out;
    out.OpenMemoryForWriting();
    combat.Save(&out);
    ASSERT_TRUE(combat.SaveLists(&out));
    ASSERT_TRUE(out.IsGood());
    const std::vector<uint8_t> bytes = out.GetMemoryBytes();
    EndBattle();

    struct tCase
    {
        const char* what;
        size_t keptBytes;
        bool restored;
    };
    const tCase cases[] = {{"the whole save", bytes.size(), true},
                           {"a save cut short", bytes.size() / 2, false}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A soldier's state that only the write-back of a battle's end changes.
        Soldier* first = game.corporation.bases.front()->soldiers.front();
        first->battleActionPoints = -7;
        game.justLoaded = true;
        SaveFile in;
        in.OpenMemoryForReading(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.keptBytes)),
            SAVE_FILE_VERSION);
        if (!CConfig::HasInstance())
        {
            new CConfig();
            new CGame();
        }
        combat.StartFromSave(&mission, &in);
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
        if (c.restored)
        {
            EXPECT_TRUE(Window()->loaded);
            EXPECT_EQ(Window()->turnNumber, 3) << "the saved turn goes on";
            EXPECT_FALSE(game.justLoaded) << "the restore flag is lowered once the battle runs";
            EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateRunning);
            EXPECT_EQ(CPlayerControl::GetInstance()->characters.size(), 3u);
        }
        else
        {
            EXPECT_FALSE(Window()->loaded);
            EXPECT_NE(LogText().find("The saved battle cannot be restored; the battle ends."),
                      std::string::npos);
            EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateFinished);
            EXPECT_TRUE(game.justLoaded);
        }
        EndBattle();
        EXPECT_EQ(first->battleActionPoints == -7, !c.restored) << "a failed restore writes nothing back";
        EXPECT_EQ(PostedQuitCode(), -1);
    }
}

TEST_F(BattleLoadingGlTest, EndTurnRunsTheAliensTurnBehindTheCoverShowingWhatTheSquadSeesAndTheSecondTurnBegins)
{
    AddFile("scripts/combatdebrief.lua",
            "MakeDialog { name = 'debrief', EndCombat { name = 'endcombat' } }\n");
    // Every introduction was seen: no tooltip stands over the battle.
    game.shownHints = kAllHintsShown;
    // The platform deletes a sound manager made here with itself; the volumes are put back.
    if (!TSoundManager::GetInstance())
        new TSoundManager;
    TSoundManager* sound = TSoundManager::GetInstance();
    const float keptMaster = sound->GetVolume(TSoundManager::kMasterGroup);
    const float keptGroup = sound->GetGroupVolume(CAIMoveWindow::kBattleSoundGroup);
    sound->SetMasterVolume(1.0f);
    sound->SetVolume(CAIMoveWindow::kBattleSoundGroup, kPlayerEffectsVolume);
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    CCombatWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->loaded);
    ASSERT_EQ(window->deploymentPhase, 0) << "the carrack's squad starts on the map";
    ASSERT_EQ(window->turnNumber, 1);
    CConfig::GetInstance()->aiTurnSoundVolumeMul = kTurnEffectsVolume;
    CAIControl* ai = CAIControl::GetInstance();
    AITurn* turn = AITurn::GetInstance();
    ASSERT_NE(turn, nullptr);
    // An alien on a tile the squad does not see: it acts for as long as the test likes.
    int32_t alien = -1;
    for (size_t index = 0; index < ai->units.size() && alien < 0; ++index)
    {
        const ICombatObject* unit = ai->units[index];
        if (unit && !unit->IsHuman() && unit->GetCellFlag2() == 0)
            alien = static_cast<int32_t>(index);
    }
    ASSERT_GE(alien, 0);
    ICombatObject* acting = ai->units[static_cast<size_t>(alien)];
    uint8_t& seen = window->battleMap->GetCell(acting->level, acting->tile.y, acting->tile.x).flags[2];
    // The turn ends before the battle's first frame, whose introduction tooltips would stand over the window.
    window->firstFrameDone = 1;

    KeepTheSquadOnTheField();

    Lua("GUIEventHandler('end_turn')");
    CAIMoveWindow* move = nullptr;
    const bool begun = RunFramesUntil(
        [&]
        {
            move = dynamic_cast<CAIMoveWindow*>(FindInTopModal("aimove"));
            return move && move->phase >= CAIMoveWindow::kPhaseAITurn;
        });
    ASSERT_NE(move, nullptr) << "the bundled layout opens the hidden-movement window; on top: "
                             << m_manager->GetTopModal()->GetName().CStr();
    ASSERT_TRUE(begun) << "the aliens' turn begins behind it" << LogText();
    // The turn's start sorts the roster into its acting order: the alien is found again.
    const auto place = std::find(ai->units.begin(), ai->units.end(), acting);
    ASSERT_NE(place, ai->units.end());
    turn->holdActingUnitForTests = true;
    turn->state = AITurn::kStateRunning;
    turn->currentIndex = static_cast<int32_t>(place - ai->units.begin());
    // Frames until the screen shows what is asked; the picture may take a while to load.
    auto frameShows = [this](const std::function<bool(const std::vector<uint32_t>&)>& shows)
    { return RunFramesUntil([&] { return shows(DrawAndReadScreen(kScreenWidth, kScreenHeight)); }); };
    // The cover hides the display, and its night sky is blue above all.
    auto coverSky = [](const std::vector<uint32_t>& pixels)
    {
        const uint32_t sky = pixels[kSkyPixel];
        const uint32_t red = sky >> 16;
        const uint32_t green = (sky >> 8) & 0xFFu;
        const uint32_t blue = sky & 0xFFu;
        return pixels[kHudPlatePixel] != kHudPlateColour && blue > red && blue > green;
    };
    auto battlefield = [](const std::vector<uint32_t>& pixels)
    { return pixels[kHudPlatePixel] == kHudPlateColour; };

    EXPECT_TRUE(frameShows(coverSky)) << "the farm's cover hides the unseen alien";
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(CAIMoveWindow::kBattleSoundGroup), kTurnEffectsVolume);
    seen = 1;
    EXPECT_TRUE(frameShows(battlefield)) << "the battlefield and its display show the seen alien";
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(CAIMoveWindow::kBattleSoundGroup), kPlayerEffectsVolume);
    seen = 0;
    turn->holdActingUnitForTests = false;

    EXPECT_TRUE(RunFramesUntil([window] { return window->turnNumber >= 2 || window->battleOver; }))
        << "the aliens' turn ends";
    EXPECT_EQ(window->turnNumber, 2) << LogText();
    EXPECT_EQ(window->aiTurnRunning, 0);
    EXPECT_FALSE(window->battleOver);
    EXPECT_EQ(std::string(m_manager->GetTopModal()->GetName().CStr()), "combatWindow");
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(CAIMoveWindow::kBattleSoundGroup), kPlayerEffectsVolume);
    sound->SetMasterVolume(keptMaster);
    sound->SetVolume(CAIMoveWindow::kBattleSoundGroup, keptGroup);
}

// The reaction-fire window of a real battle.
TEST_F(BattleLoadingGlTest,
       ASoldierWalkingIntoAnAliensViewDrawsAShotThroughTheWindowWhichClosesASecondAfterTheCalm)
{
    game.shownHints = kAllHintsShown;
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    CCombatWindow* window = Window();
    ASSERT_TRUE(window && window->loaded);
    window->firstFrameDone = 1;
    CPlayerControl* player = CPlayerControl::GetInstance();
    ASSERT_FALSE(player->characters.empty());
    ICharacter* soldier = player->characters.front();
    player->SelectUnit(soldier);
    ICharacter* alien = nullptr;
    for (ICharacter* unit : CAIControl::GetInstance()->characters)
        if (!alien && unit && !unit->IsHuman() && !unit->IsOutOfAction() && unit->GetReactionWeapon())
            alien = unit;
    ASSERT_NE(alien, nullptr) << "the scout's crew carry weapons";
    // The alien is the quicker: its reflexes win the contest.
    alien->stats.reflexes = 200;
    alien->ap = alien->maxAP;
    soldier->stats.reflexes = 1;

    const int32_t level = soldier->level;
    const std::optional<tReactionWalk> walk = PlaceForReaction(*soldier, *alien);
    ASSERT_TRUE(walk.has_value()) << "the map near the squad has a walk into an alien's sight";
    const KW50::TPoint target = walk->entered.back();
    // What the walk's first step meets, as the reaction decides it.
    ASSERT_EQ(window->aiTurnRunning, 0) << "the squad's turn: the aliens react";
    ASSERT_EQ(player->messageState, 0) << "no turn-start message holds reactions back";
    ASSERT_NE(soldier->fleeState, 1);
    ASSERT_FALSE(soldier->IsBerserk());
    ASSERT_GT(alien->ap, 0);
    ASSERT_FALSE(alien->IsHovering());
    ASSERT_TRUE(std::none_of(alien->reactionTargets.begin(), alien->reactionTargets.end(),
                             [soldier](const tReactionTarget& entry) { return entry.unit == soldier; }))
        << "the alien has not yet reacted to the soldier";
    ASSERT_FALSE(alien->CanSeeUnit(soldier)) << "the soldier starts out of the alien's sight";
    ASSERT_FALSE(soldier->CanSeeUnit(alien)) << "and does not see it yet";
    for (const ICombatObject* other : CAIControl::GetInstance()->units)
        ASSERT_FALSE(StopsTheWalk(*soldier, other))
            << "no alien in sight stops the soldier before its first step";
    {
        const KW50::TPoint start = soldier->tile;
        soldier->tile = walk->entered.front();
        EXPECT_TRUE(alien->CanSeeUnit(soldier)) << "the first step is in the alien's sight";
        EXPECT_TRUE(DrawsReactionShot(*alien, *soldier)) << "in range, able to hit, sparing the squad";
        EXPECT_TRUE(alien->WinsReactionCheck(*soldier, *alien->GetReactionWeapon()));
        soldier->tile = start;
    }
    ASSERT_FALSE(HasFailure());
    const int32_t alienPoints = alien->ap;

    soldier->SetMoveTarget(level, target, false, false);
    std::vector<KW50::TPoint> planned;
    for (const tPathTile& step : WalkingOrder(soldier->path))
        if (step.tile != soldier->tile)
            planned.push_back(step.tile);
    ASSERT_EQ(planned, walk->entered) << "the soldier takes the walk that was looked at";
    ASSERT_FALSE(soldier->IsTurning()) << "it faces its first step already";
    // The times on the engine clock, which the window's calm is counted on.
    bool opened = false;
    bool shown = false;
    std::optional<int32_t> lastBusy;
    std::optional<int32_t> closed;
    RunFramesUntil(
        [&]
        {
            TWindow* reaction = FindInTopModal(CCombatWindow::kReactionFireWindow);
            opened = opened || reaction;
            shown = shown || (reaction && (reaction->GetFlags() & TWindow::kFlagVisible));
            const bool busy = window->shotInProgress || !window->timedEffects.empty() || HasPath(*soldier) ||
                              soldier->IsTurning() || alien->state == ICombatObject::kStateFiring ||
                              alien->state == ICharacter::kStateFiringAlt;
            if (reaction && busy)
                lastBusy = KW50::GetEngineMilliseconds();
            if (opened && !reaction)
                closed = KW50::GetEngineMilliseconds();
            return closed.has_value();
        });
    ASSERT_TRUE(opened) << "the walk drew a reaction" << LogText();
    EXPECT_TRUE(shown) << "the window shows with its shot";
    EXPECT_LT(alien->ap, alienPoints) << "the alien paid for its shot";
    ASSERT_TRUE(closed.has_value()) << "the window closes" << LogText();
    ASSERT_TRUE(lastBusy.has_value());
    const double calmSeconds = static_cast<double>(*closed - *lastBusy) / 1000.0;
    EXPECT_GE(calmSeconds, 0.9) << "a second at rest before it closes";
    EXPECT_LT(calmSeconds, 3.0);
    EXPECT_EQ(window->reactionFireWnd, nullptr);
    EXPECT_EQ(std::string(m_manager->GetTopModal()->GetName().CStr()), "combatWindow");
}

TEST_F(BattleLoadingGlTest, AfterTheSquadsTurnAliensOfTheDefensiveAndGuardTreesShootAtASeenSoldierAndTurn)
{
    AddFile("scripts/combatdebrief.lua",
            "MakeDialog { name = 'debrief', EndCombat { name = 'endcombat' } }\n");
    game.shownHints = kAllHintsShown;
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    CCombatWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->loaded);
    CAIControl* ai = CAIControl::GetInstance();
    CPlayerControl* player = CPlayerControl::GetInstance();
    AITurn* turn = AITurn::GetInstance();
    ASSERT_TRUE(ai && player && turn);
    ASSERT_FALSE(player->units.empty());
    ASSERT_GE(ai->units.size(), 2u);

    // The first alien stands two tiles from the first soldier, in the squad's sight; the others guard.
    ICombatObject* soldier = player->units.front();
    // An alien of the crew armed with a gun (the roster also holds the farm's civilians, in an order the
    // set-up draws; a hound's claws strike only beside their target).
    CAICharacter* shooter = nullptr;
    for (ICombatObject* unit : ai->units)
    {
        auto* alien = dynamic_cast<CAICharacter*>(unit);
        const CWeapon* weapon = alien ? alien->GetReactionWeapon() : nullptr;
        if (!shooter && alien && !alien->IsHuman() && !alien->IsOutOfAction() && weapon && weapon->props &&
            !weapon->props->isMelee)
            shooter = alien;
    }
    ASSERT_NE(shooter, nullptr);
    for (ICombatObject* unit : ai->units)
    {
        if (auto* alien = dynamic_cast<CAICharacter*>(unit))
            alien->role = alien == shooter ? CAIControl::kRoleDefensive : CAIControl::kRoleGuard;
    }
    // A free tile two or three tiles from the soldier from which the alien, facing him, sees him: the
    // farm's walls and the random start must not hide him.
    bool placed = false;
    const int32_t startLevel = shooter->level;
    const KW50::TPoint startTile = shooter->tile;
    for (int32_t distance = 2; distance <= 3 && !placed; ++distance)
        for (int32_t dy = -distance; dy <= distance && !placed; ++dy)
            for (int32_t dx = -distance; dx <= distance && !placed; ++dx)
            {
                const KW50::TPoint tile(soldier->tile.x + dx, soldier->tile.y + dy);
                if (std::max(std::abs(dx), std::abs(dy)) != distance ||
                    !window->IsTilePassable(soldier->level, tile.x, tile.y, 1, true))
                    continue;
                shooter->SetOccupiedTiles(shooter->level, shooter->tile, false);
                shooter->SetPosition(soldier->level, tile);
                shooter->SetOccupiedTiles(soldier->level, tile, true);
                shooter->SetFacing(DirectionBetweenTiles(tile, soldier->tile));
                shooter->UpdateVision(shooter->level, shooter->tile);
                placed = shooter->CanSeeTile(soldier->level, soldier->tile);
            }
    if (!placed)
    {
        shooter->SetOccupiedTiles(shooter->level, shooter->tile, false);
        shooter->SetPosition(startLevel, startTile);
        shooter->SetOccupiedTiles(startLevel, startTile, true);
    }
    ASSERT_TRUE(placed) << "a free tile near the soldier from which the alien sees him";
    soldier->UpdateVision(soldier->level, soldier->tile);
    window->firstFrameDone = 1;
    KeepTheSquadOnTheField();

    Lua("GUIEventHandler('end_turn')");
    bool alienTurnSeen = false;
    bool shot = false;
    bool turned = false;
    EXPECT_TRUE(RunFramesUntil(
        [&]
        {
            alienTurnSeen = alienTurnSeen || turn->IsRunning();
            if (const AIBehaviour* current = turn->GetCurrentBehaviour())
            {
                const auto* shoot = dynamic_cast<const AIBehaviourShoot*>(
                    AICamera::FindActiveChildOfKind(*current, AIBehaviour::kActionShoot));
                shot = shot || (shoot && shoot->shotMade && current->unit == shooter);
                turned =
                    turned || AICamera::FindActiveChildOfKind(*current, AIBehaviour::kActionTurn) != nullptr;
            }
            return window->turnNumber >= 2 || window->battleOver;
        }))
        << "the aliens' turn ends";
    EXPECT_TRUE(alienTurnSeen);
    EXPECT_TRUE(shot) << "the alien beside the soldier shoots at it";
    EXPECT_TRUE(turned) << "the aliens without a target turn on the spot";
    EXPECT_EQ(turn->state, AITurn::kStateIdle);
    EXPECT_EQ(window->turnNumber, 2) << LogText();
    EXPECT_EQ(window->aiTurnRunning, 0);
}

TEST_F(BattleLoadingGlTest, ABattleSavedDuringTheAliensTurnReopensTheirTurnWhichBeginsAnew)
{
    game.shownHints = kAllHintsShown;
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    ASSERT_NE(Window(), nullptr);
    Window()->aiTurnRunning = 1;
    SaveFile out;
    out.OpenMemoryForWriting();
    combat.Save(&out);
    ASSERT_TRUE(combat.SaveLists(&out));
    ASSERT_TRUE(out.IsGood());
    EndBattle();

    game.justLoaded = true;
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    if (!CConfig::HasInstance())
    {
        new CConfig();
        new CGame();
    }
    combat.StartFromSave(&mission, &in);
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    CCombatWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->loaded);
    // What the aliens saw last turn; their turn's start forgets it. The cell is the one farthest from every
    // AI unit, so that no unit's sight at the turn's start marks it again.
    ASSERT_NE(CAIControl::GetInstance(), nullptr);
    const CBattleMap& map = *window->battleMap;
    KW50::TPoint far(0, 0);
    int64_t farthest = -1;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x)
        {
            int64_t nearest = INT64_MAX;
            for (const ICombatObject* unit : CAIControl::GetInstance()->units)
            {
                const int64_t dx = unit->tile.x - x;
                const int64_t dy = unit->tile.y - y;
                nearest = std::min(nearest, dx * dx + dy * dy);
            }
            if (nearest > farthest)
            {
                farthest = nearest;
                far = KW50::TPoint(x, y);
            }
        }
    uint8_t& sighting = window->battleMap->GetCell(0, far.y, far.x).flags[kAlienSightFlag];
    sighting = 1;
    KeepTheSquadOnTheField();
    CAIMoveWindow* move = nullptr;
    const bool begun = RunFramesUntil(
        [&]
        {
            move = dynamic_cast<CAIMoveWindow*>(FindInTopModal("aimove"));
            return move && move->phase >= CAIMoveWindow::kPhaseAITurn;
        });
    ASSERT_NE(move, nullptr) << LogText();
    ASSERT_TRUE(begun) << "the aliens' turn begins" << LogText();
    EXPECT_EQ(sighting, 0) << "the AI side's turn began";
    EXPECT_TRUE(RunFramesUntil([window] { return window->turnNumber >= 2 || window->battleOver; }))
        << "the aliens' turn ends";
    EXPECT_EQ(window->turnNumber, 2) << LogText();
    EXPECT_EQ(window->aiTurnRunning, 0);
}

TEST_F(BattleLoadingGlTest, TheWonBattlesDebriefingShowsItsRowsChangesTheCampaignAsTheyTellAndLeadsBackOut)
{
    // The bundled items table: the scout's hull comes back as alien alloys.
    game.LoadItems();
    game.shownHints = kAllHintsShown;
    Base* home = game.corporation.bases.front();
    const int64_t fundsBefore = game.corporation.funds;
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    CCombatWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->loaded);
    std::vector<int32_t> unitHitPoints;
    for (const ICharacter* soldier : CPlayerControl::GetInstance()->characters)
        unitHitPoints.push_back(soldier->hitPoints);

    // The squad holds the field: the battle's own end opens the shipped debriefing.
    window->won = 1;
    window->battleOver = 1;
    window->OpenDebriefing();
    ASSERT_TRUE(RunFramesUntil([this] { return FindInTopModal("endcombat") != nullptr; }))
        << "the debriefing opens" << LogText();
    TWindow* dialog = FindInTopModal("endcombat");
    ASSERT_NE(dialog, nullptr) << LogText();
    ASSERT_TRUE(dialog->IsKindOf(CEndCombatWindow::GetCreateFn()));
    const auto* debrief = static_cast<const CEndCombatWindow*>(dialog);
    ASSERT_NE(debrief->itemsList, nullptr);
    ASSERT_NE(debrief->soldiersList, nullptr);

    // The items list names what the base received.
    const str alloys("item.alloys");
    const str alloysText = FormatLocalizedText(alloys);
    const str alloysRow = alloysText == str(KW50::kMissingStringMarker) ? alloys : alloysText;
    ASSERT_GT(home->stores[alloys], 0) << "the landed scout's hull is salvaged";
    EXPECT_NE(debrief->itemsList->FindChild(alloysRow, 1), nullptr) << "a row tells of the alloys kept";
    auto* total = dynamic_cast<KW50::TText*>(dialog->FindChild(str("TotalSaleValue"), TWindow::kUnlimitedDepth));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetText(), FormatMoney(static_cast<int32_t>(game.corporation.funds - fundsBefore)));
    // One row per soldier, and each soldier carries his battle health home.
    std::vector<const TWindow*> soldierRows;
    for (const TWindow* row : debrief->soldiersList->GetChildren())
        if (row->IsKindOf(SoldierItem::GetCreateFn()))
            soldierRows.push_back(row);
    ASSERT_EQ(soldierRows.size(), static_cast<size_t>(kSoldiers));
    for (size_t index = 0; index < home->soldiers.size(); ++index)
        EXPECT_EQ(home->soldiers[index]->recoveringHitPoints, unitHitPoints[index]);

    // A frame read back shows the soldiers' rows on their plate.
    const std::vector<uint32_t> frame = DrawAndReadScreen(kScreenWidth, kScreenHeight);
    const KW50::TRect rect = soldierRows.front()->GetScreenRectCopy();
    const uint32_t pixel =
        frame[static_cast<size_t>((rect.top + rect.bottom) / 2) * kScreenWidth + static_cast<size_t>(rect.right - 60)];
    const int32_t red = static_cast<int32_t>((pixel >> 16) & 0xFF);
    const int32_t green = static_cast<int32_t>((pixel >> 8) & 0xFF);
    const int32_t blue = static_cast<int32_t>(pixel & 0xFF);
    // The living soldier's plate: one shade added to each of (24, 34, 58).
    EXPECT_NEAR(green - 34, red - 24, 1) << std::hex << pixel;
    EXPECT_NEAR(blue - 58, red - 24, 1) << std::hex << pixel;

    // Closing it reports the win, and the battle's end leads back to the geoscape.
    m_manager->DoPopModal(str("debrief"));
    m_manager->DestroyPending();
    EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateFinished);
    EXPECT_EQ(mission.result, GroundMissionInfo::kResultVictory);
    EndBattle();
    EXPECT_EQ(CCombatWindow::GetInstance(), nullptr);
    EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateInactive);
    EXPECT_EQ(FindInTopModal("gamewindow"), nullptr);
}

// --- The AI blackboard of a battle the loader builds and a save restores ---
// A unit of the AI roster as "race level:x,y".
std::vector<std::string> AIRoster()
{
    std::vector<std::string> roster;
    for (const ICombatObject* unit : CAIControl::GetInstance()->units)
        roster.push_back(std::string(unit->GetTypeName().CStr()) + " " + std::to_string(unit->level) + ":" +
                         std::to_string(unit->tile.x) + "," + std::to_string(unit->tile.y));
    return roster;
}

// The side-independent sight map of every level, tile by tile.
std::vector<double> SightMap(const AIBlackboard& blackboard)
{
    const AIGlobalValues& global = blackboard.GetGlobalValues();
    std::vector<double> values;
    for (int32_t level = 0; level < global.GetLevelCount(); ++level)
        for (int32_t y = 0; y < blackboard.height; ++y)
            for (int32_t x = 0; x < blackboard.width; ++x)
                values.push_back(global.Value(level, x, y, AIGlobalValues::Sight));
    return values;
}

TEST_F(BattleLoadingGlTest, TheLoadedBattlesBlackboardHasEveryLevelItsMapsAndItsUnitsAndASaveRestoresThem)
{
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    CCombatWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->loaded);
    ASSERT_NE(window->aiBlackboard, nullptr);
    AIBlackboard& blackboard = *window->aiBlackboard;
    const int32_t levels = window->battleMap->GetLevelCount();
    ASSERT_GT(levels, 0);
    EXPECT_EQ(blackboard.levelCount, levels) << "one blackboard level per map level";
    EXPECT_EQ(blackboard.GetGlobalValues().GetLevelCount(), levels);
    for (int32_t faction = 0; faction < AIBlackboard::kFactionCount; ++faction)
        EXPECT_EQ(blackboard.GetFaction(faction)->GetLevelCount(), levels);
    EXPECT_EQ(blackboard.width, window->battleMap->width);
    EXPECT_EQ(blackboard.height, window->battleMap->height);
    const std::vector<double> sight = SightMap(blackboard);
    EXPECT_GT(*std::max_element(sight.begin(), sight.end()), 0.0) << "the map alteration made the sight map";

    // The AI units stand on open ground of the map, and each draws where it stands.
    const std::vector<std::string> roster = AIRoster();
    ASSERT_FALSE(roster.empty());
    for (ICombatObject* unit : CAIControl::GetInstance()->units)
        EXPECT_TRUE(window->movementGrid->IsCellOpen(unit->level, unit->tile.x, unit->tile.y)) << unit->tile.x;
    // The whole map in view of the player; the camera goes to each unit in turn, its pictures loaded. A unit
    // behind a wall shows only what the wall leaves of it, so the units are tried until one stands in the open.
    CPlayerControl::GetInstance()->RevealMap();
    size_t unitPixels = 0;
    const std::vector<ICombatObject*> units = CAIControl::GetInstance()->units;
    for (size_t index = 0; index < units.size(); ++index)
    {
        auto* character = dynamic_cast<CAICharacter*>(units[index]);
        ASSERT_NE(character, nullptr);
        ASSERT_NE(character->sprite, nullptr);
        window->CenterOnTile(character->tile, character->level);
        character->ShowToPlayer(true);
        ASSERT_TRUE(RunFramesUntil(
            [character]
            {
                const std::shared_ptr<KW50::TTexture>& picture = character->sprite->GetImage();
                return picture && picture->IsFinished();
            }))
            << "the unit's picture arrives from the loader";
        // The frames light the unit as its tile is lit, which may be dark: in full light for the comparison.
        character->sprite->SetBrightness(1.0f);
        const std::vector<uint32_t> shown = DrawAndReadScreen(kScreenWidth, kScreenHeight);
        character->ShowToPlayer(false);
        Frame();
        const std::vector<uint32_t> hidden = DrawAndReadScreen(kScreenWidth, kScreenHeight);
        size_t pixels = 0;
        for (size_t at = 0; at < static_cast<size_t>(kMapRows) * kScreenWidth; ++at)
            pixels += shown[at] != hidden[at] ? 1 : 0;
        EXPECT_GT(pixels, 0u) << (index < roster.size() ? roster[index] : std::string("a unit")) << " is drawn where it stands";
        unitPixels = std::max(unitPixels, pixels);
        if (unitPixels > 50u)
            break;
    }
    EXPECT_GT(unitPixels, 50u) << "a unit's whole picture is drawn on the battlefield";

    SaveFile out;
    out.OpenMemoryForWriting();
    combat.Save(&out);
    ASSERT_TRUE(combat.SaveLists(&out));
    ASSERT_TRUE(out.IsGood());
    EndBattle();
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    if (!CConfig::HasInstance())
    {
        new CConfig();
        new CGame();
    }
    game.justLoaded = true;
    combat.StartFromSave(&mission, &in);
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->loaded) << LogText();
    ASSERT_NE(Window()->aiBlackboard, nullptr);
    EXPECT_EQ(AIRoster(), roster) << "the AI roster comes back in order, in place";
    EXPECT_EQ(Window()->aiBlackboard->levelCount, levels);
    EXPECT_EQ(SightMap(*Window()->aiBlackboard), sight) << "the loaded battle's maps are made afresh";
    EXPECT_EQ(Window()->aiBlackboard->knowledge->turnCounter, -1) << "facts are not saved";
}

TEST_F(BattleLoadingGlTest, AnAliensFearOnASeenSoldierShowsItsMessageForItsTimeAndThenClosesIt)
{
    AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
    ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("strings.xml"));
    game.shownHints = kAllHintsShown;
    StartBattle();
    ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
    CCombatWindow* window = Window();
    ASSERT_NE(window, nullptr);
    CAIControl* ai = CAIControl::GetInstance();
    CPlayerControl* player = CPlayerControl::GetInstance();
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(player, nullptr);
    CAICharacter* alien = nullptr;
    for (ICombatObject* unit : ai->units)
    {
        if (auto* character = dynamic_cast<CAICharacter*>(unit); character && !character->IsHuman())
            alien = character;
    }
    ASSERT_NE(alien, nullptr);
    // The scout's crew has no psionic strength of its own: this one is given a psion's for the test.
    auto* props = const_cast<AIUnitProps*>(alien->GetUnitAIProps());
    ASSERT_NE(props, nullptr);
    props->psionicPower = 100000;
    ICharacter* soldier = player->characters.front();
    soldier->morale = 0;
    soldier->moraleBonus = 0;
    window->battleMap->SetCellFlag2(soldier->level, soldier->tile.y, soldier->tile.x, true);
    alien->ap = alien->maxAP;
    // The message's plate is a dark veil: the whole map in view and the camera on its middle put lit ground
    // under it, where the plate shows.
    player->RevealMap();
    window->CenterOnTile(KW50::TPoint(window->battleMap->width / 2, window->battleMap->height / 2), 0);
    for (int32_t frame = 0; frame < kDrawFrames; ++frame)
        Frame();
    const std::vector<uint32_t> before = DrawAndReadScreen(kScreenWidth, kScreenHeight);

    // The message's time runs on the engine clock, which only the frames move on.
    const int32_t shownAt = KW50::GetEngineMilliseconds();
    alien->PsiFear(soldier);
    TWindow* message = FindInTopModal("panickingFleeingMsg");
    ASSERT_NE(message, nullptr) << LogText();
    const auto* text =
        dynamic_cast<const KW50::TText*>(message->FindChild(str("name"), TWindow::kUnlimitedDepth));
    ASSERT_NE(text, nullptr);
    const std::string expected = std::string(soldier->name.CStr()) + " is gripped by fear.";
    EXPECT_NE(std::string(text->GetText().CStr()).find(expected), std::string::npos) << text->GetText().CStr();
    TWindow* picture = message->FindChild(str("namebg"), TWindow::kUnlimitedDepth);
    ASSERT_NE(picture, nullptr);
    const NonUniformScaledImage* image = CastToNonUniformScaledImage(picture);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WaitForPicture(image->GetTexture())) << "the message's picture arrives from the loader";
    const KW50::TRect box = picture->GetScreenRectCopy();
    ASSERT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= kScreenWidth && box.bottom <= kScreenHeight);
    const std::vector<uint32_t> shown = DrawAndReadScreen(kScreenWidth, kScreenHeight);
    size_t changed = 0;
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
        {
            const size_t at = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x);
            changed += shown[at] != before[at] ? 1 : 0;
        }
    const auto area = static_cast<size_t>((box.right - box.left) * (box.bottom - box.top));
    EXPECT_GT(changed, area / 2) << "the message box shows";

    // The power's message stays for its two seconds, the battle running beneath it, then closes.
    const AIPsionicPowers& powers = ai->tables.GetPsionicPowers();
    EXPECT_TRUE(RunFramesUntil([this] { return FindInTopModal("panickingFleeingMsg") == nullptr; }))
        << "the message closes";
    const float open = static_cast<float>(KW50::GetEngineMilliseconds() - shownAt) / 1000.0f;
    EXPECT_EQ(FindInTopModal("panickingFleeingMsg"), nullptr);
    EXPECT_GE(open, powers.fear.messageDuration);
    EXPECT_NE(std::string(m_manager->GetTopModal()->GetName().CStr()), "panickingFleeingMsgParent");
    EXPECT_EQ(soldier->morale, 0);
}

// Aliens of three races, a psionic one among them, on the three trees of the behaviours file in turn, with
// the first alien beside a soldier so that shots and blows are in reach; ten alien turns in a row, each
// ending with the driver idle within its bound.
class AlienTurnsEndGlTest : public BattleLoadingGlTest
{
protected:
    static constexpr int32_t kTurns = 10;

    // One alien turn as the hidden-movement window begins it, the battle and the engine clock stepped at a
    // fixed 17 ms (about a sixtieth of a second) without drawing, except that reaction fire runs through its
    // own window frame by frame; the frames until the turn driver was idle again, or -1 when it was not
    // idle after the bound that the driver's own per-unit limits give.
    int32_t RunAlienTurnUndrawn(CCombatWindow& window, CAIControl& ai, AITurn& turn)
    {
        constexpr int32_t kStepMs = 17;
        constexpr float kFrameSeconds = static_cast<float>(kStepMs) / 1000.0f;
        // Per unit: its longest tree, its longest wait for the camera and the driver's gaps, a second spare.
        const float unitBound = AITurn::kMaxUnitSeconds + AITurn::kMaxCameraWaitSeconds + 1.0f;
        const auto maxFrames =
            static_cast<int32_t>(static_cast<float>(ai.units.size() + 1) * unitBound / kFrameSeconds);
        // The squad has spent its points, which keeps its reaction fire out of the turn; the AI side's own
        // units may still react to one another.
        if (CPlayerControl* player = CPlayerControl::GetInstance())
            for (ICombatObject* soldier : player->units)
                soldier->ap = 0;
        window.aiTurnRunning = 1;
        window.hiddenAlienMove = 1;
        window.cameraFollowsShots = 0;
        turn.Begin();
        ai.OnAlienTurnStart();
        int32_t frames = 0;
        const auto reactionDeadline = std::chrono::steady_clock::now() + kLoadTimeOut;
        while (turn.IsRunning() && frames < maxFrames)
        {
            if (window.reactionFireWnd)
            {
                // The reaction's window steps the battle beneath it and closes once the field is calm.
                if (std::chrono::steady_clock::now() > reactionDeadline)
                    break;
                UpdateWindows();
                continue;
            }
            g_battleClockMs += kStepMs;
            window.UpdateBattle(kFrameSeconds);
            ++frames;
        }
        window.aiTurnRunning = 0;
        window.hiddenAlienMove = 0;
        window.cameraFollowsShots = 1;
        return turn.IsRunning() ? -1 : frames;
    }

    void RunTenTurns()
    {
        mission.targetCrew = {{"velari", "velari_warrior_Aggressive"},
                              {"velari", "mechanoid_overseer_Defensive"},
                              {"velari", "korrath_brute_Guard"},
                              {"velari", "velari_scout_Aggressive"}};
        game.shownHints = kAllHintsShown;
        StartBattle();
        ASSERT_TRUE(RunUntilLoaderDone()) << LogText();
        CCombatWindow* window = Window();
        ASSERT_TRUE(window && window->loaded);
        CAIControl* ai = CAIControl::GetInstance();
        CPlayerControl* player = CPlayerControl::GetInstance();
        AITurn* turn = AITurn::GetInstance();
        ASSERT_TRUE(ai && player && turn);
        ASSERT_FALSE(player->units.empty());
        window->firstFrameDone = 1;

        constexpr int32_t kRoles[] = {CAIControl::kRoleAggressive, CAIControl::kRoleDefensive,
                                      CAIControl::kRoleGuard};
        int32_t index = 0;
        CAICharacter* first = nullptr;
        for (ICombatObject* unit : ai->units)
        {
            auto* alien = dynamic_cast<CAICharacter*>(unit);
            if (!alien || alien->IsHuman())
                continue;
            alien->role = kRoles[index++ % static_cast<int32_t>(std::size(kRoles))];
            first = first ? first : alien;
        }
        ASSERT_NE(first, nullptr);
        const ICombatObject* soldier = player->units.front();
        for (const KW50::TPoint step : {KW50::TPoint(1, 0), KW50::TPoint(-1, 0), KW50::TPoint(0, 1), KW50::TPoint(0, -1)})
        {
            const KW50::TPoint tile(soldier->tile.x + step.x, soldier->tile.y + step.y);
            if (window->IsTilePassable(soldier->level, tile.x, tile.y, 1, true))
            {
                first->SetOccupiedTiles(first->level, first->tile, false);
                first->SetPosition(soldier->level, tile);
                first->SetOccupiedTiles(soldier->level, tile, true);
                break;
            }
        }

        for (int32_t number = 0; number < kTurns; ++number)
        {
            const int32_t frames = RunAlienTurnUndrawn(*window, *ai, *turn);
            ASSERT_GE(frames, 0) << "alien turn " << number << " did not end" << LogText();
            EXPECT_EQ(turn->state, AITurn::kStateIdle);
            EXPECT_EQ(turn->GetCurrentBehaviour(), nullptr);
            ++window->turnNumber;
            window->StartPlayerTurn();
        }
    }
};

TEST_F(AlienTurnsEndGlTest, TenAlienTurnsOfTheBundledTreesEachEnd)
{
    RunTenTurns();
}

// Trees that never fall through on their own: a melee leaf and a run leaf without a count, which restart
// whenever they find nothing to do (no blow in reach, nowhere to go), and a turning leaf without a count.
TEST_F(AlienTurnsEndGlTest, TenAlienTurnsOfTreesThatKeepRestartingTheirLeavesEachEnd)
{
    AddFile("assets/groundcombat/ai/behaviours.xml", R"(<Behaviours>
  <Behaviour Name="Offensive"><Children><Behaviour Name="Melee"/><Behaviour Name="Psionic"/></Children></Behaviour>
  <Behaviour Name="Defensive"><Children><Behaviour Name="RunRandom"/></Children></Behaviour>
  <Behaviour Name="Guard"><Children><Behaviour Name="Turn" MaxTurnCount="8"/></Children></Behaviour>
</Behaviours>
)");
    RunTenTurns();
}

} // namespace
} // namespace BattleLoadingGlTestFile
} // namespace Skarvelans
