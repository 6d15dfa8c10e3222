/*
 * Calls a kept Lua function without arguments, through the script host if the state has one,
 * otherwise by a protected call.
 */
#include "engine/ui/TLuaFunction.h"

#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/TScript.h"

#include <lua.hpp>

namespace KW50
{

TLuaFunction::TLuaFunction(lua_State* state) : TLuaObjectWrapper(state) {}

bool TLuaFunction::PushFunction(lua_State* state) const
{
    return PushValue(state);
}

int TLuaFunction::Call(int nresults)
{
    lua_State* own = GetLuaState();
    if (!own)
        return LUA_ERRRUN;
    // The host found through the registry: a script cannot point a global at something else.
    TScript* script = TScript::FromLuaState(own);
    lua_State* state = script ? script->GetLuaState() : own;
    PushValueOn(state);
    if (!lua_isfunction(state, -1))
    {
        lua_pop(state, 1);
        return LUA_ERRRUN;
    }
    if (script)
        return script->RunFunction(0, nresults);
    // The function sits at this index; inserting the handler here moves the function one up, so
    // the same index removes the handler afterwards and leaves the result or error on top.
    const int handler = lua_gettop(state);
    lua_pushcfunction(state, &LuaAlert);
    lua_insert(state, handler);
    const int code = lua_pcall(state, 0, 1, handler);
    lua_remove(state, handler);
    return code;
}

} // namespace KW50
