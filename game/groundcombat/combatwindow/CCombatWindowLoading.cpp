/*
 * Takes a ground battle from the creation of its window to its teardown, with the heavy loading
 * done on a second thread. The window is marked as prepared before it is initialised; once its
 * children exist it resets the shared flags and starts the loader thread. That thread loads the
 * atlas and catalogues, then either restores a saved battle or builds a new one, and reports
 * through atomic flags. The main thread polls those flags, opens the loading screen, and finishes
 * the steps that touch windows, sprites or the camera. Shutdown first stops the loader, then frees
 * the battle in dependency order, users before the things they refer to.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/TSprite.h"
#include "engine/ui/LuaStr.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowStyle.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/ShowErrorBox.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/ai/CreateAIControl.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/CGCMouseListener.h"
#include "game/groundcombat/combatwindow/CombatWindowLoaderThread.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/units/CArmourManager.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CCorpseManager.h"
#include "game/groundcombat/weapons/CGasTypeManager.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "platform/CRuntimeRand.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <lua.hpp>
#include <string>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kLoadingScreenCommand[] = "DisplayDialog { \"scripts/loading.lua\" }";
constexpr char kLoadingScreenLayer[] = "loadingScreen";
constexpr char kHiddenMoveCommand[] = "DoModal('scripts/hiddenmove.lua')";
constexpr char kEventHandlerGlobal[] = "GUIEventHandler";
constexpr char kTilesetGlobalName[] = "gc_tileset";
constexpr char kTimeGlobalName[] = "gc_time";
constexpr char kHardwareCursorTexture[] = "cursor/cursor";
constexpr float kBattleCursorOrigin = 2.0f;
constexpr int32_t kAnimationPeriodMs = 16;
constexpr int32_t kAnimationMode = 1;
// The program ends with this code when a battle cannot be started at all.
constexpr int32_t kBattleFailureExitCode = 1;
constexpr float kMusicFadeSeconds = 5.0f;

// Loading progress runs from 0 to 1 and has to rise: 0.04 after the atlas, 0.05 after the
// catalogues, 0.15 when the map choice has read its set-up, 1 at the end. A step added between two
// of these needs a value between theirs.
constexpr float kProgressAtlas = 0.04f;
constexpr float kProgressCatalogues = 0.05f;
constexpr float kProgressDone = 1.0f;

// Indexed by the mission's difficulty index, so the order matters; an index past the end is
// written to the mission log as an empty name.
constexpr std::array<const char*, 4> kDifficultyNames = {"Easy", "Normal", "Veteran", "Insane"};
constexpr char kCommonCategory[] = "Common";

using tLoadingClock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time during a long load cannot distort
// the traced durations.
double SecondsSince(tLoadingClock::time_point start)
{
    return std::chrono::duration<double>(tLoadingClock::now() - start).count();
}

// Null when there is no window manager or it has no script, so callers test the result before
// using it.
KW50::TScript* LoadingScript()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    return manager ? manager->GetScript() : nullptr;
}

// The scripts' "GUIEventHandler"(command): the battle window's command, answered with its result. The
// battle is looked up at each call, so a script that keeps the function past the battle reaches nothing.
int LuaBattleGUIEvent(lua_State* state)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    // Without a battle window the script gets 0. The function itself returns 1 because Lua expects
    // the number of results pushed, not the result.
    lua_pushinteger(state, window ? window->GUIEventHandler(KW50::LuaGetString(state, 1)) : 0);
    return 1;
}

// Binds the global when the battle is prepared and sets it to nil at shutdown. Without a script or
// Lua state it does nothing.
void SetEventHandlerGlobal(bool bound)
{
    KW50::TScript* script = LoadingScript();
    lua_State* state = script ? script->GetLuaState() : nullptr;
    if (!state)
        return;
    if (bound)
        lua_pushcfunction(state, &LuaBattleGUIEvent);
    else
        lua_pushnil(state);
    lua_setglobal(state, kEventHandlerGlobal);
}

// Every unit still in play looks around from where it stands, the player's side first, as a restored
// battle's units do when they are re-linked: a battle saved before its first turn then loads with the sight
// it was saved with. The window is frozen while it loads, which holds vision back; the freeze is lifted for
// this pass only.
void LookAroundFromPlacedTiles(CCombatWindow& window)
{
    // The unit pointers are gathered into a list of their own, so a change to either side's list
    // during UpdateVision could not invalidate the loop. The order of insertion is the order of
    // looking.
    std::vector<ICombatObject*> units;
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
        units.insert(units.end(), player->units.begin(), player->units.end());
    if (const CAIControl* ai = CAIControl::GetInstance())
        units.insert(units.end(), ai->units.begin(), ai->units.end());
    // exchange hands back the old value, which is put back after the pass: during a load 1 becomes
    // 0 and then 1 again, while a window that was not frozen stays so.
    const uint8_t wasFrozen = window.frozen.exchange(0);
    for (ICombatObject* unit : units)
        if (unit && !unit->leftBattlefield && !unit->IsOutOfAction())
            unit->UpdateVision(unit->level, unit->tile);
    window.frozen.store(wasFrozen);
}

} // namespace

// Preparation has to come before Init and PostChildrenInit, since both test preparedForBattle. A
// window made without it gets no mouse listener and starts no loader. The caller receives a raw
// pointer to the new window.
KW50::TWindow* CCombatWindow::Create()
{
    auto* window = new CCombatWindow;
    window->PrepareForBattle();
    return window;
}

void CCombatWindow::PrepareForBattle()
{
    preparedForBattle = true;
    KW50::TSettings::Set(str("vsync"), str("1"));
    KW50::TPlatform* platform = KW50::TPlatform::Get();
    // Seeds the runtime generator with a number drawn from the platform. The map has a separate
    // seed, chosen in LoadBattle.
    if (platform)
        KW50::PlatformSrand(platform->Rand());
    // The test for an existing cursor keeps a second call from making another one. The manager
    // only tracks the cursor; this window deletes it in ShutdownBattle.
    if (KW50::TWindowManager* manager = KW50::GetWindowManager(); manager && !cursor)
    {
        cursor = new TCustomCursor;
        cursor->SetCursorSprite(KW50::TVec2(kBattleCursorOrigin, kBattleCursorOrigin),
                                std::make_shared<KW50::TSprite>());
        manager->AddTrackedWindow(cursor);
    }
    if (platform)
    {
        platform->SetCursor(GetModTexture(str(kHardwareCursorTexture)), 0, 0);
        platform->ShowCursor(true);
    }
    SetEventHandlerGlobal(true);
}

void CCombatWindow::Init(KW50::TWindowStyle& style)
{
    // Style numbers are doubles and the casts drop any fraction, so 2.9 would become 2. The second
    // arguments, 2, 5 and 60, are the defaults.
    wallsOnTheWayMode = static_cast<int32_t>(style.GetNumber(str("wallsOnTheWayMode"), 2.0));
    wallsOnTheWayCount = static_cast<int32_t>(style.GetNumber(str("wallsOnTheWayCount"), 5.0));
    wallsOnTheWayPercent = static_cast<int32_t>(style.GetNumber(str("wallsOnTheWayPercent"), 60.0));
    // Left null for an unprepared window, which skips both the focus change here and the listener
    // below.
    KW50::TModalWindow* modal = preparedForBattle ? FindModalAncestor() : nullptr;
    if (modal)
        modal->SetFocusChild(this);
    TWindow::Init(style);
    // The listener covers the whole layer so that the mouse leaving the game's window stops the scrolling.
    const CGroundCombat* ground = CGroundCombat::GetInstance();
    // A battle with a save handle gets no listener here; PostChildrenInit tests the same handle to
    // decide whether to restore.
    if (modal && !(ground && ground->GetSaveHandle()))
    {
        auto* listener = new CGCMouseListener(this);
        listener->SetPosition(0, 0);
        listener->SetSize(modal->GetWidth(), modal->GetHeight());
        modal->AddChild(listener, true);
        listener->SetMouseTracking(true);
    }
}

void CCombatWindow::PostChildrenInit(KW50::TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (!preparedForBattle)
        return;
    // All the flags and restoringBattle are set before the thread starts. Set afterwards, they
    // could overwrite what a quick loader had already reported, or let it read a stale
    // restoringBattle.
    loadingProgress.store(0.0f);
    frozen = 1;
    loaded.store(false);
    loaderFinished.store(false);
    loaderSucceeded.store(false);
    const CGroundCombat* ground = CGroundCombat::GetInstance();
    restoringBattle = ground && ground->GetSaveHandle();
    loaderThread = std::make_unique<LoaderThread>(*this);
    // When the start fails the thread object is dropped, so PollLoader falls back to loaded, which
    // is still false, and the animation task is not started.
    if (!loaderThread->Start(0))
    {
        KW50::LogWrite("The battle loader thread cannot be started; the game ends.");
        loaderThread.reset();
        if (KW50::TPlatform* platform = KW50::TPlatform::Get())
            platform->Exit(kBattleFailureExitCode);
        return;
    }
    RunAnimTask(kAnimationPeriodMs, kAnimationMode);
}

// Entry point of the loader thread. Every return from LoadBattle, early ones included, comes
// through here, so loaderFinished is set on success, failure and stop alike. It is set last
// because PollLoader takes it as leave to read the outcome and drop the thread object.
void CCombatWindow::LoaderThreadProc(CCombatWindow* window)
{
    window->LoadBattle();
    // Whatever the loader left undone, nothing may wait on the battle mutex for it any more.
    window->loadingInBackground.store(false);
    window->loaderFinished.store(true);
}

// Called on the loader thread between steps. It may read loaderThread because the pointer is
// assigned before Start, and is reset after a successful start only once Stop has been called.
bool CCombatWindow::IsLoaderStopRequested() const
{
    return loaderThread && loaderThread->IsStopRequested();
}

void CCombatWindow::StopLoader()
{
    if (loaderThread)
        loaderThread->Stop();
}

// Runs on the loader thread. An early return leaves loaderSucceeded false, and PollLoader treats
// that as a failed load, so no return path has to report the failure itself. Stop requests are
// noticed between steps, not inside them.
void CCombatWindow::LoadBattle()
{
    const tLoadingClock::time_point start = tLoadingClock::now();
    CGroundCombat* ground = CGroundCombat::GetInstance();
    {
        // The drawing of the loading screen looks up pictures in the atlases; the load traces its time.
        BattleMutexGuard guard;
        // The lock covers only the atlas switch, and its scope ends before the long steps so that
        // drawing is not held up by them.
        SwitchTilesetAtlas(ground ? ground->GetEffectiveTilesetIndex() : tilesetIndex);
    }
    loadingProgress.store(kProgressAtlas);
    // A fixed seed, when one is given, replaces the clock. The same number seeds the map loader
    // and goes into the mission log's header.
    const uint32_t tickCount = GetFixedSeed().value_or(KW50::PlatformGetMilliseconds());
    if (IsLoaderStopRequested())
        return;

    CreateCatalogues();
    // A restored battle returns from this branch: it skips SetUpBattle and the starting log
    // entries, and does not reach the line below that clears frozen. The catalogues are needed on
    // both paths and are therefore created before the branch.
    if (restoringBattle)
    {
        frozen = 1;
        const bool restored = ground && ground->RestoreSavedBattle();
        KW50::LogTrace(str::Format("{GCLoading}: Total loading took %fsec\n", SecondsSince(start)));
        loadingProgress.store(kProgressDone);
        loaderSucceeded.store(restored);
        if (restored)
            loaded.store(true);
        return;
    }

    loadingProgress.store(kProgressCatalogues);
    if (!SetUpBattle(tickCount))
        return;

    const GroundMissionInfo* mission = ground ? ground->GetMission() : nullptr;
    // A log that already exists is kept and invalidated, without a new header; the entries below
    // go into whichever log results.
    if (missionLog)
        missionLog->Invalidate();
    else
    {
        // With no mission the index is 0, "Easy". The cast to unsigned turns a negative index into
        // a huge one, so the single size test below rejects it too: -1 becomes 4294967295.
        const uint32_t difficulty = mission ? static_cast<uint32_t>(mission->difficultyIndex) : 0;
        // A target key K and a site name S give "K - S"; without a ground combat controller only "
        // - " remains.
        str target = ground ? ground->GetTargetTypeKey() : str();
        target += " - ";
        if (ground)
            target += ground->GetSiteName();
        missionLog = std::make_unique<MissionLog>(std::array<str, MissionLog::kHeaderCount>{
            str::Format("%ud", tickCount), ground ? ground->GetTargetDisplayName() : str(),
            str(difficulty < kDifficultyNames.size() ? kDifficultyNames[difficulty] : ""), tilesetName,
            str(mission && mission->missionCategory != 0 ? "" : kCommonCategory), target});
    }
    missionLog->AddEvent(str("Timeline"), str("Start"));
    if (const CAIControl* ai = CAIControl::GetInstance())
        for (const ICombatObject* unit : ai->units)
            if (unit && !unit->IsHuman() && !unit->IsOutOfAction())
                MissionLog::AddTypedEntry2(missionLog.get(), str("Aliens"), str("Spawned"), 1, true);
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
        for (ICombatObject* unit : player->units)
        {
            // dynamic_cast of a null pointer gives null, so this one test drops empty entries as
            // well as units that are not human characters. The same holds for empty hands below.
            const auto* human = dynamic_cast<const CHumanCharacter*>(unit);
            if (!human)
                continue;
            const auto* first = dynamic_cast<const CWeapon*>(human->handItems[0]);
            const auto* second = dynamic_cast<const CWeapon*>(human->handItems[1]);
            if (first)
                MissionLog::AddTypedEntry(missionLog.get(), first->GetName(), str("Equipped on Start"), 1);
            // One weapon object held in both hand slots is logged once; two separate weapons are
            // logged separately, even with the same name.
            if (second && second != first)
                MissionLog::AddTypedEntry(missionLog.get(), second->GetName(), str("Equipped on Start"), 1);
        }

    // The battle is released before success is reported. PollLoader acts on none of this until
    // LoaderThreadProc sets loaderFinished.
    loadingInBackground.store(false);
    frozen = 0;
    KW50::LogTrace(str::Format("{GCLoading}: Total loading took %fsec\n", SecondsSince(start)));
    loadingProgress.store(kProgressDone);
    loaderSucceeded.store(true);
    loaded.store(true);
}

// Builds a new battle on the loader thread: map first, then the two sides, the units, the explored
// area and finally the units' sight, each resting on the ones before. False means either a failure
// or a stop request; mapChoiceFailed later tells PollLoader whether the map was the cause.
bool CCombatWindow::SetUpBattle(uint32_t tickCount)
{
    loadedSpectres = std::make_unique<CSpectreContainer>();
    loadedTileMaps = std::make_unique<CTileMapContainer>();
    if (!ChooseAndBuildMap(tickCount) || IsLoaderStopRequested())
        return false;

    if (aiBlackboard)
        aiBlackboard->onMapAlteration(this, 0, 0, 0);
    CollectMarkedCells();
    playerCaptureTurns = 0;
    alienCaptureTurns = 0;

    loadedAISide = CreateAIControl(this);
    loadedPlayerSide = std::make_unique<CPlayerControl>(this);
    // Tested after both sides are made, so a missing AI side ends the set-up before any call to
    // InitUnits.
    if (!loadedAISide)
    {
        KW50::LogWrite("The battle cannot be set up: there is no AI side.");
        return false;
    }

    CGroundCombat* ground = CGroundCombat::GetInstance();
    const GroundMissionInfo* mission = ground ? ground->GetMission() : nullptr;
    // The blasts, 100 damage with a reach of 5 tiles, go off before InitUnits, so the units are
    // set up on a map that already shows the destruction.
    if (mission && mission->powerCoresExplode)
        ExplodePowerCores();
    if (IsLoaderStopRequested())
        return false;

    const tLoadingClock::time_point unitsStart = tLoadingClock::now();
    if (ground)
        ground->InitUnits();
    KW50::LogTrace(str::Format("InitUnits took %fsec\n", SecondsSince(unitsStart)));
    if (IsLoaderStopRequested())
        return false;

    // The deployment itself opens a message and makes sprites: the main thread does it (FinishBattleLoad).
    loadedDeployment = kLoadedDeploymentNone;
    // tilesetIndex may have changed during the map choice: a UFO site that failed on its own
    // tileset may have been rebuilt on the farm. The branches therefore follow the map actually
    // built, not the one the mission asked for.
    if (tilesetIndex == kTilesetPlayerBase)
    {
        // The rectangle spans the full width and height, so the player's own base starts wholly
        // revealed.
        RevealRect(0, battleMap->width, 0, battleMap->height, battleMap->GetFogMax(), false);
        RevealAroundDropship();
        ExploreForAliens(true);
        CountBuildingObjects();
        loadedDeployment = kLoadedDeploymentMarks;
    }
    else if (tilesetIndex == kTilesetAlienBase)
    {
        ScanBasePowerUnits();
        RevealAroundDropship();
        ExploreForAliens(false);
        loadedDeployment = kLoadedDeploymentMarks;
    }
    else
    {
        // The scan also finds the final mission's barrier, which CheckFinalMissionBarrier destroys
        // once no power unit is intact. It has to follow the map build because it keeps pointers
        // to the map's sprites.
        if (tilesetIndex == kTilesetFinalMission)
            ScanBasePowerUnits();
        // The level set-up's dropship wins and the campaign's craft fills in when that is empty,
        // the same precedence the map choice uses. A drop pod has its surroundings revealed and
        // asks for the re-entering deployment; other craft explore the start area and leave the
        // deployment at none.
        str dropship = levelSetupPresent ? levelSetup.dropshipType : str();
        if (dropship.IsEmpty() && ground)
            dropship = ground->GetCraftTypeKey();
        if (IsDropPodCraft(dropship))
        {
            RevealAroundDropship();
            loadedDeployment = kLoadedDeploymentReenter;
        }
        else
            ExploreStartArea(true);
        ExploreForAliens(true);
    }

    // Placed after InitUnits and the reveals, since it reads each unit's level and tile.
    LookAroundFromPlacedTiles(*this);

    const CConfig* config = CConfig::GetInstance();
    // The final mission shows its roofs whatever the setting; elsewhere the setting decides, and
    // without a configuration they are off.
    roofsShown = tilesetIndex == kTilesetFinalMission || (config && config->toggleRoof);
    // A stop that arrives during the last steps still counts as a failed set-up, so LoadBattle
    // does not mark the battle as loaded.
    return !IsLoaderStopRequested();
}

// Called on the main thread. It returns false while the loader works and also on the call that
// completes the load; only later calls, with the thread object gone, return loaded. After a failed
// load it therefore goes on returning false.
bool CCombatWindow::PollLoader()
{
    if (!loaderThread)
        return loaded.load();
    // Opened from the first frame rather than while the battle screen's script still makes its windows:
    // a modal layer pushed then would take the rest of them (the display) as its own.
    if (!loadingScreenOpened)
    {
        // Set before the script runs, so the opening is tried once, even if there is no script or
        // the command leads back here.
        loadingScreenOpened = true;
        if (KW50::TScript* script = LoadingScript())
            script->DoLuaString(str(kLoadingScreenCommand));
    }
    if (!loaderFinished.load())
        return false;
    StopLoader();
    loaderThread.reset();

    KW50::TWindowManager* manager = KW50::GetWindowManager();
    Game* game = GetCurrentGame();
    CGroundCombat* ground = CGroundCombat::GetInstance();
    // Safe to read only now: the loader writes it before loaderFinished, which has just been seen
    // as true.
    if (!loaderSucceeded.load())
    {
        if (manager)
            manager->DoPopModal(str(kLoadingScreenLayer));
        // The campaign keeps its soldiers as they were: the battle ends with nothing written back
        // (CGroundCombat::End) and the player is back on the geoscape with the campaign going on.
        if (restoringBattle)
        {
            KW50::LogWrite("The saved battle cannot be restored; the battle ends.");
            ShowErrorBox("The saved battle cannot be restored. The battle ends.");
        }
        else
        {
            const char* reason =
                mapChoiceFailed.load() ? "no map could be built for it" : "it could not be set up";
            KW50::LogWrite(str::Format("The battle cannot be started: %s; the battle ends.", reason));
            ShowErrorBox("The battle cannot be started: %s. The battle ends.", reason);
        }
        if (ground)
            ground->AbandonBattle();
        return false;
    }

    FinishBattleLoad();
    // The loader chose the selection but left the windows alone: the HUD shows it from here.
    if (CPlayerControl* player = CPlayerControl::GetInstance())
        player->ShowSelectionOnHud();
    // A restored battle resumes where it was saved, so this path returns before the autosave and
    // StartPlayerTurn that open a new one.
    if (restoringBattle)
    {
        restoringBattle = false;
        if (game)
            game->justLoaded = false;
        // A battle saved during the AI's turn gets the hidden-movement dialog back, and the check
        // for a finished battle is left out on this path.
        if (aiTurnRunning)
        {
            if (KW50::TScript* script = LoadingScript())
                script->DoLuaString(str(kHiddenMoveCommand));
        }
        // The battle's result is not saved: a battle saved while its end counted down finds it again.
        else
            RecheckBattleOverAfterRestore();
        return false;
    }

    // The loader chose the first unit but never moves the camera, which this thread draws from.
    if (CPlayerControl* player = CPlayerControl::GetInstance(); player && player->selectedUnit)
        UpdateCamera(player->selectedUnit->pathCursor);
    if (game)
        game->RequestAutosave();
    StartPlayerTurn();
    shotInProgress = 0;
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (ground && player && player->selectedUnit)
        ground->UpdateSoldierPanel(player->selectedUnit);
    hudNeedsRefresh = 1;
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->Update();
    return false;
}

void CCombatWindow::ShutdownBattle()
{
    // The loader has to go first: it writes the map, sides and catalogues that are freed below.
    StopLoader();
    loaderThread.reset();

    if (musicLoop.IsPlaying())
        musicLoop.Stop(kMusicFadeSeconds);
    // Animation, mouse tracking and the script's event function are cut off before any battle data
    // is freed, so that they do not reach a half-dismantled battle.
    DetachAnimTask();
    SetMouseTracking(false);
    SetEventHandlerGlobal(false);
    KW50::TScript* script = LoadingScript();

    fireSound.Stop();
    soundQueue.clear();
    timedEffects.clear();
    endAnimation.reset();
    SetGroundInterface(false);

    // The battlefield's objects and units reach the catalogues and the map while they go. The window's own
    // lists of sprites and items go first: held until the window is deleted they would read tile-object
    // definitions and item tables freed below.
    keyPropSprites.clear();
    // The barrier and the ravager objects are shared pointers to the map's sprites. Left in place,
    // they would keep those sprites alive after the map is reset.
    finalMissionBarrier.reset();
    damageOnRavagerObjects.clear();
    turnEndObjects.clear();
    discardedItems.clear();
    destroyedItems.clear();
    // From here the order runs from users to what they use: battlefield objects, the two sides,
    // catalogues, grids and map. The tile map and spectre containers, made before the map in
    // SetUpBattle, go after it.
    objectTree->ReleaseChildren();
    loadedAISide.reset();
    loadedPlayerSide.reset();
    armourManager.reset();
    weaponManager.reset();
    vehicleWeaponManager.reset();
    vehicleProps.reset();
    corpseManager.reset();
    gasTypeManager.reset();
    moraleManager.reset();
    visionGrid.reset();
    movementGrid.reset();
    battleMap.reset();
    aiBlackboard.reset();
    missionLog.reset();
    loadedTileMaps.reset();
    loadedSpectres.reset();

    if (cursor)
    {
        // Taken off the manager before it is deleted, so the manager is not left tracking a freed
        // window. Clearing the pointer lets a repeated shutdown skip this block.
        if (KW50::TWindowManager* manager = KW50::GetWindowManager())
            manager->RemoveTrackedWindow(cursor);
        delete cursor;
        cursor = nullptr;
    }
    if (script)
    {
        script->SetGlobalString(str(kTilesetGlobalName), str());
        script->SetGlobalString(str(kTimeGlobalName), str());
    }
    // A battle that ends without its debriefing (quit while loading) still lets go of its atlas.
    if (loadedAtlasName.IsNotEmpty())
    {
        // The name is the record of which atlas is loaded: SwitchTilesetAtlas compares against it,
        // and an empty name means none. Clearing it after the unload prevents a second unload.
        UnloadTilesetAtlas(loadedAtlasName);
        loadedAtlasName = str();
    }
}

} // namespace Skarvelans
