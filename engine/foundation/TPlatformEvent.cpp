/*
 * Turns virtual key codes into the engine's key codes, and engine codes into readable names.
 * Characters keep positive codes while most keys without one get negative codes, so an arrow key
 * cannot be mistaken for a character. Both functions try individual keys first and then ranges,
 * and pass on what is left.
 */
#include "engine/foundation/TPlatformEvent.h"

#include "platform/VirtualKeys.h"

namespace KW50
{

namespace
{

constexpr int32_t kFunctionKeyCount = 12;
constexpr int32_t kLineFeed = 10;

struct TKeyName
{
    int32_t code;
    const char* name;
};

// Function keys are absent because GetKeyName computes their names from the code.
const TKeyName kKeyNames[] = {
    {kKeyEnter, "Enter"},
    {kKeyEscape, "Escape"},
    {kKeyTab, "Tab"},
    {kKeyBackspace, "Backspace"},
    {kKeyUp, "Up"},
    {kKeyDown, "Down"},
    {kKeyLeft, "Left"},
    {kKeyRight, "Right"},
    {kKeyPaste, "Paste"},
    {kKeyPageUp, "PageUp"},
    {kKeyPageDown, "PageDown"},
    {kKeyShift, "ShiftKey"},
    {kKeyControl, "ControlKey"},
    {kKeyAlt, "AltKey"},
    {kKeyDelete, "Delete"},
};

} // namespace

int32_t TranslateVirtualKey(uint32_t vk)
{
    switch (vk)
    {
    case kVkShift:
        return kKeyShift;
    case kVkControl:
        return kKeyControl;
    case kVkMenu:
        return kKeyAlt;
    case kVkPrior:
        return kKeyPageUp;
    case kVkNext:
        return kKeyPageDown;
    case kVkLeft:
        return kKeyLeft;
    case kVkUp:
        return kKeyUp;
    case kVkRight:
        return kKeyRight;
    case kVkDown:
        return kKeyDown;
    // Insert shares its engine code with paste, so GetKeyName calls it "Paste".
    case kVkInsert:
        return kKeyPaste;
    case kVkDelete:
        return kKeyDelete;
    case kVkMultiply:
        return '*';
    case kVkAdd:
        return '+';
    case kVkSeparator:
        return kLineFeed;
    case kVkSubtract:
        return '-';
    case kVkDecimal:
        return '.';
    case kVkDivide:
        return '/';
    // Punctuation keys give the characters of the US layout whatever the actual layout.
    case kVkOem1:
        return ';';
    // Gives the same '+' as the numeric keypad's key, so the two cannot be told apart afterwards.
    case kVkOemPlus:
        return '+';
    case kVkOemComma:
        return ',';
    case kVkOemMinus:
        return '-';
    case kVkOemPeriod:
        return '.';
    case kVkOem2:
        return '/';
    case kVkOem3:
        return '`';
    case kVkOem4:
        return '[';
    case kVkOem5:
        return '\\';
    case kVkOem6:
        return ']';
    case kVkOem7:
        return '\'';
    default:
        break;
    }
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9)
        return static_cast<int32_t>('0' + (vk - kVkNumpad0));
    // The engine codes run in the same order, so F5 becomes -100 + 4 = -96.
    if (vk >= kVkF1 && vk < kVkF1 + kFunctionKeyCount)
        return kKeyF1 + static_cast<int32_t>(vk - kVkF1);
    // F13 to F24 have no engine code and answer 0; without this test they would pass through below
    // as if they were characters.
    if (vk >= kVkF13 && vk <= kVkF24)
        return 0;
    return static_cast<int32_t>(vk);
}

str GetKeyName(int32_t code)
{
    for (const TKeyName& k : kKeyNames)
        if (k.code == code)
            return str(k.name);
    // Reverses the function key mapping: -96 + 100 + 1 gives "F5".
    if (code >= kKeyF1 && code <= kKeyF12)
        return str::Format("F%d", code - kKeyF1 + 1);
    return str(code);
}

} // namespace KW50
