#include "game/groundcombat/controller/CombatWindowInterface.h"

namespace Skarvelans
{

namespace
{
CombatWindowInterface* g_combatWindow = nullptr;
} // namespace

CombatWindowInterface::~CombatWindowInterface()
{
    // A window that goes away must not stay registered.
    if (g_combatWindow == this)
        g_combatWindow = nullptr;
}

CombatWindowInterface* CombatWindowInterface::GetInstance()
{
    return g_combatWindow;
}

void CombatWindowInterface::SetInstance(CombatWindowInterface* window)
{
    g_combatWindow = window;
}

} // namespace Skarvelans
