#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/TPlatform.h"

namespace Skarvelans
{

CCombatWindow::CCombatWindow()
{
    if (KW50::TPlatform* platform = KW50::TPlatform::Get())
        m_random.Seed(platform->Rand());
    CombatWindowInterface::SetInstance(this);
}

CCombatWindow::~CCombatWindow() = default;

KW50::TWindow::TTypeTag CCombatWindow::GetCreateFn()
{
    // The window is made by its battle screen only; its tag is this function.
    return reinterpret_cast<TTypeTag>(&CCombatWindow::GetCreateFn);
}

const char* CCombatWindow::GetClassName() const
{
    return "CCombatWindow";
}

bool CCombatWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CCombatWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

} // namespace Skarvelans
