#include "game/shell/GroundCombatHandOver.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/NavigationBar.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShellFlags.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kGeoscapeBarName[] = "navigationBar";
// The Lua global the battle's screen scripts read: 1 while a battle is on.
constexpr char kCombatModeGlobal[] = "gcSEQMode";

// The region of a site that lies in none.
constexpr int32_t kNoRegion = -1;
// Alien-base sizes by the base's ticker.
constexpr int32_t kSmallAlienBase = 0;
constexpr int32_t kMediumAlienBase = 1;
constexpr int32_t kLargeAlienBase = 2;

// How a campaign ends after a battle, with the screen each shows.
constexpr int32_t kEndVictory = 0;
constexpr int32_t kEndToMainMenu = 3;
constexpr char kVictoryScript[] = "scripts/victory.lua";
constexpr char kDefeatScript[] = "scripts/eradicated.lua";
constexpr char kMainMenuScript[] = "scripts/mainmenu.lua";
constexpr char kAnyCraftType[] = "Any";

// The campaign whose battle this is: the current one (the shell's own in the program).
Game& BattleCampaign(GameShell& shell)
{
    Game* current = GetCurrentGame();
    return current ? *current : shell.game;
}

void SetCombatModeGlobal(double value)
{
    TWindowManager* manager = GetWindowManager();
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->SetGlobalNumber(str(kCombatModeGlobal), value);
}

bool IsBaseDefenceCraft(const Airplane* craft)
{
    return craft && craft->typeName == str(kBaseDefenceCraftType);
}

// A map point rounded to whole pixels, as alien bases are kept.
TPoint RoundedPoint(const Airplane& craft)
{
    return TPoint(static_cast<int32_t>(std::floor(craft.position.x + 0.5f)),
                  static_cast<int32_t>(std::floor(craft.position.y + 0.5f)));
}

// The dropship stands on a city that aliens are terrorising.
bool IsTerrorPhase(const Game& game, const Airplane* dropship)
{
    if (!dropship)
        return false;
    const int32_t x = static_cast<int32_t>(dropship->position.x);
    const int32_t y = static_cast<int32_t>(dropship->position.y);
    for (const City& city : game.cities)
    {
        if (city.x == x && city.y == y && city.terrorMission)
            return true;
    }
    return false;
}

// The terrain, town, light and region at the target, read from the Earth view, which then lets its map
// textures go for the length of the battle.
void ReadTargetGround(GroundMissionInfo& record, const Airplane& target)
{
    EarthView* view = FindEarthView();
    if (!view)
        return;
    const TPoint point(static_cast<int32_t>(std::floor(target.position.x)),
                       static_cast<int32_t>(std::floor(target.position.y)));
    record.tilesetIndex = target.IsCrashSite() ? target.crashTerrain : view->GetMaskValueAt(point);
    record.altTilesetIndex = view->IsTownAt(point) ? kTilesetSovietTown : kTilesetTown;
    record.isNight = view->IsNightAt(point);
    record.region = FindRegionAtMapPoint(*view, point);
    view->UnloadMap();
}

int32_t AlienBaseSize(Game& game, const Airplane& target)
{
    LogTrace(str("Alien base mission...\n"));
    const TPoint point = RoundedPoint(target);
    const AlienCorporations::AlienBaseRecord* base =
        game.alienCorporations.FindAlienBaseEntry(point.x, point.y);
    if (!base)
        return kSmallAlienBase;
    LogTrace(str::Format("Picking ticker-based size for alien base at %d,%d\n", point.x, point.y));
    const GameConfig& config = game.GetConfig();
    if (base->growth >= static_cast<float>(config.largeAlienBaseTickerLimit))
        return kLargeAlienBase;
    if (base->growth >= static_cast<float>(config.mediumAlienBaseTickerLimit))
        return kMediumAlienBase;
    return kSmallAlienBase;
}

