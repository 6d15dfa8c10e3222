#pragma once

#include "game/groundcombat/ai/AIMethod.h"

#include <cstdint>

namespace Skarvelans
{

struct UnitState;

// The method of unit-attack tasks (parameters: world state, unit, target): attack from one of the free
// tiles around the unit, the tiles its side values best first, with one, two or three attacks each.
class AIUAttackMethod : public AIMethod
{
public:
    // The square of tiles around the unit that it may attack from: offsets kNearest..kFarthest on each
    // axis, on every level.
    static constexpr int32_t kNearest = -10;
    static constexpr int32_t kFarthest = 9;
    static constexpr int32_t kMostAttacks = 3;

    // A tile to attack from and the value the unit's side gives it (lower is better).
    struct Candidate
    {
        int32_t level = 0;
        int32_t x = 0;
        int32_t y = 0;
        double value = 0.0;
    };

    AIUAttackMethod();
    // Three alternatives per candidate tile, the candidates by their value, lowest first.
    Alternatives Decompose(const TaskNetwork& network, const AITaskContract& task) const override;

    // Appends to alternatives the plans that attack from the candidate 1, 2 and 3 times, each in a copy of
    // the network: a move to the candidate first unless it is the unit's own tile, then the attacks, all
    // subtasks of the task's copy.
    static void AddAttackPlans(const TaskNetwork& network, const AITaskContract& task, const UnitState& unit,
                               const Candidate& candidate, Alternatives& alternatives);
};

} // namespace Skarvelans
