/*
 * Decides and carries out shots that units take at an enemy while it moves. The mover offers
 * itself to its enemies, and each observer runs a chain of tests: sight, weapon mode, worth of the
 * shot, action points the mover has spent since the last test, and a reflex contest. Winning
 * stores the mover in reactionTarget, stops it and queues the observer in the reaction window.
 * Firing is a separate call that repeats the mode, worth and contest tests, because positions and
 * action points may have changed since queueing.
 */
#include "game/groundcombat/units/ICharacter.h"

#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Skarvelans
{

namespace
{

// The expected damage of the worth trace: no object on the line is penetrated by less.
constexpr int32_t kReactionTraceDamage = 10000;
// Within this many tiles a reaction shot gets the short-range bonus.
constexpr float kReactionShortRange = 5.0f;
constexpr const char* kReactionChecksEntry = "Reaction Shot Checks";
constexpr const char* kReactionShotsEntry = "Reaction Shots";
constexpr const char* kAliensLabel = "Aliens";
constexpr const char* kSoldiersLabel = "Soldiers";

// The reflex score: the share of the action points left times the reflexes; 0 for a unit whose maximum
// is not above 0, so that nothing divides by zero.
float ReflexScore(const ICombatObject& unit, int32_t reflexes)
{
    if (unit.maxAP <= 0)
        return 0.0f;
    // The casts keep integer division from cutting the share to 0. With 30 of 60 points left and
    // reflexes of 50 the score is 25.
    return static_cast<float>(unit.ap) / static_cast<float>(unit.maxAP) * static_cast<float>(reflexes);
}

// Characters and vehicles keep their reflexes in different places; a unit that is neither scores
// 0.
int32_t ReflexesOf(const ICombatObject& unit)
{
    if (const auto* character = dynamic_cast<const ICharacter*>(&unit))
        return character->stats.reflexes;
    const auto* vehicle = dynamic_cast<const CVehicle*>(&unit);
    return vehicle ? vehicle->reflexes : 0;
}

// The reaction modifier a mover brings to the contest.
float MoverModifier(const ICombatObject& mover)
{
    if (const auto* character = dynamic_cast<const ICharacter*>(&mover))
    {
        // A shield makes the modifier neutral whatever weapon is carried, just as
        // WinsReactionCheck does for the observer.
        if (character->HasShield())
            return 1.0f;
        const auto* weapon = dynamic_cast<const CWeapon*>(
            character->GetItemInSlot(character->GetReactionWeaponSlot()));
        // With no weapon or no props the factor is 1, which leaves the reflex score as it is.
        return weapon && weapon->props ? weapon->props->reactionModifier : 1.0f;
    }
    if (const auto* vehicle = dynamic_cast<const CVehicle*>(&mover))
    {
        const CWeapon* weapon = vehicle->GetSelectedWeapon();
        return weapon && weapon->props ? weapon->props->reactionModifier : 1.0f;
    }
    return 1.0f;
}

} // namespace

// Adds one to the mission statistics under the unit's label. A human who is not on the player's
// side gets no label and is not counted.
void ICharacter::LogReaction(const char* action) const
{
    const char* label = !IsHuman() ? kAliensLabel : (side == kSidePlayer ? kSoldiersLabel : nullptr);
    MissionLog* log = combatWindow ? combatWindow->missionLog.get() : nullptr;
    if (label && log)
        log->AddEntry(MissionLog::kMissionStatistics, action, label, 1, true);
}

void ICharacter::ProvokeReactionFire()
{
    // A missing combat window counts as not being the AI's turn, so human movers still provoke
    // fire then.
    const bool aiTurn = combatWindow && combatWindow->aiTurnRunning;
    // Equal values mean a human moving in the AI's turn or a non-human moving outside it; neither
    // draws reaction fire.
    if (aiTurn == IsHuman())
        return;
    if (fleeState == 1 || IsBerserk())
        return;
    for (ICombatObject* observer : GetEnemyUnits())
        observer->CheckReactionFire(this);
}

// Runs the tests in an order that matters: the weapon and mode come first because the later steps
// use the cost and mode they yield. Only an observer that passes everything up to the contest
// changes its entry for the mover.
void ICharacter::CheckReactionFire(ICombatObject* mover)
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    // The null test on the mover has to stay ahead of CanSeeUnit and of the reads below. A missing
    // player control does not block the reaction.
    if (!mover || (player && player->messageState != 0) || ap <= 0 || IsHovering() || !CanSeeUnit(mover))
        return;
    if (mover->side == kSideAI && !mover->isVehicle)
    {
        const auto* alien = dynamic_cast<const CAICharacter*>(mover);
        if (alien && alien->IsMindControlProxy())
            return;
    }
    CWeapon* weapon = GetReactionWeapon();
    int32_t cost = 0;
    bool single = true;
    // ChooseReactionMode fills cost and single, and the short circuit ensures that the worth test
    // reads single only after that.
    if (!weapon || !ChooseReactionMode(*weapon, *mover, cost, single) ||
        !IsReactionShotWorthwhile(!single, *weapon, *mover))
        return;
    auto entry = std::find_if(reactionTargets.begin(), reactionTargets.end(),
                              [mover](const tReactionTarget& target) { return target.unit == mover; });
    // value2 holds the mover's action points at the last test and value1 the shot cost at that
    // time. With 50 points and a cost of 20 stored, a mover at 35 has spent 15 and is passed over;
    // at 30 it has spent 20 and is tested again.
    if (entry != reactionTargets.end() && entry->value2 - mover->ap < entry->value1)
        return;
    // The entry changes before the contest: a lost contest also waits for the next cost's worth of moves.
    if (entry == reactionTargets.end())
        reactionTargets.push_back({mover, cost, mover->ap});
    else
        *entry = {mover, cost, mover->ap};
    if (!WinsReactionCheck(*mover, *weapon))
        return;
    // ExecuteReactionFire reads its target from here, so it must be set before the shooter is
    // queued.
    reactionTarget = mover;
    mover->StopAtNextStep();
    if (!combatWindow)
        return;
    combatWindow->ShowReactionFirePrompt(true);
    if (combatWindow->reactionFireWnd)
        combatWindow->reactionFireWnd->QueueShooter(this);
}

