/*
 * Works out what an attack costs, how likely it is to hit, whom it may be aimed at and when a
 * charge goes off. ComputeShotAPCost returns a total and leaves its parts in the planned fields of
 * the weapon. ComputeHitChance sends a throw to ThrowChance; otherwise it traces lines of fire
 * over the vision grid and multiplies the best by ShotBase. HitChanceCeiling bounds that product
 * from the same ShotBase without tracing, so a change to one must be matched in the other.
 * Negative chances mean that there is no usable line or estimate, and INT_MAX means that there is
 * no possible attack.
 */
#include "game/groundcombat/weapons/CWeapon.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/CBaseBullet.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/SubTileBlock.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Skarvelans
{

namespace
{

constexpr float kPercent = 100.0f;
constexpr int32_t kMiddleSubCell = 1;
// The heal amount on a tile where a unit that is no character (a vehicle) stands.
constexpr int32_t kHealOnOtherUnit = 5;
// The timer reading at which a charge goes off.
constexpr int32_t kTimerDue = 1;
// The battle-map cell flag of what the player sees now.
constexpr size_t kCellSeenByPlayer = 2;

// Sub-tile coordinates are the tile times kSubTilesPerTile plus an offset within it, so an integer
// division by kSubTilesPerTile gives the tile back. ComputeHitChance relies on this for its
// records.
KW50::TPoint MiddleSubTile(const KW50::TPoint& tile)
{
    return KW50::TPoint(tile.x * CVisionGrid::kSubTilesPerTile + kMiddleSubCell,
                        tile.y * CVisionGrid::kSubTilesPerTile + kMiddleSubCell);
}

// The cost of a fire mode's base value for the unit: a share of its maximum when the configuration counts
// costs in percent, the armour's factor, rounded up.
int32_t UnitFireCost(float base, const ICombatObject* unit)
{
    const CConfig* config = CConfig::GetInstance();
    // With percentage costs, a base of 25 and a maxAP of 60 give 15. Without a unit there is no
    // maximum to take a share of, and the base stays as it is.
    if (config && config->percentageWeaponCosts && unit)
        base = static_cast<float>(unit->maxAP) * base / kPercent;
    if (unit && !unit->isVehicle)
    {
        // The armour's factor applies on top of the percentage: 15 with a factor of 1.1 becomes
        // 16.5, which the rounding below turns into 17.
        if (const auto* character = dynamic_cast<const ICharacter*>(unit); character && character->armour)
            base *= character->armour->weaponCostMul;
    }
    return static_cast<int32_t>(std::ceil(base));
}

} // namespace

// Healing ammunition is marked by negative damage. With nothing loaded the weapon counts as one
// that does not heal.
bool CWeapon::Heals() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo && ammo->damage < 0;
}

// --- Costs ---

int32_t CWeapon::GetFireModeAPCost(const tWeaponProps* weapon, const ICombatObject* unit, int32_t setIndex)
{
    float base = 0.0f;
    // An index outside the list, or no weapon, leaves the base at 0, so the result is a cost of 0
    // and not an error.
    if (weapon && setIndex >= 0 && setIndex < static_cast<int32_t>(weapon->singleShotSets.size()))
        base = static_cast<float>(weapon->singleShotSets[static_cast<size_t>(setIndex)].ap);
    return UnitFireCost(base, unit);
}

int32_t CWeapon::GetBurstAPCost(const ICombatObject* unit) const
{
    return UnitFireCost(props ? static_cast<float>(props->burstAP) : 0.0f, unit);
}

