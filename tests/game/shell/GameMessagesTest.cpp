/*
 * Pins down what the game's update, keyboard and mouse messages carry once built. One test
 * constructs each directly and reads its type number and fields, then its name and target through
 * the base class. The other feeds platform key events to the keyboard message's factory and
 * compares key code and modifier flags.
 */
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TPoint.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/MouseMoveMessage.h"
#include "game/shell/UpdateMessage.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace GameMessagesTestFile
{
namespace
{

TEST(GameMessagesTest, TypeNumbersAndFields)
{
    UpdateMessage update(0.25f);
    EXPECT_EQ(update.GetType(), 1001);
    EXPECT_FLOAT_EQ(update.elapsed, 0.25f);

    // The flags go in as down, ctrl, shift, alt; the lone false shows a shift swapped with a
    // neighbour.
    KeyboardMessage key(KW50::kKeyF1, true, true, false, true);
    EXPECT_EQ(key.GetType(), 1002);
    EXPECT_EQ(key.key, -100);
    EXPECT_TRUE(key.down && key.ctrl && !key.shift && key.alt);

    MouseMoveMessage move(KW50::TPoint(12, -3));
    EXPECT_EQ(move.GetType(), 1004);
    EXPECT_EQ(move.x, 12);
    EXPECT_EQ(move.y, -3);

    for (const KW50::TMessage* message :
         {static_cast<KW50::TMessage*>(&update), static_cast<KW50::TMessage*>(&key),
          static_cast<KW50::TMessage*>(&move)})
    {
        EXPECT_TRUE(message->GetName().IsEmpty());
        EXPECT_EQ(message->GetTarget(), nullptr);
    }
}

TEST(GameMessagesTest, KeyEventsBecomeSignedKeyCodesWithTheirModifiers)
{
    struct Case
    {
        int32_t param;
        int32_t modifiers;
        int32_t key;
        bool ctrl;
        bool shift;
        bool alt;
    };
    // The key is the param's low byte read as signed: 0x9C is 156, and 156 - 256 = -100, the F1
    // code above. Higher bits drop out, so 0x100 | 'z' gives 'z', and -126 stays -126. Shift
    // leaves 'a' in lower case.
    const Case cases[] = {
        {0x80, 0, KW50::kKeyUp, false, false, false},
        {0x9C, KW50::kModShift, KW50::kKeyF1, false, true, false},
        {0xA7, KW50::kModControl, KW50::kKeyF12, true, false, false},
        {0xFF, KW50::kModAlt, KW50::kKeyDelete, false, false, true},
        {'a', KW50::kModShift | KW50::kModControl | KW50::kModAlt | KW50::kModExtended, 'a', true, true,
         true},
        {0x100 | 'z', 0, 'z', false, false, false},
        {-126, 0, KW50::kKeyLeft, false, false, false},
    };
    for (const Case& c : cases)
    {
        KW50::TPlatformEvent event;
        event.type = KW50::kEventKeyDown;
        event.param = c.param;
        event.modifiers = c.modifiers;
        // The caller owns the returned message. Its down flag follows the second argument, not the
        // event's type, which says key down here.
        std::unique_ptr<KeyboardMessage> message(KeyboardMessage::FromEvent(event, false));
        EXPECT_EQ(message->key, c.key) << c.param;
        EXPECT_FALSE(message->down);
        EXPECT_EQ(message->ctrl, c.ctrl) << c.param;
        EXPECT_EQ(message->shift, c.shift) << c.param;
        EXPECT_EQ(message->alt, c.alt) << c.param;
    }
}

} // namespace
} // namespace GameMessagesTestFile
} // namespace Skarvelans
