#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <map>

namespace Skarvelans
{

// One key binding of a hot-key action: a signed engine key code and the modifiers held with it.
struct HotkeyBinding
{
    int32_t key = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    bool operator==(const HotkeyBinding& other) const = default;
};

// The bindings by hot-key action number (the position of the action's name in the fixed list).
using KeyBindingTable = std::map<int32_t, HotkeyBinding>;

// The number of hot-key actions; also FindHotkeyFunction's answer for an unknown name.
inline constexpr int32_t kHotkeyFunctionCount = 66;

// The map-scroll actions, which the arrow keys trigger whatever key they are bound to.
inline constexpr int32_t kHotkeyMapScrollUp = 0;
inline constexpr int32_t kHotkeyMapScrollDown = 1;
inline constexpr int32_t kHotkeyMapScrollLeft = 2;
inline constexpr int32_t kHotkeyMapScrollRight = 3;

// The action's binding; an action without one reads as key 0 without modifiers.
HotkeyBinding GetHotkeyBinding(const KeyBindingTable& table, int32_t action);

// The action number of a name ("GSSpeed1" is 8), kHotkeyFunctionCount when the name is no action.
int32_t FindHotkeyFunction(const KW50::str& name);
// The name of an action number; empty outside the list.
KW50::str GetHotkeyFunctionName(int32_t action);

// The text shown for a key code: "F1" to "F12", the engine's key name of a character or modifier key
// ("q", "ShiftKey"), the name of an arrow or editing key ("Left", "PageUp", "Delete"), else empty.
KW50::str GetHotkeyDisplayName(int32_t key);

} // namespace Skarvelans
