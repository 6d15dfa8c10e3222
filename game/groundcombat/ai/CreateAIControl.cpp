#include "game/groundcombat/ai/CreateAIControl.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/CAIControl.h"

namespace Skarvelans
{

namespace
{
AIControlMaker g_aiControlMaker = nullptr;
} // namespace

std::unique_ptr<CAIControl> CreateAIControl()
{
    if (g_aiControlMaker)
        return g_aiControlMaker();
    KW50::LogWrite("The battle has no AI side to make.");
    return nullptr;
}

void SetAIControlMaker(AIControlMaker maker)
{
    g_aiControlMaker = maker;
}

} // namespace Skarvelans
