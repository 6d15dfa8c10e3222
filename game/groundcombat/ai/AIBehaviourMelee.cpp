/*
 * Plays a hand-to-hand turn as a small state machine. Start calls Plan, which takes the
 * lowest-scored spot from ScoreAttackSpots and sets a move target, or falls back to Approach.
 * Update then advances the mode: once the unit is idle, a walk turns into striking and an approach
 * spends one of its re-plans. While striking it waits for the blow to end, checks that the plan
 * still holds, and either calls Strike or goes through ReplanAfterStrike back to Plan. Attach has
 * to come before Start, since it refills the counters that bound the turn.
 */
#include "game/groundcombat/ai/AIBehaviourMelee.h"

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Skarvelans
{

namespace
{

// A tile the approach may walk to, with its value (lower is better).
struct MeleeApproachCandidate
{
    int32_t level = 0;
    KW50::TPoint tile{0, 0};
    double value = 0.0;
};

// The searches of the behaviour: no occupied target, limited by the unit's free action points.
constexpr bool kMeleeAllowOccupiedTarget = false;
constexpr bool kMeleeLimitByAP = true;
// Walks keep the reserve of action points.
constexpr bool kMeleeKeepReserve = true;
// The fire mode of every strike.
constexpr int32_t kMeleeFireMode = 0;
constexpr bool kMeleeCheckReserve = true;

// Straight-line distance in tiles, levels left out: (2, 3) to (5, 7) gives 5, and a diagonal
// neighbour about 1.41.
double MeleeTileDistance(const KW50::TPoint& a, const KW50::TPoint& b)
{
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// The larger of the two axis offsets must be exactly 1, so all eight surrounding tiles count and
// the tile itself, at 0, does not.
bool IsMeleeNeighbour(const KW50::TPoint& a, const KW50::TPoint& b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) == 1;
}

// Zero without a config. Approach then gives up, while ScoreAttackSpots merely loses the walking
// part of its distance test.
int32_t MeleeMoveAP()
{
    const CConfig* config = CConfig::GetInstance();
    return config ? static_cast<int32_t>(config->moveAP) : 0;
}

AIBlackboard* MeleeBlackboardOf(const ICombatObject& unit)
{
    return unit.combatWindow ? unit.combatWindow->aiBlackboard.get() : nullptr;
}

bool IsOnMeleeMap(const AIBlackboard& blackboard, int32_t x, int32_t y)
{
    return x >= 0 && x < blackboard.width && y >= 0 && y < blackboard.height;
}

// Whether the unit is still an enemy of the faction in action. Compares pointers only, so a target that
// has left the battle since it was chosen is never touched.
bool IsMeleeTargetInAction(int32_t faction, const ICombatObject* target)
{
    const std::vector<ICombatObject*> enemies = AIFaction::GetEnemies(faction);
    return target && std::find(enemies.begin(), enemies.end(), target) != enemies.end();
}

// The score is left out on purpose: it depends on the free action points, so the same spot can
// score differently after a blow.
bool IsSameMeleeSpot(const MeleeSpot& a, const MeleeSpot& b)
{
    return a.level == b.level && a.tile == b.tile && a.target == b.target;
}

} // namespace

AIBehaviourMelee::AIBehaviourMelee() : AIBehaviour(KW50::str(kName)) {}

AIBehaviourMelee::~AIBehaviourMelee() = default;

std::unique_ptr<AIBehaviour> AIBehaviourMelee::Create() const
{
    return std::make_unique<AIBehaviourMelee>();
}

void AIBehaviourMelee::Attach(CAICharacter* toUnit)
{
    AIBehaviour::Attach(toUnit);
    mode = kModeIdle;
    replanBudget = kReplanBudget;
    strikeReplans = 0;
    strikes = 0;
}

void AIBehaviourMelee::Start()
{
    AIBehaviour::Start();
    Plan();
}

// Tries the eight tiles around each enemy still in action, with the path search after the simpler
// rejections. A tile beside two enemies can appear twice, once for each target, because the score
// and the kill test belong to the pair of tile and target.
std::vector<MeleeSpot> AIBehaviourMelee::ScoreAttackSpots(ICombatObject& attacker) const
{
    std::vector<MeleeSpot> spots;
    auto* character = dynamic_cast<ICharacter*>(&attacker);
    const AIBlackboard* blackboard = MeleeBlackboardOf(attacker);
    const CMovementGrid* grid = attacker.combatWindow ? attacker.combatWindow->movementGrid.get() : nullptr;
    // The strike count and the damage need the weapon: without one there is nothing to strike with.
    CWeapon* weapon = character ? character->GetActiveWeapon() : nullptr;
    if (!character || !blackboard || !grid || !weapon)
        return spots;
    const int32_t faction = GetAIFactionIndex(attacker);
    const AIWeights weights = BuildUnitWeights(attacker);
    const std::vector<ICombatObject*> enemies = AIFaction::GetEnemies(faction);
    const int32_t attackCost = CWeapon::GetFireModeAPCost(weapon->props, &attacker, 0);
    // A first fire mode that costs nothing leaves the number of strikes undefined.
    if (attackCost <= 0)
        return spots;
    const int32_t damage = weapon->GetDamage();
    const int32_t moveAP = MeleeMoveAP();
    const int32_t freeAP = attacker.GetFreeAP();
    const AIUtility::UnitAttackBlockedPredicate attackBlocked(*grid);

    for (ICombatObject* target : enemies)
    {
        if (!target || target->IsOutOfAction())
            continue;
        const double distance = MeleeTileDistance(attacker.tile, target->tile);
        // A first estimate along the straight line, before any path search. With 40 free points, a
        // strike of 10 and 4 per tile, a target 7 tiles away needs 38 and passes, while one at 8
        // tiles needs 42 and is dropped. With a move cost of zero or more, passing also proves
        // freeAP positive, which the division by it below needs.
        if (!(freeAP > attackCost + distance * moveAP))
            continue;
        const double preference = GetCharacterPreference(attacker, *target);
        const bool civilian = GetAIFactionIndex(*target) == kCivilianFaction;
        for (int32_t dy = -1; dy <= 1; ++dy)
        {
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                if (dx == 0 && dy == 0)
                    continue;
                const KW50::TPoint tile(target->tile.x + dx, target->tile.y + dy);
                if (!IsOnMeleeMap(*blackboard, tile.x, tile.y))
                    continue;
                // A unit already on the tile skips both the blocked test and the path search, and
                // its path cost stays 0.
                const bool onOwnTile = attacker.level == target->level && attacker.tile == tile;
                int32_t pathCost = 0;
                if (!onOwnTile)
                {
                    if (attackBlocked.IsBlocked(target->level, tile.x, tile.y, target->tile.x, target->tile.y,
                                                distance))
                        continue;
                    tPath path;
                    character->FindPath(target->level, tile, path, kMeleeAllowOccupiedTarget, kMeleeLimitByAP);
                    if (path.empty())
                        continue;
                    pathCost = grid->GetPathCost(&attacker, path);
                }
                // Whole strikes left after the walk: 40 free points less a path of 14, at 10 per
                // strike, give 26 / 10 = 2. A path dearer than the free points gives zero or less
                // and drops the tile.
                const int32_t strikeCount = (freeAP - pathCost) / attackCost;
                if (strikeCount < 1)
                    continue;
                // The + 1 keeps the fraction above zero for a unit that need not walk, so the
                // crowd term still counts there: 1 / 40 = 0.025.
                const double apFraction = static_cast<double>(pathCost + 1) / static_cast<double>(freeAP);
                // The total damage must exceed the hit points, not just equal them: two strikes of
                // 15 pass against 29 but not against 30. The product is made in 64 bits so that it
                // cannot overflow.
                const bool canKill = static_cast<int64_t>(strikeCount) * damage > target->hitPoints;

                // The crowd of enemies around the spot: near ones raise the score, those next to it more
                // so unless the unit can strike each of them.
                double distanceSum = 1.0;
                // Both sums start at one, as if an enemy stood one tile away. A lone target
                // straight beside the spot gives a mean of (1 + 1) / 2 = 1; a second enemy 4 tiles
                // off makes it (1 + 1 + 4) / 3 = 2. The target is itself in the crowd, so adjacent
                // ends up at least 1.
                double count = 1.0;
                int32_t adjacent = 0;
                double adjacentPreference = 0.0;
                for (ICombatObject* other : enemies)
                {
                    if (!other || other->IsOutOfAction())
                        continue;
                    const double apart = MeleeTileDistance(tile, other->tile);
                    if (!(apart < kCrowdRadius))
                        continue;
                    distanceSum += apart;
                    count += 1.0;
                    if (IsMeleeNeighbour(tile, other->tile))
                    {
                        ++adjacent;
                        adjacentPreference += GetCharacterPreference(attacker, *other);
                    }
                }
                const double tileValue = blackboard->GetTileValue(target->level, tile.x, tile.y, faction, weights);
                constexpr double kTileValueShare = 0.25;
                constexpr double kBase = 2.0;
                constexpr double kOwnTileBonus = 4.0;
                constexpr double kCrowdScale = 4.0 / 5.0;
                constexpr double kPathScale = 4.0;
                // Strikes are weighed against the enemies next to the spot. Three strikes and two
                // neighbours give min(3, 2) - 1 = 1, which takes the preference sum off once, and
                // max(0, 2 - 3 + 1) = 0 adds nothing. One strike against three neighbours takes
                // off nothing and adds 0.5 * 3 = 1.5 times the sum.
                constexpr double kOutnumberedShare = 0.5;
                constexpr double kPreferenceCeiling = 1.1;
                // An example: tile value 4, a walk, mean crowd distance 1, path fraction 0.25, one
                // neighbour, three strikes and preference 0.5. The bracket is 1 + 2 + 0.8 = 3.8,
                // and times 1.1 - 0.5 that makes 2.28. On the unit's own tile the bonus takes 4
                // off the bracket, which favours staying put.
                const double score =
                    (kTileValueShare * tileValue + kBase - (onOwnTile ? kOwnTileBonus : 0.0) +
                     (kCrowdScale * distanceSum / count) * (kPathScale * apFraction) -
                     (std::min(strikeCount, adjacent) - 1) * adjacentPreference +
                     kOutnumberedShare * adjacentPreference * std::max(0, adjacent - strikeCount + 1)) *
                    (kPreferenceCeiling - preference);
                // The list can therefore be empty although enemies are within reach, when none of
                // them would fall this turn; Plan then approaches instead.
                if (canKill || civilian)
                    spots.push_back(MeleeSpot{target->level, tile, score, target});
            }
        }
    }
    // Equal scores keep the order of the loops: the enemy listed earlier first, then the smaller
    // dy, then the smaller dx.
    std::stable_sort(spots.begin(), spots.end(),
                     [](const MeleeSpot& a, const MeleeSpot& b) { return a.score < b.score; });
    return spots;
}