// Picks burst or single shot and its cost; both outputs hold for use only when the result is true.
// A weapon with both modes falls back to a single shot when the burst is out of range, short of
// rounds or too dear, while a burst-only weapon has no fallback.
bool ICharacter::ChooseReactionMode(CWeapon& weapon, const ICombatObject& mover, int32_t& cost, bool& single)
{
    const tWeaponProps* props = weapon.props;
    cost = 0;
    single = true;
    if (!props || TileDistance(tile, mover.tile) > static_cast<float>(props->range))
        return false;
    const CConfig* config = CConfig::GetInstance();
    // The burst price includes turning from the present facing towards the mover.
    const int32_t burstCost = GetTurnCost(facing, DirectionTo(tile, mover.tile)) + weapon.GetBurstAPCost(this);
    if (props->hasBurst && props->hasSingleShot)
    {
        // Without a config the burst range is 0, so a weapon with both modes bursts only at
        // distance 0.
        const float burstRange = config ? config->burstReactionFireRange : 0.0f;
        if (TileDistance(tile, mover.tile) <= burstRange && HasRounds(weapon, props->shotCount) &&
            burstCost <= ap)
        {
            cost = burstCost;
            single = false;
            return true;
        }
    }
    else if (props->hasBurst)
    {
        // More than a whole burst, not just enough for one.
        if (!HasRounds(weapon, props->shotCount + 1) || burstCost > ap)
            return false;
        cost = burstCost;
        single = false;
        return true;
    }
    if (!HasRounds(weapon, 1))
        return false;
    cost = weapon.ComputeShotAPCost(this, mover.level, mover.tile, 0);
    return cost <= ap;
}

