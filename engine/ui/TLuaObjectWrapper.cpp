#include "engine/ui/TLuaObjectWrapper.h"

#include "engine/ui/TScript.h"

#include <lua.hpp>

namespace KW50
{

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* state) : m_state(state)
{
    if (!m_state)
        return;
    if (TScript* script = TScript::FromLuaState(m_state))
        m_alive = script->GetAliveMarker();
    Anchor();
}

TLuaObjectWrapper::TLuaObjectWrapper(const TLuaObjectWrapper& other)
    : m_state(other.m_state), m_alive(other.m_alive)
{
    if (!GetLuaState())
        return;
    other.PushValueOn(m_state);
    Anchor();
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

void TLuaObjectWrapper::PushValueOn(lua_State* state) const
{
    lua_pushlightuserdata(state, const_cast<TLuaObjectWrapper*>(this));
    lua_rawget(state, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Anchor()
{
    // registry[this] = the value on top; the raw access runs no metamethod.
    if (lua_gettop(m_state) == 0)
        lua_pushnil(m_state);
    lua_pushlightuserdata(m_state, this);
    lua_insert(m_state, -2);
    lua_rawset(m_state, LUA_REGISTRYINDEX);
}

} // namespace KW50
