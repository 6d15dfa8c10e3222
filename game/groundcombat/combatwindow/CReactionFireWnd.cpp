#include "game/groundcombat/combatwindow/CReactionFireWnd.h"

#include <algorithm>

namespace Skarvelans
{

KW50::TWindow* CReactionFireWnd::Create()
{
    return new CReactionFireWnd;
}

KW50::TWindow::TTypeTag CReactionFireWnd::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&CReactionFireWnd::Create);
}

const char* CReactionFireWnd::GetClassName() const
{
    return "CReactionFireWnd";
}

bool CReactionFireWnd::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CReactionFireWnd::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CReactionFireWnd::QueueShooter(ICombatObject* unit)
{
    if (unit && std::find(pendingShooters.begin(), pendingShooters.end(), unit) == pendingShooters.end())
        pendingShooters.push_back(unit);
}

} // namespace Skarvelans
