#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

// The heads-up display of a battle: the unit strip, the weapon and fire-mode buttons, the crouch toggle,
// the reserve buttons and the grenade selector. So far the operations the player's side calls. Main
// thread.
class CGameGUI : public Singleton<CGameGUI>
{
public:
    // The reserve modes whose buttons SelectReserveButton toggles: none, snap, normal, aimed, burst.
    static constexpr int32_t kReserveModeCount = 5;

    CGameGUI() = default;
    virtual ~CGameGUI() = default;

    // A child window of the HUD by name; null when the layout has none of that name.
    virtual KW50::TWindow* GetCachedWindow(const KW50::str& name) const = 0;
    // Colours the squad number of the soldier (0 to 15) or the vehicle (0 to 2) as selected, every other
    // number as not.
    virtual void HighlightSoldierNumber(int32_t index) = 0;
    virtual void HighlightVehicleNumber(int32_t index) = 0;
    // Shows the crouch toggle for the stance.
    virtual void SetCrouchToggle(bool crouched) = 0;
    // Toggles the reserve button of the mode (0 to 4); other values do nothing.
    virtual void SelectReserveButton(int32_t mode) = 0;
    // The toggle states of the primary and secondary weapon buttons.
    virtual void SetWeaponButtonToggles(bool primary, bool secondary) = 0;
    // Hides the grenade selector's panel when it is shown.
    virtual void CloseGrenadeSelector() = 0;
    // Shows the selected unit's item of a hand button (0 the primary, 1 the secondary) with its fire mode
    // (1 single shot, 0 burst).
    virtual void RefreshFireModeButtons(int32_t button, int32_t singleShot) = 0;
};

} // namespace Skarvelans
