#include "engine/ui/LuaStr.h"

namespace KW50
{

str LuaGetString(lua_State* state, int index)
{
    const char* text = lua_tolstring(state, index, nullptr);
    return text ? str(text) : str();
}

void LuaPushStr(lua_State* state, const str& text)
{
    lua_pushlstring(state, text.CStr(), static_cast<size_t>(text.ByteLength()));
}

} // namespace KW50
