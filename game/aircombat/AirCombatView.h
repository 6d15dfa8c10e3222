#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class Airplane;
class AircraftWeapon;
struct AirCombatant;

// What a weapon slot's widget shows after the weapons step.
struct AirCombatSlotState
{
    const AircraftWeapon* weapon = nullptr;
    int32_t rounds = 0;
    // Locked on (timer run out) and the target in range.
    bool ready = false;
    float timer = 0.0f;
    // The lock time (times the aircraft's lock modifier) of a manual or mixed weapon, the rate of fire of
    // an automatic one.
    float fullTime = 0.0f;
    bool autoOn = false;
    bool automatic = false;
};

// Everything the air-combat simulation does to the screen's widgets and to the shell, in one narrow
// interface: the air-combat window implements it, tests record it. Panels are addressed by their slot
// (0 to 2). Every member does nothing by default, and the throttle reads as locked at full speed.
class AirCombatView
{
public:
    virtual ~AirCombatView() = default;

    // The context menu of an aircraft is open: simulation time stands still.
    virtual bool IsContextMenuOpen() const { return false; }
    // The window is on screen; a hidden one takes no messages.
    virtual bool IsShown() const { return true; }

    // --- Fighter panels ---
    virtual void ShowRetreatChecked(int32_t /*panel*/, bool /*checked*/) {}
    // The evade button is pressed and disabled while the roll's cooldown runs, enabled when it is over.
    virtual void ShowEvadeCooldown(int32_t /*panel*/, bool /*coolingDown*/) {}
    virtual void DisableEvadeButton(int32_t /*panel*/) {}
    // The target box shows the aircraft's picture, or is hidden for null.
    virtual void ShowTargetImage(int32_t /*panel*/, const Airplane* /*target*/) {}
    virtual void RefreshPanel(int32_t /*panel*/, const AirCombatant& /*combatant*/) {}
    virtual void RefreshSlot(int32_t /*panel*/, int32_t /*slot*/, const AirCombatSlotState& /*state*/) {}
    virtual void UpdateDamagePicture(int32_t /*panel*/) {}
    // The panel of an aircraft that faded out of the selection.
    virtual void ShowUnselected(int32_t /*panel*/) {}

    // --- Throttle ---
    // The knob's value: 1 at the top of the track, 0 at the bottom.
    virtual float ThrottleValue(int32_t /*panel*/) const { return 1.0f; }
    virtual bool IsThrottleLocked(int32_t /*panel*/) const { return true; }
    // A locked throttle follows the speed: the knob goes to the value.
    virtual void ShowThrottleSpeed(int32_t /*panel*/, float /*value*/) {}
    // Locked at a tenth, greyed and disabled (a retreat), respectively unlocked at the top, enabled.
    virtual void LockThrottle(int32_t /*panel*/) {}
    virtual void UnlockThrottle(int32_t /*panel*/) {}

    // --- Aircraft marks ---
    virtual void UpdateAttackerMarks() {}
    // The status and mark labels of a downed aircraft turn grey.
    virtual void GreyLabels(const AirCombatant& /*combatant*/) {}

    // --- Screen and shell ---
    virtual void ShowPaused(bool /*paused*/) {}
    // Asks whether the aircraft, short of fuel for the way home, should return; the answer comes back
    // through the simulation's AnswerFuelQuestion.
    virtual void AskFuelQuestion(const AirCombatant& /*combatant*/) {}
    virtual void PlayCue(const KW50::str& /*name*/) {}
    // The music, engine and radio loops fade out: the fight is over.
    virtual void FadeCombatSounds() {}
    // The screen goes away: queued for deferred deletion, the navigation bar shown with its music,
    // geoscape time unlocked at the first speed.
    virtual void CloseScreen() {}
};

} // namespace Skarvelans
