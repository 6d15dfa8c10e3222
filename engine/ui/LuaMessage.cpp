/*
 * Wraps a TMessage pointer in a Lua userdata whose metatable reads two fields and deletes the
 * message on collection. The metamethods and the host's accessors share one check, which compares
 * the value's metatable with the one kept in the registry, so a foreign value reads as no message.
 * Pushing a message makes the metatable if needed, so the host need not register it first.
 */
#include "engine/ui/LuaMessage.h"

#include "engine/ui/LuaStr.h"
#include "engine/ui/TMessage.h"

#include <lua.hpp>

#include <cstring>

namespace KW50
{

namespace
{

const char kMessageMetatable[] = "mwMessageMetatable";
const char kTypeField[] = "type";
const char kNameField[] = "name";
// What getmetatable answers for a message.
const char kHiddenMetatable[] = "TMessage";

// The slot of a Lua message, or null for any other value.
TMessage** MessageSlot(lua_State* state, int index)
{
    // lua_touserdata also answers a pointer for light userdata, which has no slot behind it, hence
    // the test for a full userdata. lua_getmetatable pushes nothing when it fails, so the early
    // return leaves the stack balanced.
    void* data = lua_touserdata(state, index);
    if (!data || lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index))
        return nullptr;
    // From here on the index must not be used: the pushed metatable has shifted what a negative
    // index refers to.
    lua_getfield(state, LUA_REGISTRYINDEX, kMessageMetatable);
    const bool isMessage = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return isMessage ? static_cast<TMessage**>(data) : nullptr;
}

// Lua calls this with the userdata as argument 1 and the key as argument 2. Returning no result
// for an empty slot reads as nil in the script, the same as an unknown key.
int MessageIndex(lua_State* state)
{
    TMessage** slot = MessageSlot(state, 1);
    if (!slot || !*slot)
        return 0;
    // A key that is neither a string nor a number gives null here, which strcmp must not see.
    const char* key = lua_tostring(state, 2);
    if (key && std::strcmp(key, kTypeField) == 0)
        lua_pushnumber(state, (*slot)->GetType());
    else if (key && std::strcmp(key, kNameField) == 0)
        LuaPushStr(state, (*slot)->GetName());
    else
        lua_pushnil(state);
    return 1;
}

// Runs when Lua collects the userdata or closes the state, and ends the life of the message with
// it.
int MessageCollect(lua_State* state)
{
    TMessage** slot = MessageSlot(state, 1);
    if (slot && *slot)
    {
        // The slot is emptied after the delete, so that a second run, or a later read through the
        // slot, finds no message.
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

} // namespace

void RegisterLuaMessageMetatable(lua_State* state)
{
    // When the name is already registered, luaL_newmetatable answers 0 but still pushes the
    // existing table, so this path has to pop as well.
    if (!luaL_newmetatable(state, kMessageMetatable))
    {
        lua_pop(state, 1);
        return;
    }
    lua_pushcfunction(state, &MessageIndex);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, &MessageCollect);
    lua_setfield(state, -2, "__gc");
    // With this field set, getmetatable answers the text instead of the table, and setmetatable
    // from a script raises an error.
    lua_pushstring(state, kHiddenMetatable);
    lua_setfield(state, -2, "__metatable");
    lua_pop(state, 1);
}

// The message must come from new, since the collector deletes it. Ownership passes with the last
// assignment; a Lua error raised before that leaves the message with the caller.
void PushLuaMessage(lua_State* state, TMessage* message)
{
    RegisterLuaMessageMetatable(state);
    // The userdata holds only the pointer. It starts as null, so a collection before the message
    // is stored deletes nothing.
    auto** slot = static_cast<TMessage**>(lua_newuserdata(state, sizeof(TMessage*)));
    *slot = nullptr;
    lua_getfield(state, LUA_REGISTRYINDEX, kMessageMetatable);
    lua_setmetatable(state, -2);
    // Owned from here on, also if a later step fails.
    *slot = message;
}

// A Lua message that holds nothing counts too, so true here does not promise a non-null
// GetLuaMessage.
bool IsLuaMessage(lua_State* state, int index)
{
    return MessageSlot(state, index) != nullptr;
}

// The userdata keeps ownership: the pointer is good only until the userdata is collected, so keep
// the value reachable in Lua while using it, and do not delete the message.
TMessage* GetLuaMessage(lua_State* state, int index)
{
    TMessage** slot = MessageSlot(state, index);
    return slot ? *slot : nullptr;
}

} // namespace KW50
