/*
 * Picks and carries out a unit's best ranged attack, then holds the behaviour open until that
 * attack is over. Start first asks whether any known target is valid, then scores the shots of
 * each usable weapon and keeps the highest in a ShotPlan. ExecuteShot turns that plan into an
 * equip, a raise of action points where needed and the attack order. Update then waits on the
 * unit's firing state and the window's shot flag before it counts the delay down. CanAttackNow
 * applies the same weapon test and score threshold without building a plan.
 */
#include "game/groundcombat/ai/AIBehaviourShoot.h"

#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIAttackEvaluation.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <vector>

namespace Skarvelans
{

namespace
{

// Compared with the hand GetWeaponHand gave the plan; after equipping, ExecuteShot goes on with
// the slot below instead.
constexpr int32_t kCarriedElsewhere = 2;
constexpr int32_t kTakenIntoHand = 1;

// Without a combat window or movement grid the answer is false, so such a unit passes no weapon
// test.
bool StandsOnOpenCell(const ICombatObject& unit)
{
    const CCombatWindow* window = unit.combatWindow;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    return grid && grid->IsCellOpen(unit.level, unit.tile.x, unit.tile.y);
}

// A weapon the unit can attack with now: it stands on an open cell, the weapon has rounds and its attack
// fits into the free action points.
bool CanAttackWith(const ICombatObject& unit, const CWeapon& weapon)
{
    return StandsOnOpenCell(unit) && weapon.ammoCount > 0 && GetAttackCost(unit, weapon) <= unit.GetFreeAP();
}

bool AnyValidTarget(ICombatObject& unit)
{
    AIBlackboard* blackboard = unit.combatWindow ? unit.combatWindow->aiBlackboard.get() : nullptr;
    if (!blackboard || !blackboard->knowledge)
        return false;
    std::vector<AIFactEntry*> targets;
    blackboard->knowledge->CollectKnownTargets(nullptr, unit, targets, true, false, false,
                                               AIKnowledgeSystem::kAnyFaction);
    for (const AIFactEntry* fact : targets)
    {
        if (fact && IsTargetFactValid(*fact))
            return true;
    }
    return false;
}

} // namespace

AIBehaviourShoot::AIBehaviourShoot() : AIBehaviour(KW50::str(kName)) {}

std::unique_ptr<AIBehaviour> AIBehaviourShoot::Create() const
{
    return std::make_unique<AIBehaviourShoot>();
}

void AIBehaviourShoot::Start()
{
    // Cleared before any early stop, so a run without an attack leaves it false; lastShot is not
    // cleared and may still hold an earlier attack.
    shotMade = false;
    AIBehaviour::Start();
    // The weapon loop chooses the target; the targets gathered here only say whether there is any.
    if (!unit || !unit->combatWindow || !AnyValidTarget(*unit))
    {
        Stop();
        return;
    }
    CCombatWindow& window = *unit->combatWindow;
    // All action points, not just the free ones CanAttackWith compares with.
    const int32_t points = unit->ap;
    double bestScore = 0.0;
    bool found = false;
    ShotPlan plan;
    for (IItem* item : unit->CollectItems())
    {
        auto* weapon = dynamic_cast<CWeapon*>(item);
        if (!weapon || !CanAttackWith(*unit, *weapon))
            continue;
        // Only the last entry is read, so the list has to end with the weapon's best shot. The
        // negated comparisons below also turn away a NaN score.
        const std::vector<AIScoredShot> shots = ScoreWeaponShots(*unit, *weapon);
        // An earlier weapon keeps a tie.
        if (shots.empty() || !(shots.back().score > 0.0) || !(shots.back().score > bestScore))
            continue;
        const AIFactEntry& fact = *shots.back().fact;
        bestScore = shots.back().score;
        found = true;
        // Drawn for each weapon that takes the lead, even one without burst fire. A random value
        // of 0.35 gives 3 (3.85 cut down), a single shot if possible; 0.4 gives 4, a burst if
        // possible.
        const int32_t draw = static_cast<int32_t>(window.GetRandom().NextDouble() * kBurstDrawCount);

        const KW50::TPoint target(fact.x, fact.y);
        const int32_t current = unit->GetFacing();
        // A target on the unit's own tile gives no direction, so the facing stays.
        const int32_t facing = target == unit->tile ? current : DirectionBetweenTiles(unit->tile, target);
        plan.turnCost = unit->GetTurnCost(current, facing);
        plan.burstCost = weapon->GetBurstAPCost(unit);
        plan.fireCost = CWeapon::GetFireModeAPCost(weapon->props, unit, 0);
        // The cost must be strictly below the points: with 30 points, a burst costing 30 is ruled
        // out.
        const bool canBurst = plan.burstCost < points && weapon->props && weapon->props->hasBurst;
        plan.canFire = plan.fireCost < points && HasFireModeSets(*weapon);
        plan.burst = canBurst && (draw > kHighestSingleShotDraw || !plan.canFire);

        plan.hand = GetWeaponHand(*unit, *weapon);
        plan.weapon = weapon;
        plan.targetUnit = fact.isKeyProp ? nullptr : fact.second;
        plan.targetLevel = fact.level;
        plan.targetTile = target;
        constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
        // With three sub-tiles per tile, tile 5 covers 15 to 17 and its centre is 5 * 3 + 1 = 16.
        plan.targetSubTile = KW50::TPoint(target.x * kSub + 1, target.y * kSub + 1);
    }
    if (!found || !ExecuteShot(plan))
        Stop();
}

bool AIBehaviourShoot::ExecuteShot(const ShotPlan& plan)
{
    if (!plan.weapon || !unit)
        return false;
    int32_t hand = plan.hand;
    if (hand == kCarriedElsewhere)
    {
        unit->EquipCarriedItem(plan.weapon, unit->GetCarriedListIndex(plan.weapon));
        hand = kTakenIntoHand;
        // A weapon that was in none of the unit's lists stays where it is: there is nothing to fire.
        if (unit->GetItemInSlot(hand) != plan.weapon)
            return false;
    }
    CCombatWindow* window = unit->combatWindow;
    AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    if (plan.targetUnit && blackboard && blackboard->knowledge)
        blackboard->knowledge->factRequest(*unit, plan.targetUnit);

    // Reached only after the weapon has changed hands and the target request has gone out; both
    // stay in effect when this returns false.
    if (!plan.canFire && !plan.burst)
        return false;
    // With 20 points, a turn of 4 and an attack of 18, the unit is raised to 22.
    const int32_t cost = plan.burst ? plan.burstCost : plan.fireCost;
    // The choice made sure the attack fits into the free points; the turn and the reserve may not.
    if (unit->ap < plan.turnCost + cost)
        unit->ap = plan.turnCost + cost;
    if (!unit->path.empty())
        unit->StopAtNextStep();
    if (unit->raceName == KW50::str(kRaceStormwing))
        unit->RemoveHoverGlow();
    if (plan.burst)
        unit->BurstAttack(hand, plan.targetLevel, plan.targetTile, plan.targetSubTile, true);
    else
        unit->Attack(hand, plan.targetLevel, plan.targetTile, plan.targetSubTile,
                     ChooseFireMode(*unit, *plan.weapon), true);
    postShotDelay = kPostShotDelay;
    // Stored as chosen: a weapon taken from elsewhere still shows hand 2 here, though it fired
    // from 1.
    lastShot = plan;
    shotMade = true;
    return true;
}

void AIBehaviourShoot::Update(float dt)
{
    if (!unit)
    {
        Stop();
        return;
    }
    const CCombatWindow* window = unit->combatWindow;
    const bool firing =
        unit->state == ICombatObject::kStateFiring || unit->state == ICharacter::kStateFiringAlt;
    // The delay does not run while either condition holds.
    if (firing || (window && window->shotInProgress))
        return;
    postShotDelay -= dt;
    // Exactly zero still waits: from 0.05 with ticks of 0.016, the fourth tick stops it.
    if (postShotDelay < 0.0f)
        Stop();
}

bool CanAttackNow(ICombatObject& unit)
{
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    if (!character)
        return false;
    for (IItem* item : character->CollectItems())
    {
        auto* weapon = dynamic_cast<CWeapon*>(item);
        if (!weapon || !CanAttackWith(unit, *weapon))
            continue;
        const std::vector<AIScoredShot> shots = ScoreWeaponShots(unit, *weapon);
        if (!shots.empty() && shots.back().score > 0.0)
            return true;
    }
    return false;
}

} // namespace Skarvelans
