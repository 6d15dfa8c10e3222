#pragma once

#include "engine/ui/TButton.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

class AircraftWeapon;

// One hardpoint of the aircraft screen over the craft's picture: its weapon's picture in a frame, a name
// plate with the weapon's name and the hardpoint's class. A press on it opens the weapon chooser. The
// window's name ends in the hardpoint's number, "weaponSlot1" to "weaponSlot4".
class AirplaneWeaponSlot : public KW50::TWindow, public KW50::TButton::Action
{
public:
    static constexpr char kNamePrefix[] = "weaponSlot";
    static constexpr char kWeaponImage[] = "weaponimage";
    static constexpr char kWeaponName[] = "weaponname";
    static constexpr char kEmptyLabel[] = "Empty";

    AirplaneWeaponSlot();
    ~AirplaneWeaponSlot() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void Init(KW50::TWindowStyle& style) override;
    // A press on one of the slot's pictures or texts opens the chooser; the press goes on.
    bool OnMouseDown(const KW50::TPoint& point) override;
    void Execute(KW50::TButton* button) override;

    // Shows the weapon (null for none) on a hardpoint of the class and sizes the slot for the class from
    // the size the first slot ever given a weapon had.
    void SetWeapon(const AircraftWeapon* weapon, int32_t hardpointClass);
    // Opens the chooser of the weapons that fit over the slot, as a child of the aircraft screen.
    void OpenChooser();

    const AircraftWeapon* GetWeapon() const { return m_weapon; }
    int32_t GetHardpointClass() const { return m_class; }
    // The hardpoint's index (0 to 3) from the window's name; -1 for a name without its number.
    int32_t GetHardpointIndex() const;

private:
    void BuildChildren();

    const AircraftWeapon* m_weapon = nullptr;
    int32_t m_class = 1;
    bool m_built = false;
};

// The window when it is an AirplaneWeaponSlot, else null, also for null.
AirplaneWeaponSlot* CastToAirplaneWeaponSlot(KW50::TWindow* window);

// Whether a weapon of the class fits a hardpoint of the class: cannon and superheavy hardpoints take their
// own class only, the others the light weapons up to their own class.
bool WeaponFitsHardpoint(int32_t weaponClass, int32_t hardpointClass);
// The string-table label of a hardpoint class; an unknown class reads as superheavy.
const char* HardpointLabel(int32_t hardpointClass);

} // namespace Skarvelans
