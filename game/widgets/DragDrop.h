#pragma once

#include <memory>

namespace Skarvelans
{

class Draggable;
class Equipable;
class Item;

// What the drop targets of the equipment screens do with the shell's drag state.

// The Equipable whose Draggable part this is; null for anything else and for null.
Equipable* CastToEquipableB(Draggable* object);
// The stock object as an Equipable when it is one; null for anything else and for null.
Equipable* CastToEquipable(Item* item);
// Accepts the drop: a source that is no stores source leaves its parent (and is destroyed later unless
// that parent is a weapon hand); the drag's object and source are forgotten.
void EndDrag();
// The accepted drop from the stores takes its item out of them; true when a weapon comes with a clip.
// False without a source.
bool TakeDraggedFromStores();
// The accepted drop from the stores takes its item out of them; a weapon or shield comes with a full clip
// when one came along (or it is unlimited), else empty.
void TakeDraggedFromStoresLoaded(Equipable& item);
// Whether the drag left a weapon hand; then primary tells whether it was the "primary" one.
bool IsDragFromWeaponSlot(bool& primary);
// The shared reference of the dragged equipment, to hand on to the model; null when no equipment with a
// reference is dragged.
std::shared_ptr<Equipable> ShareDraggedEquipable();

} // namespace Skarvelans
