/*
 * Breaks a unit's attack into alternative plans: attack from where it stands, or move to a nearby
 * tile first, with one up to kMostAttacks attacks. Decompose gathers the open tiles around the
 * unit and sorts them by value, and AddAttackPlans turns each into copies of the network with the
 * subtasks under the copied task. The order of the tiles becomes the order of the alternatives,
 * and the given network stays as it was.
 */
#include "game/groundcombat/ai/AIUAttackMethod.h"

#include "game/groundcombat/ai/AIBAttackTask.h"
#include "game/groundcombat/ai/AIBMoveTask.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/ai/TaskNetwork.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Skarvelans
{

AIUAttackMethod::AIUAttackMethod() : AIMethod(AITaskType::kUnitAttack) {}

AIMethod::Alternatives AIUAttackMethod::Decompose(const TaskNetwork& network, const AITaskContract& task) const
{
    Alternatives alternatives;
    const UnitState* unit = task.UnitInput(AITaskContract::kUnitParameter);
    CCombatWindow* window = unit && unit->unit ? unit->unit->combatWindow : nullptr;
    // An empty list means that the task cannot be broken down here.
    if (!window || !window->aiBlackboard || !window->movementGrid)
        return alternatives;
    const AIBlackboard& blackboard = *window->aiBlackboard;
    const CMovementGrid& grid = *window->movementGrid;
    const int32_t faction = GetAIFactionIndex(*unit->unit);
    const AIWeights weights = BuildUnitWeights(*unit->unit);

    std::vector<Candidate> candidates;
    for (int32_t level = 0; level < blackboard.levelCount; ++level)
    {
        for (int32_t dy = kNearest; dy <= kFarthest; ++dy)
        {
            for (int32_t dx = kNearest; dx <= kFarthest; ++dx)
            {
                const int32_t x = unit->x + dx;
                const int32_t y = unit->y + dy;
                if (x < 0 || y < 0 || x >= blackboard.width || y >= blackboard.height)
                    continue;
                const ICombatObject* occupant = grid.GetOccupant(level, KW50::TPoint(x, y));
                // The unit occupies its own tile, which has to stay a candidate because it gives
                // the plans without a move.
                if ((occupant && occupant != unit->unit) || !grid.IsCellOpen(level, x, y))
                    continue;
                candidates.push_back({level, x, y, blackboard.GetTileValue(level, x, y, faction, weights)});
            }
        }
    }
    // Lowest value first. The sort is stable, so equal tiles keep the scan order of level, row and
    // column.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    for (const Candidate& candidate : candidates)
        AddAttackPlans(network, task, *unit, candidate, alternatives);
    return alternatives;
}

void AIUAttackMethod::AddAttackPlans(const TaskNetwork& network, const AITaskContract& task, const UnitState& unit,
                                     const Candidate& candidate, Alternatives& alternatives)
{
    // The constant is an index, so the list must be longer than it before the target can be read.
    if (task.parameters.size() <= AITaskContract::kThirdParameter)
        return;
    const uint32_t worldState = task.parameters[AITaskContract::kWorldStateParameter];
    const uint32_t unitParameter = task.parameters[AITaskContract::kUnitParameter];
    const uint32_t target = task.parameters[AITaskContract::kThirdParameter];
    const bool onOwnTile = candidate.level == unit.level && candidate.x == unit.x && candidate.y == unit.y;
    // Makes one alternative per attack count. For attacks = 2 the subtasks are move, attack,
    // attack, or just attack, attack on the unit's own tile.
    for (int32_t attacks = 1; attacks <= kMostAttacks; ++attacks)
    {
        auto alternative = std::make_unique<TaskNetwork>(network);
        // The subtasks must hang under the copy's own task, not under the one passed in, which
        // belongs to the original network.
        auto* taskCopy = dynamic_cast<AICompoundTask*>(alternative->FindCopyOf(network, task));
        if (!taskCopy)
            return;
        uint32_t attackInput = worldState;
        if (!onOwnTile)
        {
            const uint32_t place = alternative->AddValue(std::make_unique<TaskVariables::LocationComponent>(
                candidate.x, candidate.y, candidate.level, candidate.value));
            const uint32_t location = alternative->AddVariable(place);
            // Added without a value: the move names it as its output, and the attacks read it in
            // place of the task's world state, so they build on the unit having moved.
            const uint32_t moved = alternative->AddVariable();
            auto move = std::make_unique<AIBMoveTask>();
            move->parameters = {worldState, unitParameter, location};
            move->output = static_cast<int32_t>(moved);
            taskCopy->AddSubtask(alternative->AddTask(std::move(move)));
            attackInput = moved;
        }
        for (int32_t k = 0; k < attacks; ++k)
        {
            auto attack = std::make_unique<AIBAttackTask>();
            attack->parameters = {attackInput, unitParameter, target};
            attack->output = task.output;
            taskCopy->AddSubtask(alternative->AddTask(std::move(attack)));
        }
        alternatives.push_back(std::move(alternative));
    }
}

} // namespace Skarvelans