// Leaves the mode at walking with a fresh plan, or at approaching. In the approaching case an
// earlier plan may still sit in the field, so the mode, not the pointer, tells whether plan is
// current.
void AIBehaviourMelee::Plan()
{
    if (!unit)
        return;
    const std::vector<MeleeSpot> spots = ScoreAttackSpots(*unit);
    if (spots.empty())
    {
        mode = kModeApproaching;
        Approach();
        return;
    }
    mode = kModeWalking;
    plan = std::make_unique<MeleeSpot>(spots.front());
    // Already there: the next update begins to strike.
    if (unit->level == plan->level && unit->tile == plan->tile)
        return;
    // The path only proves that the spot can be reached; the move itself is ordered by level and
    // tile below.
    tPath path;
    unit->FindPath(plan->level, plan->tile, path, kMeleeAllowOccupiedTarget, kMeleeLimitByAP);
    if (path.empty())
    {
        // Nothing is set moving here. The next Update that finds the unit idle spends one re-plan
        // and calls Plan again.
        mode = kModeApproaching;
        return;
    }
    unit->SetMoveTarget(plan->level, plan->tile, false, kMeleeKeepReserve);
}

void AIBehaviourMelee::Approach()
{
    if (!unit)
        return;
    CCombatWindow* window = unit->combatWindow;
    AIBlackboard* blackboard = MeleeBlackboardOf(*unit);
    const int32_t moveAP = MeleeMoveAP();
    // Without a cost per tile there is no movement range: the unit stays.
    if (!window || !blackboard || moveAP <= 0)
        return;
    blackboard->onCharacterTurnStart(window, unit);
    const int32_t faction = GetAIFactionIndex(*unit);
    const AIWeights weights = BuildUnitWeights(*unit);

    std::vector<MeleeApproachCandidate> candidates;
    // Whole steps only: 22 free points at 4 per tile give 5, hence offsets -5 to 4 and at most 100
    // tiles. With less than one step's points the radius is 0 and the square is empty, which
    // leaves only a teleporter's random tiles.
    const int32_t radius = unit->GetFreeAP() / moveAP;
    // The square runs from -radius to radius - 1 on both axes.
    for (int32_t dy = -radius; dy < radius; ++dy)
    {
        for (int32_t dx = -radius; dx < radius; ++dx)
        {
            const KW50::TPoint tile(unit->tile.x + dx, unit->tile.y + dy);
            if (!IsOnMeleeMap(*blackboard, tile.x, tile.y))
                continue;
            candidates.push_back(
                {unit->level, tile, blackboard->GetTileValue(unit->level, tile.x, tile.y, faction, weights)});
        }
    }

    AIKnowledgeSystem* knowledge = blackboard->knowledge.get();
    // Without a knowledge system there is no record of use, and the ability counts as unused.
    const bool mayTeleport = unit->HasAbility(KW50::str(kTeleportationAbility)) &&
                             !(knowledge && knowledge->HasUsedAbility(*unit, kTeleportAbilityBit));
    if (mayTeleport)
    {
        KW50::TMersenneTwister random;
        if (KW50::TPlatform* platform = KW50::TPlatform::Get())
            random.Seed(platform->Rand());
        // The constant counts draws, not tiles: a tile may come up twice, and a draw outside the
        // map is dropped without a replacement.
        for (int32_t drawn = 0; drawn < kTeleportCandidateCount; ++drawn)
        {
            // Drawn in this order: x, y, level.
            const auto x = static_cast<int32_t>(random.NextDouble() * blackboard->width);
            const auto y = static_cast<int32_t>(random.NextDouble() * blackboard->height);
            const auto level = static_cast<int32_t>(random.NextDouble() * blackboard->levelCount);
            if (!IsOnMeleeMap(*blackboard, x, y) || level < 0 || level >= blackboard->levelCount)
                continue;
            // Drawn tiles compete by value with the near ones and must pass the same path search
            // below.
            candidates.push_back({level, KW50::TPoint(x, y), blackboard->GetTileValue(level, x, y, faction, weights)});
        }
    }

    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MeleeApproachCandidate& a, const MeleeApproachCandidate& b) { return a.value < b.value; });
    // The cheapest tile that yields a path wins, even if many better ones before it had none. If
    // none does, no move target is set, and idle Updates use up the re-plan budget until the
    // behaviour stops.
    for (const MeleeApproachCandidate& candidate : candidates)
    {
        tPath path;
        unit->FindPath(candidate.level, candidate.tile, path, kMeleeAllowOccupiedTarget, kMeleeLimitByAP);
        if (path.empty())
            continue;
        unit->SetMoveTarget(candidate.level, candidate.tile, false, kMeleeKeepReserve);
        return;
    }
}

