/*
 * Reads the loading flag once, at construction; loading that ends within the scope does not
 * shorten the hold.
 */
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"

namespace Skarvelans
{

BattleMutexGuard::BattleMutexGuard()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (window && window->loadingInBackground.load())
        m_lock.emplace(&window->battleMutex, KW50::kMutexWaitForever);
}

} // namespace Skarvelans
