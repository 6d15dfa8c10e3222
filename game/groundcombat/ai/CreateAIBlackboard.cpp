/*
 * Makes blackboards through one replaceable function pointer shared by the whole program, so a
 * maker once set answers later calls until it is replaced or reset with null.
 */
#include "game/groundcombat/ai/CreateAIBlackboard.h"

#include "game/groundcombat/ai/AIBlackboard.h"

namespace Skarvelans
{

namespace
{
AIBlackboardMaker g_blackboardMaker = nullptr;
} // namespace

std::unique_ptr<AIBlackboard> CreateAIBlackboard(int32_t width, int32_t height)
{
    if (g_blackboardMaker)
        return g_blackboardMaker(width, height);
    return std::make_unique<AIBlackboard>(width, height);
}

void SetAIBlackboardMaker(AIBlackboardMaker maker)
{
    g_blackboardMaker = maker;
}

} // namespace Skarvelans
