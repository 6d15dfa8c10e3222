/*
 * Carries a player's soldier through a battle on top of the ICharacter base, whose version most
 * overrides call before adding their own step. Walk orders and loaded paths end in
 * ShowPathPreview, which prices the path through PricePath and puts a marker on the tiles it
 * visits; GetPathCost uses the same pricing without drawing. A kill passes through
 * SpreadKillMorale to the killer's side and then to nearby comrades. ApplyBattleProgress and
 * KillAtDebriefing carry the outcome to the campaign soldier, where there is one. Paths are stored
 * from the end back to the start, which several methods rely on.
 */
#include "game/groundcombat/units/CHumanCharacter.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/render/TTexture.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/UnitPathRules.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/model/Soldier.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace Skarvelans
{

namespace
{
constexpr int32_t kMoraleMax = 100;
constexpr int32_t kBodyDead = 0;
constexpr int32_t kBodyStunned = 1;
constexpr int32_t kDebriefingHitPoints = -20;
// The action-point progress from which a battle also counts as an active one.
constexpr int32_t kActiveBattleProgress = 100;
// Indices into experienceCounters, used beside the kExperience constants in ApplyBattleProgress.
constexpr int32_t kProgressBravery = 3;
constexpr int32_t kProgressStrength = 4;
constexpr int32_t kHalfTurnSteps = 4;
constexpr const char* kUnexploredLabel = "?";
// Where the walk preview's label stands from its last marker, in screen pixels.
constexpr KW50::TPoint kPathCostOffset{-4, 0};
constexpr float kHoverSoundFade = 0.2f;

// The 45-degree steps between two compass directions, the shorter way round.
int32_t TurnSteps(int32_t from, int32_t to)
{
    // With eight facings, 7 to 1 is 6 apart, more than half a turn, so the result is 8 - 6 = 2.
    // Opposite directions, such as 0 and 4, give 4.
    const int32_t apart = std::abs(from - to);
    return apart > kHalfTurnSteps ? ICombatObject::kFacingCount - apart : apart;
}

bool IsExploredCell(const CBattleMap* map, int32_t onLevel, const KW50::TPoint& at)
{
    // Without a map, or outside it, a tile counts as explored, so the cell is only read at valid
    // positions. GetCell takes y before x, while IsInside takes x first.
    return !map || !map->IsInside(onLevel, at.x, at.y) || map->GetCell(onLevel, at.y, at.x).flags[0] != 0;
}
} // namespace

CHumanCharacter::CHumanCharacter(const tCharacterStats& characterStats, CCombatWindow* window,
                                 const KW50::str& spriteSet, const KW50::str& unitName, int32_t unitSide)
    : ICharacter(characterStats, window, spriteSet, unitName, unitSide)
{
}

CHumanCharacter::CHumanCharacter(CCombatWindow* window, int32_t unitSide) : ICharacter(window, unitSide) {}

// --- death ---

void CHumanCharacter::KilledByVehicle(ICombatObject* killer)
{
    // The base handles the death first, so the player's side looks for a lost leader only after
    // it.
    ICharacter::KilledByVehicle(killer);
    if (CPlayerControl* player = CPlayerControl::GetInstance())
        player->OnLeaderLost(this);
}

void CHumanCharacter::KilledByCharacter(ICombatObject* killer)
{
    ICharacter::KilledByCharacter(killer);
    if (CPlayerControl* player = CPlayerControl::GetInstance())
        player->OnLeaderLost(this);
}

void CHumanCharacter::ChangeSideMorale(const ICombatObject& killer, int32_t amount, bool includeKiller)
{
    for (ICombatObject* unit : killer.GetSideUnits())
    {
        if (unit == &killer && !includeKiller)
            continue;
        // Vehicles on the side fail the cast and are skipped, as they have no morale.
        if (auto* character = dynamic_cast<ICharacter*>(unit))
            character->ChangeMorale(amount);
    }
}

void CHumanCharacter::DeathMoraleCharacterKill(ICombatObject* killer)
{
    SpreadKillMorale(killer, false);
}

void CHumanCharacter::DeathMoraleVehicleKill(ICombatObject* killer)
{
    SpreadKillMorale(killer, true);
}

void CHumanCharacter::SpreadKillMorale(ICombatObject* killer, bool byVehicle)
{
    const CMoraleManager* morale = CMoraleManager::GetInstance();
    if (!morale)
        return;
    // The killer may be null, as when KillAtDebriefing calls; then only the death wave is spread.
    if (killer)
    {
        // The killer's kind picks the pair of changes: a human killer counts as a team mate, any
        // other as an alien.
        const tMoraleChange& change =
            killer->IsHuman() ? morale->skarvelanKilledByTeamMate : morale->alienKillsSkarvelan;
        // A vehicle has no morale of its own: its side's characters take the team change in its place.
        auto* character = dynamic_cast<ICharacter*>(killer);
        // A character that kills takes the actor change and is left out of the team change below,
        // so it never gets both. If it is a comrade within range, it still feels the death wave as
        // well.
        if (!byVehicle && character)
            character->ChangeMorale(change.actor);
        ChangeSideMorale(*killer, change.team, byVehicle);
    }
    SpreadDeathWave();
}

void CHumanCharacter::SpreadDeathWave() const
{
    const CMoraleManager* morale = CMoraleManager::GetInstance();
    if (!morale)
        return;
    // The dead soldier's own rank selects the value, so the loss of one rank can weigh differently
    // from another.
    const int32_t value = CMoraleManager::GetRankValue(rank, morale->skarvelanDeath);
    const auto range = static_cast<float>(morale->skarvelanDeathRange);
    for (ICombatObject* unit : GetSideUnits())
    {
        if (unit == this)
            continue;
        const auto dx = static_cast<float>(unit->tile.x - tile.x);
        const auto dy = static_cast<float>(unit->tile.y - tile.y);
        auto* character = dynamic_cast<ICharacter*>(unit);
        // Compares squared distances in tiles and ignores the level. With a range of 5, a comrade
        // 3 and 4 tiles away is reached (25 <= 25), one 4 and 4 away is not (32 > 25).
        if (character && dx * dx + dy * dy <= range * range)
            character->ChangeMorale(value);
    }
}

void CHumanCharacter::UpdateFall()
{
    ICharacter::UpdateFall();
    GameShell& shell = GetGameShell();
    // This only raises a flag on the shell, so raising it again for another fall does no harm.
    if (shell.game.ironman)
        shell.autosaveRequested = true;
}

void CHumanCharacter::OnKnockedOut(ICombatObject* attacker)
{
    ICharacter::OnKnockedOut(attacker);
    // The fall before this hook has already taken the soldier off the map and freed its tiles.
    CreateBodyOnKnockout();
}

CCorpse* CHumanCharacter::CreateDeadBody()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    return MakeBody(player ? player->GetKilledItemName(WornArmourName()) : KW50::str(), kBodyDead);
}

