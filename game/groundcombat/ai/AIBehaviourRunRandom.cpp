#include "game/groundcombat/ai/AIBehaviourRunRandom.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "game/groundcombat/ai/AIAttackEvaluation.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Skarvelans
{

namespace
{

constexpr int32_t kObservedFaction = static_cast<int32_t>(Faction::Skarvelans);
// A weight that switches a mechanic on.
constexpr double kRunWeightOn = 1.0;

void SetRunPathing(AIWeights& weights, Pathing index, double value)
{
    weights.pathing[static_cast<size_t>(index)] = value;
}

// The smallest distance to an enemy the unit's side has mapped at the unit's column, over every level, in
// whole tiles rounded up.
double NearestEnemyRings(const AIBlackboard& blackboard, const ICombatObject& unit, int32_t faction)
{
    double nearest = std::numeric_limits<double>::max();
    const AIFaction* maps = blackboard.GetFaction(faction);
    if (!maps)
        return nearest;
    for (int32_t level = 0; level < maps->GetLevelCount(); ++level)
    {
        if (maps->Contains(level, unit.tile.x, unit.tile.y))
            nearest = std::min(
                nearest, std::ceil(maps->Value(level, unit.tile.x, unit.tile.y, AIFaction::NearestEnemy)));
    }
    return nearest;
}

// The units of the player's side and its allies that watch the battlefield for the player.
std::vector<const ICombatObject*> PlayerObservers()
{
    std::vector<const ICombatObject*> observers;
    for (const ICombatObject* unit : AIFaction::GetAllies(kObservedFaction))
    {
        const bool watches = dynamic_cast<const ICharacter*>(unit) || unit->isVehicle;
        if (watches && !dynamic_cast<const CAICharacter*>(unit))
            observers.push_back(unit);
    }
    return observers;
}

bool AnyObserverSeesThePath(const std::vector<const ICombatObject*>& observers, const tPath& path)
{
    for (const ICombatObject* observer : observers)
    {
        for (const tPathSegment& segment : path)
        {
            const auto seen = observer->visibleTiles.find(segment.level);
            if (seen == observer->visibleTiles.end())
                continue;
            for (const tPathStep& step : segment.steps)
            {
                if (std::find(seen->second.begin(), seen->second.end(), KW50::TPoint(step.x, step.y)) !=
                    seen->second.end())
                    return true;
            }
        }
    }
    return false;
}

// The unit walks the path at once, from its start at the back to its target at the front: doors on the way
// open and its side learns what it sees from every cell, as a walk would have shown.
void MoveAtOnce(CAICharacter& unit, CCombatWindow& window, AIKnowledgeSystem* knowledge, const tPath& path,
                const tAIRunCandidate& target, int32_t cost)
{
    for (auto segment = path.rbegin(); segment != path.rend(); ++segment)
    {
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
        {
            const KW50::TPoint cell(step->x, step->y);
            unit.SetPosition(segment->level, cell);
            OpenDoorOnPath(window, &unit, segment->level, cell);
            if (knowledge)
                knowledge->UpdatePerception(unit);
        }
    }
    unit.SetPosition(target.level, target.tile);
    unit.ap -= cost;
    if (knowledge)
        knowledge->UpdatePerception(unit);
}

} // namespace

AIBehaviourRunRandom::AIBehaviourRunRandom() : AIBehaviour(KW50::str(kName))
{
    enemyVisible.owner = this;
}

std::unique_ptr<AIBehaviour> AIBehaviourRunRandom::Create() const
{
    return std::make_unique<AIBehaviourRunRandom>();
}

void AIBehaviourRunRandom::Attach(CAICharacter* toUnit)
{
    AIBehaviour::Attach(toUnit);
    enemyVisible.owner = this;
}

bool AIBehaviourRunRandom::CheckPreconditions()
{
    // Both are asked every time: asking refreshes the unit's caches.
    const bool listHolds = AIBehaviour::CheckPreconditions();
    if (!unit)
        return false;
    // A leaf that will not start orders no move: nothing would follow the walk, and the unit would still be
    // walking while the tree finished and the next unit acted.
    const bool runs = unit->CachedRunRandom([this, listHolds] { return ChooseRunTarget(listHolds); });
    return listHolds && runs;
}

tAITile AIBehaviourRunRandom::ChooseRunTarget(bool orderMove)
{
    tAITile chosen;
    if (!unit)
        return chosen;
    CAICharacter& runner = *unit;
    chosen.level = runner.level;
    chosen.tile = runner.tile;
    CCombatWindow* window = runner.combatWindow;
    CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    const AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    const CConfig* config = CConfig::GetInstance();
    if (!grid || !blackboard || !config || grid->GetLevelCount() == 0)
        return chosen;
    const auto moveAP = static_cast<int32_t>(config->moveAP);
    if (moveAP <= 0)
    {
        // The reach is the budget in steps of MoveAP; without a step cost there is none, and the unit stays.
        if (!m_reportedMoveAP)
            KW50::LogWrite(KW50::str::Format("RunRandom: \"MoveAP\" is %d, so no unit has a run radius; the "
                                             "units stay where they are.",
                                             moveAP));
        m_reportedMoveAP = true;
        return chosen;
    }

    AIWeights weights = BuildUnitWeights(runner);
    const int32_t faction = GetAIFactionIndex(runner);
    const double nearest = NearestEnemyRings(*blackboard, runner, faction);
    const int32_t points = runner.ap;
    int32_t budget = points;
    if (nearest < std::trunc(weights.Get(PathingMechanics::CautiousDistance)))
    {
        const CWeapon* weapon = runner.GetActiveWeapon();
        const int32_t attackCost = weapon ? GetAttackCost(runner, *weapon) : 0;
        if (weapon && points > attackCost + kAttackReserve)
        {
            budget = points - attackCost - kAttackReserve;
        }
        else
        {
            SetRunPathing(weights, Pathing::Sight, kFlightSight);
            SetRunPathing(weights, Pathing::Cover, kFlightCover);
            SetRunPathing(weights, Pathing::EnemyLOS, kFlightEnemyLOS);
            SetRunPathing(weights, Pathing::ShotPotential, kFlightShotPotential);
            SetRunPathing(weights, Pathing::EnemyInfluence, kFlightEnemyInfluence);
        }
    }
    const bool fromHome =
        weights.Get(PathingMechanics::LookAroundSpawn) == kRunWeightOn && runner.homeTile.tile.x != -1;
    const KW50::TPoint origin = fromHome ? runner.homeTile.tile : runner.tile;

    std::vector<tAIRunCandidate> candidates = CollectCandidates(weights, origin, budget);
    AIKnowledgeSystem* knowledge = blackboard->knowledge.get();
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const tAIRunCandidate& a, const tAIRunCandidate& b) { return a.value < b.value; });

    const bool instant = weights.Get(PathingMechanics::DisableMoveAnimations) == kRunWeightOn;
    const std::vector<const ICombatObject*> observers =
        instant ? PlayerObservers() : std::vector<const ICombatObject*>();
    for (const tAIRunCandidate& candidate : candidates)
    {
        // The search is limited to the budget by reserving the rest; the reserve is left empty afterwards.
        runner.reservedAP = points - budget;
        runner.reserveMode = ICombatObject::kReserveNone;
        tPath path;
        const bool found = runner.FindPath(candidate.level, candidate.tile, path, false, true);
        runner.reservedAP = 0;
        runner.reserveMode = ICombatObject::kReserveNone;
        if (!found || path.empty())
            continue;
        const int32_t cost = grid->GetPathCost(&runner, path);
        if (cost > budget)
            continue;
        chosen.level = candidate.level;
        chosen.tile = candidate.tile;
        if (!orderMove)
            return chosen;
        if (instant && !AnyObserverSeesThePath(observers, path))
        {
            MoveAtOnce(runner, *window, knowledge, path, candidate, cost);
            Stop();
        }
        else
        {
            runner.path = path;
            runner.SetMoveTarget(candidate.level, candidate.tile, false, true);
        }
        return chosen;
    }
    return chosen;
}

