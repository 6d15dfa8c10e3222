#include "engine/foundation/EngineTime.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/MainLoop.h"
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TPlatform.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"
#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingDialog.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/UnitPathRules.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/model/Item.h"
#include "game/model/Soldier.h"
#include "game/model/Weapon.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "platform/PlatformEvents.h"
#include "tests/engine/ui/SdlEventPush.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/FarmSiteCampaign.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace ScriptedBattleGlTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TWindow;

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
// The rows of the screen above the display, where the map takes clicks.
constexpr int32_t kMapBottom = 600;
constexpr int32_t kSoldiers = 3;
constexpr int32_t kAliens = 4;
// The turns each battle is played at most before the squad withdraws; it withdraws sooner once the battle
// showed everything the test looks for. The whole run keeps within its time.
constexpr int32_t kTurnCap = 7;
// The engine time a frame of the game's loop moves on.
constexpr int32_t kFrameMs = 500;
// Frames the loop runs for pushed events to arrive and their windows to react.
constexpr int32_t kEventFrames = 1;
constexpr int32_t kLoadFrames = 10;
// Frame limits of one wait: a walk or a shot, and the aliens' turn.
constexpr int32_t kActionFrames = 150;
constexpr int32_t kAlienTurnFrames = 1500;
// The policy shoots when its chance to hit is at least this, in percent.
constexpr float kShootChance = 15.0f;
// Tiles the policy walks a soldier at most in one order.
constexpr size_t kWalkStep = 6;
// Orders the policy gives a soldier in a turn at most.
constexpr int32_t kOrdersPerSoldier = 2;
// The smoke is thrown at an alien at least this far away, between it and the thrower.
constexpr int32_t kSmokeDistance = 4;
// The frames a thrown smoke takes to land and show.
constexpr int32_t kSmokeFrames = 6;
constexpr auto kLoadTimeOut = std::chrono::seconds(150);
// The seed fixed while the test sets up (each kind draws its battle from its own), and the engine time the
// test's clock starts from (after any time the engine read before the test).
constexpr uint32_t kBattleSeed = 1;
constexpr int32_t kClockStartMs = 1 << 24;
constexpr int32_t kAllHintsShown = 0x7FFFFFFF;
constexpr char kPistol[] = "weapon.pistol";
constexpr char kSmokeGrenade[] = "weapon.grenade.smoke";
constexpr size_t kSecondHandSlot = 0;

// What the frames saw of the battle.
struct tBattleWatch
{
    bool aliensSeen = false;
    int32_t reactionFrames = 0;
    bool craftOpened = false;
};

std::atomic<int32_t> g_clockMs{0};
int32_t g_framesLeft = 0;
int32_t g_frameCount = 0;
tBattleWatch g_watch;

int32_t BattleClockMs()
{
    return g_clockMs.load();
}

bool IsFiring(const ICombatObject& unit)
{
    return unit.state == ICombatObject::kStateFiring || unit.state == ICharacter::kStateFiringAlt;
}

// Notes, after each frame, what the battle shows.
void WatchBattle()
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const CAIControl* ai = CAIControl::GetInstance();
    if (!window || !window->loaded || !player || !ai || !window->battleMap)
        return;
    if (window->aiTurnRunning &&
        std::any_of(player->units.begin(), player->units.end(),
                    [](const ICombatObject* unit) { return unit && IsFiring(*unit); }))
        ++g_watch.reactionFrames;
    for (const ICombatObject* unit : ai->units)
        if (unit && !unit->IsHuman() && !unit->IsOutOfAction() && unit->GetCellFlag2() != 0)
            g_watch.aliensSeen = true;
    for (const auto& [id, area] : window->battleMap->interiors)
        if (area->isUfo && !area->ufoClosed)
            g_watch.craftOpened = true;
}

void UpdateForFrames(float)
{
    g_clockMs += kFrameMs;
    ++g_frameCount;
    UpdateGeoscape(static_cast<float>(kFrameMs) / 1000.0f);
    WatchBattle();
    if (--g_framesLeft <= 0)
        KW50::TPlatform::Get()->Exit(0);
}

// The kinds of battle the campaign fights.
enum class tKind
{
    kCrashSite,
    kLandedUfo,
    kTerrorSite,
    kAlienBase,
    kBaseDefence,
    kFinalMission,
};

// Battles at a landed or crashed alien craft, whose hatches the squad opens.
bool HasCraft(tKind kind)
{
    return kind == tKind::kCrashSite || kind == tKind::kLandedUfo;
}

// Battles whose aliens come out to meet the squad: it keeps its points for reaction fire there.
bool AliensComeOut(tKind kind)
{
    return HasCraft(kind) || kind == tKind::kTerrorSite;
}

struct tKindCase
{
    const char* name;
    tKind kind;
    // The seed the battle is drawn from.
    uint32_t seed = 1;
};

void PrintTo(const tKindCase& kind, std::ostream* out)
{
    *out << kind.name;
}