CCorpse* CHumanCharacter::CreateStunnedBody()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    return MakeBody(player ? player->GetStunnedItemName(WornArmourName()) : KW50::str(), kBodyStunned);
}

KW50::str CHumanCharacter::WornArmourName() const
{
    return armour ? armour->name : KW50::str();
}

CCorpse* CHumanCharacter::MakeBody(const KW50::str& itemName, int32_t stunned)
{
    // The new body is handed to the caller; this class neither stores nor deletes it.
    return itemName.IsEmpty() ? nullptr : new CCorpse(IsHuman(), itemName, this, stunned);
}

// --- on the battlefield ---

void CHumanCharacter::SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile,
                                    bool allowBlockedTarget, bool keepReserve)
{
    // A refused order returns before the base call, so the present path and its preview stay as
    // they were.
    if ((combatWindow && combatWindow->shotInProgress) || IsOutOfAction())
        return;
    ICharacter::SetMoveTarget(targetLevel, targetTile, allowBlockedTarget, keepReserve);
    // Draws the path member as the base call left it, not the requested target, so the markers
    // match the stored walk.
    ShowPathPreview(path);
}

void CHumanCharacter::OnTileEntered()
{
    ICharacter::OnTileEntered();
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
    // The bounds check comes before the cell is read. An escape cell ends the method, since the
    // reveal check below has no meaning for a soldier who has left.
    if (cells && cells->IsInside(tile.x, tile.y) && cells->Cell(tile.x, tile.y).escapeCell)
    {
        StopMoving();
        LeaveBattlefield();
        return;
    }
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player || !combatWindow || player->mapRevealed || combatWindow->tilesetIndex != kTilesetAlienBase)
        return;
    const std::array<uint8_t, 4>& zone = combatWindow->revealZone;
    const int32_t size = GetSize();
    // The zone holds x, y, width and height. The unit's footprint runs from its tile towards lower
    // x and higher y, and any overlap counts. With zone 10, 20, 4, 4 and size 2, tile (14, 19)
    // covers x 13 to 14 and y 19 to 20, so it touches the zone.
    if (tile.x >= zone[0] && tile.x - size + 1 < zone[0] + zone[2] && tile.y < zone[1] + zone[3] &&
        tile.y + size - 1 >= zone[1])
        player->CheckRevealMap();
}

