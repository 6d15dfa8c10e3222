#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

void CCombatWindow::ClearReserve()
{
    CPlayerControl* side = CPlayerControl::GetInstance();
    ICombatObject* unit = side ? side->selectedUnit : nullptr;
    if (!unit)
        return;
    unit->reservedAP = 0;
    unit->reserveMode = ICombatObject::kReserveNone;
    // The reachable area shows the points that are free again.
    unit->ShowPathPreview(unit->path);
    if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
        groundCombat->UpdateReservePanel();
}

} // namespace Skarvelans