// The kinds the scripted squad plays through.
const tKindCase kKinds[] = {{"UFO crash site", tKind::kCrashSite, 6}, {"landed UFO", tKind::kLandedUfo, 6},
                            {"terror site", tKind::kTerrorSite},      {"alien base", tKind::kAlienBase},
                            {"base defence", tKind::kBaseDefence},    {"final mission", tKind::kFinalMission}};

// A squad of pistoleers, one of them with a smoke grenade in the second hand, flown to a battle of each
// kind on an offscreen OpenGL window with the bundled data. The game's main loop runs every frame (the
// shell's update, drawing and event handling) on the test's engine clock, and the policy plays through
// events pushed on the platform's queue: clicks on the map and the display, the end-turn key.
class ScriptedBattleGlTest : public KW50::WidgetTest
{
protected:
    void SetUp() override
    {
        StartEngine(kScreenWidth, kScreenHeight, false);
        // Every battle is drawn from the same seed on the same clock, so each run plays it the same way.
        CCombatWindow::FixSeed(kBattleSeed);
        // A unit whose walk or shot waits on a picture still loading takes more frames, and the aliens draw
        // again in each: loads that are waited for keep the frames, and so the draws, the same.
        KW50::TLoader::SetEveryLoadWaited(true);
        g_clockMs = kClockStartMs;
        m_engineClock = KW50::SetMillisecondSource(&BattleClockMs);
        m_repository.emplace(RepositoryPath("").string());
        KW50::ClearFileTable();
        KW50::InitFileTable();
        KW50::PlatformResetMessageQueue();
        RegisterGameWindowTypes(*m_manager);
        RegisterGroundCombatWindowTypes(*m_manager);
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        Lua("screenResolutionW = 1024; screenResolutionH = 768; gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
        m_screen->SetFlags(m_screen->GetFlags() | TWindow::kFlagShownBits);
        CGroundCombat::ResetShieldHandOut();
        combat.ClearLists();
        game.LoadItems();
        game.LoadWeapons();
        game.LoadAmmos();
        const std::shared_ptr<Equipable> pistol = game.GetWeapon(str(kPistol));
        std::shared_ptr<Weapon> grenade;
        for (const std::shared_ptr<Weapon>& item : game.equipment)
            if (item && item->name == str(kSmokeGrenade))
                grenade = item;
        ASSERT_NE(pistol, nullptr);
        ASSERT_NE(grenade, nullptr);
        home = game.corporation.bases.front();
        for (Soldier* soldier : home->soldiers)
        {
            soldier->carried.hand1.reset(static_cast<Weapon*>(pistol->Clone().release()));
            soldier->carried.hand2.reset(static_cast<Weapon*>(grenade->Clone().release()));
        }
        GameShell& shell = GetGameShell();
        m_savedHints = shell.game.shownHints;
        shell.game.shownHints = kAllHintsShown;
        m_savedGroundCombat = shell.groundCombat;
        shell.groundCombat = &combat;
        // The battle hands back through the shell's record: one left by an earlier test points at that
        // test's aircraft, long deleted.
        shell.pendingMission = GroundMissionInfo();
        // The bundled key map's end-turn key, which a test's configuration does not read.
        m_savedKeys = GetGameConfig().keyBindings;
        GetGameConfig().keyBindings[FindHotkeyFunction(str("GCEndTurn"))] = HotkeyBinding{KW50::kKeyEnter};
        g_watch = {};
        g_frameCount = 0;
    }
    void TearDown() override
    {
        if (combat.GetState() != GroundCombatInterface::kStateInactive)
        {
            combat.End();
            m_manager->DestroyPending();
        }
        GameShell& shell = GetGameShell();
        ApplyDeferredDeletes(shell, m_manager);
        shell.groundCombat = m_savedGroundCombat;
        shell.pendingMission = GroundMissionInfo();
        GetGameConfig().keyBindings = m_savedKeys;
        shell.game.shownHints = m_savedHints;
        shell.dialogOpen = false;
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
        KW50::SetMillisecondSource(m_engineClock);
        CCombatWindow::FixSeed(std::nullopt);
        KW50::TLoader::SetEveryLoadWaited(false);
    }

    // The mission of the kind, on the campaign's squad and crew.
    void PrepareMission(tKind kind)
    {
        GroundMissionInfo& mission = campaign.mission;
        // The crews that come out to meet a squad: a korrath light scout's and a velari terror squad.
        if (AliensComeOut(kind))
        {
            mission.targetCrew.clear();
            const char* race = HasCraft(kind) ? "korrath" : "velari";
            for (const char* unit : HasCraft(kind) ? std::vector<const char*>{"korrath_brute_Aggressive",
                                                                              "korrath_brute_Aggressive",
                                                                              "korrath_hound_Aggressive"}
                                                   : std::vector<const char*>{"velari_warrior_Aggressive",
                                                                              "velari_warrior_Aggressive",
                                                                              "velari_warrior_Aggressive",
                                                                              "velari_officer_Aggressive"})
                mission.targetCrew.push_back({race, unit});
        }
        switch (kind)
        {
        case tKind::kCrashSite:
            campaign.scout->fuel = 0.0f;
            break;
        case tKind::kLandedUfo:
            break;
        case tKind::kTerrorSite:
            mission.tilesetIndex = kTownTileset;
            break;
        case tKind::kAlienBase:
            alienBaseType.name = "alienbase.small";
            alienBase = std::make_unique<Airplane>(alienBaseType, nullptr, 0.0f, 1.0f);
            mission.tilesetIndex = kAlienBaseTileset;
            mission.target = alienBase.get();
            break;
        case tKind::kBaseDefence:
            // The buildings at the sizes of the bundled building table: a command centre of 2 x 2 cells
            // where a new base has it, living quarters beside it and a hangar of 2 x 1 below.
            for (const auto& [techName, x, y, wide, high] :
                 std::vector<std::tuple<const char*, int32_t, int32_t, int32_t, int32_t>>{
                     {"CommandCenter", 2, 2, 2, 2}, {"LivingQuarters", 4, 2, 1, 1}, {"Hangar", 2, 4, 2, 1}})
            {
                auto* building = new Building;
                building->techName = techName;
                building->x = x;
                building->y = y;
                building->width = wide;
                building->height = high;
                home->buildings.push_back(building);
            }
            mission.tilesetIndex = kPlayerBaseTileset;
            mission.base = home;
            mission.target = nullptr;
            break;
        case tKind::kFinalMission:
            mission.tilesetIndex = kFinalMissionTileset;
            mission.target = nullptr;
            break;
        }
    }

    void RunFrames(int32_t frames)
    {
        KW50::TGameCallbacks& callbacks = m_data->GetCallbacks();
        callbacks.message = &OnEngineMessage;
        callbacks.frame = &OnEngineFrame;
        callbacks.update = &UpdateForFrames;
        g_framesLeft = frames;
        ASSERT_TRUE(KW50::RunMainLoop());
    }
    bool RunUntilLoaded()
    {
        const auto end = std::chrono::steady_clock::now() + kLoadTimeOut;
        while (std::chrono::steady_clock::now() < end)
        {
            RunFrames(kLoadFrames);
            const CCombatWindow* window = CCombatWindow::GetInstance();
            const KW50::TModalWindow* top = m_manager->GetTopModal();
            if (window && window->loaded && !window->loaderThread && top && top->GetName() == str("combatWindow"))
                return true;
            // A battle whose set-up failed has no loader left and never loaded.
            if (!window || (!window->loaderThread && !window->loaded))
                return false;
        }
        return false;
    }
    // Frames until the condition holds (checked after each); false when it never did within the frames.
    bool RunUntil(const std::function<bool()>& done, int32_t most)
    {
        for (int32_t frame = 0; frame < most; ++frame)
        {
            RunFrames(1);
            if (done())
                return true;
        }
        return false;
    }

    // The alien alloys the map's objects give when salvaged: all of the map, or only the landing zone (its
    // cells of every level and the box round them).
    static int32_t AlloysOnMap(bool landingZoneOnly)
    {
        const CBattleMap& map = *Window()->battleMap;
        KW50::TRect box(0, 0, map.width, map.height);
        if (landingZoneOnly)
        {
            box = KW50::TRect(map.width, map.height, -1, -1);
            for (int32_t level = 0; level < map.GetLevelCount(); ++level)
                for (int32_t y = 0; y < map.height; ++y)
                    for (int32_t x = 0; x < map.width; ++x)
                        if (map.GetCell(level, y, x).IsLandingZone())
                            box = KW50::TRect(std::min<int32_t>(box.left, x), std::min<int32_t>(box.top, y),
                                              std::max<int32_t>(box.right, x + 1),
                                              std::max<int32_t>(box.bottom, y + 1));
        }
        int32_t alloys = 0;
        for (int32_t level = 0; level < map.GetLevelCount(); ++level)
            for (int32_t y = box.top; y < box.bottom; ++y)
                for (int32_t x = box.left; x < box.right; ++x)
                    for (const auto& sprite : map.GetCell(level, y, x).sprites)
                    {
                        if (!sprite || sprite->tile != TPoint(x, y) || sprite->level != level ||
                            sprite->kind != CTileSprite::kKindMapTile || sprite->GetDepth() <= map.maxBaseLayer ||
                            !sprite->definition)
                            continue;
                        const tSpectreState* state = sprite->definition->GetState(sprite->GetStateName(0));
                        if (state && state->isRecoverable && state->recoverAlienAlloys > 0)
                            alloys += state->recoverAlienAlloys;
                    }
        return alloys;
    }

    static SDL_Window* Screen() { return SDL_GL_GetCurrentWindow(); }
    static CCombatWindow* Window() { return CCombatWindow::GetInstance(); }
    static CPlayerControl* Player() { return CPlayerControl::GetInstance(); }
    // The battle waits for the player: the squad's turn, nobody walking or shooting, no window over it.
    bool Calm() const
    {
        const CCombatWindow* window = Window();
        const CPlayerControl* player = Player();
        const KW50::TModalWindow* top = m_manager->GetTopModal();
        if (!window || !player || window->battleOver || window->aiTurnRunning || window->shotInProgress ||
            !top || top->GetName() != str("combatWindow"))
            return false;
        return std::none_of(player->units.begin(), player->units.end(),
                            [](const ICombatObject* unit)
                            { return unit && !unit->IsOutOfAction() && unit->state != ICombatObject::kStateIdle; });
    }
    bool WaitCalm() { return RunUntil([this] { return Calm() || Window()->battleOver; }, kActionFrames); }

    // A point of the screen over the tile: the camera is centred on it, and the map's own hit test finds
    // the point nearest the middle of the view.
    std::optional<TPoint> PointOfTile(int32_t level, const TPoint& tile)
    {
        CCombatWindow* window = Window();
        window->CenterOnTile(tile, level);
        const TPoint middle(kScreenWidth / 2, kMapBottom / 2);
        constexpr int32_t kStep = 4;
        for (int32_t ring = 0; ring < kScreenWidth / 2; ring += kStep)
        {
            for (int32_t dy = -ring; dy <= ring; dy += kStep)
            {
                for (int32_t dx = -ring; dx <= ring; dx += kStep)
                {
                    if (std::max(std::abs(dx), std::abs(dy)) != ring)
                        continue;
                    const TPoint at(middle.x + dx, middle.y + dy);
                    if (at.x < 0 || at.y < 0 || at.x >= kScreenWidth || at.y >= kMapBottom)
                        continue;
                    TPoint found;
                    int32_t foundLevel = -1;
                    if (window->ScreenToTile(false, at, found, foundLevel) && found == tile && foundLevel == level)
                        return at;
                }
            }
        }
        return std::nullopt;
    }
    bool ClickTile(int32_t level, const TPoint& tile, bool right = false)
    {
        const std::optional<TPoint> at = PointOfTile(level, tile);
        if (!at)
            return false;
        if (right)
        {
            KW50::PushSdlMotion(Screen(), *at, false);
            for (const bool down : {true, false})
            {
                SDL_Event button{};
                button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                button.button.windowID = SDL_GetWindowID(Screen());
                button.button.button = SDL_BUTTON_RIGHT;
                button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                button.button.clicks = 1;
                button.button.x = at->x;
                button.button.y = at->y;
                KW50::PushSdlEvent(button);
            }
        }
        else
            KW50::PushSdlClick(Screen(), *at);
        RunFrames(kEventFrames);
        return true;
    }
    // Clicks the first shown display window of the names.
    bool ClickButton(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            const TWindow* button = FindInTopModal(name);
            if (button && (button->GetFlags() & TWindow::kFlagVisible) != 0)
            {
                KW50::PushSdlClick(Screen(), MiddleOf(*button));
                RunFrames(kEventFrames);
                return true;
            }
        }
        return false;
    }

