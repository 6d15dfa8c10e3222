#pragma once

#include "engine/ui/TWindow.h"

#include <memory>

namespace Skarvelans
{

class SoldierEquipView;

// One weapon hand of the soldier equipment screen; the one named "primary" is the right hand. A dropped
// item goes into the hand (its former items back to the stores outside a battle, into the belt or backpack
// in one); ammunition dropped on a weapon that takes it reloads it.
class WeaponSlot : public KW50::TWindow
{
public:
    WeaponSlot();
    ~WeaponSlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Taking the item window away empties the hand, unless the screen is clearing the slot.
    bool RemoveChild(KW50::TWindow* child) override;
    bool OnMouseUp(const KW50::TPoint& point) override;
    // In a battle the right button's press unloads the hand's weapon into the belt or the backpack.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;

    // Set while the screen empties the slot, so that the soldier keeps his item.
    bool clearing = false;
    // A drop may replace what the hand holds; a battle only fills empty hands.
    bool freeSwapping = true;

private:
    SoldierEquipView* FindScreen() const;
    bool IsPrimary() const;
    // Loads the dropped ammunition or rocket into the hand's weapon; false when it does not take it.
    bool Reload(SoldierEquipView& screen, const std::shared_ptr<class Equipable>& ammo, bool& refused);
    // In a battle the items the newcomer pushed out of the hands go to the belt, else the backpack; false
    // when one finds no room.
    static bool PlaceDisplaced(SoldierEquipView& screen, const std::shared_ptr<class Equipable>& item,
                               const std::shared_ptr<class Equipable>& formerRight,
                               const std::shared_ptr<class Equipable>& formerLeft);
};

// The window when it is a WeaponSlot, else null, also for null.
WeaponSlot* CastToWeaponSlot(KW50::TWindow* window);

} // namespace Skarvelans
