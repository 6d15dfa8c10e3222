#pragma once

#include "game/groundcombat/ai/AIPWeaponTask.h"
#include "game/groundcombat/ai/AITask.h"

namespace Skarvelans
{

// A blow with a melee weapon at a target next to the unit.
class AIPMeleeWeaponTask : public AITask<AIPMeleeWeaponTask, AIPWeaponTask>
{
public:
    static constexpr int32_t kTypeId = AITaskType::kMeleeWeapon;

    using AITask::AITask;

    // Whether a unit can strike the target in melee: the same level, and the target's tile next to (or
    // on) the unit's, diagonals excluded. The Melee behaviour strikes only on its own level, and planned
    // blows follow it.
    static bool IsInReach(const UnitState& unit, const UnitState& target);

    // Starts the blow with the hand that holds the weapon, at the target's tile; false when the weapon is
    // no longer in a hand, the target is out of reach or the attack does not start.
    bool Execute() override;
};

} // namespace Skarvelans
