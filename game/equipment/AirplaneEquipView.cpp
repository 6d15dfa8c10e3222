#include "game/equipment/AirplaneEquipView.h"

#include "engine/foundation/Log.h"

using namespace KW50;

namespace Skarvelans
{

AirplaneEquipView::AirplaneEquipView() = default;

AirplaneEquipView::~AirplaneEquipView() = default;

TWindow* AirplaneEquipView::Create()
{
    return new AirplaneEquipView;
}

TWindow::TTypeTag AirplaneEquipView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AirplaneEquipView::Create);
}

const char* AirplaneEquipView::GetClassName() const
{
    return "AirplaneEquipView";
}

bool AirplaneEquipView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || KW50::TWindow::IsKindOf(tag);
}

bool AirplaneEquipView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void AirplaneEquipView::SelectBoardingUnit(Draggable*)
{
    LogWrite("AirplaneEquipView::SelectBoardingUnit: the aircraft equipment screen is not built yet");
}

AirplaneEquipView* CastToAirplaneEquipView(TWindow* window)
{
    return window && window->IsKindOf(AirplaneEquipView::GetCreateFn())
               ? static_cast<AirplaneEquipView*>(window)
               : nullptr;
}

} // namespace Skarvelans
