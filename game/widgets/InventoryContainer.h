#pragma once

#include "engine/foundation/TPoint.h"
#include "game/widgets/TitledFrame.h"

#include <cstdint>

namespace Skarvelans
{

class DragSource;
class SoldierEquipView;
class Weapon;

// A framed inventory grid of the soldier equipment screen: cells "slot<row>_<column>" with the item
// windows "item<row>_<column>:<name>" laid over them (numbers 1-based, row first). It lights up where a
// dragged item would land, puts a dropped item into the shown soldier's place through the screen, and in
// a battle reloads a weapon from dropped ammunition, swaps an item with the hand the drag left, and
// unloads a weapon on a right click.
class InventoryContainer : public TitledFrame
{
public:
    InventoryContainer();
    ~InventoryContainer() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The frame's properties and "location": 0 the ground, 1 the backpack, 2 the belt.
    void Init(KW50::TWindowStyle& style) override;
    // Taking an item window away takes the item out of the soldier's place, unless clearing.
    bool RemoveChild(KW50::TWindow* child) override;
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseLeave() override;
    bool OnMouseUp(const KW50::TPoint& point) override;
    // The right button's press (kind 1) on a loaded weapon unloads it during a battle.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;

    // Removes and deletes every item window without touching the soldier.
    void Clear();
    void ClearHighlights();

    bool clearing = false;
    // The soldier equipment screen's place shown: belt, backpack or ground.
    int32_t place = 2;
    bool itemDropsLocked = true;

private:
    // The top-left cell of an item of the footprint centred on the slot of the name; false for no slot.
    bool CellUnderSlot(const KW50::TWindow& slot, const KW50::TPoint& footprint, KW50::TPoint& cell) const;
    bool DropOnGrid(const KW50::TWindow& slot, const KW50::TPoint& undoCell, bool fromGround);
    bool DropOnItem(DragSource& target, const KW50::TPoint& undoCell, bool fromGround);
};

// Whether the container has a cell for every cell of the footprint at the 0-based cell.
bool FootprintSlotsExist(const KW50::TPoint& cell, const KW50::TWindow& container,
                         const KW50::TPoint& footprint);
// The row and column (1-based) of a name "<prefix><row>_<column>", followed by ":" for an item window
// and by nothing for a cell; false for any other name.
bool ParseInventoryName(const KW50::str& name, const char* prefix, bool item, int32_t& row, int32_t& column);
// In a battle, takes the loaded rounds out of the weapon as a clip of its ammunition at the first free belt
// cell, else backpack cell, and tells the screen about both items: a weapon the soldier carries keeps its
// place in the kit snapshot and the clip enters at the place it was put, so the unload itself moves nothing.
// False when the weapon holds no rounds, the ammunition is unknown or the kit has no room.
bool UnloadWeaponIntoKit(SoldierEquipView& view, Weapon& weapon, bool carried);

} // namespace Skarvelans
