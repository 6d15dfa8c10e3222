/*
 * Moves text and booleans between the Lua stack and C++, with a fixed answer for values of the
 * wrong type instead of a Lua error.
 */
#include "engine/ui/LuaStr.h"

#include "engine/foundation/Log.h"

namespace KW50
{

str LuaGetString(lua_State* state, int index)
{
    // A number at the index is turned into a string in place, on the stack itself. Do not use this
    // on the key of a running lua_next, which that change would confuse.
    const char* text = lua_tolstring(state, index, nullptr);
    return text ? str(text) : str();
}

void LuaPushStr(lua_State* state, const str& text)
{
    // Passing the length lets zero bytes inside the text reach Lua, where a plain C string would
    // end at the first one.
    lua_pushlstring(state, text.CStr(), static_cast<size_t>(text.ByteLength()));
}

// Needs at least one value on the stack, and removes exactly one whatever its type.
bool LuaPopBool(lua_State* state)
{
    bool value = false;
    // This differs from Lua's own truth, by which everything but nil and false is true: the number
    // 0, a string and a table all read false here. That is why lua_toboolean is asked for real
    // booleans only.
    switch (lua_type(state, -1))
    {
    case LUA_TNIL:
        break;
    case LUA_TBOOLEAN:
        value = lua_toboolean(state, -1) != 0;
        break;
    case LUA_TNUMBER:
        value = lua_tonumber(state, -1) != 0;
        break;
    case LUA_TSTRING:
        LogWrite(str::Format("PopBool used on lua string %s", lua_tostring(state, -1)));
        break;
    default:
        LogWrite(str::Format("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)",
                             lua_type(state, -1)));
        break;
    }
    // Popped last, because the log line for a string still reads the value from the stack.
    lua_pop(state, 1);
    return value;
}

} // namespace KW50