    // The hand's button takes the soldier out of aim mode when the attack left it there.
    void LeaveAim(std::initializer_list<const char*> names)
    {
        for (int32_t click = 0; click < 2 && Player()->mode == CPlayerControl::kModeAim; ++click)
            ClickButton(names);
    }
    static std::vector<ICombatObject*> LiveAliens()
    {
        std::vector<ICombatObject*> aliens;
        for (ICombatObject* unit : CAIControl::GetInstance()->units)
            if (unit && !unit->IsHuman() && !unit->IsOutOfAction())
                aliens.push_back(unit);
        return aliens;
    }
    static int32_t Distance(const TPoint& a, const TPoint& b)
    {
        return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
    }
    // Whether the soldier's own all-round view from where it stands reaches the tile.
    static bool ViewReaches(const ICombatObject& soldier, const TPoint& tile)
    {
        CCombatWindow* window = Window();
        CVisionGrid* grid = window->GetVisionGrid();
        grid->AdvanceStamp();
        window->ComputeAllRoundView(soldier.tile, soldier.GetSightRange(), soldier.level, 0, 360, soldier.level, -1);
        return grid->IsVisible(static_cast<uint32_t>(soldier.level), tile.x * 3 + 1, tile.y * 3 + 1);
    }
    // A closed hatch of an alien craft next to the soldier, on its level.
    static std::optional<TPoint> HatchBeside(const ICombatObject& soldier)
    {
        CBattleMap& map = *Window()->battleMap;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                const TPoint at(soldier.tile.x + dx, soldier.tile.y + dy);
                if (!map.IsInside(soldier.level, at.x, at.y))
                    continue;
                for (const auto& sprite : map.GetCell(soldier.level, at.y, at.x).sprites)
                {
                    const tSpectreState* state =
                        sprite->definition ? sprite->definition->GetState(sprite->GetStateName(0)) : nullptr;
                    if (state && state->isUFODoor && sprite->GetStateName(0) != str("open") && sprite->tile == at)
                        return at;
                }
            }
        return std::nullopt;
    }
    // A free tile beside the closed hatch nearest the soldier that the soldier can walk to.
    static std::optional<TPoint> NearestHatchApproach(ICharacter& soldier)
    {
        CCombatWindow* window = Window();
        CBattleMap& map = *window->battleMap;
        std::optional<TPoint> best;
        for (int32_t y = 0; y < map.height; ++y)
            for (int32_t x = 0; x < map.width; ++x)
                for (const auto& sprite : map.GetCell(soldier.level, y, x).sprites)
                {
                    const tSpectreState* state =
                        sprite->definition ? sprite->definition->GetState(sprite->GetStateName(0)) : nullptr;
                    if (!state || !state->isUFODoor || sprite->GetStateName(0) == str("open") ||
                        sprite->tile != TPoint(x, y) ||
                        (best && Distance(TPoint(x, y), soldier.tile) >= Distance(*best, soldier.tile)))
                        continue;
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dx = -1; dx <= 1; ++dx)
                        {
                            const TPoint beside(x + dx, y + dy);
                            tPath path;
                            if ((dx != 0 || dy != 0) && map.IsInside(soldier.level, beside.x, beside.y) &&
                                window->IsTilePassable(soldier.level, beside.x, beside.y, 1, true) &&
                                (beside == soldier.tile || soldier.FindPath(soldier.level, beside, path)) &&
                                (!best || Distance(beside, soldier.tile) < Distance(*best, soldier.tile)))
                                best = beside;
                        }
                }
        return best;
    }

    // One order of the policy for the selected soldier; false when it has nothing left to do. The hatch
    // opener walks to the nearest hatch of an alien craft and opens it instead of chasing aliens.
    bool ActOnce(ICharacter& soldier, bool hatchOpener, bool mayWalk)
    {
        const std::vector<ICombatObject*> aliens = LiveAliens();
        if (aliens.empty() || soldier.IsOutOfAction() || soldier.ap <= 0)
            return false;
        ICombatObject* seen = nullptr;
        for (ICombatObject* alien : aliens)
            if (soldier.CanSeeUnit(alien) &&
                (!seen || Distance(alien->tile, soldier.tile) < Distance(seen->tile, soldier.tile)))
                seen = alien;
        auto* weapon = dynamic_cast<CWeapon*>(soldier.handItems[1]);
        float chance = -1.0f;
        if (seen && weapon && weapon->ammoCount > 0)
        {
            chance = weapon->ComputeHitChance(&soldier, seen->level, seen->tile,
                                              TPoint(seen->tile.x * 3 + 1, seen->tile.y * 3 + 1), false, 0, false,
                                              nullptr, nullptr);
            notes += "chance " + std::to_string(static_cast<int32_t>(chance)) + " from " +
                     std::to_string(soldier.tile.x) + "," + std::to_string(soldier.tile.y) + " to " +
                     std::to_string(seen->tile.x) + "," + std::to_string(seen->tile.y);
            if (weapon->traceBlockLevel >= 0)
                notes += " (stopped at sub-tile " + std::to_string(weapon->traceBlockX) + "," +
                         std::to_string(weapon->traceBlockY) + ")";
            notes += "; ";
        }
        auto* grenade = dynamic_cast<CWeapon*>(soldier.handItems[kSecondHandSlot]);
        // At a craft site the hatch opener heads for the craft's hatch and leaves the aliens to the others
        // until it is open.
        // The walk to a hatch is searched once an order: it decides whether the opener is bound and where it goes.
        const std::optional<TPoint> hatchApproach = hatchOpener ? NearestHatchApproach(soldier) : std::nullopt;
        const bool bound = craftSite && hatchOpener && !g_watch.craftOpened && !HatchBeside(soldier) &&
                           hatchApproach.has_value();
        // A cautious squad throws the smoke where the soldier would not hit, or once it has fired.
        if (!bound && seen && !smokeThrown && grenade && grenade->props && seen->level == soldier.level &&
            Distance(seen->tile, soldier.tile) >= kSmokeDistance &&
            (!cautious || shotsFired > 0 || chance < kShootChance))
        {
            smokeThrown = true;
            // Halfway to the alien, or nearer when that is beyond the soldier's throw.
            TPoint middle = soldier.tile;
            for (int32_t part = 4; part >= 1; --part)
            {
                const TPoint at(soldier.tile.x + (seen->tile.x - soldier.tile.x) * part / 8,
                                soldier.tile.y + (seen->tile.y - soldier.tile.y) * part / 8);
                if (!soldier.IsBeyondThrowRange(at, grenade))
                {
                    middle = at;
                    break;
                }
            }
            const bool before = ViewReaches(soldier, seen->tile);
            const bool seenBefore = soldier.CanSeeUnit(seen);
            if (!ClickButton({"secondary_wep"}))
                return false;
            const int32_t apBefore = soldier.ap;
            if (!ClickTile(soldier.level, middle))
                return false;
            const bool thrown = soldier.ap < apBefore;
            EXPECT_TRUE(WaitCalm()) << "the throw ends";
            LeaveAim({"secondary_wep"});
            RunFrames(kSmokeFrames);
            const bool after = ViewReaches(soldier, seen->tile);
            // The soldier's own list of seen tiles lost the alien, and a cloud stands on the line between.
            const bool cloud = Window()->GetVisionGrid()->GetCloudId(static_cast<uint32_t>(soldier.level),
                                                                     middle.x * 3 + 1, middle.y * 3 + 1) != 0;
            smokeBlocked = smokeBlocked || (seenBefore && cloud && !soldier.CanSeeUnit(seen));
            notes += std::string("smoke thrown ") + std::to_string(Distance(middle, soldier.tile)) + " of " +
                     std::to_string(Distance(seen->tile, soldier.tile)) + " tiles (throw " +
                     (thrown ? "taken" : "refused") + ", alien still seen " +
                     (soldier.CanSeeUnit(seen) ? "yes" : "no") + ", in view before " +
                     (before ? "yes" : "no") + ", after " + (after ? "yes" : "no") + ", grenade left " +
                     (soldier.handItems[kSecondHandSlot] ? "yes" : "no") + "); ";
            return true;
        }
        if (!bound && chance >= kShootChance)
        {
            const int32_t rounds = weapon->ammoCount;
            if (!ClickButton({"first_weapon", "primary_wep"}) || !ClickTile(seen->level, seen->tile))
                return false;
            EXPECT_TRUE(WaitCalm()) << "the shot ends";
            shotsFired += weapon->ammoCount < rounds ? 1 : 0;
            notes += weapon->ammoCount < rounds ? "shot; " : "shot not fired; ";
            LeaveAim({"first_weapon", "primary_wep"});
            return weapon->ammoCount < rounds;
        }
        if (const std::optional<TPoint> hatch = HatchBeside(soldier))
        {
            if (!ClickTile(soldier.level, *hatch, true))
                return false;
            EXPECT_TRUE(WaitCalm()) << "the hatch's opening ends";
            notes += HatchBeside(soldier) != hatch ? "hatch opened; " : "hatch stayed shut; ";
            return HatchBeside(soldier) != hatch;
        }
        // Once a cautious squad has met the aliens its soldiers keep their points for reaction fire: one walk
        // a turn, none with an alien in sight; the hatch opener goes on to the hatch.
        if (cautious && !hatchOpener && g_watch.aliensSeen && (!mayWalk || seen))
            return false;
        // Toward the nearest alien the squad knows of, else a hatch it has found, else the nearest alien.
        std::optional<TPoint> goal = hatchApproach;
        if (goal && *goal == soldier.tile)
            return false;
        for (const ICombatObject* alien : aliens)
            if (!hatchOpener && alien->GetCellFlag2() != 0 &&
                (!goal || Distance(alien->tile, soldier.tile) < Distance(*goal, soldier.tile)))
                goal = alien->tile;
        if (!goal)
            for (const ICombatObject* alien : aliens)
                if (!goal || Distance(alien->tile, soldier.tile) < Distance(*goal, soldier.tile))
                    goal = alien->tile;
        tPath path;
        // An alien's own tile is taken: the walk heads for a free tile beside it; where no path reaches one,
        // the search is let end on the alien's tile and the walk stops short of it.
        bool found = goal && soldier.FindPath(soldier.level, *goal, path);
        if (goal && !found)
        {
            const TPoint alienTile = *goal;
            for (int32_t dy = -1; dy <= 1 && !found; ++dy)
                for (int32_t dx = -1; dx <= 1 && !found; ++dx)
                {
                    const TPoint beside(alienTile.x + dx, alienTile.y + dy);
                    found = (dx != 0 || dy != 0) && Window()->battleMap->IsInside(soldier.level, beside.x, beside.y) &&
                            Window()->IsTilePassable(soldier.level, beside.x, beside.y, 1, true) &&
                            soldier.FindPath(soldier.level, beside, path);
                    if (found)
                        goal = beside;
                }
        }
        found = found || (goal && soldier.FindPath(soldier.level, *goal, path, true, false));
        if (!found)
        {
            notes += goal ? "no path from " + std::to_string(soldier.tile.x) + "," +
                                std::to_string(soldier.tile.y) + " to " + std::to_string(goal->x) + "," +
                                std::to_string(goal->y) + "; "
                          : "no goal; ";
            return false;
        }
        const std::vector<tPathTile> steps = WalkingOrder(path);
        std::optional<tPathTile> stop;
        for (size_t i = 0; i < steps.size() && i < kWalkStep; ++i)
            if ((hatchOpener || steps[i].tile != *goal) && steps[i].tile != soldier.tile)
                stop = steps[i];
        if (!stop)
        {
            notes += "no stop to " + std::to_string(goal->x) + "," + std::to_string(goal->y) + "; ";
            return false;
        }
        const TPoint from = soldier.tile;
        if (!ClickTile(stop->level, stop->tile) || !ClickTile(stop->level, stop->tile))
            return false;
        EXPECT_TRUE(WaitCalm()) << "the walk ends";
        ++walks;
        notes += "walked to " + std::to_string(soldier.tile.x) + "," + std::to_string(soldier.tile.y) +
                 (soldier.tile != stop->tile
                      ? " for " + std::to_string(stop->tile.x) + "," + std::to_string(stop->tile.y) +
                            " (level " + std::to_string(stop->level) + ", " + std::to_string(soldier.ap) + " points)"
                      : std::string()) +
                 "; ";
        return soldier.tile != from;
    }

    // The squad's turn under the policy, ended with the end-turn key; false when the aliens' turn did not
    // come back to the squad (the battle ended).
    bool PlayTurn()
    {
        CCombatWindow* window = Window();
        CPlayerControl* player = Player();
        EXPECT_TRUE(WaitCalm()) << "the squad's turn comes";
        notes += "turn " + std::to_string(window->turnNumber) + ": ";
        for (const ICombatObject* unit : CAIControl::GetInstance()->units)
            if (unit && !unit->IsHuman())
                notes += "[alien " + std::to_string(unit->tile.x) + "," + std::to_string(unit->tile.y) + " l" +
                         std::to_string(unit->level) + (unit->IsOutOfAction() ? " down" : "") +
                         (unit->GetCellFlag2() != 0 ? " seen" : "") + "] ";
        for (const ICharacter* soldier : player->characters)
            if (soldier)
                notes += "[soldier " + std::to_string(soldier->tile.x) + "," + std::to_string(soldier->tile.y) +
                         " ap " + std::to_string(soldier->ap) + (soldier->IsOutOfAction() ? " down" : "") + "] ";
        const std::vector<ICharacter*> squad(player->characters.begin(), player->characters.end());
        for (ICharacter* soldier : squad)
        {
            if (window->battleOver || !soldier || soldier->IsOutOfAction())
                continue;
            if (player->selectedUnit != soldier && !ClickTile(soldier->level, soldier->tile))
                continue;
            if (player->selectedUnit != soldier)
                continue;
            const int32_t walksBefore = walks;
            for (int32_t order = 0; order < kOrdersPerSoldier && !window->battleOver && Calm(); ++order)
                if (!ActOnce(*soldier, soldier == squad.back(), walks == walksBefore))
                    break;
        }
        if (window->battleOver)
            return false;
        const int32_t turn = window->turnNumber;
        const int32_t framesBefore = g_frameCount;
        notes += "(squad " + std::to_string(g_frameCount) + ") ";
        KW50::PushSdlKey(Screen(), SDLK_RETURN, SDL_SCANCODE_RETURN);
        EXPECT_TRUE(RunUntil(
            [&] { return window->battleOver || (window->turnNumber > turn && !window->aiTurnRunning); },
            kAlienTurnFrames))
            << "the end-turn key ends the turn and the aliens' turn comes back to the squad";
        notes += "(alien turn " + std::to_string(g_frameCount - framesBefore) + " frames) ";
        return !window->battleOver;
    }

    static constexpr int32_t kTownTileset = 8;
    static constexpr int32_t kAlienBaseTileset = 6;
    static constexpr int32_t kPlayerBaseTileset = 7;
    static constexpr int32_t kFinalMissionTileset = 10;

    std::optional<ScopedCurrentFolder> m_repository;
    GameConfig gameConfig;
    Game game{gameConfig, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    FarmSiteCampaign campaign{game, kSoldiers, 0, kAliens, false};
    Base* home = nullptr;
    AircraftType alienBaseType;
    std::unique_ptr<Airplane> alienBase;
    CGroundCombat combat;
    GroundCombatInterface* m_savedGroundCombat = nullptr;
    decltype(Game::shownHints) m_savedHints = 0;
    KW50::TMillisecondSource m_engineClock = nullptr;
    KeyBindingTable m_savedKeys;
    // What the policy did that the assertions do not show.
    std::string notes;
    bool smokeThrown = false;
    bool smokeBlocked = false;
    int32_t shotsFired = 0;
    int32_t walks = 0;
    bool cautious = false;
    bool craftSite = false;
};

