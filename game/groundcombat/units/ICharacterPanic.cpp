/*
 * Breaks a character's nerve when morale is low and plays out the result. RunMoraleTurnStart
 * refreshes the safety-in-numbers bonus, rolls for an event and records it in fleeState,
 * panickingThisTurn or panicState. Flee and Berserk act on those states and return at once when
 * theirs is not set. A berserk goes from choosing a target through attacking to over, and
 * ResetPanicState zeroes panicState unless a psionic berserk is waiting. Random draws share the
 * combat window's generator, so adding, dropping or reordering a draw changes the later ones.
 */
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Skarvelans
{

namespace
{
constexpr const char* kPanicLogSide = "Soldiers";
constexpr const char* kPanickedEntry = "Panicked";
constexpr const char* kFledEntry = "Fled";
constexpr const char* kBerserkedEntry = "Berserked";
constexpr int32_t kRollMax = 100;
constexpr int32_t kFleeTries = 15;
constexpr int32_t kFleeReach = 8;
constexpr int32_t kBerserkSpotReach = 10;
// A random berserk shot lands outside this many tiles on at least one axis.
constexpr int32_t kBerserkInnerRadiusKneeling = 2;
constexpr int32_t kBerserkInnerRadiusStanding = 4;
constexpr int32_t kBerserkRollMin = 1;
constexpr float kBerserkLeastVisibility = 0.1f;
constexpr float kBerserkLeastChance = 0.1f;
constexpr int32_t kHalfCircle = 4;
// Side values of the AI's civilians and friendly humans: like the player's soldiers, no aliens.
constexpr int32_t kSideValueCivilians = 5;
constexpr int32_t kSideValueFriendly = 6;

KW50::TMersenneTwister* BattleRandom(const ICharacter& unit)
{
    return unit.combatWindow ? &unit.combatWindow->GetRandom() : nullptr;
}

int32_t DrawInRange(const ICharacter& unit, int32_t a, int32_t b)
{
    KW50::TMersenneTwister* random = BattleRandom(unit);
    return random ? RandomIntInRange(*random, a, b) : a;
}

bool IsAlienFaction(const ICombatObject& unit)
{
    const int32_t value = unit.GetSideValue();
    return value != ICombatObject::kSideValuePlayer && value != kSideValueCivilians &&
           value != kSideValueFriendly;
}

// The berserker's candidates: the units in action hostile to it, then the others; each group with the
// AI's roster first, then the player's.
std::vector<ICombatObject*> BerserkCandidates(const ICharacter& berserker)
{
    std::vector<ICombatObject*> roster;
    if (const CAIControl* ai = CAIControl::GetInstance())
        roster = ai->units;
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
        roster.insert(roster.end(), player->units.begin(), player->units.end());
    std::vector<ICombatObject*> hostile;
    std::vector<ICombatObject*> others;
    for (ICombatObject* unit : roster)
    {
        if (unit->IsOutOfAction())
            continue;
        (IsAlienFaction(*unit) != IsAlienFaction(berserker) ? hostile : others).push_back(unit);
    }
    hostile.insert(hostile.end(), others.begin(), others.end());
    return hostile;
}

// A value of the morale rules; 0 without rules, so that no event happens and morale does not recover.
int32_t MoraleRule(int32_t CMoraleManager::*value)
{
    const CMoraleManager* rules = CMoraleManager::GetInstance();
    return rules ? rules->*value : 0;
}

// The facing difference folded into -4..4.
int32_t FacingDifference(int32_t a, int32_t b)
{
    // Facings wrap around, so with eight of them 7 and 0 are neighbours: 7 - 0 = 7 becomes -1, and
    // 0 - 7 = -7 becomes 1. A difference of exactly 4 or -4 stays as it is.
    int32_t difference = a - b;
    if (difference > kHalfCircle)
        difference -= ICombatObject::kFacingCount;
    else if (difference < -kHalfCircle)
        difference += ICombatObject::kFacingCount;
    return difference;
}
} // namespace

void ICharacter::ResetPanicState()
{
    // A psionic berserk waits here for RunMoraleTurnStart to take it up; clearing it would lose
    // the berserk before it began.
    if (panicState != kPanicPsionic)
        panicState = 0;
    fleeState = 0;
    panickingThisTurn = 0;
    panicMessageShown = 0;
    bleedingMessageShown = 0;
}

// Adds the two highest rank values among the player's active soldiers in a square of
// safetyInNumbersRange tiles around this character, on its own level. Ranks worth 5, 3 and 5, met
// in that order, give 8: the second 5 equals the best and is passed over. Without rules, grid or
// level the bonus is 0.
int32_t ICharacter::ComputeSafetyInNumbers() const
{
    const CMoraleManager* rules = CMoraleManager::GetInstance();
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
    if (!rules || !cells)
        return 0;
    const int32_t r = rules->safetyInNumbersRange;
    int32_t best = 0;
    int32_t second = 0;
    for (int32_t y = std::max(0, tile.y - r); y <= std::min(cells->height - 1, tile.y + r); ++y)
    {
        for (int32_t x = std::max(0, tile.x - r); x <= std::min(cells->width - 1, tile.x + r); ++x)
        {
            const auto* comrade =
                dynamic_cast<const ICharacter*>(grid->GetOccupant(level, KW50::TPoint(x, y)));
            if (!comrade || comrade == this || comrade->side != kSidePlayer || comrade->isVehicle ||
                comrade->IsOutOfAction())
                continue;
            const int32_t value = CMoraleManager::GetRankValue(comrade->rank, rules->safetyInNumbers);
            // A comrade seen on several tiles of its footprint cannot fill both places.
            if (value > best)
            {
                second = best;
                best = value;
            }
            else if (value > second && value != best)
            {
                second = value;
            }
        }
    }
    return best + second;
}

void ICharacter::RunMoraleTurnStart()
{
    // Comes first because the event threshold and the regeneration test below both use the bonus.
    moraleBonus = ComputeSafetyInNumbers();
    const char* event = nullptr;
    if (panicState == kPanicPsionic)
    {
        // A psionic berserk takes hold without a roll.
        panicState = kPanicChoosingTarget;
        ChangeMorale(MoraleRule(&CMoraleManager::berserkStabilisation));
        event = kBerserkedEntry;
    }
    else
    {
        // Only morale below the threshold rolls at all; a chance of 0 still lets a roll of 0 through.
        const int32_t m = morale + moraleBonus;
        const int32_t below = MoraleRule(&CMoraleManager::eventMoraleBelow);
        // Each point of morale below the threshold adds eventPercentPoints: with 3 points, a
        // threshold of 50 and m at 40 the chance is 30, and rolls up to and including 30 set off
        // an event. The cap keeps it at 100 or less.
        const int32_t chance =
            std::min(kRollMax, MoraleRule(&CMoraleManager::eventPercentPoints) * (below - m));
        if (m < below && DrawInRange(*this, 0, kRollMax) <= chance)
        {
            const int32_t panic = MoraleRule(&CMoraleManager::panicChance);
            const int32_t flee = MoraleRule(&CMoraleManager::fleeChance);
            // A second roll is split into consecutive bands. With panic 40, flee 30 and berserk
            // 20, a k of 0 to 39 panics, 40 to 69 flees, 70 to 89 goes berserk, and 90 or more
            // lets the character off.
            const int32_t k = DrawInRange(*this, 0, kRollMax);
            if (k < panic)
            {
                // Panic takes effect here at once by emptying the action points; the other two
                // events only set a state for Flee and Berserk to carry out.
                ap = 0;
                panickingThisTurn = 1;
                ChangeMorale(MoraleRule(&CMoraleManager::panicStabilisation));
                event = kPanickedEntry;
            }
            else if (k - panic < flee)
            {
                fleeState = kFleeing;
                ChangeMorale(MoraleRule(&CMoraleManager::fleeStabilisation));
                event = kFledEntry;
            }
            else if (k - panic - flee < MoraleRule(&CMoraleManager::berserkChance))
            {
                panicState = kPanicChoosingTarget;
                ChangeMorale(MoraleRule(&CMoraleManager::berserkStabilisation));
                event = kBerserkedEntry;
            }
        }
    }
    if (morale + moraleBonus < stats.bravery)
        ChangeMorale(MoraleRule(&CMoraleManager::humanRegeneration));
    if (event && side == kSidePlayer)
        MissionLog::AddTypedEntry2(combatWindow ? combatWindow->missionLog.get() : nullptr, kPanicLogSide,
                                   event, 1, true);
    if (fleeState || panickingThisTurn || panicState)
    {
        int32_t& earned = experienceCounters[kExperienceBravery];
        if (earned < GetGameConfig().soldierDevelopment.braveryProgress.maxPointsInSingleBattle)
            ++earned;
    }
}

void ICharacter::ChangeSoldierMorale(int32_t delta)
{
    morale = std::clamp(morale + delta, 0, kMoraleMax);
}

// Sends the character towards the first random tile on its level, up to 8 tiles away on each axis,
// that has a path. After 15 failed draws it stays where it is, but still tries to drop an item and
// counts as having fled.
void ICharacter::Flee()
{
    if (fleeState != kFleeing)
        return;
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
    for (int32_t attempt = 0; cells && attempt < kFleeTries; ++attempt)
    {
        // The column is drawn before the row.
        const int32_t x =
            std::clamp(tile.x + DrawInRange(*this, -kFleeReach, kFleeReach), 0, cells->width - 1);
        const int32_t y =
            std::clamp(tile.y + DrawInRange(*this, -kFleeReach, kFleeReach), 0, cells->height - 1);
        if (grid->FindPathForUnit(this, level, tile.x, tile.y, level, x, y, false, false))
        {
            SetMoveTarget(level, KW50::TPoint(x, y), false, true);
            break;
        }
    }
    // The second hand is tried only when the first drop returns false, so one successful drop is
    // the limit.
    if (DropHandItem(0) || DropHandItem(1))
        UpdateSpriteSet();
    // Set even when no tile was found, so a repeated call returns at the top instead of fleeing
    // again.
    fleeState = kFleeIssued;
}

// Works in steps across calls: the first picks a target and attacks it, later ones attack the
// stored target again while panicState stays at kPanicAttacking. The berserk ends once Attack
// returns false, or when action points or a weapon fit for reaction fire are lacking. forceTarget
// skips the chance roll, yet a random spot is still used if no unit qualifies.
void ICharacter::Berserk(bool forceTarget)
{
    if (panicState == 0 || panicState == kPanicOver)
        return;
    const int32_t slot = GetReactionWeaponSlot();
    auto* weapon = dynamic_cast<CWeapon*>(GetItemInSlot(slot));
    if (ap <= 0 || !weapon || !weapon->props || weapon->props->reactionModifier <= 0.0f ||
        weapon->props->disableReactionFire)
    {
        panicState = kPanicOver;
        return;
    }
    if (panicState == kPanicChoosingTarget)
    {
        const CConfig* config = CConfig::GetInstance();
        const int32_t fireAtUnitChance = config ? config->psionicBerserkingFireAtUnitChance : 0;
        ICombatObject* target = nullptr;
        if (forceTarget || DrawInRange(*this, kBerserkRollMin, kRollMax) <= fireAtUnitChance)
        {
            std::vector<ICombatObject*> candidates = BerserkCandidates(*this);
            while (!target && !candidates.empty())
            {
                // The index spans the whole list, friendly units included. Each picked unit is
                // erased, so the loop ends after at most one look at every candidate.
                const auto index =
                    static_cast<size_t>(DrawInRange(*this, 0, static_cast<int32_t>(candidates.size()) - 1));
                ICombatObject* picked = candidates[index];
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
                // The roster can hold the berserker itself, hence the first test. The combat
                // window must be checked before ComputeVisibility is called through it. Visibility
                // and hit chance both have to exceed their limits; a value equal to the limit is
                // refused.
                if (picked == this || picked->IsOutOfAction() || !combatWindow ||
                    combatWindow->ComputeVisibility(tile, level, picked->tile, picked->level, this) <=
                        kBerserkLeastVisibility ||
                    GetChanceToHit(weapon->props, weapon->ammoIndex, picked->level, picked->tile, false, 0) <=
                        kBerserkLeastChance)
                    continue;
                target = picked;
            }
        }
        if (target)
        {
            pendingTargetLevel = target->level;
            pendingTargetTile = target->tile;
        }
        else
        {
            const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
            const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
            const int32_t width = cells ? cells->width : tile.x + 1;
            const int32_t height = cells ? cells->height : tile.y + 1;
            const int32_t inner = isKneeling ? kBerserkInnerRadiusKneeling : kBerserkInnerRadiusStanding;
            // Some spot always passes, so the search needs no limit.
            for (;;)
            {
                const int32_t dx = DrawInRange(*this, -kBerserkSpotReach, kBerserkSpotReach);
                const int32_t dy = DrawInRange(*this, -kBerserkSpotReach, kBerserkSpotReach);
                // Offsets are tested before clamping. Standing, (5, 0) passes and (4, 4) does not;
                // near the map edge a passing offset can still end up closer.
                if (std::abs(dx) <= inner && std::abs(dy) <= inner)
                    continue;
                const KW50::TPoint spot(std::clamp(tile.x + dx, 0, width - 1),
                                        std::clamp(tile.y + dy, 0, height - 1));
                // Keeps the shot to the current facing and its two neighbours.
                if (std::abs(FacingDifference(DirectionTo(tile, spot), facing)) > 1)
                    continue;
                pendingTargetLevel = level;
                pendingTargetTile = spot;
                break;
            }
        }
        // A tile spans three aim points per axis and the middle one is taken: tile (4, 7) gives
        // (13, 22).
        pendingAimPoint = KW50::TPoint(3 * pendingTargetTile.x + 1, 3 * pendingTargetTile.y + 1);
        pendingItem = weapon;
        reserveMode = kReserveNone;
        reservedAP = 0;
        pendingFireMode = 0;
        pendingBurst = weapon->props->hasSingleShot ? 0 : 1;
        pendingQuickThrow = 0;
        panicState = kPanicAttacking;
    }
    // Tested separately rather than as an else, so a target chosen above is attacked in the same
    // call.
    if (panicState == kPanicAttacking &&
        !Attack(slot, pendingTargetLevel, pendingTargetTile, pendingAimPoint, 0, false))
    {
        ap = 0;
        panicState = kPanicOver;
    }
}

} // namespace Skarvelans
