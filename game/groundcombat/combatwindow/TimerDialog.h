#pragma once

#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The small dialog in which a soldier sets the timer of the explosive in the active hand. Its screen script
// lays it out in the modal "timerDialog" with buttons that call the Lua function "SetTimer"; a right click
// clears the timer and closes the dialog. Making a dialog binds "SetTimer", which works from the battle's
// selected soldier and keeps no pointer to the dialog, so a call after the dialog closed is harmless.
class TimerDialog : public KW50::TWindow
{
public:
    static constexpr const char* kTypeName = "TimerDialog";
    static constexpr const char* kLayerName = "timerDialog";
    static constexpr const char* kSetTimerGlobal = "SetTimer";
    // A timer below 0 is none.
    static constexpr int32_t kNoTimer = -1;

    // Binds "SetTimer" in the window manager's script host.
    TimerDialog();

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The right button clears the timer and closes the dialog, also when the points to clear it are missing.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    // Keys are not the dialog's.
    bool OnKeyDown(int8_t key, int32_t modifiers) override;

    // Sets the timer (turns; below 0 clears it) of the selected soldier's active item, paying
    // "ExplosiveArmingAP", or "ExplosiveUnarmingAP" to clear one, out of the points above the reserve.
    // Nothing changes and nothing is paid when the timer is already so (any timer below 0 counts as none),
    // when the points are missing, or without a battle, a selected soldier or an active item. Answers
    // whether the timer changed.
    static bool SetTimer(int32_t value);
};

} // namespace Skarvelans
