/*
 * Wraps a message held by a Lua value as a native message. Prepare reads the message and leaves
 * one value on the stack, the constructor copies type, name and target and hands the state to
 * m_luaMessage, and the accessors push the value again to reach the message.
 */
#include "engine/ui/TLuaMessageWrapper.h"

#include "engine/ui/LuaMessage.h"

#include <lua.hpp>

namespace KW50
{

TLuaMessageWrapper::TPrepared TLuaMessageWrapper::Prepare(lua_State* state, int index)
{
    if (!state)
        return TPrepared{nullptr, nullptr};
    // The message is read before the anchored value is pushed, which would move relative indices.
    const TMessage* held = GetLuaMessage(state, index);
    // Exactly one value is pushed either way, nil standing in for a non-message, so m_luaMessage
    // has a value of its own to take.
    if (IsLuaMessage(state, index))
        lua_pushvalue(state, index);
    else
        lua_pushnil(state);
    return TPrepared{held, state};
}

TLuaMessageWrapper::TLuaMessageWrapper() : m_luaMessage(nullptr) {}

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* state, int index)
    : TLuaMessageWrapper(Prepare(state, index))
{
}

// The base part is built before m_luaMessage, so the fields are copied while the value is still on
// the stack; without a message the type is kGeneric.
TLuaMessageWrapper::TLuaMessageWrapper(const TPrepared& prepared)
    : TMessage(prepared.held ? prepared.held->GetType() : kGeneric,
               prepared.held ? prepared.held->GetName() : str(),
               prepared.held ? prepared.held->GetTarget() : nullptr),
      m_luaMessage(prepared.state)
{
}

TMessage* TLuaMessageWrapper::Create()
{
    return new TLuaMessageWrapper;
}

const char* TLuaMessageWrapper::GetClassName() const
{
    return "TLuaMessageWrapper";
}

bool TLuaMessageWrapper::IsKindOf(TCreateFn tag) const
{
    return tag == &TLuaMessageWrapper::Create || TMessage::IsKindOf(tag);
}

TMessage::TCreateFn TLuaMessageWrapper::GetCreateFn() const
{
    return &TLuaMessageWrapper::Create;
}

TMessage* TLuaMessageWrapper::GetHeldMessage() const
{
    lua_State* state = m_luaMessage.GetLuaState();
    if (!state || !m_luaMessage.PushValue(state))
        return nullptr;
    TMessage* held = GetLuaMessage(state, -1);
    lua_pop(state, 1);
    return held;
}

bool TLuaMessageWrapper::PushLuaMessage(lua_State* state) const
{
    lua_State* own = m_luaMessage.GetLuaState();
    if (!own)
        return false;
    lua_State* target = state ? state : own;
    m_luaMessage.PushValue(target);
    if (IsLuaMessage(target, -1))
        return true;
    // A value that is no message is popped again, so false leaves the stack as it was.
    lua_pop(target, 1);
    return false;
}

} // namespace KW50