// Fills the hand-over record for a new battle. Every field starts anew, so that nothing of an earlier
// battle (an alien base's size, a crew, a damaged base) carries over.
void PrepareRecord(GroundMissionInfo& record, Game& game, Airplane* target, Airplane* dropship,
                   const str& missionName)
{
    const bool baseDefence = IsBaseDefenceCraft(dropship);
    const bool alienBase = target && IsAlienBaseKey(*target);
    const bool finalMission = missionName == str(kFinalMissionName);

    record = GroundMissionInfo();
    record.tilesetIndex = kTilesetFarm;
    record.altTilesetIndex = kTilesetTown;
    record.region = kNoRegion;
    record.target = target;
    record.craft = dropship;
    record.difficultyIndex = game.difficulty;
    record.siteName = missionName;

    if (target && dropship)
        ReadTargetGround(record, *target);
    // The ground-combat test always fights by day.
    if (g_groundCombatTest)
        record.isNight = false;

    if (baseDefence)
    {
        record.tilesetIndex = kTilesetPlayerBase;
        record.base = game.corporation.FindBase(dropship->GetOwnName());
    }
    if (alienBase)
        record.tilesetIndex = kTilesetAlienBase;
    if (finalMission)
        record.tilesetIndex = kTilesetFinalMission;

    if (target)
    {
        target->SetCrewOrders(baseDefence, IsTerrorPhase(game, dropship));
        for (const CrewMember& member : target->crew)
            record.targetCrew.push_back(GroundMissionInfo::CrewMember{member.race, member.unitType});
        record.powerCoresExplode = target->powerCoresExploded;
    }
    if (alienBase)
        record.alienBaseSize = AlienBaseSize(game, *target);
}

// The navigation bar (and the geoscape under it) leaves the screen for the battle, its music paused. A bar
// already taken out by a battle still being set up stays the remembered one.
void PutGeoscapeAway(GameShell& shell)
{
    TWindowManager* manager = GetWindowManager();
    TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
    TWindow* bar = screen ? screen->FindChild(str(kGeoscapeBarName), TWindow::kUnlimitedDepth) : nullptr;
    if (!bar || bar == screen)
        return;
    shell.rememberedNavigationBar = bar;
    if (NavigationBar* navigation = CastToNavigationBar(bar))
        navigation->SetShown(false, true);
    else
        bar->SetVisible(false);
    if (TWindow* parent = bar->GetParent())
        parent->RemoveChild(bar);
}

// The bar returns to the top modal window with its music, and the Earth view gets its map back with no
// mode on.
void BringGeoscapeBack(GameShell& shell)
{
    TWindowManager* manager = GetWindowManager();
    TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    if (TWindow* bar = shell.rememberedNavigationBar; bar && top)
    {
        shell.rememberedNavigationBar = nullptr;
        top->AddChild(bar, true);
        if (NavigationBar* navigation = CastToNavigationBar(bar))
            navigation->SetShown(true, true);
        else
            bar->SetVisible(true);
    }
    if (EarthView* view = FindEarthView())
    {
        view->PreloadMapTextures();
        view->CancelModes();
    }
}

// Someone aboard can fly the dropship home: a living soldier or a vehicle still working.
bool AnyoneAliveAboard(const Airplane& dropship)
{
    for (const BoardingEntry& entry : dropship.bay)
    {
        if (entry.soldier ? entry.soldier->recoveringHitPoints > 0
                          : entry.vehicle && entry.vehicle->hitPoints > 0)
            return true;
    }
    return false;
}

void SendHome(Game& game, Airplane* dropship)
{
    if (dropship)
        game.flightControl.ReturnHome(dropship);
}

// The crew, the dropship and the rewards by the battle's result; the battle ends first.
void SettleCampaign(Game& game, GroundMissionInfo& record, GroundCombatInterface& combat, bool finalMission)
{
    Airplane* target = record.target;
    Airplane* dropship = record.craft;
    Base* base = dropship ? game.corporation.FindBase(dropship->GetOwnName()) : nullptr;
    combat.End();
    const bool won = record.result == GroundMissionInfo::kResultVictory;
    if (IsBaseDefenceCraft(dropship))
    {
        if (base)
            base->AfterGroundMission(dropship);
        if (!finalMission)
            game.alienDirector.NotifyGroundMissionEnded(target, dropship, won);
        return;
    }
    if (finalMission)
        return;
    if (won && target &&
        ((target->altitude == 0.0f && !target->IsCrashSite()) ||
         (target->IsCrashSite() && game.GetConfig().crashsiteFundingBonus)))
        target->AwardVictory(record.region);
    if (won || record.result == GroundMissionInfo::kResultWithdrawn)
    {
        SendHome(game, dropship);
        if (base)
            base->AfterGroundMission(dropship);
        game.corporation.AdvanceObjective();
    }
    else if (dropship)
    {
        const bool anyoneAlive = AnyoneAliveAboard(*dropship);
        if (base)
            base->AfterGroundMission(dropship);
        if (anyoneAlive)
            SendHome(game, dropship);
        else if (base)
        {
            // The missions hear of a lost dropship as none: it may be gone already.
            base->RemoveAirplane(dropship);
            record.craft = nullptr;
        }
    }
    game.alienDirector.NotifyGroundMissionEnded(target, record.craft, won);
}