void AIBehaviourMelee::Update(float dt)
{
    if (!unit || unit->IsOutOfAction())
    {
        Stop();
        return;
    }
    const bool idle = unit->state == ICombatObject::kStateIdle;
    if (mode == kModeApproaching)
    {
        if (!idle)
            return;
        // Counted down before the test: a budget of 4 allows re-plans at 3, 2, 1 and 0, and the
        // fifth arrival stops the behaviour.
        --replanBudget;
        if (replanBudget >= 0)
            Plan();
        else
            Stop();
        return;
    }
    if (mode == kModeStriking)
    {
        const CCombatWindow* window = unit->combatWindow;
        const bool firing =
            unit->state == ICombatObject::kStateFiring || unit->state == ICharacter::kStateFiringAlt;
        // The delay does not run while a blow is under way, and the target is judged only after
        // the blow is over.
        if (firing || (window && window->shotInProgress))
            return;
        strikeDelay -= dt;
        if (strikeDelay > 0.0f)
            return;
        const int32_t faction = GetAIFactionIndex(*unit);
        // Must come before any access through plan->target. The pointer is compared with the
        // current enemies first, and the cost below reads the target only if it was found among
        // them.
        const bool targetInAction = plan && IsMeleeTargetInAction(faction, plan->target);
        CWeapon* weapon = unit->GetActiveWeapon();
        // Aimed at the target's tile, as the strike itself is paid: the turn to face it included.
        const int64_t cost = weapon && targetInAction
                                 ? weapon->ComputeShotAPCost(unit, plan->target->level, plan->target->tile,
                                                             kMeleeFireMode)
                                 : INT64_MAX;
        // A strike that is 1 to 4 points short is made possible: a cost of 12 with 9 free is short
        // by 3, and ap becomes 12 + 4 = 16. Short by 5, nothing changes. Without a weapon or a
        // valid target the cost is INT64_MAX, far outside this window.
        const int64_t shortfall = cost - unit->GetFreeAP();
        if (shortfall >= 1 && shortfall <= kStrikeTopUp)
            unit->ap = static_cast<int32_t>(cost) + kStrikeTopUp;
        // The free points are asked for again because the line above may have raised ap.
        const bool unaffordable = cost > unit->GetFreeAP();
        const bool onSpot = plan && unit->level == plan->level && unit->tile == plan->tile;
        if (unaffordable || !targetInAction || !onSpot)
        {
            // The flag is true only when the price is the sole obstacle, for only then would the
            // same spot lead straight back to the same failure.
            ReplanAfterStrike(unaffordable && targetInAction && onSpot);
            return;
        }
        if (!Strike())
            Stop();
        return;
    }
    if (mode == kModeWalking && idle)
    {
        // Also reached without a walk, when Plan found the unit already on its spot. Being idle
        // does not prove arrival; the onSpot test of the striking mode checks that before the
        // first blow.
        mode = kModeStriking;
        const CConfig* config = CConfig::GetInstance();
        strikeDelay = config ? config->aiCameraMeleePreTime : 0.0f;
        if (CCombatWindow* window = unit->combatWindow)
        {
            window->SetViewLevel(unit->level);
            window->CenterOnTile(unit->tile, unit->level);
        }
    }
}

