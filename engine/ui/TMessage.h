#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace KW50
{

class TWindow;

// A message posted to the window manager: a type, a name and the window at which delivery starts (none:
// the listeners, then the focus window or the top modal window). The manager delivers its queue in
// posting order; whoever ends the delivery deletes the message.
class TMessage
{
public:
    // A message class's type tag: its create function.
    using TCreateFn = TMessage* (*)();

    // The engine's message types; the screen scripts know them by the same names.
    static constexpr int32_t kGeneric = 0;
    static constexpr int32_t kCloseWindow = 1;
    static constexpr int32_t kDefaultAction = 2;
    static constexpr int32_t kButtonPress = 3;
    static constexpr int32_t kPressAnyKey = 4;
    static constexpr int32_t kQuitNow = 5;
    static constexpr int32_t kModalClosed = 6;
    static constexpr int32_t kTextEditChanged = 7;
    static constexpr int32_t kCommandOnly = 8;
    static constexpr int32_t kSliderValChanged = 9;
    static constexpr int32_t kSliderMouseUp = 10;
    static constexpr int32_t kSliderPageUp = 11;
    static constexpr int32_t kSliderPageDown = 12;
    static constexpr int32_t kLowMemoryWarning = 13;
    // The game's own message types start here.
    static constexpr int32_t kUserMessageBase = 1000;

    explicit TMessage(int32_t type = kGeneric, const str& name = str(), TWindow* target = nullptr);
    TMessage(const TMessage&) = delete;
    TMessage& operator=(const TMessage&) = delete;

    virtual const char* GetClassName() const;
    // True for the tag of the message's class or of any of its bases.
    virtual bool IsKindOf(TCreateFn tag) const;
    virtual TCreateFn GetCreateFn() const;
    virtual ~TMessage();

    // A new generic message without name or target.
    static TMessage* Create();

    int32_t GetType() const { return m_type; }
    const str& GetName() const { return m_name; }
    TWindow* GetTarget() const { return m_target; }
    void SetTarget(TWindow* target) { m_target = target; }

private:
    int32_t m_type;
    str m_name;
    TWindow* m_target;
};

// The message that listeners and a modal window's focus child are offered. A message posted from Lua
// (TLuaMessageWrapper) stands for the message its Lua userdata holds, and is offered as that one; the
// wrapper itself travels up the window chain. Every other message is offered as itself.
TMessage* GetOfferedMessage(TMessage* message);

} // namespace KW50
