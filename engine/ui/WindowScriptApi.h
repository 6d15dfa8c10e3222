#pragma once

struct lua_State;

namespace KW50
{

// The window functions of the screen scripts: windows found by name in the open modal windows or below
// the script's current parent, the modal stack, focus and the messages scripts post. A name that finds
// nothing is logged and answers the empty or false result; no function raises a Lua error.
void BindWindowScriptApi(lua_State* state);

} // namespace KW50