// Returns the total for turning, walking and firing, or INT_MAX when the attack is impossible.
// Callers must test for INT_MAX before they add to it. The planned fields are a side effect and
// describe the latest call that got far enough to set them.
int32_t CWeapon::ComputeShotAPCost(ICombatObject* unit, int32_t level, const KW50::TPoint& targetTile,
                                   int32_t setIndex)
{
    if (!unit || unit->IsOutOfAction() || !props)
        return INT_MAX;
    const int32_t facing = unit->DirectionTo(unit->tile, targetTile);
    const int32_t fireCost = GetFireModeAPCost(props, unit, setIndex);
    if (!props->isMelee)
    {
        // A ranged attack is made from where the unit stands, so its plan is a turn and no walk: a
        // turn of 4 and a fire cost of 20 give 24.
        plannedTurnAP = unit->GetTurnCost(unit->GetFacing(), facing);
        plannedMoveAP = 0;
        return plannedTurnAP + fireCost;
    }
    auto* character = dynamic_cast<ICharacter*>(unit);
    if (unit->isVehicle || !character)
        return fireCost;

    // Both differences may be 0 or 1, so the unit's own tile and the diagonal neighbours count as
    // adjacent. The diagonals are then subject to IsDiagonalBlocked.
    const bool adjacent =
        std::abs(targetTile.x - unit->tile.x) <= 1 && std::abs(targetTile.y - unit->tile.y) <= 1;
    if (adjacent && level == unit->level && !character->IsDiagonalBlocked(targetTile))
    {
        plannedTurnAP = unit->GetTurnCost(unit->GetFacing(), facing);
        plannedMoveAP = 0;
    }
    else
    {
        plannedTurnAP = 0;
        plannedMoveAP = character->GetPathCost(level, targetTile, plannedTurnAP);
        // This test must come before the sum below, because adding a positive turn cost to INT_MAX
        // would overflow a signed integer.
        if (plannedMoveAP == INT_MAX)
            return INT_MAX;
    }
    const int32_t walk = plannedMoveAP + plannedTurnAP;
    if (!Heals())
        return walk + fireCost;
    // For a healing weapon the planned amount takes the place of the fire cost, one action point
    // for each point of the amount: a walk of 12 and an amount of 10 cost 22.
    plannedHealAmount = PlanHealAmount(unit, level, targetTile, setIndex, walk);
    return walk + plannedHealAmount;
}

// Starts from what the chosen mode and the remaining ammunition allow, then lowers it to what the
// patient needs and what the healer can still pay after the walk.
int32_t CWeapon::PlanHealAmount(const ICombatObject* unit, int32_t level, const KW50::TPoint& targetTile,
                                int32_t setIndex, int32_t walk) const
{
    const CConfig* config = CConfig::GetInstance();
    const int32_t medkitCost = config ? config->medkitCost : 0;
    // The mode index counts from 0, so index 1 with a medkitCost of 10 asks for 20; with 15 rounds
    // left the amount is 15.
    int32_t amount = std::min((setIndex + 1) * medkitCost, ammoCount);
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window)
        return amount;
    const ICombatObject* patient =
        window->movementGrid ? window->movementGrid->GetOccupant(level, targetTile) : nullptr;
    if (const auto* character = dynamic_cast<const ICharacter*>(patient); character && !patient->isVehicle)
    {
        // Each bleeding wound adds one medkitCost to the missing hit points. A patient at 70 of 80
        // with two wounds and a medkitCost of 10 needs 10 + 20 = 30.
        const int32_t needed =
            character->maxHitPoints - character->hitPoints + medkitCost * character->bleedingWounds;
        amount = std::min(amount, needed);
        // With 20 free points and a walk of 12, an amount of 15 shrinks to 8. If the walk alone
        // uses up the free points the amount is held at 1, so the total still exceeds what the
        // unit has and the attack shows as too dear. An amount of 0 is left alone.
        if (amount > 0 && walk + amount > unit->GetFreeAP())
            amount = std::max(1, unit->GetFreeAP() - walk);
        return amount;
    }
    // Reached when the occupant is no character or is a vehicle, or when the tile has no occupant.
    // The search by anchor tile then decides between the fixed amount and 0.
    const ICombatObject* other = window->FindUnitAnchoredAt(level, targetTile);
    return other && !other->IsDown() ? kHealOnOtherUnit : 0;
}