// Two tests: the shot must have some chance of getting through, and no player's soldier along the
// traced line may run more than the permitted risk.
bool ICharacter::IsReactionShotWorthwhile(bool burst, CWeapon& weapon, const ICombatObject& mover)
{
    const float chance = GetChanceToHit(weapon.props, weapon.ammoIndex, mover.level, mover.tile, burst, 0);
    // With no grid, through stays 0 and the shot is refused further down.
    const CVisionGrid* grid = combatWindow ? combatWindow->GetVisionGrid() : nullptr;
    std::vector<tSightTraceStep> records;
    float through = 0.0f;
    if (grid)
    {
        int32_t penetration = kReactionTraceDamage;
        tSightTraceOutput output;
        output.penetration = &penetration;
        output.trace = &records;
        constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
        through = grid->TraceSight(level, kSub * tile.x + 1, kSub * tile.y + 1, mover.level, kSub * mover.tile.x + 1,
                                   kSub * mover.tile.y + 1, output, false, nullptr, HasSmokeAccuracyPenalty());
    }
    float bonus = 0.0f;
    const CConfig* config = CConfig::GetInstance();
    if (weapon.props && !weapon.props->disableShortRangeHitBonus && config)
    {
        float distance = TileDistance(tile, mover.tile);
        if (distance <= kReactionShortRange)
        {
            // Closer than one tile counts as one tile. At distance 3 the bonus is 3 times the
            // per-tile value, at 5 it is 1 times, and at 1 or less 5 times.
            distance = std::max(distance, 1.0f);
            bonus = (kReactionShortRange - distance + 1.0f) * static_cast<float>(config->shortRangeHitBonusPerTile);
        }
    }
    // A hit chance of 0 can still pass on the bonus alone, but a fully blocked line cannot, since
    // through multiplies both.
    if ((chance + bonus) * through <= 0.0f)
        return false;
    // Without a config the permitted risk is 0, so any positive risk to a soldier vetoes the shot.
    const float friendlyRisk = config ? config->reactionFriendlyRisk : 0.0f;
    for (const tSightTraceStep& record : records)
    {
        // The integer division turns the trace's sub-tile coordinates back into tiles. The risk
        // leaves out the short-range bonus: a sight of 0.5 with a chance of 40 gives 20.
        const ICombatObject* standing =
            GetGridOccupant(record.level, KW50::TPoint(record.x / CVisionGrid::kSubTilesPerTile,
                                                       record.y / CVisionGrid::kSubTilesPerTile));
        // The player's soldiers are spared whoever fires. The trace starts on the shooter's own tile and may
        // end on the target's: neither stands in the line of fire, or every soldier's shot would be vetoed.
        if (standing && standing != this && standing != &mover && standing->side == kSidePlayer &&
            record.sight * chance > friendlyRisk)
            return false;
    }
    return true;
}

// The observer wins ties, but its score is rounded down before its modifier as well as after. With
// half the points left, reflexes of 55 and a modifier of 1.5 on both sides, the observer gets 27
// and then 40, the mover 27.5 and then 41, so the observer loses.
bool ICharacter::WinsReactionCheck(const ICombatObject& mover, const CWeapon& weapon) const
{
    LogReaction(kReactionChecksEntry);
    const float observerScore = std::floor(ReflexScore(*this, stats.reflexes));
    const bool shielded = IsShield(GetItemProps(GetItemInSlot(0))) || IsShield(GetItemProps(GetItemInSlot(1)));
    const float observerFactor = shielded ? 1.0f : (weapon.props ? weapon.props->reactionModifier : 1.0f);
    const float moverScore = ReflexScore(mover, ReflexesOf(mover));
    return static_cast<int32_t>(std::floor(MoverModifier(mover) * moverScore)) <=
           static_cast<int32_t>(std::floor(observerFactor * observerScore));
}

// Callable at any time after queueing: it does nothing if either unit is out of action or the
// shooter has no points left, and it works out mode and cost afresh.
void ICharacter::ExecuteReactionFire()
{
    ICombatObject* target = reactionTarget;
    if (IsOutOfAction() || !target || target->IsOutOfAction() || ap <= 0)
        return;
    CWeapon* weapon = GetReactionWeapon();
    int32_t cost = 0;
    bool single = true;
    if (!weapon || !ChooseReactionMode(*weapon, *target, cost, single) ||
        !IsReactionShotWorthwhile(!single, *weapon, *target))
        return;
    int32_t& earned = experienceCounters[kExperienceReflexes];
    // The point is earned before the contest, so a lost contest counts too, up to the limit for
    // one battle.
    if (earned < GetGameConfig().soldierDevelopment.reflexesProgress.maxPointsInSingleBattle)
        ++earned;
    if (!WinsReactionCheck(*target, *weapon))
        return;
    LogReaction(kReactionShotsEntry);
    KW50::TPoint aimedTile = target->tile;
    if (!target->path.empty() && !target->path.front().steps.empty())
    {
        // Where the mover is heading: the first step of its walk.
        const tPathStep& first = target->path.front().steps.front();
        aimedTile = KW50::TPoint(first.x, first.y);
    }
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    // Sub-tile 1 of the aimed tile is the same offset that the worth trace uses for its ends.
    SetPendingAttack(weapon, target->level, aimedTile, KW50::TPoint(kSub * aimedTile.x + 1, kSub * aimedTile.y + 1),
                     0, !single, false);
    shotPrepared = 1;
    FirePendingShot();
    // The shooter queues again after firing; a further call repeats every test with the points
    // then left.
    if (combatWindow && combatWindow->reactionFireWnd)
        combatWindow->reactionFireWnd->QueueShooter(this);
}

} // namespace Skarvelans
