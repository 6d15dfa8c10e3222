/*
 * Picks between the set maker and the real control; a maker takes no arguments, so the window
 * passed in goes unused in that case.
 */
#include "game/groundcombat/ai/CreateAIControl.h"

#include "game/groundcombat/ai/CAIControl.h"

namespace Skarvelans
{

namespace
{
AIControlMaker g_aiControlMaker = nullptr;
} // namespace

std::unique_ptr<CAIControl> CreateAIControl(CCombatWindow* window)
{
    if (g_aiControlMaker)
        return g_aiControlMaker();
    return std::make_unique<CAIControl>(window);
}

void SetAIControlMaker(AIControlMaker maker)
{
    g_aiControlMaker = maker;
}

} // namespace Skarvelans
