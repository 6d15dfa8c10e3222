/*
 * Ties one Lua value to a C++ object by storing it in the registry under the object's address;
 * anchoring, pushing and release all use that key. The destructor, the copy and PushValue first
 * ask GetLuaState, which answers null once the script's alive marker reads false, so a closed
 * state is left alone.
 */
#include "engine/ui/TLuaObjectWrapper.h"

#include "engine/ui/TScript.h"

#include <lua.hpp>

namespace KW50
{

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* state) : m_state(state)
{
    if (!state)
        return;
    if (TScript* script = TScript::FromLuaState(state))
    {
        m_alive = script->GetAliveMarker();
        m_state = script->GetMainLuaState();
    }
    // The value still lies on the stack that was passed in, so the anchor must take it from there
    // and not from m_state.
    Anchor(state);
}

TLuaObjectWrapper::TLuaObjectWrapper(const TLuaObjectWrapper& other)
    : m_state(other.m_state), m_alive(other.m_alive)
{
    if (!GetLuaState())
        return;
    other.PushValueOn(m_state);
    Anchor(m_state);
}

TLuaObjectWrapper::~TLuaObjectWrapper()
{
    lua_State* state = GetLuaState();
    if (!state)
        return;
    lua_pushlightuserdata(state, this);
    lua_pushnil(state);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

lua_State* TLuaObjectWrapper::GetLuaState() const
{
    if (m_alive && !*m_alive)
        return nullptr;
    return m_state;
}

bool TLuaObjectWrapper::PushValue(lua_State* state) const
{
    lua_State* own = GetLuaState();
    if (!own)
        return false;
    PushValueOn(state ? state : own);
    return true;
}

void TLuaObjectWrapper::PushValueOn(lua_State* state) const
{
    lua_pushlightuserdata(state, const_cast<TLuaObjectWrapper*>(this));
    lua_rawget(state, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Anchor(lua_State* state)
{
    // registry[this] = the value on top; the raw access runs no metamethod. The registry is shared by
    // every thread of the state.
    if (lua_gettop(state) == 0)
        lua_pushnil(state);
    lua_pushlightuserdata(state, this);
    // Swaps value and key into the order that lua_rawset pops.
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

} // namespace KW50
