/*
 * Finds out whether a unit has a psionic power worth using, and uses the ones that apply.
 * CheckPreconditions asks FindPsionicTarget, through the unit's cache, whether an unused power has
 * a target; Start then goes through the same power table and draws a random candidate for each
 * power that qualifies. Both refresh hasPower and usedPower through ReadPowerFlags, and both need
 * the knowledge system, without which no power is used. Update merely waits before it stops the
 * leaf.
 */
#include "game/groundcombat/ai/AIBehaviourPsionic.h"

#include "game/groundcombat/ai/AIAttackEvaluation.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/weapons/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Skarvelans
{

namespace
{

constexpr int32_t kPsionicTargetFaction = static_cast<int32_t>(Faction::Skarvelans);
// Only aliens aim their any-enemy powers.
constexpr int32_t kPsionicAnyEnemyFaction = static_cast<int32_t>(Faction::Aliens);
// Stands for an empty list of targets. It is larger than any practical range, so a power with a
// range fails the distance test when there is nobody to aim at.
constexpr double kNoPsionicDistance = std::numeric_limits<double>::max();

double PsionicDistance(const ICombatObject& from, const ICombatObject& to)
{
    const double dx = static_cast<double>(to.tile.x) - from.tile.x;
    const double dy = static_cast<double>(to.tile.y) - from.tile.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A character whose body an alien mind already drives is no psionic target.
bool IsControlledBody(const ICombatObject& unit)
{
    // A unit that is no ICharacter fails the cast and so never counts as a controlled body.
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    return character && character->replacedByTwin != 0;
}

AIKnowledgeSystem* PsionicKnowledgeOf(const ICombatObject& unit)
{
    AIBlackboard* blackboard = unit.combatWindow ? unit.combatWindow->aiBlackboard.get() : nullptr;
    return blackboard ? blackboard->knowledge.get() : nullptr;
}

// Falls back to the global instance when the unit has no blackboard; the result can still be null,
// which Start checks.
Math* PsionicMathOf(const ICombatObject& unit)
{
    AIBlackboard* blackboard = unit.combatWindow ? unit.combatWindow->aiBlackboard.get() : nullptr;
    return blackboard ? &blackboard->GetMath() : Math::GetInstance();
}

// The player's units the AI side sees now (only those the unit itself sees with byUnit), less those under
// mind control, nearest to the unit first.
std::vector<ICombatObject*> SeenPsionicTargets(AIKnowledgeSystem& knowledge, const ICombatObject& unit,
                                               bool byUnit)
{
    std::vector<AIFactEntry*> facts;
    knowledge.CollectKnownTargets(&IsMindControlledSighting, unit, facts, false, true, byUnit,
                                  kPsionicTargetFaction);
    std::vector<ICombatObject*> targets;
    for (const AIFactEntry* fact : facts)
    {
        // Facts without a unit are dropped, because the sort and the callers dereference every
        // entry.
        if (fact->second)
            targets.push_back(fact->second);
    }
    // FindPsionicTarget relies on this order: it takes the distance to the front entry as the
    // nearest one.
    std::stable_sort(targets.begin(), targets.end(),
                     [&unit](const ICombatObject* a, const ICombatObject* b)
                     { return PsionicDistance(unit, *a) < PsionicDistance(unit, *b); });
    return targets;
}

// The units hostile to the unit's side that the AI does not play: the player's soldiers and vehicles.
std::vector<ICombatObject*> EnemiesOutsideTheAI(const ICombatObject& unit)
{
    std::vector<ICombatObject*> enemies = AIFaction::GetEnemies(GetAIFactionIndex(unit));
    std::erase_if(enemies,
                  [](const ICombatObject* enemy) { return dynamic_cast<const CAICharacter*>(enemy); });
    return enemies;
}

double NearestPsionicDistance(const ICombatObject& unit, const std::vector<ICombatObject*>& units)
{
    double nearest = kNoPsionicDistance;
    for (const ICombatObject* other : units)
        nearest = std::min(nearest, PsionicDistance(unit, *other));
    return nearest;
}

// An exact comparison of doubles is enough, as the table stores this very constant.
bool PowerHasRange(const tAIPsionicPower& power)
{
    return power.range != AIBehaviourPsionic::kUnlimitedRange;
}

} // namespace

// The row number also indexes hasPower and usedPower, and the row order is the order in which
// Start tries the powers. The name is looked up in the unit's properties, while the id is used to
// ask about earlier use and to trigger the power.
const std::array<tAIPsionicPower, AIBehaviourPsionic::kPowerCount> AIBehaviourPsionic::kPowers = {{
    {CAICharacter::kAbilityMindControl, "MindControl", false, true, false, true, 30.0},
    {CAICharacter::kAbilityBezerk, "Bezerk", false, false, false, true, kUnlimitedRange},
    {CAICharacter::kAbilityParalyse, "Paralyse", true, false, false, true, 50.0},
    {CAICharacter::kAbilityFear, "Fear", true, false, false, true, 50.0},
    {CAICharacter::kAbilityHallucination, "Hallucination", false, false, false, false, kUnlimitedRange},
    {CAICharacter::kAbilityLocateEnemies, "LocateEnemies", true, false, false, false, kUnlimitedRange},
}};

// Cuts the draw down to an index: 2.7 of 4 gives 2. A draw that lands on the upper bound, 4.0 of
// 4, would give 4 and is clamped to 3. The 0 returned for an empty list is no valid index, so
// callers must rule that case out first.
int32_t PickCandidateIndex(float draw, int32_t count)
{
    if (count <= 0)
        return 0;
    const auto index = static_cast<int32_t>(draw);
    return std::clamp(index, 0, count - 1);
}

AIBehaviourPsionic::AIBehaviourPsionic() : AIBehaviour(KW50::str(kName)) {}

std::unique_ptr<AIBehaviour> AIBehaviourPsionic::Create() const
{
    return std::make_unique<AIBehaviourPsionic>();
}

// True when at least one power the unit has is still unused. Without a knowledge system no use is
// on record, so each power it has counts as unused.
bool AIBehaviourPsionic::ReadPowerFlags()
{
    hasPower.fill(false);
    usedPower.fill(false);
    if (!unit)
        return false;
    const AIUnitProps* props = GetAICharacterProps(*unit);
    AIKnowledgeSystem* knowledge = PsionicKnowledgeOf(*unit);
    bool anyLeft = false;
    for (size_t i = 0; i < kPowerCount; ++i)
    {
        hasPower[i] = props && props->psionicAttacks.Find(KW50::str(kPowers[i].name)) >= 0;
        if (!hasPower[i])
            continue;
        usedPower[i] = knowledge && knowledge->HasUsedAbility(*unit, kPowers[i].id);
        anyLeft = anyLeft || !usedPower[i];
    }
    return anyLeft;
}

// A plain yes or no: the first power that passes its tests ends the search, and nothing is chosen
// or used.
bool AIBehaviourPsionic::FindPsionicTarget()
{
    if (!ReadPowerFlags())
        return false;
    AIKnowledgeSystem* knowledge = PsionicKnowledgeOf(*unit);
    if (!knowledge)
        return false;
    const std::vector<ICombatObject*> seenByUnit = SeenPsionicTargets(*knowledge, *unit, true);
    const std::vector<ICombatObject*> seen = SeenPsionicTargets(*knowledge, *unit, false);
    const double nearestSeen = seen.empty() ? kNoPsionicDistance : PsionicDistance(*unit, *seen.front());
    const double nearestEnemy = NearestPsionicDistance(*unit, EnemiesOutsideTheAI(*unit));
    for (size_t i = 0; i < kPowerCount; ++i)
    {
        const tAIPsionicPower& power = kPowers[i];
        if ((power.notWhileSeeing && !seenByUnit.empty()) || !hasPower[i] || usedPower[i])
            continue;
        // Out only when even the nearest target lies beyond the range: with range 30 a target at
        // exactly 30 still counts, one at 30.5 does not.
        if (PowerHasRange(power) && power.range < (power.anyEnemy ? nearestEnemy : nearestSeen))
            continue;
        if (power.anyEnemy)
            return true;
        if (power.ownSightingsOnly)
        {
            if (!seenByUnit.empty())
                return true;
            continue;
        }
        if (!seen.empty())
            return true;
    }
    return false;
}

bool AIBehaviourPsionic::CheckPreconditions()
{
    // Both are asked every time: asking refreshes the unit's caches.
    const bool listHolds = AIBehaviour::CheckPreconditions();
    if (!unit)
        return false;
    const bool targetFound = unit->CachedPsionicTarget([this] { return FindPsionicTarget(); });
    return listHolds && targetFound;
}

void AIBehaviourPsionic::Start()
{
    AIBehaviour::Start();
    // Set before the early returns, so that Update ends the leaf after the same wait even if no
    // power can be used.
    wait = kWaitSeconds;
    // The leaf serves one unit after another: a target of an earlier unit is none of this one's.
    lastTarget = nullptr;
    if (!unit)
        return;
    AIKnowledgeSystem* knowledge = PsionicKnowledgeOf(*unit);
    Math* math = PsionicMathOf(*unit);
    if (!knowledge || !math)
        return;
    // The flags of the unit now attached, as its evaluation left them.
    ReadPowerFlags();
    const bool alien = GetAIFactionIndex(*unit) == kPsionicAnyEnemyFaction;
    const std::vector<ICombatObject*> seenByUnit = SeenPsionicTargets(*knowledge, *unit, true);
    // Several powers may be used in one start. Each has its own candidates and its own draw, and a
    // continue gives up only the power in hand.
    for (size_t i = 0; i < kPowerCount; ++i)
    {
        const tAIPsionicPower& power = kPowers[i];
        // A power used on a unit changes what the side sees: the list is made anew for each.
        const std::vector<ICombatObject*> seen = SeenPsionicTargets(*knowledge, *unit, false);
        if ((power.notWhileSeeing && !seenByUnit.empty()) || !hasPower[i] || usedPower[i])
            continue;
        std::vector<ICombatObject*> candidates;
        if (power.anyEnemy)
        {
            if (!alien)
                continue;
            candidates = EnemiesOutsideTheAI(*unit);
        }
        else
        {
            candidates = power.ownSightingsOnly ? seenByUnit : seen;
        }
        // Here the range is tested for each candidate, since the draw may fall on any of them and
        // not just on the nearest.
        if (PowerHasRange(power))
            std::erase_if(candidates, [this, &power](const ICombatObject* candidate)
                          { return PsionicDistance(*unit, *candidate) > power.range; });
        // Has to come before the draw: an empty list would still give index 0 and read past its
        // end.
        if (candidates.empty())
            continue;
        const auto count = static_cast<int32_t>(candidates.size());
        // With three candidates the draw runs from 0 to 3 and is cut to 0, 1 or 2, an equal share
        // for each.
        const float draw = math->UniformFloat(0.0f, static_cast<float>(count));
        ICombatObject* target = candidates[static_cast<size_t>(PickCandidateIndex(draw, count))];
        // No other candidate is tried for a pick the power cannot take.
        if (IsControlledBody(*target))
            continue;
        // The attacks work on characters only; a vehicle picked among all the enemies is passed over.
        if (power.anyEnemy && power.actsOnTarget && target->isVehicle)
            continue;
        UsePsionicPower(*unit, target, power.id);
        // After several powers this holds the target of the last one used; it stays null when none
        // was.
        lastTarget = target;
    }
}

// The powers have already been used in Start; this only keeps the leaf running until the wait
// drops below zero.
void AIBehaviourPsionic::Update(float dt)
{
    wait -= dt;
    if (wait < 0.0f)
        Stop();
}

} // namespace Skarvelans