std::vector<tAIRunCandidate> AIBehaviourRunRandom::CollectCandidates(const AIWeightTables& weights,
                                                                     const KW50::TPoint& origin,
                                                                     int32_t budget) const
{
    std::vector<tAIRunCandidate> candidates;
    CCombatWindow* window = unit ? unit->combatWindow : nullptr;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    const AIBlackboard* blackboard = window ? window->aiBlackboard.get() : nullptr;
    const CConfig* config = CConfig::GetInstance();
    if (!grid || !blackboard || !config)
        return candidates;
    const int32_t reach = GetRunReach(budget, static_cast<int32_t>(config->moveAP));
    if (reach <= 0)
        return candidates;
    const int32_t faction = GetAIFactionIndex(*unit);
    // The unit's way of moving is the same at every cell asked about: its abilities are looked up once.
    const tUnitMoveFlags moveFlags = CMovementGrid::GetUnitMoveFlags(unit);
    // So are the weights and ranges that every tile's value is made of.
    const AIBlackboard::tTileValueTerms terms = blackboard->GetTileValueTerms(faction, weights);
    for (int32_t level = 0; level < grid->GetLevelCount(); ++level)
    {
        for (int32_t dy = -reach; dy < reach; ++dy)
        {
            for (int32_t dx = -reach; dx < reach; ++dx)
            {
                const KW50::TPoint at(origin.x + dx, origin.y + dy);
                if (grid->CanEnterCell(level, at.x, at.y, at.x, at.y, unit, moveFlags))
                    candidates.push_back(
                        {level, at, blackboard->GetTileValue(level, at.x, at.y, terms)});
            }
        }
    }
    AIKnowledgeSystem* knowledge = blackboard->knowledge.get();
    const tMoveLevel* ground = grid->GetLevel(0);
    if (!ground || !unit->HasAbility(KW50::str(kTeleportationAbility)) ||
        (knowledge && knowledge->HasUsedAbility(*unit, kAbilityTeleport)))
        return candidates;
    KW50::TMersenneTwister draws;
    if (KW50::TPlatform* platform = KW50::TPlatform::Get())
        draws.Seed(platform->Rand());
    const int32_t levels = grid->GetLevelCount();
    for (int32_t n = 0; n < kTeleportCandidates; ++n)
    {
        // Drawn in this order: x, y, level.
        const auto x = static_cast<int32_t>(draws.NextDouble() * ground->width);
        const auto y = static_cast<int32_t>(draws.NextDouble() * ground->height);
        const auto level = static_cast<int32_t>(draws.NextDouble() * levels);
        if (grid->IsCellOpen(level, x, y))
            candidates.push_back(
                {level, KW50::TPoint(x, y), blackboard->GetTileValue(level, x, y, terms)});
    }
    return candidates;
}

int32_t GetRunReach(int32_t budget, int32_t moveAP)
{
    return moveAP > 0 ? budget / moveAP + 1 : 0;
}

void AIBehaviourRunRandom::Update(float)
{
    if (!unit)
    {
        Stop();
        return;
    }
    if (unit->state == ICombatObject::kStateIdle)
    {
        // Arrived, or never set off.
        Stop();
        return;
    }
    if (unit->IsOutOfAction())
    {
        Stop();
        return;
    }
    if (!enemyVisible.Check())
        return;
    // The unit could attack now: it ends its walk on the next tile.
    unit->StopAtNextStep();
    Stop();
}

} // namespace Skarvelans
