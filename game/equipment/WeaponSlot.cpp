#include "game/equipment/WeaponSlot.h"

using namespace KW50;

namespace Skarvelans
{

WeaponSlot::WeaponSlot() = default;

WeaponSlot::~WeaponSlot() = default;

TWindow* WeaponSlot::Create()
{
    return new WeaponSlot;
}

TWindow::TTypeTag WeaponSlot::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&WeaponSlot::Create);
}

const char* WeaponSlot::GetClassName() const
{
    return "WeaponSlot";
}

bool WeaponSlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || KW50::TWindow::IsKindOf(tag);
}

bool WeaponSlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

WeaponSlot* CastToWeaponSlot(TWindow* window)
{
    return window && window->IsKindOf(WeaponSlot::GetCreateFn()) ? static_cast<WeaponSlot*>(window) : nullptr;
}

} // namespace Skarvelans
