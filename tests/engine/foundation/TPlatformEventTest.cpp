/*
 * Checks the two lookups for keys: platform virtual keys to engine codes, and engine codes to
 * display names.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "platform/VirtualKeys.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace TPlatformEventTestFile
{
TEST(TPlatformEventTest, VirtualKeysTranslateToEngineCodes)
{
    // Digits and symbols map to their characters, F13 and F24 give 0, and a key without a
    // translation of its own, such as End, passes through unchanged.
    struct Case
    {
        uint32_t vk;
        int32_t code;
    } cases[] = {
        {kVkShift, kKeyShift},
        {kVkMenu, kKeyAlt},
        {kVkPrior, kKeyPageUp},
        {kVkInsert, kKeyPaste},
        {kVkDelete, kKeyDelete},
        {kVkNumpad0 + 7, '7'},
        {kVkSeparator, 10},
        {kVkDivide, '/'},
        {kVkF1, kKeyF1},
        {kVkF1 + 11, kKeyF12},
        {kVkF13, 0},
        {kVkF24, 0},
        {kVkOem3, '`'},
        {kVkOem5, '\\'},
        {kVkOem7, '\''},
        {'A', 'A'},
        {kVkReturn, kKeyEnter},
        {kVkSpace, ' '},
        {kVkEnd, kVkEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateVirtualKey(c.vk), c.code) << c.vk;
}

TEST(TPlatformEventTest, KeyNames)
{
    EXPECT_EQ(GetKeyName(-89), str("F12"));
    EXPECT_EQ(GetKeyName(kKeyF1), str("F1"));
    EXPECT_EQ(GetKeyName(65), str("A"));
    EXPECT_EQ(GetKeyName(-124), str("Paste"));
    EXPECT_EQ(GetKeyName(kKeyControl), str("ControlKey"));
    // The name is UTF-8, so the character code 0xE9 becomes the two bytes C3 A9.
    EXPECT_EQ(GetKeyName(0xE9), str("\xC3\xA9"));
}
} // namespace TPlatformEventTestFile
