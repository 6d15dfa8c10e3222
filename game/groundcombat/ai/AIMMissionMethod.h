#pragma once

#include "game/groundcombat/ai/AIMethod.h"

namespace Skarvelans
{

// The method of mission tasks, which has no way of breaking one up yet: it yields no alternative.
class AIMMissionMethod : public AIMethod
{
public:
    AIMMissionMethod();
    Alternatives Decompose(const TaskNetwork& network, const AITaskContract& task) const override;
};

} // namespace Skarvelans
