/*
 * Turns a platform key event into a window message, reducing the event's modifier bits to one flag
 * each.
 */
#include "game/shell/KeyboardMessage.h"

#include "engine/foundation/TPlatformEvent.h"

namespace Skarvelans
{

namespace
{

constexpr uint32_t kKeyCodeMask = 0xff;

} // namespace

KeyboardMessage::KeyboardMessage(int32_t keyCode, bool isDown, bool ctrlHeld, bool shiftHeld, bool altHeld)
    : TMessage(kType), key(keyCode), down(isDown), ctrl(ctrlHeld), shift(shiftHeld), alt(altHeld)
{
}

KeyboardMessage::~KeyboardMessage() = default;

KeyboardMessage* KeyboardMessage::FromEvent(const KW50::TPlatformEvent& event, bool down)
{
    return new KeyboardMessage(GetEventKey(event), down, (event.modifiers & KW50::kModControl) != 0,
                               (event.modifiers & KW50::kModShift) != 0,
                               (event.modifiers & KW50::kModAlt) != 0);
}

int32_t KeyboardMessage::GetEventKey(const KW50::TPlatformEvent& event)
{
    // The cast to int8_t restores the sign: a low byte of 0x80 becomes -128 and 0x9c becomes -100,
    // where the mask alone would give 128 and 156.
    return static_cast<int8_t>(static_cast<uint32_t>(event.param) & kKeyCodeMask);
}

} // namespace Skarvelans
