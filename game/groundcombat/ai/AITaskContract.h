#pragma once

#include "engine/foundation/str.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Skarvelans
{

class TaskNetwork;
struct AIWorldState;
struct UnitState;
namespace TaskVariables
{
class ComponentContract;
}

// The type ids of the planner's task kinds; the mission and unit-attack ids belong to no task class.
namespace AITaskType
{
inline constexpr int32_t kCompound = 0;
inline constexpr int32_t kAttack = 1;
inline constexpr int32_t kMove = 2;
inline constexpr int32_t kRangedWeapon = 3;
inline constexpr int32_t kTeleport = 4;
inline constexpr int32_t kWalk = 5;
inline constexpr int32_t kMission = 6;
inline constexpr int32_t kMeleeWeapon = 7;
inline constexpr int32_t kUnitAttack = 8;
} // namespace AITaskType

// A task of the AI's task planner: primitive (an action a unit carries out) or compound (one that methods
// break into smaller tasks). A task lives in a task network and names its inputs by variable ids of that
// network: the world state it starts from, the acting unit and a third input of its kind; its output
// variable receives the world state after it.
class AITaskContract
{
public:
    static constexpr int32_t kStatusRunning = 0;
    static constexpr int32_t kStatusFailed = 1;
    static constexpr int32_t kStatusDone = 2;
    // Parameter places shared by every task kind.
    static constexpr size_t kWorldStateParameter = 0;
    static constexpr size_t kUnitParameter = 1;
    static constexpr size_t kThirdParameter = 2;
    static constexpr int32_t kNoIndex = -1;

    AITaskContract() = default;
    virtual ~AITaskContract() = default;

    virtual double GetCost() const = 0;
    virtual int32_t GetStatus() const = 0;
    virtual int32_t GetTypeId() const = 0;
    // A copy of the task, in no network until the copy's network takes it.
    virtual std::unique_ptr<AITaskContract> Clone() const = 0;
    // Makes the world state after the task and binds the output variable to it.
    virtual void ApplyEffects() = 0;
    virtual bool Execute() = 0;
    // One line for the planner's traces.
    virtual KW50::str Describe() const;

    bool IsPrimitive() const { return compound == 0; }
    // The value that the parameter of the place is bound to; null when the task is in no network, has no
    // such parameter or it is unbound.
    TaskVariables::ComponentContract* Input(size_t place) const;
    // The same when the value is of the kind T.
    template <class T>
    T* InputAs(size_t place) const
    {
        return dynamic_cast<T*>(Input(place));
    }
    // The unit state of a unit parameter as the task sees it: the unit's record in the task's world state
    // when that is bound and holds it, else the state the parameter is bound to. Null when the parameter
    // is not bound to a unit. A move changes the world state, not the unit parameter, so later tasks of a
    // plan read where the unit stands from the world state.
    const UnitState* UnitInput(size_t place) const;

    // Not owned; null until a network takes the task.
    TaskNetwork* network = nullptr;
    int32_t parent = kNoIndex;
    std::array<int32_t, 2> links{kNoIndex, kNoIndex};
    // 1 for compound tasks, 0 for primitive ones.
    int32_t compound = 0;
    // The task's place in its network's tasks.
    int32_t index = kNoIndex;
    // Variable ids, in the order of the task kind.
    std::vector<uint32_t> parameters;
    // The variable that receives the world state after the task; -1 for none.
    int32_t output = kNoIndex;
    std::array<bool, 3> flags{};

protected:
    AITaskContract(const AITaskContract&) = default;
    AITaskContract& operator=(const AITaskContract&) = default;

    // The effects of a task: a copy of the input world state, changed by change, becomes a new value of the
    // network that the output variable is bound to. Nothing happens, with a trace, when the input world
    // state is unbound or the change finds nothing to change (it answers false).
    void MakeOutputState(const std::function<bool(AIWorldState&)>& change);
};

} // namespace Skarvelans