// --- The chance to hit ---

float CWeapon::TraceShot(const ICombatObject* shooter, const KW50::TPoint& fromSub, int32_t level,
                         const KW50::TPoint& aimPoint, int32_t expectedDamage, const ICombatObject* target,
                         bool traceFlag, bool smoke, std::vector<tSightTraceStep>* records,
                         std::vector<tSightTraceStep>* blocks)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CVisionGrid* grid = window ? window->GetVisionGrid() : nullptr;
    // The result of -1 stands for no trace at all and differs from 0, a line that was traced and
    // found closed. The shooter is read below without a test, so callers must pass one.
    if (!grid)
        return -1.0f;
    tSightTraceOutput output;
    output.outLevel = &traceBlockLevel;
    output.outX = &traceBlockX;
    output.outY = &traceBlockY;
    // The parameter is a copy, so whatever the trace does to this budget stays within the call and
    // the next line traced starts with the full damage.
    output.penetration = &expectedDamage;
    output.trace = records;
    output.blocks = blocks;
    return grid->TraceSight(shooter->level, fromSub.x, fromSub.y, level, aimPoint.x, aimPoint.y, output,
                            traceFlag, target, smoke);
}

// Tries the throw both as an arc and as a straight line and keeps the better one, together with
// the records that belong to it.
float CWeapon::ThrowTrace(const ICombatObject* shooter, int32_t level, const KW50::TPoint& aimPoint,
                          int32_t expectedDamage, bool traceFlag, std::vector<tSightTraceStep>* records,
                          std::vector<tSightTraceStep>* blocks)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CVisionGrid* grid = window ? window->GetVisionGrid() : nullptr;
    if (!grid || !shooter)
        return -1.0f;
    const KW50::TPoint from = MiddleSubTile(shooter->tile);
    const bool smoke = shooter->HasSmokeAccuracyPenalty();
    // Each path records into its own lists, so that the caller's lists receive the steps of the
    // winner alone.
    std::vector<tSightTraceStep> arcRecords;
    std::vector<tSightTraceStep> arcBlocks;
    std::vector<tSightTraceStep> lineRecords;
    std::vector<tSightTraceStep> lineBlocks;
    tSightTraceOutput arcOutput;
    arcOutput.trace = &arcRecords;
    arcOutput.blocks = &arcBlocks;
    // The arc gets its own copy of the budget, because it is passed by pointer and the straight
    // line must start from the untouched value.
    int32_t arcBudget = expectedDamage;
    arcOutput.penetration = &arcBudget;
    const float arc = grid->TraceArc(shooter->level, from.x, from.y, level, aimPoint.x, aimPoint.y, arcOutput,
                                     traceFlag, smoke);
    const float line = TraceShot(shooter, from, level, aimPoint, expectedDamage, nullptr, traceFlag, smoke,
                                 &lineRecords, &lineBlocks);
    // A tie goes to the arc. A failed arc is replaced only by a line that is really open: an arc
    // of -1 with a line of 0 stays -1, while an arc of -1 with a line of 0.4 gives 0.4.
    const bool lineWins = line > arc && !(arc < 0.0f && line <= 0.0f);
    if (records)
        *records = lineWins ? lineRecords : arcRecords;
    if (blocks)
        *blocks = lineWins ? lineBlocks : arcBlocks;
    return lineWins ? line : arc;
}

