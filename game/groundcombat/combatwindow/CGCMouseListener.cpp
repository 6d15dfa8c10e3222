/*
 * Relays a mouse-leave to the combat window, when one is set, without consuming it.
 */
#include "game/groundcombat/combatwindow/CGCMouseListener.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"

namespace Skarvelans
{

bool CGCMouseListener::OnMouseLeave()
{
    if (window)
        window->OnMouseLeave();
    return false;
}

} // namespace Skarvelans