void CHumanCharacter::LeaveBattlefield()
{
    // The flag guards the release: tiles are freed once, and a second call cannot free tiles that
    // another unit has taken since.
    if (placedOnMap)
    {
        placedOnMap = 0;
        SetOccupiedTiles(level, tile, false);
    }
    for (CTileSprite* shown : {sprite.get(), shadowSprite.get(), suppressionIcon.get()})
    {
        if (shown)
            shown->SetVisible(false);
    }
    MarkSeenAreaForRefresh();
    LeaveInteriorAreas();
    ICharacter::LeaveBattlefield();
}

void CHumanCharacter::UpdateFootstepSound()
{
    // The emptiness test must stay ahead of back(), which is undefined on an empty queue. The last
    // queue entry is the action being carried out.
    const bool jumpPackRuns =
        armour && armour->jumpPack && !armour->jumpPackSound.IsEmpty() && !actionQueue.empty() &&
        (actionQueue.back().kind == kSegmentHoverClimb || actionQueue.back().kind == kSegmentHoverFlight);
    const CConfig* config = CConfig::GetInstance();
    if (!jumpPackRuns || !config)
    {
        ICharacter::UpdateFootstepSound();
        return;
    }
    // The segment's value3 holds its stage: setting up plays the configured start sound, finished
    // the configured end sound, and the stages between them the suit's own sound.
    const int32_t stage = actionQueue.back().value3;
    const KW50::str cue = stage == kSegmentSetUp      ? config->jumpPackPreHoverSound
                          : stage == kSegmentFinished ? config->jumpPackPostHoverSound
                                                      : armour->jumpPackSound;
    // The same cue is left running; without this test the sound would restart at every update.
    if (cue == loopCueName)
        return;
    if (loopSound.IsPlaying())
        loopSound.Stop(kHoverSoundFade);
    loopCueName = cue;
    loopSound.Start(kSoundGeneral, cue, 0, 0.0f);
}

void CHumanCharacter::StopForSpottedUnit()
{
    if (IsTurning())
    {
        // Making the target equal to the current facing ends the turn where it stands.
        targetFacing = facing;
        // The step it was turning for is not taken: its points come back.
        if (!path.empty() && path.back().steps.size() > 1)
        {
            // Steps are stored in reverse, so the last one is the tile the soldier stands on and
            // the one before it is the next to enter. At least two steps are needed for there to
            // be a next one.
            const tPathStep& next = path.back().steps[path.back().steps.size() - 2];
            const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
            const tMoveLink* link = grid ? grid->FindLinkAt(level, tile.x, tile.y) : nullptr;
            // With a step cost of 4 and a link cost of 2 at the present tile, 6 points return;
            // without a link, just the 4.
            ap += next.cost + (link ? link->cost : 0);
        }
    }
    // In fleeState 1 the walk goes on; the turn above is still cancelled and refunded.
    if (fleeState != 1)
        StopAtNextStep();
}

void CHumanCharacter::UpdateVision(int32_t fromLevel, const KW50::TPoint& fromTile)
{
    ICharacter::UpdateVision(fromLevel, fromTile);
    // The stop is passed as a callback, so SpotNewAliens decides whether it runs.
    SpotNewAliens([this]() { StopForSpottedUnit(); });
}

// --- morale ---

