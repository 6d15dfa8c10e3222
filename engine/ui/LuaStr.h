#pragma once

#include "engine/foundation/str.h"

#include <lua.hpp>

namespace KW50
{

// The value at the index as text: a string as it is, a number as Lua writes it, anything else (and a
// missing argument) as the empty text. Raises no Lua error.
str LuaGetString(lua_State* state, int index);

// Pushes the text's bytes as a Lua string.
void LuaPushStr(lua_State* state, const str& text);

// Pops the top of the stack as a boolean: nil false, a boolean its value, a number true unless it is 0.
// A string logs "PopBool used on lua string %s" and any other type "PopBool used on a type that isn't a
// number, a boolean, or nil. (type: %d)"; both read false.
bool LuaPopBool(lua_State* state);

} // namespace KW50
