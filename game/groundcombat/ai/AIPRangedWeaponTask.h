#pragma once

#include "game/groundcombat/ai/AIPWeaponTask.h"
#include "game/groundcombat/ai/AITask.h"

namespace Skarvelans
{

// A shot or throw of a weapon at a target.
class AIPRangedWeaponTask : public AITask<AIPRangedWeaponTask, AIPWeaponTask>
{
public:
    static constexpr int32_t kTypeId = AITaskType::kRangedWeapon;

    using AITask::AITask;

    // Fires the weapon from the hand that holds it at the target: fire mode 0 when the weapon has fire
    // modes, else a burst when it has one. False when the weapon is no longer in a hand, its clip is
    // empty, it has neither or the attack does not start.
    bool Execute() override;
};

} // namespace Skarvelans
