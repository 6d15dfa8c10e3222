/*
 * Translates between hot-key action numbers, action names, bindings and the key texts shown to the
 * player. An action's number is its position in the name table, so the name lookups in both
 * directions rest on that one order. Key texts are found in stages: function keys are computed,
 * character and modifier keys are asked of the engine, and a small table supplies the rest.
 */
#include "game/campaign/HotkeyBinding.h"

#include "engine/foundation/TPlatformEvent.h"

#include <cstring>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The actions in number order; the prefix names the screen that uses one: GE and GS the strategic
// screen, AC air combat, GC ground combat.
const char* const kHotkeyFunctionNames[kHotkeyFunctionCount] = {
    "GEMapScrollUp",
    "GEMapScrollDown",
    "GEMapScrollLeft",
    "GEMapScrollRight",
    "GEZoomIn",
    "GEZoomOut",
    "GSResetCamera",
    "GSLaunchInterceptors",
    "GSSpeed1",
    "GSSpeed2",
    "GSSpeed3",
    "GSSpeed4",
    "ACPause",
    "ACRollLeft",
    "ACRollRight",
    "ACSelect1",
    "ACSelect2",
    "ACSelect3",
    "ACSelectAll",
    "ACFire1",
    "ACFire2",
    "ACFire3",
    "ACFire4",
    "ACFireAll",
    "GCFireModePrimary",
    "GCFireModeSecondary",
    "GCFireModeBurst",
    "GCReserveTUNone",
    "GCReserveTUSnap",
    "GCReserveTUNormal",
    "GCReserveTUAimed",
    "GCReserveTUBurst",
    "GCInventory",
    "GCCrouch",
    "GCAbort",
    "GCEndTurn",
    "GCCameraUp",
    "GCCameraDown",
    "GCCenterOnSoldier",
    "GCSelectSoldier1",
    "GCSelectSoldier2",
    "GCSelectSoldier3",
    "GCSelectSoldier4",
    "GCSelectSoldier5",
    "GCSelectSoldier6",
    "GCSelectSoldier7",
    "GCSelectSoldier8",
    "GCSelectSoldier9",
    "GCSelectSoldier10",
    "GCSelectSoldier11",
    "GCSelectSoldier12",
    "GCSelectSoldier13",
    "GCSelectSoldier14",
    "GCSelectSoldier15",
    "GCSelectSoldier16",
    "GCSelectVehicle1",
    "GCSelectVehicle2",
    "GCSelectVehicle3",
    "GCSelectVehicle4",
    "GCSelectSmartNextSoldier",
    "GCSelectSmartNextSoldierFinish",
    "GCSelectNextSoldier",
    "GCSelectPreviousSoldier",
    "GCMeleeAllWeapons",
    "GCQuicksave",
    "GCQuickload",
};

constexpr int32_t kFunctionKeyCount = 12;

struct TKeyWord
{
    int32_t key;
    const char* word;
};

// The keys without a character of their own that have a display name. Paste has none.
const TKeyWord kKeyWords[] = {
    {kKeyUp, "Up"},
    {kKeyDown, "Down"},
    {kKeyLeft, "Left"},
    {kKeyRight, "Right"},
    {kKeyEnter, "Enter"},
    {kKeyEscape, "Escape"},
    {kKeyTab, "Tab"},
    {kKeyPageUp, "PageUp"},
    {kKeyPageDown, "PageDown"},
    {kKeyBackspace, "Backspace"},
    {kKeyDelete, "Delete"},
};

} // namespace

HotkeyBinding GetHotkeyBinding(const KeyBindingTable& table, int32_t action)
{
    auto found = table.find(action);
    return found == table.end() ? HotkeyBinding() : found->second;
}

int32_t FindHotkeyFunction(const str& name)
{
    // The comparison is exact and case-sensitive. Each slot below the count must hold a name,
    // because strcmp cannot take the null that a raised count without a new name would leave.
    for (int32_t action = 0; action < kHotkeyFunctionCount; ++action)
        if (std::strcmp(kHotkeyFunctionNames[action], name.CStr()) == 0)
            return action;
    return kHotkeyFunctionCount;
}

str GetHotkeyFunctionName(int32_t action)
{
    // This also turns away kHotkeyFunctionCount, the number FindHotkeyFunction gives for an
    // unknown name.
    if (action < 0 || action >= kHotkeyFunctionCount)
        return str();
    return str(kHotkeyFunctionNames[action]);
}

str GetHotkeyDisplayName(int32_t key)
{
    // The function keys must have consecutive codes: kKeyF1 + 4 gives 4 + 1, so "F5", and kKeyF1 +
    // 12 is already outside the range.
    if (key >= kKeyF1 && key < kKeyF1 + kFunctionKeyCount)
        return str::Format("F%d", key - kKeyF1 + 1);
    // Of the negative codes that get this far, just the three modifiers are asked of the engine.
    // An empty answer falls through to the word table.
    if (key >= 0 || key == kKeyShift || key == kKeyControl || key == kKeyAlt)
    {
        str name = GetKeyName(key);
        if (name.IsNotEmpty())
            return name;
    }
    for (const TKeyWord& word : kKeyWords)
        if (word.key == key)
            return str(word.word);
    return str();
}

} // namespace Skarvelans