void CHumanCharacter::OnTurnStart()
{
    ResetPanicState();
    ClearPathPreview();
    // The character's turn start clears the lost turn, so it is read first.
    const bool turnLost = loseAPNextTurn != 0;
    ICharacter::OnTurnStart();
    // Whether the soldier is out of action is asked after the base turn start, so a change made
    // there counts.
    if (turnLost || IsOutOfAction())
        return;
    RunMoraleTurnStart();
}

void CHumanCharacter::ChangeMorale(int32_t delta)
{
    ChangeSoldierMorale(delta);
    // The record is refreshed from the resulting morale, not from delta. Only morale is held to
    // 0..100, so morale 95 with a bonus of 10 is stored as 105.
    if (soldier)
        soldier->battleBravery = morale + moraleBonus;
}

// --- the path preview ---

bool CHumanCharacter::PricePath(const tPath& priced, bool withTurns, int32_t& cost,
                                const TStepVisitor& visit) const
{
    // The cost is added to what the caller passes in, so it must be initialised. Without
    // configuration or grid it stays unchanged, visit is not called and the result is false.
    const CConfig* config = CConfig::GetInstance();
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!config || !grid)
        return false;
    // Once set, this stays set for the rest of the walk, since the cost of everything beyond the
    // first unexplored tile is uncertain too.
    bool unexplored = false;
    int32_t previousDirection = facing;
    for (const tWalkedStep& step : WalkedSteps(priced, level, tile))
    {
        bool priceTile = true;
        if (step.level != step.fromLevel)
        {
            // No climb cost means there is no link to climb by, so the level change is priced as a
            // jump-pack climb.
            if (const std::optional<int32_t> climb = LinkClimbCost(*grid, step.fromLevel, step.from, unexplored))
                cost += *climb;
            else
            {
                // A jump-pack climb costs its own points and nothing more.
                cost += static_cast<int32_t>(config->jumpPackVertAP);
                // Skips the horizontal pricing for this step, which also leaves previousDirection
                // as it was for the next turn cost.
                priceTile = false;
            }
        }
        if (priceTile && step.at != step.from)
        {
            // Tested before the tile is priced, so the first unexplored tile already takes the
            // estimated cost below.
            if (!unexplored)
                unexplored = !IsExploredCell(map, step.level, step.at);
            const int32_t direction = DirectionFromVector(static_cast<float>(step.at.x - step.from.x),
                                                          static_cast<float>(step.at.y - step.from.y));
            // The configured cost is cut to a whole number before multiplying: 1.5 over 2 steps
            // gives 2, not 3. Teleport paths have no turning cost.
            if (withTurns && !pathIsTeleport)
                cost += static_cast<int32_t>(config->turnAP) * TurnSteps(previousDirection, direction);
            // Both cells must be open for the step to count as walking. Otherwise it is priced as
            // flight, with separate costs for straight and diagonal moves. On unexplored ground
            // StepCost replaces the cost stored in the path.
            if (grid->IsCellOpen(step.fromLevel, step.from.x, step.from.y) &&
                grid->IsCellOpen(step.level, step.at.x, step.at.y))
                cost += unexplored ? StepCost(step.from, direction, step.at) : step.cost;
            else if (step.at.x == step.from.x || step.at.y == step.from.y)
                cost += static_cast<int32_t>(config->jumpPackHorzAP);
            else
                cost += static_cast<int32_t>(config->jumpPackHorzAPDiag);
            previousDirection = direction;
        }
        // The visitor may be empty, as in GetPathCost; calling an empty std::function would throw.
        if (visit)
            visit(step.level, step.at, cost);
    }
    return unexplored;
}

