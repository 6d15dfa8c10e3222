#include "game/equipment/AircraftSlot.h"

using namespace KW50;

namespace Skarvelans
{

AircraftSlot::AircraftSlot() = default;

AircraftSlot::~AircraftSlot() = default;

TWindow* AircraftSlot::Create()
{
    return new AircraftSlot;
}

TWindow::TTypeTag AircraftSlot::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AircraftSlot::Create);
}

const char* AircraftSlot::GetClassName() const
{
    return "AircraftSlot";
}

bool AircraftSlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool AircraftSlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

AircraftSlot* CastToAircraftSlot(TWindow* window)
{
    return window && window->IsKindOf(AircraftSlot::GetCreateFn()) ? static_cast<AircraftSlot*>(window)
                                                                   : nullptr;
}

} // namespace Skarvelans