void AIBehaviourMelee::ReplanAfterStrike(bool strikeUnaffordable)
{
    // Raised before the comparison, so eight re-plans go through and the ninth call stops the
    // behaviour.
    if (++strikeReplans > kMaxStrikeReplansPerTurn)
    {
        Stop();
        return;
    }
    // A copy is needed because Plan replaces the object that plan points to.
    std::unique_ptr<MeleeSpot> abandoned;
    if (strikeUnaffordable && plan)
        abandoned = std::make_unique<MeleeSpot>(*plan);
    Plan();
    // The mode test matters: if Plan fell back to approaching, the old plan may still be in the
    // field and would match the abandoned one, ending a turn that can still walk.
    if (abandoned && mode == kModeWalking && plan && IsSameMeleeSpot(*plan, *abandoned))
        Stop();
}

// Needs a plan whose target is still in the battle; Update checks both just before the call.
// False, from the cap or from a refused attack, makes Update stop the behaviour.
bool AIBehaviourMelee::Strike()
{
    if (strikes >= kMaxStrikesPerTurn)
        return false;
    // Counted before the attack is tried, so a refused one uses up a strike as well.
    ++strikes;
    const ICombatObject& target = *plan->target;
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    const KW50::TPoint subTile(target.tile.x * kSub + 1, target.tile.y * kSub + 1);
    // The delay is not reset: once the blow has resolved the next one follows at once.
    return unit->Attack(unit->GetActiveWeaponSlot(), target.level, target.tile, subTile, kMeleeFireMode,
                        kMeleeCheckReserve);
}

} // namespace Skarvelans