void CHumanCharacter::ShowPathPreview(const tPath& shown)
{
    // The old markers go before the early returns, so a path too short to show also clears the
    // previous preview.
    RemoveOverlaySprites();
    size_t stepCount = 0;
    for (const tPathSegment& segment : shown)
        stepCount += segment.steps.size();
    const CConfig* config = CConfig::GetInstance();
    // The start tile is itself a step, so fewer than two steps means there is no walk to draw.
    if (stepCount < 2 || !config || !combatWindow)
        return;
    const tPathPreviewMarkers markers;
    // A kneeling soldier must stand up first, so that cost is in the running total from the first
    // marker on.
    int32_t cost = isKneeling ? static_cast<int32_t>(config->kneelingAP) : 0;
    const bool unexplored = PricePath(shown, true, cost,
                                      [&](int32_t stepLevel, const KW50::TPoint& step, int32_t runningCost)
                                      {
                                          // Each marker is chosen by the cost up to its own tile,
                                          // against the points available and those held in
                                          // reserve, so the colour can change along the path.
                                          std::shared_ptr<CTileSprite> marker = CreateBareTileSprite(
                                              combatWindow->battleMap.get(), CTileSprite::kKindCursor,
                                              tPathPreviewMarkers::kLayer, stepLevel, step, false,
                                              markers.For(runningCost, ap, reservedAP));
                                          overlaySprites.push_back(marker);
                                      });
    // Protects the back() call below when pricing visited no tile, for example because the grid is
    // missing.
    if (overlaySprites.empty())
        return;
    // With 50 points and a walk of 32 this is 18; with 20 points it is -12, and the label shows
    // the negative number.
    int32_t left = ap - cost;
    KW50::str label = KW50::str::Format("%d", left);
    // A teleport has a fixed price, so the points left are known even when the way is unexplored.
    if (unexplored && pathIsTeleport)
    {
        left = ap - static_cast<int32_t>(config->teleportAP);
        label = KW50::str::Format("%d", left);
    }
    else if (unexplored)
    {
        label = kUnexploredLabel;
    }
    // The label hangs on the last marker, the end of the walk. Behind a "?" the colour still comes
    // from the computed remainder.
    if (CPlayerControl* player = CPlayerControl::GetInstance())
        player->ShowPathCost(label, tPathPreviewMarkers::LabelColour(left), overlaySprites.back(),
                             kPathCostOffset);
}

void CHumanCharacter::DiscardPathPreview()
{
    previewPath.clear();
    RemoveOverlaySprites();
}

int32_t CHumanCharacter::GetPathCost(int32_t targetLevel, const KW50::TPoint& target, int32_t& turnAP)
{
    // Cleared before the early returns, so turnAP is defined even when INT_MAX comes back. Callers
    // must test for INT_MAX before adding to the cost, or the sum overflows.
    turnAP = 0;
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    if (!grid ||
        !grid->FindPathForUnit(this, level, tile.x, tile.y, targetLevel, target.x, target.y, true, false))
        return INT_MAX;
    tPath found;
    grid->GetPath(found, false);
    if (found.empty() || found.front().steps.empty())
        return INT_MAX;
    int32_t cost = 0;
    // Starts from 0 and ignores turns and the unexplored result, so the figure can be lower than
    // the one in the preview for the same path.
    PricePath(found, false, cost, nullptr);
    // The turn at the end of the path to face the tile.
    const tPathStep& end = found.front().steps.front();
    const KW50::TPoint endTile(end.x, end.y);
    int32_t endFacing = facing;
    // The second stored step is the tile before the end, and the direction between them is how the
    // soldier arrives. With a single step, or a last step that only changes level, the present
    // facing is used instead.
    if (found.front().steps.size() > 1)
    {
        const tPathStep& before = found.front().steps[1];
        if (before.x != end.x || before.y != end.y)
            endFacing = DirectionFromVector(static_cast<float>(end.x - before.x),
                                            static_cast<float>(end.y - before.y));
    }
    // The path may end beside the target instead of on it; then the soldier must turn from its
    // arrival facing towards the target. On the target itself no new direction is wanted.
    const int32_t toTarget = endTile == target
                                 ? endFacing
                                 : DirectionFromVector(static_cast<float>(target.x - endTile.x),
                                                       static_cast<float>(target.y - endTile.y));
    turnAP = GetTurnCost(endFacing, toTarget);
    return cost;
}

// --- the active weapon ---

IItem* CHumanCharacter::GetActiveItem() const
{
    // In throw mode the prepared item is returned even if it is null; there is no fallback to the
    // hand slot.
    return throwMode ? preparedItem : GetItemInSlot(activeHandSlot);
}

// --- after the battle ---

