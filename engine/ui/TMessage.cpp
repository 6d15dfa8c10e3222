/*
 * Implements the plain message, whose class tag is the address of its create function, and chooses
 * what to offer for a posted message: a Lua wrapper gives way to the message it holds.
 */
#include "engine/ui/TMessage.h"

#include "engine/ui/TLuaMessageWrapper.h"

namespace KW50
{

TMessage::TMessage(int32_t type, const str& name, TWindow* target)
    : m_type(type), m_name(name), m_target(target)
{
}

const char* TMessage::GetClassName() const
{
    return "TMessage";
}

bool TMessage::IsKindOf(TCreateFn tag) const
{
    return tag == &TMessage::Create;
}

TMessage::TCreateFn TMessage::GetCreateFn() const
{
    return &TMessage::Create;
}

TMessage::~TMessage() = default;

TMessage* TMessage::Create()
{
    return new TMessage;
}

TMessage* GetOfferedMessage(TMessage* message)
{
    // A wrapper whose Lua message holds nothing any more is offered as itself.
    if (message && message->IsKindOf(&TLuaMessageWrapper::Create))
    {
        // The kind check just above is what makes this static cast valid.
        if (TMessage* held = static_cast<TLuaMessageWrapper*>(message)->GetHeldMessage())
            return held;
    }
    return message;
}

} // namespace KW50
