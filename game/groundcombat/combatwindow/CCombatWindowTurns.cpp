/*
 * Drives the battle from one turn to the next and decides when and how it ends. EndPlayerTurn
 * either closes the deployment or evaluates the battle, then opens the debriefing or the aliens'
 * turn; OnAITurnFinished leads back to StartPlayerTurn or on to the debriefing. The outcome lives
 * in battleOver and won, and each place that decides it leaves won alone while resultLocked is
 * set. Both must be settled before OpenDebriefing, because the mission summary is written from
 * them.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <iterator>

namespace Skarvelans
{

namespace
{

// A craft of this name lands its squad in drop pods.
constexpr char kPodDropshipName[] = "halberd";
// The two town tilesets, where the map is revealed after a set number of turns as in a base defence.
constexpr int32_t kTurnTownTilesets[] = {kTilesetTown, kTilesetSovietTown};
constexpr char kRavagerDamagedState[] = "damaged";
constexpr char kRavagerDestroyedState[] = "destroyed";

// The words of the battle's summary in the mission log.
constexpr char kLogTimeline[] = "Timeline";
constexpr char kLogFinish[] = "Finish";
constexpr char kLogStatus[] = "Status";
constexpr char kLogWin[] = "Win";
constexpr char kLogLoss[] = "Loss";
constexpr char kLogCondition[] = "Condition";
constexpr char kLogForfeit[] = "Forfeit";
constexpr char kLogCaptureLocation[] = "Capture Location";
constexpr char kLogAnnihilation[] = "Annihilation";
constexpr char kLogDestroyBase[] = "Destroy Base";
constexpr char kLogAliens[] = "Aliens";
constexpr char kLogAbducted[] = "Abducted";
constexpr char kLogSoldiers[] = "Soldiers";
constexpr char kLogMIA[] = "MIA";
constexpr char kLogInjured[] = "Injured";

// Returns a copy, so a loop over it stays valid if the side's own list changes meanwhile; the
// units themselves are not copied. Without a player control the list is empty.
std::vector<ICombatObject*> TurnPlayerUnits()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    return player ? player->units : std::vector<ICombatObject*>();
}

std::vector<ICombatObject*> TurnAIUnits()
{
    const CAIControl* ai = CAIControl::GetInstance();
    return ai ? ai->units : std::vector<ICombatObject*>();
}

// Humans in the AI's list do not count, so they cannot keep the battle going for the aliens.
bool IsTurnActiveAlien(const ICombatObject* unit)
{
    return unit && !unit->IsOutOfAction() && !unit->IsHuman();
}

bool IsTurnActiveUnit(const ICombatObject* unit)
{
    return unit && !unit->IsOutOfAction();
}

} // namespace

// The level must match too: a unit one floor above a capture tile does not hold it.
bool CCombatWindow::IsOnCaptureCell(const ICombatObject& unit) const
{
    const tLevelTile cell{unit.level, unit.tile.x, unit.tile.y};
    return std::find(targetTiles.begin(), targetTiles.end(), cell) != targetTiles.end();
}

bool CCombatWindow::CheckBattleOver()
{
    const std::vector<ICombatObject*> aliens = TurnAIUnits();
    const std::vector<ICombatObject*> squad = TurnPlayerUnits();
    // The final mission does not end with its last alien: the ravagers keep coming.
    const bool aliensOut =
        tilesetIndex != kTilesetFinalMission && std::none_of(aliens.begin(), aliens.end(), IsTurnActiveAlien);
    // An empty list counts as a side that is out, so this must not run before the units are in
    // place.
    const bool squadOut = std::none_of(squad.begin(), squad.end(), IsTurnActiveUnit);
    if (!aliensOut && !squadOut)
        return false;
    // If both sides fall together, the squad wins, because the aliens are looked at first.
    if (!resultLocked)
        won = aliensOut ? 1 : 0;
    battleOver = 1;
    return true;
}

bool CCombatWindow::EvaluateTurnEnd()
{
    const bool finalMission = tilesetIndex == kTilesetFinalMission;
    const bool baseDefence = tilesetIndex == kTilesetPlayerBase;
    // In the final mission this starts false and the loop below is skipped, so neither the loss of
    // all aliens nor an alien on a capture cell decides anything there.
    bool noActiveAlien = !finalMission;
    bool alienOnCapture = false;
    if (!finalMission)
    {
        for (const ICombatObject* unit : TurnAIUnits())
        {
            if (!IsTurnActiveAlien(unit))
                continue;
            noActiveAlien = false;
            if (IsOnCaptureCell(*unit))
            {
                alienOnCapture = true;
                // Stopping early loses nothing, since noActiveAlien is already false by now.
                break;
            }
        }
    }
    bool noActivePlayerUnit = true;
    bool playerOnCapture = false;
    for (const ICombatObject* unit : TurnPlayerUnits())
    {
        if (!IsTurnActiveUnit(unit))
            continue;
        noActivePlayerUnit = false;
        if (IsOnCaptureCell(*unit))
        {
            playerOnCapture = true;
            break;
        }
    }

    // The holds count only at the end of the aliens' turn, once both sides have moved.
    if (aiTurnRunning)
    {
        if (alienOnCapture)
        {
            // Only the aliens defending against a base defence can take the cells; a soldier there too
            // breaks their hold.
            if (playerOnCapture || !baseDefence)
                alienCaptureTurns = 0;
            else
                ++alienCaptureTurns;
            // An alien on the cells breaks the squad's hold, even when soldiers stand there as
            // well.
            playerCaptureTurns = 0;
        }
        else if (playerOnCapture && !baseDefence)
        {
            // The holds have to be unbroken: one aliens' turn that ends without an active squad
            // member on the cells sets the count back to 0.
            ++playerCaptureTurns;
            alienCaptureTurns = 0;
        }
        else
        {
            playerCaptureTurns = 0;
            alienCaptureTurns = 0;
        }
    }

    // Victory is tested before defeat, so a turn that leaves neither side with an active unit is
    // won, as in CheckBattleOver.
    if (noActiveAlien || (playerCaptureTurns >= kCaptureTurnsToWin && !finalMission))
    {
        if (!resultLocked)
            won = 1;
        battleOver = 1;
        return true;
    }
    if (noActivePlayerUnit || alienCaptureTurns >= kCaptureTurnsToWin)
    {
        if (!resultLocked)
            won = 0;
        battleOver = 1;
        return true;
    }
    return false;
}

void CCombatWindow::EndPlayerTurn()
{
    // An ended battle's debriefing is on its way already (its end countdown may still run).
    if (battleOver)
        return;
    // Ending the deployment is no real turn end: the holds and the losses are not evaluated for
    // it.
    if (!deploymentPhase)
    {
        EvaluateTurnEnd();
        if (battleOver)
            OpenDebriefing();
        else
            StartAITurn();
        return;
    }
    // Has to come before StartPlayerTurn, which returns at once while the deployment phase is on.
    SetDeploymentPhase(false);
    // The craft named by the level setup goes first; the ground combat's own craft is asked for
    // only when that name is missing or empty.
    KW50::str dropship = levelSetupPresent ? levelSetup.dropshipType : KW50::str();
    if (dropship.IsEmpty())
    {
        if (const CGroundCombat* ground = CGroundCombat::GetInstance())
            dropship = ground->GetCraftTypeKey();
    }
    // The deploy marks go, and the drop pods of a craft that lands in them.
    if (CPlayerControl* player = CPlayerControl::GetInstance())
        player->OnDeploymentEnd(dropship);
    // Drop pods and an alien base put the squad in first; elsewhere the aliens, warned by the landing, move
    // first.
    if (IsDropPodCraft(dropship) || tilesetIndex == kTilesetAlienBase)
        StartPlayerTurn();
    else
        StartAITurn();
}

bool CCombatWindow::IsDropPodCraft(const KW50::str& craft)
{
    // Matches anywhere in the name and in any case, so "Halberd_2" counts as well.
    return craft.Find(KW50::str(kPodDropshipName), KW50::kStrIgnoreCase) >= 0;
}

void CCombatWindow::StartAITurn()
{
    const KW50::TWindowManager* manager = KW50::GetWindowManager();
    const KW50::TRect root = manager ? manager->GetRootRect() : KW50::TRect();
    // The script is chosen by the width of the root window; a width of exactly kLargeScreenWidth
    // already takes the large one.
    const char* script =
        root.right - root.left >= kLargeScreenWidth ? kHiddenMoveLargeScript : kHiddenMoveScript;
    if (!DoModalScript(KW50::str(script)))
        KW50::LogWrite(KW50::str::Format("CCombatWindow: the aliens' turn could not open %s.", script));
}

void CCombatWindow::OnAITurnFinished()
{
    if (battleOver)
        OpenDebriefing();
    else
    {
        // The number rises only after an aliens' turn. When the aliens move first after the
        // deployment, it has therefore gone up once before the squad's first turn.
        ++turnNumber;
        StartPlayerTurn();
    }
    // Comes after StartPlayerTurn, which may add the whole map to these areas or drop them all.
    if (!visionDirtyPlayer.empty())
        RefreshVision(visionDirtyPlayer, true, kKindAliens);
}

void CCombatWindow::StartPlayerTurn()
{
    if (deploymentPhase)
        return;
    const CConfig* config = CConfig::GetInstance();
    CPlayerControl* player = CPlayerControl::GetInstance();
    const bool revealingBattle = tilesetIndex == kTilesetPlayerBase ||
                                 std::find(std::begin(kTurnTownTilesets), std::end(kTurnTownTilesets),
                                           tilesetIndex) != std::end(kTurnTownTilesets);
    // Compared for equality, so the reveal happens at a single turn: with a setting of 5, at the
    // start of turn 6 and not again later.
    if (revealingBattle && config && turnNumber - 1 == config->revealAllTilesAfterTurns)
    {
        if (player)
            player->RevealMap();
        // At night the whole map is queued for a fresh look after the reveal; by day the reveal
        // makes the areas still waiting pointless, so they are dropped.
        if (battleMap && battleMap->night)
            visionDirtyPlayer.emplace_back(0, 0, battleMap->width, battleMap->height);
        else
            visionDirtyPlayer.clear();
    }
    if (player)
        player->OnNewTurn();
    // Without a configuration the battle runs as if both options were off. The memory is cleared
    // before the units look again, so that their new sightings are not wiped with it.
    if (!config || (!config->persistentLOS && !config->originalMode))
    {
        if (CAIControl* ai = CAIControl::GetInstance())
            ai->ClearSightMemory();
        for (ICombatObject* unit : TurnAIUnits())
        {
            if (unit)
                unit->UpdateVision(unit->level, unit->tile);
        }
    }
    // With turnsBeforeRavagerSpawn at 3, the first ravagers come at turn 4, and more follow at the
    // start of every later player turn.
    if (tilesetIndex == kTilesetFinalMission && turnNumber > turnsBeforeRavagerSpawn &&
        CGroundCombat::GetInstance())
        SpawnRavagers();
    GameShell& shell = GetGameShell();
    if (shell.game.ironman)
        shell.autosaveRequested = true;
}

void CCombatWindow::SpawnRavagers()
{
    // Used below without a check; StartPlayerTurn makes sure that the instance exists before it
    // calls.
    CGroundCombat* ground = CGroundCombat::GetInstance();
    for (const KW50::TPoint& tile : ravagerSpawnTiles)
    {
        // A blocked or occupied tile is passed over for this turn; the list is kept, so it gets
        // another chance at the next spawn.
        if (IsTilePassable(0, tile.x, tile.y, 1, true))
            ground->SpawnRavager(0, tile, false);
    }
    // The objects that weaken ravagers break down to their damaged state once, when the first come.
    for (const std::shared_ptr<CTileSprite>& sprite : damageOnRavagerObjects)
    {
        if (!sprite)
            continue;
        const KW50::str state = sprite->GetStateName(0);
        if (state == KW50::str(kRavagerDamagedState) || state == KW50::str(kRavagerDestroyedState))
            continue;
        const tSpectreState* damaged =
            sprite->definition ? sprite->definition->GetState(KW50::str(kRavagerDamagedState)) : nullptr;
        // Brings the object down to the threshold of its damaged state: with 60 hit points and a
        // damaged hp of 20, the damage is 40. Without such a state, all its hit points are dealt.
        const int32_t damage = sprite->hitPoints - (damaged ? damaged->hp : 0);
        if (damage > 0)
            sprite->ApplyDamage(damage);
    }
    // With the list emptied, later spawns find nothing more to break.
    damageOnRavagerObjects.clear();
}

void CCombatWindow::AbortMission()
{
    endedByPlayer = 1;
    // Leaving counts as a win only in an alien base where no power unit is intact any more;
    // elsewhere it is a loss.
    if (!resultLocked)
        won = tilesetIndex == kTilesetAlienBase && !AnyBasePowerUnitIntact() ? 1 : 0;
    battleOver = 1;
    OpenDebriefing();
}

void CCombatWindow::WriteMissionSummary()
{
    MissionLog* log = missionLog.get();
    for (const ICombatObject* unit : TurnAIUnits())
    {
        // The cast gives null for an empty entry as well as for a unit that is no character, so
        // one test covers both.
        const auto* character = dynamic_cast<const ICharacter*>(unit);
        if (character && !character->IsHuman() && character->isStunned)
            MissionLog::AddTypedEntry2(log, KW50::str(kLogAliens), KW50::str(kLogAbducted), 1, true);
    }
    for (const ICombatObject* unit : TurnPlayerUnits())
    {
        const auto* soldier = dynamic_cast<const ICharacter*>(unit);
        if (!soldier || soldier->isVehicle || soldier->IsDown())
            continue;
        // A soldier outside the landing zone when the squad leaves without a win stays behind.
        const bool safe = battleMap && battleMap->IsInLandingZone(soldier->level, soldier->tile, 1);
        // A soldier gets one entry at most: someone wounded and left behind is listed as missing,
        // not as injured too.
        if (!won && !safe)
            MissionLog::AddTypedEntry2(log, KW50::str(kLogSoldiers), KW50::str(kLogMIA), 1, true);
        else if (soldier->hitPoints != soldier->maxHitPoints)
            MissionLog::AddTypedEntry2(log, KW50::str(kLogSoldiers), KW50::str(kLogInjured), 1, true);
    }
    // The entries above go through a static call that takes the pointer as it is; the calls below
    // are made on the log itself and need one.
    if (!log)
        return;
    // The first condition that fits decides, so giving up without a win goes before a completed
    // hold. This starting value remains only when the player left with a win, no hold was
    // completed and no power unit is intact.
    const char* condition = kLogDestroyBase;
    if (endedByPlayer && !won)
        condition = kLogForfeit;
    else if (playerCaptureTurns >= kCaptureTurnsToWin || alienCaptureTurns >= kCaptureTurnsToWin)
        condition = kLogCaptureLocation;
    else if (AnyBasePowerUnitIntact() || !endedByPlayer)
        condition = kLogAnnihilation;
    log->AddEvent(KW50::str(kLogCondition), KW50::str(condition));
    log->AddEvent(KW50::str(kLogStatus), KW50::str(won ? kLogWin : kLogLoss));
    log->AddEvent(KW50::str(kLogTimeline), KW50::str(kLogFinish));
    log->sendReport();
}

void CCombatWindow::OpenDebriefing()
{
    for (const std::vector<ICombatObject*>& side : {TurnPlayerUnits(), TurnAIUnits()})
    {
        for (ICombatObject* unit : side)
        {
            if (unit)
                unit->StopLoopSound();
        }
    }
    // Written before the debriefing opens, so that the report is already complete by then.
    WriteMissionSummary();
    if (!DoModalScript(KW50::str(kDebriefingScript)))
        KW50::LogWrite(
            KW50::str::Format("CCombatWindow: the debriefing %s could not open.", kDebriefingScript));
}

// Settles an end that was still pending when the battle was saved, and returns whether the battle
// is over. With neither a countdown nor an end animation nothing was pending, and the sides are
// not examined.
bool CCombatWindow::RecheckBattleOverAfterRestore()
{
    if (battleOver)
        return true;
    if (endCountdown <= 0.0f && !endAnimation)
        return false;
    if (CheckBattleOver())
        return true;
    // Nothing ends the battle any more: a countdown left running would report it lost.
    endCountdown = 0.0f;
    endAnimation.reset();
    return false;
}

} // namespace Skarvelans
