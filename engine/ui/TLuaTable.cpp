#include "engine/ui/TLuaTable.h"

#include "engine/ui/LuaProtectedCall.h"

#include <lua.hpp>

namespace KW50
{

TLuaTable::TLuaTable(lua_State* state) : TLuaObjectWrapper(state) {}

bool TLuaTable::PushTable() const
{
    lua_State* state = GetLuaState();
    if (!state)
        return false;
    PushValueOn(state);
    return true;
}

str TLuaTable::GetString(const char* name, const str& defaultValue) const
{
    lua_State* state = GetLuaState();
    if (!state || !name)
        return defaultValue;
    str result = defaultValue;
    auto body = [this, name, &result](lua_State* L)
    {
        PushValueOn(L);
        lua_getfield(L, -1, name);
        if (lua_isnil(L, -1))
            return;
        const char* text = lua_tostring(L, -1);
        result = text ? str(text) : str();
    };
    return LuaProtectedCall(state, body) == 0 ? result : defaultValue;
}

double TLuaTable::GetNumber(const char* name, double defaultValue) const
{
    lua_State* state = GetLuaState();
    if (!state || !name)
        return defaultValue;
    double result = defaultValue;
    auto body = [this, name, &result](lua_State* L)
    {
        PushValueOn(L);
        lua_getfield(L, -1, name);
        if (lua_isnumber(L, -1))
            result = lua_tonumber(L, -1);
    };
    return LuaProtectedCall(state, body) == 0 ? result : defaultValue;
}

} // namespace KW50
