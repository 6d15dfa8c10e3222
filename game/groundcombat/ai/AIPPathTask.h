#pragma once

#include "game/groundcombat/ai/AITaskContract.h"
#include "game/groundcombat/map/CMovementGrid.h"

#include <utility>

namespace Skarvelans
{

struct UnitState;
namespace TaskVariables
{
class LocationComponent;
}

// A way for a unit state to a location as the planner works it out: whether the grid found one, the path
// (empty when there is none) and the action points it costs.
struct tPlannedPath
{
    bool found = false;
    tPath path;
    int32_t cost = 0;
};

// What the walk and the teleport share: a path fixed when the method made the task and the action points
// it costs. The task's effect puts the unit on the location with that many points fewer; the unit is
// watched for its status, but the task orders no movement itself.
class AIPPathTask : public AITaskContract
{
public:
    AIPPathTask() = default;
    AIPPathTask(tPath taskPath, int32_t taskCost) : path(std::move(taskPath)), cost(taskCost) {}

    double GetCost() const override { return cost; }
    // Done when the unit stands idle on the location; failed when it is out of action or idle elsewhere;
    // running while it acts.
    int32_t GetStatus() const override;
    void ApplyEffects() override;
    // Whether the unit has left the place where its unit state puts it.
    bool Execute() override;

    tPath path;
    int32_t cost = 0;
};

// Whether the unit state can pay the path: a path exists and the state's action points cover its cost.
bool PathFitsUnitState(const tPlannedPath& planned, const UnitState& unit);

} // namespace Skarvelans