class ScriptedBattleKindGlTest : public ScriptedBattleGlTest, public ::testing::WithParamInterface<tKindCase>
{
};

// Every kind is played from a fixed seed with every load waited for, so a run plays the same battle each
// time (SCRIPTED_BATTLE_NOTES=1 prints what the policy did). At the terror site and the craft sites the crew
// comes out to meet the squad, which keeps its points for reaction fire once it has met them, while the
// hatch opener makes for the craft. The policy is simple and the squad small: a change to the bundled maps,
// the tables or the aliens' rules plays another battle, in which the squad may be downed before it has shown
// everything; the notes tell, and another seed of the kind may be chosen. A battle takes some 300 to 1 500
// frames, 30 to 50 ms of processor time each under the sanitizer, the most of them in the aliens' turns.
TEST_P(ScriptedBattleKindGlTest, ASquadPlaysTheBattleByTheRulesThenWithdrawsAndIsDebriefed)
{
    const tKindCase& kind = GetParam();
    CCombatWindow::FixSeed(kind.seed);
    PrepareMission(kind.kind);
    cautious = AliensComeOut(kind.kind);
    craftSite = HasCraft(kind.kind);
    const Item* alloyItem = game.FindItem(str("item.alloys"));
    ASSERT_NE(alloyItem, nullptr);
    const int32_t alloysBefore = home->GetItemCount(alloyItem);
    new CConfig();
    new CGame();
    combat.Start(&campaign.mission, false);
    ASSERT_TRUE(RunUntilLoaded()) << kind.name << LogText();
    CCombatWindow* window = Window();
    for (const ICharacter* soldier : Player()->characters)
        notes += "start " + std::to_string(soldier->tile.x) + "," + std::to_string(soldier->tile.y) + "; ";
    // An alien base and a base defence begin with the squad's deployment, which the end-turn key ends: the
    // squad then moves first at the alien base, the aliens first at the base.
    const bool deploying = kind.kind == tKind::kAlienBase || kind.kind == tKind::kBaseDefence;
    ASSERT_EQ(window->deploymentPhase != 0, deploying) << kind.name;
    if (deploying)
    {
        ASSERT_TRUE(RunUntil([this] { return Calm(); }, kActionFrames)) << "the deployment waits for the squad";
        KW50::PushSdlKey(Screen(), SDLK_RETURN, SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([this] { return Window()->deploymentPhase == 0 && Calm(); }, kAlienTurnFrames))
            << kind.name << ": the end-turn key ends the deployment and the squad's first turn comes";
        EXPECT_EQ(window->turnNumber, kind.kind == tKind::kBaseDefence ? 2 : 1)
            << "the aliens move first only at the base";
    }

    // Everything the battle is played for has been seen.
    auto allSeen = [&]
    {
        return g_watch.aliensSeen && shotsFired > 0 && g_watch.reactionFrames > 0 && smokeBlocked &&
               (!HasCraft(kind.kind) || g_watch.craftOpened);
    };
    for (int32_t turn = 0; turn < kTurnCap && !window->battleOver && !allSeen(); ++turn)
        if (!PlayTurn())
            break;

    // The squad withdraws unless the battle is over; the soldiers standing in the landing zone are noted.
    std::vector<std::pair<Soldier*, std::string>> aboard;
    for (ICharacter* soldier : Player()->characters)
        if (soldier && soldier->soldier && !soldier->IsOutOfAction() &&
            !SoldiersLeavingDialog::IsOutsideLandingZone(*soldier, *window->battleMap))
            aboard.emplace_back(soldier->soldier, soldier->soldier->name.CStr());
    if (!window->battleOver)
    {
        ASSERT_TRUE(WaitCalm());
        ASSERT_TRUE(ClickButton({"leave_battle"}));
        ASSERT_TRUE(ClickButton({"leaveconfirm"})) << "the question of the units left behind";
    }
    ASSERT_TRUE(RunUntil([this] { return FindInTopModal("endcombat") != nullptr; }, kAlienTurnFrames))
        << "the debriefing opens";
    const auto* debrief = dynamic_cast<const CEndCombatWindow*>(FindInTopModal("endcombat"));
    ASSERT_NE(debrief, nullptr);
    // A battle the squad left brings back only the alloys of its landing zone, never the wreck's.
    if (window->endedByPlayer != 0)
    {
        EXPECT_EQ(home->GetItemCount(alloyItem) - alloysBefore, AlloysOnMap(true)) << kind.name;
    }
    const tResultCounts counts = debrief->CountResults();
    int32_t aliens = 0;
    int32_t aliensDown = 0;
    for (const ICombatObject* unit : CAIControl::GetInstance()->units)
        if (unit && !unit->IsHuman())
        {
            ++aliens;
            aliensDown += unit->IsOutOfAction() ? 1 : 0;
        }
    EXPECT_EQ(counts.soldiers, static_cast<int32_t>(Player()->characters.size()));
    // An abandoned alien base lists no aliens as remaining.
    const bool abandonedBase = kind.kind == tKind::kAlienBase && window->endedByPlayer != 0;
    EXPECT_EQ(counts.aliensKilled + counts.aliensCaptured + counts.aliensRemaining,
              abandonedBase ? aliensDown : aliens);
    EXPECT_EQ(counts.aliensKilled + counts.aliensCaptured, aliensDown);
    ASSERT_TRUE(ClickButton({"debriefclose"}));
    ASSERT_TRUE(RunUntil([this] { return combat.GetState() == GroundCombatInterface::kStateInactive; },
                         kActionFrames))
        << "the battle returns to the campaign";
    for (const auto& [soldier, name] : aboard)
    {
        const bool back = std::find(home->soldiers.begin(), home->soldiers.end(), soldier) != home->soldiers.end();
        EXPECT_TRUE(back) << name << " came back";
        EXPECT_TRUE(!back || !soldier->missingInAction) << name << " is not missing";
    }

    if (std::getenv("SCRIPTED_BATTLE_NOTES"))
        std::printf("%s: %d frames; %s\n", kind.name, g_frameCount, notes.c_str());
    EXPECT_TRUE(g_watch.aliensSeen) << kind.name;
    EXPECT_GT(shotsFired, 0) << kind.name << ": the squad fired at the aliens";
    EXPECT_GT(g_watch.reactionFrames, 0) << kind.name << ": a soldier shot in the aliens' turn" << " (" << notes << ")";
    EXPECT_TRUE(smokeBlocked) << kind.name << ": the smoke hid an alien" << " (" << notes << ")";
    if (HasCraft(kind.kind))
    {
        EXPECT_TRUE(g_watch.craftOpened) << kind.name << ": a hatch opened the craft" << " (" << notes << ")";
    }
}

std::string KindName(const ::testing::TestParamInfo<tKindCase>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptedBattleKindGlTest, ::testing::ValuesIn(kKinds), KindName);

} // namespace
} // namespace ScriptedBattleGlTestFile
} // namespace Skarvelans
