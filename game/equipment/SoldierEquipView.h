#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/ui/TWindow.h"

#include <cstdint>
#include <memory>

namespace Skarvelans
{

class Airplane;
class Armour;
class Equipable;
class Soldier;

// The soldier equipment screen: the shown soldier's hands, belt, backpack and (in a battle) the ground,
// the stores beside them, and the rules of moving items between them. So far it is the window class and
// the operations that the inventory widgets call; until the screen is built each of them logs that and
// refuses (false, null, nothing changed).
class SoldierEquipView : public KW50::TWindow
{
public:
    // The item places: the grids of the belt and the backpack, and the battle's ground.
    static constexpr int32_t kBelt = 0;
    static constexpr int32_t kBackpack = 1;
    static constexpr int32_t kGround = 2;

    SoldierEquipView();
    ~SoldierEquipView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Puts the item at the cell of the place, or with a null item takes away the item at that cell.
    virtual bool PutInBelt(const std::shared_ptr<Equipable>& item, const KW50::TPoint& cell);
    virtual bool PutInBackpack(const std::shared_ptr<Equipable>& item, const KW50::TPoint& cell);
    virtual bool SetGroundItem(const std::shared_ptr<Equipable>& item, const KW50::TPoint& cell);
    // True when an item of the size fits at the cell of the place without overlapping another.
    virtual bool IsCellFree(int32_t place, const KW50::TPoint& size, const KW50::TPoint& cell);
    // The first cell of the belt (else the backpack) where an item of the size fits; (-1, -1) for none.
    virtual KW50::TPoint FindFreeCell(bool belt, const KW50::TPoint& size);
    // Whether the soldier can pay the cost and the moves made so far; always true outside a battle.
    virtual bool HasEnoughAP(int32_t extra);
    virtual void SpendAP(int32_t amount);
    // The snapshot of the soldier's kit taken when a drag begins, and the return to it.
    virtual void SaveKit();
    virtual void RestoreKit();
    virtual bool SetHandItem(bool primary, const std::shared_ptr<Equipable>& item);
    virtual std::shared_ptr<Equipable> GetHandItem(bool primary);
    // Gives one of the item (and the clip of a loaded weapon) back to the base's stores.
    virtual void ReturnToStock(const Equipable& item);
    // The item changed in place (a weapon's clip).
    virtual void RefreshGroundItem(const Equipable& item);
    // Refills the soldier list; the index of the soldier it selects, -1 for none.
    virtual int32_t RefreshSoldierList();
    virtual void BuildUI(int32_t index);
    virtual bool SetArmour(Armour* armour);
};

// The window when it is a SoldierEquipView, else null, also for null.
SoldierEquipView* CastToSoldierEquipView(KW50::TWindow* window);
// The soldier equipment screen under the window manager's root ("sequipview"), or null.
SoldierEquipView* FindSoldierEquipView();

// The soldier the equipment screen opens with; set by a double click on a soldier's row.
inline Soldier* SoldierToEquip = nullptr;
// The equipment screens equip soldiers for a battle that is running.
inline bool EquipInGroundCombat = false;
// The craft that carried the squad into that battle; null outside a battle.
inline Airplane* combatCarrier = nullptr;
// The sizes the soldier equipment screen measures when it lays itself out: pixels per inventory cell
// and the size at which dragged armour is drawn.
struct InventoryCellSizes
{
    float cellScale = 1.0f;
    float armourWidth = 1.0f;
    float armourHeight = 1.0f;
};
inline InventoryCellSizes InventoryCellScale;

} // namespace Skarvelans
