#pragma once

struct lua_State;

namespace KW50
{

class TMessage;

// Messages in Lua: a userdata that owns one TMessage, whose fields "type" and "name" scripts read. Its
// metatable is the registry's "mwMessageMetatable"; scripts cannot reach it (getmetatable answers a
// text), so they cannot call its collector on a message that is still posted.

// Makes the metatable when the state has none yet.
void RegisterLuaMessageMetatable(lua_State* state);
// Pushes a new Lua message that owns the message (null: one that holds nothing).
void PushLuaMessage(lua_State* state, TMessage* message);
// Whether the value at the index is a Lua message.
bool IsLuaMessage(lua_State* state, int index);
// The message that the Lua message at the index holds; null for anything else.
TMessage* GetLuaMessage(lua_State* state, int index);

} // namespace KW50
