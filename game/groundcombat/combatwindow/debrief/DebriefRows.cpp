#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"

namespace Skarvelans
{

KW50::TWindow* SellItem::Create()
{
    return new SellItem;
}

KW50::TWindow::TTypeTag SellItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SellItem::Create);
}

const char* SellItem::GetClassName() const
{
    return "SellItem";
}

bool SellItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SellItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

KW50::TWindow* SoldierItem::Create()
{
    return new SoldierItem;
}

KW50::TWindow::TTypeTag SoldierItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierItem::Create);
}

const char* SoldierItem::GetClassName() const
{
    return "SoldierItem";
}

bool SoldierItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SoldierItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

} // namespace Skarvelans