float CWeapon::ThrowChance(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                           const KW50::TPoint& aimPoint, int32_t expectedDamage, bool traceFlag,
                           std::vector<tSightTraceStep>* tileChancesB)
{
    // The steps of the throw go to tileChancesB and the blocks are not asked for. The other list
    // of ComputeHitChance is not touched for thrown weapons.
    const float trajectory =
        ThrowTrace(shooter, level, aimPoint, expectedDamage, traceFlag, tileChancesB, nullptr);
    if (trajectory < 0.0f)
        return trajectory;

    const auto range = static_cast<float>(RangeDivisor(props->range));
    const float distance = TileDistance(shooter->tile, targetTile);
    // The distance loses its fraction only once it is past the range. With a range of 10, a
    // distance of 10.6 has no excess and 12.7 has an excess of 2.
    const float excess =
        distance > range ? static_cast<float>(static_cast<int32_t>(distance)) - range : 0.0f;
    const auto* character = dynamic_cast<const ICharacter*>(shooter);
    // A vehicle or a unit that is no character throws with a strength of 0, so its chance comes
    // out as 0.
    const float strength = shooter->isVehicle || !character ? 0.0f : character->stats.strength;
    // A strength of 0.5 with an excess of 2 over a range of 10 gives 0.5 * 0.8 * 100 = 40; a
    // trajectory of 0.5 then makes the chance 20.
    const float k = strength * (1.0f - excess / range) * kPercent;
    if (tileChancesB)
    {
        // The records are scaled by the same factor as the result, so the figures per tile can be
        // compared with the chance returned.
        for (tSightTraceStep& record : *tileChancesB)
            record.sight *= k;
    }
    return k * trajectory;
}

float CWeapon::ComputeHitChance(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                                const KW50::TPoint& aimPoint, bool isBurst, int32_t setIndex, bool traceFlag,
                                std::vector<tSightTraceStep>* tileChancesA,
                                std::vector<tSightTraceStep>* tileChancesB)
{
    // The shooter's side and race decide it, the same for every line traced.
    return ComputeHitChance(shooter, level, targetTile, aimPoint, isBurst, setIndex, traceFlag, tileChancesA,
                            tileChancesB, shooter && shooter->HasSmokeAccuracyPenalty());
}

float CWeapon::ComputeHitChance(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                                const KW50::TPoint& aimPoint, bool isBurst, int32_t setIndex, bool traceFlag,
                                std::vector<tSightTraceStep>* tileChancesA,
                                std::vector<tSightTraceStep>* tileChancesB, bool smoke)
{
    // Cleared before the first return, so that a block level left by an earlier estimate is not
    // taken for one of this call.
    traceBlockLevel = -1;
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!shooter || !props || !LoadedAmmo() || !window)
        return -1.0f;
    const ICombatObject* target =
        window->movementGrid ? window->movementGrid->GetOccupant(level, targetTile) : nullptr;
    const int32_t expectedDamage = GetExpectedDamage(target, shooter, targetTile);
    if (IsThrownBulletType(props->bulletType))
        return ThrowChance(shooter, level, targetTile, aimPoint, expectedDamage, traceFlag, tileChancesB);

    const float base = ShotBase(shooter, target, level, targetTile, isBurst, setIndex);
    float best = -1.0f;
    tSubTileBlock blocks[tSubTileBlock::kPerTile];
    // The firing sub-cells are tried only against an occupant of the target tile. A shot at an
    // empty tile goes straight to the trace from the middle further down.
    if (target && window->TestTileBlocking(shooter->tile.x, shooter->tile.y, shooter->level, blocks, false))
    {
        std::vector<tSightTraceStep> scratchA;
        std::vector<tSightTraceStep> scratchB;
        // The line's steps are recorded only for a caller that reads them: the AI's estimates trace
        // thousands of shots a turn and read only the blocks.
        std::vector<tSightTraceStep>* steps = tileChancesA ? &scratchA : nullptr;
        for (const auto& [sx, sy] : CBaseBullet::kFiringSubCells)
        {
            if (blocks[tSubTileBlock::Index(sx, sy)].shotPassable == 0)
                continue;
            const KW50::TPoint from(shooter->tile.x * CVisionGrid::kSubTilesPerTile + sx,
                                    shooter->tile.y * CVisionGrid::kSubTilesPerTile + sy);
            const float value = TraceShot(shooter, from, level, aimPoint, expectedDamage, target, traceFlag,
                                          smoke, steps, &scratchB);
            // The start value of -1 lets a line of 0 count as a result, which then keeps the
            // fallback below from running.
            if (value > best)
            {
                best = value;
                if (tileChancesA)
                    *tileChancesA = scratchA;
                if (tileChancesB)
                    *tileChancesB = scratchB;
            }
            // A line that reaches 1 ends the search, even though a later sub-cell might give a
            // higher value where shooting downwards lifts it.
            if (value >= 1.0f)
                break;
        }
    }
    // Covers a shot without a target, a tile with no passable firing sub-cell, and lines that all
    // came back negative.
    if (best < 0.0f)
        best = TraceShot(shooter, MiddleSubTile(shooter->tile), level, aimPoint, expectedDamage, target,
                         traceFlag, smoke, tileChancesA, tileChancesB);

    for (std::vector<tSightTraceStep>* records : {tileChancesA, tileChancesB})
    {
        if (!records)
            continue;
        for (tSightTraceStep& record : *records)
        {
            const KW50::TPoint tile(record.x / CVisionGrid::kSubTilesPerTile,
                                    record.y / CVisionGrid::kSubTilesPerTile);
            // Each record is weighted for its own tile, not for the target's. The kneeling and
            // short-range terms of ShotBase and the upper limit are not applied here.
            record.sight *= shooter->GetChanceToHit(props, ammoIndex, record.level, tile, isBurst, setIndex);
        }
    }
    // A best line of 0.5 and a base of 70 give 35. Only the top is limited below, and a best of -1
    // with that base gives -70, so callers should test for a negative value and not for -1
    // exactly.
    const float chance = best * base;
    const CConfig* config = CConfig::GetInstance();
    return config && chance > config->maxChance ? config->maxChance : chance;
}

