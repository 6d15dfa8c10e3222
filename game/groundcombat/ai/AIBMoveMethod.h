#pragma once

#include "game/groundcombat/ai/AIMethod.h"

namespace Skarvelans
{

// The method of move tasks: a walk when the unit can pay the path the grid finds, then a teleport for a
// unit that can teleport and pay it.
class AIBMoveMethod : public AIMethod
{
public:
    AIBMoveMethod();
    Alternatives Decompose(const TaskNetwork& network, const AITaskContract& task) const override;
};

} // namespace Skarvelans
