#include "engine/ui/LuaProtectedCall.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"

namespace KW50
{

void LogLuaError(const char* message)
{
    LogWrite(str::Format("Lua error: %s", message));
}

void LogLuaError(lua_State* state, int index)
{
    // A number is shown as its text; the value on the stack stays as it is.
    lua_pushvalue(state, index);
    const char* message = lua_tostring(state, -1);
    LogLuaError(message ? message : "(error object is not a string)");
    lua_pop(state, 1);
}

int RunLuaProtected(lua_State* state, lua_CFunction function, void* argument)
{
    const int code = lua_cpcall(state, function, argument);
    if (code != 0)
    {
        LogLuaError(state, -1);
        lua_pop(state, 1);
    }
    return code;
}

} // namespace KW50
