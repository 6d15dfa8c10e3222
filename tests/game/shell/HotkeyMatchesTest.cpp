/*
 * Checks when a keyboard message triggers a binding: key and modifiers must agree, and a release
 * counts only if the caller asks for it. The arrow keys also keep working for map scrolling that
 * was bound to other keys. That rule depends on the global configuration, which the fixture saves
 * and restores around each test.
 */
#include "game/shell/HotkeyMatches.h"

#include "engine/foundation/TPlatformEvent.h"
#include "game/campaign/GameConfig.h"
#include "game/shell/KeyboardMessage.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace HotkeyMatchesTestFile
{
namespace
{

// Runs with the game's configuration bound as the test says, and puts the bindings back afterwards.
class HotkeyMatchesTest : public testing::Test
{
protected:
    void SetUp() override { m_saved = GetGameConfig().keyBindings; }
    void TearDown() override { GetGameConfig().keyBindings = m_saved; }

    // Takes shift before ctrl, as HotkeyBinding does, while KeyboardMessage expects ctrl before
    // shift; the call below swaps them.
    static KeyboardMessage Press(int32_t key, bool shift = false, bool ctrl = false, bool alt = false)
    {
        return KeyboardMessage(key, true, ctrl, shift, alt);
    }

    KeyBindingTable m_saved;
};

TEST_F(HotkeyMatchesTest, KeyAndModifiersMustBeEqual)
{
    const HotkeyBinding ctrlS{'s', false, true, false};
    EXPECT_TRUE(HotkeyMatches(ctrlS, Press('s', false, true), false));
    EXPECT_FALSE(HotkeyMatches(ctrlS, Press('s'), false));
    EXPECT_FALSE(HotkeyMatches(ctrlS, Press('s', true, true), false));
    EXPECT_FALSE(HotkeyMatches(ctrlS, Press('s', false, true, true), false));
    EXPECT_FALSE(HotkeyMatches(ctrlS, Press('d', false, true), false));
}

TEST_F(HotkeyMatchesTest, AReleaseMatchesOnlyWhenReleasesCount)
{
    const HotkeyBinding x{'x', false, false, false};
    const KeyboardMessage release('x', false, false, false, false);
    EXPECT_FALSE(HotkeyMatches(x, release, false));
    EXPECT_TRUE(HotkeyMatches(x, release, true));
    EXPECT_TRUE(HotkeyMatches(x, Press('x'), true));
}

TEST_F(HotkeyMatchesTest, TheArrowKeysKeepScrollingAMapActionRebound)
{
    // Changes the game's own table, because HotkeyMatches is given only a binding and no table.
    KeyBindingTable& table = GetGameConfig().keyBindings;
    table[kHotkeyMapScrollLeft] = HotkeyBinding{'a', false, false, false};
    table[kHotkeyMapScrollRight] = HotkeyBinding{'d', false, false, false};
    const HotkeyBinding scrollLeft = GetHotkeyBinding(table, kHotkeyMapScrollLeft);

    EXPECT_TRUE(HotkeyMatches(scrollLeft, Press(KW50::kKeyLeft), false));
    EXPECT_TRUE(HotkeyMatches(scrollLeft, Press('a'), false));
    // The arrow follows the modifier rule too: the scroll binding has no Shift, so Shift+Left must
    // fail.
    EXPECT_FALSE(HotkeyMatches(scrollLeft, Press(KW50::kKeyLeft, true), false)) << "Shift+Left";
    EXPECT_FALSE(HotkeyMatches(scrollLeft, Press(KW50::kKeyRight), false));
    EXPECT_FALSE(
        HotkeyMatches(scrollLeft, KeyboardMessage(KW50::kKeyLeft, false, false, false, false), false));
    EXPECT_TRUE(HotkeyMatches(scrollLeft, KeyboardMessage(KW50::kKeyLeft, false, false, false, false), true));
    // Another action bound to A is not triggered by Left.
    EXPECT_FALSE(HotkeyMatches(HotkeyBinding{'q', false, false, false}, Press(KW50::kKeyLeft), false));
}

} // namespace
} // namespace HotkeyMatchesTestFile
} // namespace Skarvelans
