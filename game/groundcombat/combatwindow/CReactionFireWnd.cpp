#include "game/groundcombat/combatwindow/CReactionFireWnd.h"

#include <algorithm>

namespace Skarvelans
{

void CReactionFireWnd::QueueShooter(ICombatObject* unit)
{
    if (unit && std::find(pendingShooters.begin(), pendingShooters.end(), unit) == pendingShooters.end())
        pendingShooters.push_back(unit);
}

} // namespace Skarvelans
