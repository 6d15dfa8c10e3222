/*
 * Checks the lookups behind hotkeys: the display name of a key code, the conversion between action
 * names and numbers, and the binding of an action in a table. Each lookup answers an unknown input
 * with a fixed value instead of failing: an empty name, the action count, or a default binding.
 */
#include "game/campaign/HotkeyBinding.h"

#include "engine/foundation/TPlatformEvent.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace HotkeyBindingTestFile
{
namespace
{

using KW50::str;

TEST(HotkeyBindingTest, DisplayNamesOfKeys)
{
    struct Case
    {
        int32_t key;
        const char* name;
    };
    // The codes just outside F1 to F12 pin both ends of that range, and letters keep their case.
    const Case cases[] = {
        {KW50::kKeyF1, "F1"},
        {KW50::kKeyF12, "F12"},
        {KW50::kKeyF12 + 1, ""}, // there is no F13
        {KW50::kKeyF1 - 1, ""},
        {'q', "q"},
        {'Q', "Q"},
        {' ', " "},
        {KW50::kKeyShift, "ShiftKey"},
        {KW50::kKeyControl, "ControlKey"},
        {KW50::kKeyAlt, "AltKey"},
        {KW50::kKeyPaste, ""},
        {KW50::kKeyLeft, "Left"},
        {KW50::kKeyPageDown, "PageDown"},
        {KW50::kKeyDelete, "Delete"},
        {KW50::kKeyEnter, "Enter"},
        {KW50::kKeyEscape, "Escape"},
        {KW50::kKeyBackspace, "Backspace"},
        {0, ""},
        {-255, ""},
        {-50, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHotkeyDisplayName(c.key), str(c.name)) << c.key;
}

TEST(HotkeyBindingTest, ActionNamesAndNumbers)
{
    EXPECT_EQ(FindHotkeyFunction("GEMapScrollUp"), 0);
    EXPECT_EQ(FindHotkeyFunction("GSSpeed1"), 8);
    EXPECT_EQ(FindHotkeyFunction("GCInventory"), 32);
    EXPECT_EQ(FindHotkeyFunction("GCSelectSoldier16"), 54);
    EXPECT_EQ(FindHotkeyFunction("GCQuickload"), 65);
    // Names are case-sensitive, and an unknown name gives the count, one past the last valid
    // number.
    EXPECT_EQ(FindHotkeyFunction("gsspeed1"), kHotkeyFunctionCount);
    EXPECT_EQ(FindHotkeyFunction(""), kHotkeyFunctionCount);
    // The round trip also proves the names distinct, since two actions sharing a name could not
    // both get their own number back.
    for (int32_t action = 0; action < kHotkeyFunctionCount; ++action)
        EXPECT_EQ(FindHotkeyFunction(GetHotkeyFunctionName(action)), action);
    EXPECT_EQ(GetHotkeyFunctionName(kHotkeyFunctionCount), str());
    EXPECT_EQ(GetHotkeyFunctionName(-1), str());
}

TEST(HotkeyBindingTest, AnActionWithoutABindingReadsAsKeyZero)
{
    // Only action 3 is bound, so asking for action 2 must give the default without growing the
    // table.
    KeyBindingTable table{{3, HotkeyBinding{'d', true, false, false}}};
    EXPECT_EQ(GetHotkeyBinding(table, 3), (HotkeyBinding{'d', true, false, false}));
    EXPECT_EQ(GetHotkeyBinding(table, 2), HotkeyBinding());
    EXPECT_TRUE(table.size() == 1) << "looking up does not add an entry";
}

} // namespace
} // namespace HotkeyBindingTestFile
} // namespace Skarvelans
