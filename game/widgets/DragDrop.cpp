/*
 * Settles a drop for the drop targets, working from the drag state in the shell. The functions
 * that take from the stores read dragSource, which EndDrag clears, so a target must call them
 * before EndDrag. EndDrag leaves dragSourceParent and draggedCopy as they are.
 */
#include "game/widgets/DragDrop.h"

#include "engine/ui/TWindow.h"
#include "game/equipment/WeaponSlot.h"
#include "game/model/Equipable.h"
#include "game/model/Weapon.h"
#include "game/shell/GameShell.h"
#include "game/widgets/DragSource.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The weapon hand whose drags put a displaced item back into the right hand.
constexpr char kPrimaryHand[] = "primary";
} // namespace

Equipable* CastToEquipableB(Draggable* object)
{
    if (!object || !object->IsKindOf(&Equipable::Create))
        return nullptr;
    return static_cast<Equipable*>(object);
}

Equipable* CastToEquipable(Item* item)
{
    return CastToEquipableB(dynamic_cast<Draggable*>(item));
}

void EndDrag()
{
    GameShell& shell = GetGameShell();
    DragSource* source = CastToDragSource(shell.dragSource);
    if (source && !source->storesSource)
    {
        TWindow* parent = source->GetParent();
        if (parent)
            parent->RemoveChild(source);
        if (!CastToWeaponSlot(parent))
            shell.deferredDeletes.push_back(source);
    }
    shell.dragged = nullptr;
    shell.dragSource = nullptr;
}

bool TakeDraggedFromStores()
{
    DragSource* source = CastToDragSource(GetGameShell().dragSource);
    return source && source->TakeFromStores();
}

void TakeDraggedFromStoresLoaded(Equipable& item)
{
    // Runs before the kind test, since items of other kinds must leave the stores too.
    const bool withClip = TakeDraggedFromStores();
    if (item.kind != Equipable::kWeapon && item.kind != Equipable::kShield)
        return;
    if (auto* weapon = dynamic_cast<Weapon*>(&item))
        weapon->clipRounds = withClip ? weapon->clipSize : 0;
}

bool IsDragFromWeaponSlot(bool& primary)
{
    TWindow* origin = GetGameShell().dragSourceParent;
    if (!CastToWeaponSlot(origin))
        return false;
    // Written only when the answer is true; otherwise the caller's value stays.
    primary = origin->GetName() == str(kPrimaryHand);
    return true;
}

std::shared_ptr<Equipable> ShareDraggedEquipable()
{
    const GameShell& shell = GetGameShell();
    Equipable* item = CastToEquipableB(shell.draggedCopy.get());
    // The comparison rejects a reference left over from an earlier drag.
    if (!item || shell.draggedCopy.get() != shell.dragged)
        return nullptr;
    // Shares ownership with draggedCopy while pointing at the Equipable, so the object is freed
    // once.
    return std::shared_ptr<Equipable>(shell.draggedCopy, item);
}

} // namespace Skarvelans
