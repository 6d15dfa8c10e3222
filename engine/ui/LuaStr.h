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

} // namespace KW50
