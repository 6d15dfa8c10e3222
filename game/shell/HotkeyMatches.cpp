/*
 * Tests a key message against a binding in two steps: first the fixed arrow keys, then the key and
 * modifiers that the binding itself holds.
 */
#include "game/shell/HotkeyMatches.h"

#include "engine/foundation/TPlatformEvent.h"
#include "game/campaign/GameConfig.h"
#include "game/shell/KeyboardMessage.h"

namespace Skarvelans
{

namespace
{

struct TArrowAction
{
    int32_t key;
    int32_t action;
};

const TArrowAction kArrowActions[] = {
    {KW50::kKeyUp, kHotkeyMapScrollUp},
    {KW50::kKeyDown, kHotkeyMapScrollDown},
    {KW50::kKeyLeft, kHotkeyMapScrollLeft},
    {KW50::kKeyRight, kHotkeyMapScrollRight},
};

} // namespace

bool HotkeyMatches(const HotkeyBinding& binding, const KeyboardMessage& message, bool matchReleased)
{
    const bool stateAllowed = matchReleased || message.down;
    const KeyBindingTable& table = GetGameConfig().keyBindings;
    // An arrow key decides here only for its own scroll binding; for other bindings it falls
    // through to the plain comparison.
    for (const TArrowAction& arrow : kArrowActions)
        if (message.key == arrow.key && binding == GetHotkeyBinding(table, arrow.action))
            return stateAllowed && !message.ctrl && !message.alt && !message.shift;
    // Modifiers must be equal both ways: with Ctrl held, a binding without Ctrl does not match.
    return stateAllowed && message.ctrl == binding.ctrl && message.alt == binding.alt &&
           message.shift == binding.shift && message.key == binding.key;
}

} // namespace Skarvelans
