#include "game/basescreens/SoldierMenuItem.h"

using namespace KW50;

namespace Skarvelans
{

SoldierMenuItem::SoldierMenuItem() = default;

SoldierMenuItem::~SoldierMenuItem() = default;

TWindow* SoldierMenuItem::Create()
{
    return new SoldierMenuItem;
}

TWindow::TTypeTag SoldierMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierMenuItem::Create);
}

const char* SoldierMenuItem::GetClassName() const
{
    return "SoldierMenuItem";
}

bool SoldierMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SoldierMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

SoldierMenuItem* CastToSoldierMenuItem(TWindow* window)
{
    return window && window->IsKindOf(SoldierMenuItem::GetCreateFn()) ? static_cast<SoldierMenuItem*>(window)
                                                                      : nullptr;
}

} // namespace Skarvelans
