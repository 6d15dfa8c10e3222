/*
 * Takes a dragged armour item on mouse release, shows its picture and hands it to the parent
 * soldier view, using the drag state held by the game shell.
 */
#include "game/widgets/ArmourSlot.h"

#include "game/equipment/SoldierEquipView.h"
#include "game/model/Armour.h"
#include "game/shell/GameShell.h"
#include "game/widgets/DragDrop.h"

using namespace KW50;

namespace Skarvelans
{

ArmourSlot::ArmourSlot() = default;

ArmourSlot::~ArmourSlot() = default;

TWindow* ArmourSlot::Create()
{
    return new ArmourSlot;
}

TWindow::TTypeTag ArmourSlot::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ArmourSlot::Create);
}

const char* ArmourSlot::GetClassName() const
{
    return "ArmourSlot";
}

bool ArmourSlot::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TImage::IsKindOf(tag);
}

bool ArmourSlot::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool ArmourSlot::OnMouseUp(const TPoint&)
{
    Equipable* item = CastToEquipableB(GetGameShell().dragged);
    // With no drag, or an item of another kind, the slot keeps its picture and the soldier's
    // armour stays unchanged.
    if (!item || item->kind != Equipable::kArmour)
        return false;
    SetImage(item->image, GetScale());
    if (SoldierEquipView* view = CastToSoldierEquipView(GetParent()))
        view->SetArmour(dynamic_cast<Armour*>(item));
    return false;
}

} // namespace Skarvelans
