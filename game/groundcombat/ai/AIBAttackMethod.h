#pragma once

#include "game/groundcombat/ai/AIMethod.h"

namespace Skarvelans
{

// The method of attack tasks: one alternative per hand weapon (hand 1 first) that the unit can afford
// on the target: a blow when the weapon is a melee weapon and the target is within reach, a shot when
// the weapon is expected to hurt the target and the unit sees enough of it.
class AIBAttackMethod : public AIMethod
{
public:
    AIBAttackMethod();
    Alternatives Decompose(const TaskNetwork& network, const AITaskContract& task) const override;
};

} // namespace Skarvelans