void CHumanCharacter::ApplyBattleProgress()
{
    // A second call would add the counters and the battle again, so this must run once per battle.
    if (!soldier)
        return;
    Soldier& record = *soldier;
    // Resilience has no counter of its own in the table, so a rise can only be found by comparing
    // it before and after the other stats are added.
    const int32_t resilienceBefore = record.GetResilience();
    const KW50::str rankBefore = record.GetRankKey(false);
    // Ties a counter to the soldier's getter, its progress method and the flag to set, so a
    // further stat needs only another row.
    struct tStatProgress
    {
        int32_t counter;
        int32_t (Soldier::*read)() const;
        void (Soldier::*add)(int32_t);
        uint8_t CHumanCharacter::*flag;
    };
    const tStatProgress steps[] = {
        {kExperienceActionPoints, &Soldier::GetActionPointsAfterWeight, &Soldier::AddActionPointProgress,
         &CHumanCharacter::apImproved},
        {kProgressStrength, &Soldier::GetStrength, &Soldier::AddStrengthProgress,
         &CHumanCharacter::strengthImproved},
        {kExperienceAccuracy, &Soldier::GetAccuracy, &Soldier::AddAccuracyProgress,
         &CHumanCharacter::accuracyImproved},
        {kExperienceReflexes, &Soldier::GetReflexes, &Soldier::AddReflexesProgress,
         &CHumanCharacter::reflexesImproved},
        {kProgressBravery, &Soldier::GetBravery, &Soldier::AddBraveryProgress,
         &CHumanCharacter::braveryImproved},
    };
    for (const tStatProgress& step : steps)
    {
        const int32_t points = experienceCounters[static_cast<size_t>(step.counter)];
        if (points <= 0)
            continue;
        const int32_t before = (record.*step.read)();
        (record.*step.add)(points);
        // Progress that doesn't change the value read back is kept by the soldier but not
        // reported: strength 50 before and after sets no flag.
        if ((record.*step.read)() != before)
        {
            this->*step.flag = 1;
            ++improvedStatCount;
        }
    }
    if (record.GetResilience() != resilienceBefore)
    {
        resilienceImproved = 1;
        ++improvedStatCount;
    }
    // Compared after the stats are added, so a promotion they bring about is noticed. The flag
    // marks any change of rank key.
    promoted = record.GetRankKey(false) != rankBefore ? 1 : 0;
    ++record.battles;
    // The limit is included: 100 points of action-point progress count as an active battle, 99 do
    // not.
    if (experienceCounters[static_cast<size_t>(kExperienceActionPoints)] >= kActiveBattleProgress)
        ++record.activeBattles;
}

void CHumanCharacter::KillAtDebriefing()
{
    SetState(kStateBodyDestroyed);
    hitPoints = kDebriefingHitPoints;
    maxHitPoints = 0;
    if (soldier)
        soldier->recoveringHitPoints = kDebriefingHitPoints;
    // With no killer, nobody gains or loses morale for the kill itself; only the comrades within
    // range feel the death.
    DeathMoraleCharacterKill(nullptr);
    killedAtDebriefing = 1;
}

// --- saved battles ---

void CHumanCharacter::Save(SaveFile& file) const
{
    // The kind must come first: the reader takes it to decide what to build, and Load starts after
    // it. The order of the fields here and in Load has to match.
    file.WriteInt32(kSaveKind);
    ICharacter::Save(file);
    file.WriteInt32(activeHandSlot);
    file.WriteInt32(selectedThrowable);
}

bool CHumanCharacter::Load(SaveFile& file)
{
    if (!ICharacter::Load(file))
        return false;
    // Read into locals so that a record cut between the two values changes neither field. The
    // character's part has already been loaded by then.
    int32_t slot = 0;
    int32_t throwable = 0;
    if (!file.ReadInt32(slot) || !file.ReadInt32(throwable))
    {
        KW50::LogWrite("Saved battle: a soldier's record ends before its hand and throwable choices.");
        return false;
    }
    activeHandSlot = slot;
    selectedThrowable = throwable;
    // Marker sprites are not in the record, so they are rebuilt from the loaded path.
    if (!path.empty())
        ShowPathPreview(path);
    return true;
}

} // namespace Skarvelans
