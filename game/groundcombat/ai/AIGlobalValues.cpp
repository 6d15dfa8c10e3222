/*
 * Sets up the maps shared by all sides, one value function per channel; a channel that gets none
 * is skipped.
 */
#include "game/groundcombat/ai/AIGlobalValues.h"

#include "game/groundcombat/ai/AIValueFunctions.h"

namespace Skarvelans
{

void AIGlobalValues::CreateFunctions()
{
    for (int32_t channel = 0; channel < ChannelCount; ++channel)
        if (std::unique_ptr<AITValueFunction> function = CreateGlobalFunction(channel))
            SetFunction(std::move(function));
}

} // namespace Skarvelans