float CWeapon::ShotBase(ICombatObject* shooter, const ICombatObject* target, int32_t level,
                        const KW50::TPoint& targetTile, bool isBurst, int32_t setIndex) const
{
    float base = shooter->GetChanceToHit(props, ammoIndex, level, targetTile, isBurst, setIndex);
    const CConfig* config = CConfig::GetInstance();
    if (target && !target->isVehicle && target->IsKneeling() && config)
    {
        // The larger of the two differences is the distance in tiles: 3 across and 1 down counts
        // as 3. At 0 or 1 kneeling gives the target no protection.
        const int32_t m =
            std::max(std::abs(target->tile.x - shooter->tile.x), std::abs(target->tile.y - shooter->tile.y));
        constexpr int32_t kFarDistance = 3;
        constexpr int32_t kOneTileBetween = 2;
        // A base of 80 with a targetCrouchingBonus of 0.25 drops to 60.
        if (m >= kFarDistance)
            base *= 1.0f - config->targetCrouchingBonus;
        else if (m == kOneTileBetween)
            base *= 1.0f - config->targetCrouchingBonusOneTileDist;
    }
    if (!props->disableShortRangeHitBonus && config)
    {
        float distance = TileDistance(shooter->tile, targetTile);
        if (distance <= config->shortRangeHitBonusMinDistance)
        {
            // A distance below 1 is raised to 1, so firing at the own tile earns no more than
            // firing at a neighbour. With a limit of 3 and 5 per tile, a distance of 1 adds 15 and
            // a distance of 3 adds 5. The bonus comes after the kneeling factor and is not reduced
            // by it.
            distance = std::max(distance, 1.0f);
            base += (config->shortRangeHitBonusMinDistance - distance + 1.0f) *
                    static_cast<float>(config->shortRangeHitBonusPerTile);
        }
    }
    return base;
}