// The research that beating this kind of craft on this kind of mission opens, when the rules name one.
void UnlockMissionResearch(Game& game, const Airplane* target)
{
    if (!target)
        return;
    auto found = game.missionResearches.find({target->missionName, target->typeName});
    if (found == game.missionResearches.end())
        found = game.missionResearches.find({target->missionName, str(kAnyCraftType)});
    if (found != game.missionResearches.end())
        game.UnlockResearch(found->second);
}

// The fought target leaves the map: a beaten alien base with its record and marker (its marker craft in
// any case), any other craft as one that escaped. Either way the craft is deleted; it leaves the registry
// first, because while a save is restored a craft's destructor leaves the registry alone and its id would
// point at freed memory.
void RemoveTarget(Game& game, GroundMissionInfo& record)
{
    Airplane* target = record.target;
    if (!target)
        return;
    record.target = nullptr;
    AirplaneRegistry().Unregister(target->id, target);
    if (!IsAlienBaseKey(*target))
    {
        UFOEscaped(target, false, false, true);
        return;
    }
    if (record.result == GroundMissionInfo::kResultVictory)
    {
        const TPoint point = RoundedPoint(*target);
        game.alienCorporations.RemoveAlienBase(point.x, point.y);
        if (EarthView* view = FindEarthView())
            view->RemoveAlienBaseMarker(point.x, point.y);
    }
    delete target;
}

// The craft made to carry a base's defenders belongs to no base's list: it goes with its battle, or it
// would stay registered and be written into every later save.
void ReleaseBaseDefenceCraft(GameShell& shell, GroundMissionInfo& record)
{
    Airplane* carrier = record.craft;
    if (!IsBaseDefenceCraft(carrier))
        return;
    record.craft = nullptr;
    if (shell.baseDefenceFlight == carrier)
        shell.baseDefenceFlight = nullptr;
    AirplaneRegistry().Unregister(carrier->id, carrier);
    delete carrier;
}

} // namespace

void BeginGroundCombat(Airplane* target, Airplane* dropship, const str& missionName)
{
    GameShell& shell = GetGameShell();
    Game& game = BattleCampaign(shell);
    game.LockTime();
    shell.dialogOpen = false;
    // A restored battle has read its record from the save.
    if (!game.justLoaded)
        PrepareRecord(shell.pendingMission, game, target, dropship, missionName);
    PutGeoscapeAway(shell);
    SetCombatModeGlobal(1.0);
    EquipInGroundCombat = true;
    combatCarrier = dropship;
    ShowHardwareCursor(false);
    shell.battleStartState = GameShell::kBattleStartRequested;
}

void ReturnFromBattle(GameShell& shell)
{
    GroundCombatInterface* combat = shell.groundCombat;
    if (!combat || combat->GetState() == GroundCombatInterface::kStateInactive)
        return;
    Game& game = BattleCampaign(shell);
    GroundMissionInfo& record = shell.pendingMission;
    const bool finalMission = record.tilesetIndex == kTilesetFinalMission;
    // A battle a load replaces only ends: the campaign it belonged to is being replaced too.
    if (game.justLoaded)
        combat->End();
    else
        SettleCampaign(game, record, *combat, finalMission);

    BringGeoscapeBack(shell);
    if (record.result == GroundMissionInfo::kResultVictory)
        UnlockMissionResearch(game, record.target);
    if (!finalMission)
        RemoveTarget(game, record);
    if (!game.justLoaded)
        ReleaseBaseDefenceCraft(shell, record);

    SetCombatModeGlobal(0.0);
    EquipInGroundCombat = false;
    combatCarrier = nullptr;
    shell.cursorOwner = nullptr;
    ShowHardwareCursor(true);
    if (!shell.groundCombatRequests.empty())
        shell.groundCombatRequests.pop_front();

    shell.finalMissionDropship = nullptr;
    shell.dialogAux = true;
    MessageBoxClosed(shell);
    if (!game.justLoaded)
        game.RequestAutosave();

    if (g_quickBattle)
        game.EndGame(kEndToMainMenu, str(kMainMenuScript));
    if (finalMission)
    {
        if (record.result == GroundMissionInfo::kResultVictory)
            game.EndGame(kEndVictory, str(kVictoryScript));
        else if (record.result == GroundMissionInfo::kResultDefeat ||
                 record.result == GroundMissionInfo::kResultWithdrawn)
            game.EndGame(Game::kEndEradicated, str(kDefeatScript));
    }
    // The bases' refresh after the battle: a time step of no minutes.
    const std::vector<Base*> bases = game.corporation.bases;
    for (Base* base : bases)
        base->Update(0.0f);
    // A restored battle that could not run ends here with the restore's flag still raised; the campaign
    // on the geoscape is no load under way, and its next battle must prepare its own record. (A load that
    // ends a battle puts its own flag back afterwards.)
    game.justLoaded = false;
}

} // namespace Skarvelans
