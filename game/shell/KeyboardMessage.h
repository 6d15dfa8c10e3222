#pragma once

#include "engine/ui/TMessage.h"

namespace KW50
{
struct TPlatformEvent;
}

namespace Skarvelans
{

// Carries a key press or release to every window and listener, which test it against their hot keys.
class KeyboardMessage : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 2;

    KeyboardMessage(int32_t key, bool down, bool ctrl, bool shift, bool alt);
    ~KeyboardMessage() override;

    // The message of a key event: its key code and the modifiers held.
    static KeyboardMessage* FromEvent(const KW50::TPlatformEvent& event, bool down);
    // The signed engine key code of a key event (Up is -128, F1 -100). The event carries it in the low
    // byte of its value; this is the one place that unpacks it.
    static int32_t GetEventKey(const KW50::TPlatformEvent& event);

    int32_t key;
    bool down;
    bool ctrl;
    bool shift;
    bool alt;
};

} // namespace Skarvelans