// Gives an upper bound of the hit chance without tracing a line. Infinity means that no bound is
// known, so a caller that discards shots below some threshold keeps these and has to trace them.
float CWeapon::HitChanceCeiling(ICombatObject* shooter, int32_t level, const KW50::TPoint& targetTile,
                                bool isBurst, int32_t setIndex, bool smoke) const
{
    constexpr float kUnknown = std::numeric_limits<float>::infinity();
    const CCombatWindow* window = CCombatWindow::GetInstance();
    // Without the vision grid the trace gives -1, and a thrown weapon's chance is worked out otherwise.
    if (!shooter || !props || !LoadedAmmo() || !window || !window->GetVisionGrid() ||
        IsThrownBulletType(props->bulletType))
        return kUnknown;
    if (smoke && window->HasCloudRaisedSight())
        return kUnknown;
    const ICombatObject* target =
        window->movementGrid ? window->movementGrid->GetOccupant(level, targetTile) : nullptr;
    const float base = ShotBase(shooter, target, level, targetTile, isBurst, setIndex);
    // A base that is not a number fails every comparison and would fall through to a ceiling of 0,
    // as if the shot were hopeless.
    if (std::isnan(base))
        return kUnknown;
    // Every line traced gives from 0 up to the look-down lift, and the chance is the best line times the
    // base, no more than the lift times a positive base and no more than 0 for any other.
    return base > 0.0f ? CVisionGrid::LookDownBonus(shooter->level, level) * base : 0.0f;
}

// --- Targets ---

bool CWeapon::IsValidTarget(const ICombatObject* user, const ICombatObject* target) const
{
    // A harmful weapon may be aimed at anything but its user, including units of the user's own
    // kind and, given a user, a tile without a unit.
    if (!Heals())
        return target != user;
    if (target == user)
        return true;
    return user && target && user->IsHuman() == target->IsHuman();
}

// Stricter than IsValidTarget: both units must exist, the user is excluded even for healing, and a
// harmful weapon needs a target of the other kind.
bool CWeapon::IsProperTarget(const ICombatObject* user, const ICombatObject* target) const
{
    if (!target || !user || user == target)
        return false;
    return Heals() ? user->IsHuman() == target->IsHuman() : user->IsHuman() != target->IsHuman();
}

// --- Detonation ---

bool CWeapon::Detonate(ICombatObject* holder)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    // The timer must read exactly kTimerDue; a higher or lower reading leaves the charge as it is.
    if (!window || kind != kKindExplosive || ammoCount <= 0 || GetTimer() != kTimerDue)
        return false;
    int32_t level = 0;
    KW50::TPoint tile;
    // A holder takes precedence over the ground position. The place is copied into locals here,
    // before RemoveFromGround runs.
    if (holder)
    {
        level = holder->level;
        tile = holder->tile;
    }
    else if (groundLevel >= 0)
    {
        level = groundLevel;
        tile = groundTile;
    }
    else
    {
        KW50::LogWrite(KW50::str::Format("Battle weapon: the charge \"%s\" is neither carried nor on the "
                                         "ground and does not go off.",
                                         GetName().CStr()));
        return false;
    }
    RemoveFromGround();

    CGasSpreader blast;
    blast.showEffect = true;
    // The blast is attributed to the holder, or to armedBy when the charge lies on the ground.
    CExplosionBase::Explode(blast, level, tile, GetImpactRadius(), holder ? holder : armedBy, *this,
                            GetImpactSound(), GetFireChance(), GetSmokeChance(), GetGasType());

    // The view jumps to the explosion only if the player sees its cell. IsInside takes x before y,
    // while GetCell takes the row, y, first.
    CBattleMap* map = window->battleMap.get();
    if (map && map->IsInside(level, tile.x, tile.y) &&
        map->GetCell(level, tile.y, tile.x).flags[kCellSeenByPlayer] != 0)
    {
        window->SetViewLevel(level);
        window->CenterOnTile(tile, level);
    }
    return true;
}

} // namespace Skarvelans
