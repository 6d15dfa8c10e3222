/*
 * Runs C functions under Lua's protected calls and turns a failure into a log line and an error
 * code. One special error value, the address of a private constant, marks the unwinding of a
 * coroutine. The alert handler and both runners test for it before they log, so an unwinding
 * passes through silently while its error code still reaches the caller.
 */
#include "engine/ui/LuaProtectedCall.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"

namespace KW50
{

namespace
{

// Its address is the unwinding error.
const char g_unwindError = 0;

} // namespace

void LogLuaError(const char* message)
{
    LogWrite(str::Format("Lua error: %s", message));
}

str DescribeLuaError(lua_State* state, int index)
{
    // Only strings and numbers have a text that lua_tostring can give. An error raised with a
    // table reads "(error object is a table value)".
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return str::Format("(error object is a %s value)", lua_typename(state, type));
    // A number is turned into its text on a copy, so that the value on the stack stays as it is.
    lua_pushvalue(state, index);
    // The text is built before the pop, because Lua vouches for the pointer only while the string
    // is on the stack.
    str text(lua_tostring(state, -1));
    lua_pop(state, 1);
    return text;
}

void LogLuaError(lua_State* state, int index)
{
    LogLuaError(DescribeLuaError(state, index).CStr());
}

int LuaAlert(lua_State* state)
{
    if (!IsLuaUnwindError(state, 1))
        LogLuaError(state, 1);
    // Leaves exactly one value, the original error, whatever else was passed; a call without
    // arguments gets nil.
    lua_settop(state, 1);
    return 1;
}

int RaiseLuaUnwindError(lua_State* state)
{
    // Light userdata compare by address, so the constant's address is all that matters. The cast
    // only suits the API; nothing writes through the pointer.
    lua_pushlightuserdata(state, const_cast<char*>(&g_unwindError));
    // lua_error does not return; the return statement only lets this be used as the tail of a C
    // function.
    return lua_error(state);
}

bool IsLuaUnwindError(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TLIGHTUSERDATA && lua_touserdata(state, index) == &g_unwindError;
}

int RunLuaProtected(lua_State* state, lua_CFunction function, void* argument)
{
    // lua_cpcall discards whatever the function returns, so success adds nothing to the stack. A
    // failure leaves one error value, which is popped below once it has been logged.
    const int code = lua_cpcall(state, function, argument);
    if (code != 0)
    {
        if (!IsLuaUnwindError(state, -1))
            LogLuaError(state, -1);
        lua_pop(state, 1);
    }
    return code;
}

namespace
{

// Packs the call into one object, so that a single light userdata can carry it through lua_pcall.
// It lives in the frame of RunLuaProtectedResults, which outlasts the call.
struct TResultsCall
{
    lua_CFunction function;
    void* argument;
    int nresults;
};

// Runs the call and answers its top nresults values (Lua itself would keep the first ones).
int RunResultsCall(lua_State* state)
{
    const auto* call = static_cast<const TResultsCall*>(lua_touserdata(state, 1));
    // Removes the argument, so that lua_gettop below counts results only. The call data stays
    // valid, as it is not Lua's memory.
    lua_pop(state, 1);
    lua_pushcfunction(state, call->function);
    lua_pushlightuserdata(state, call->argument);
    lua_call(state, 1, LUA_MULTRET);
    const int count = lua_gettop(state);
    // Lua takes a C function's results from the top of its stack. With three values left and
    // nresults 2, answering 2 keeps the last two; with one left, lua_pcall adds a nil to make two.
    return count < call->nresults ? count : call->nresults;
}

} // namespace

int RunLuaProtectedResults(lua_State* state, lua_CFunction function, void* argument, int nresults)
{
    TResultsCall call{function, argument, nresults};
    lua_pushcfunction(state, &RunResultsCall);
    lua_pushlightuserdata(state, &call);
    const int code = lua_pcall(state, 1, nresults, 0);
    if (code != 0)
    {
        if (!IsLuaUnwindError(state, -1))
            LogLuaError(state, -1);
        lua_pop(state, 1);
    }
    return code;
}

// Level 0 is the running function, and lua_getstack answers 0 at the first level that does not
// exist. That level's number is the count: a C function called from a main chunk sees 2.
int LuaCallDepth(lua_State* state)
{
    lua_Debug record;
    int depth = 0;
    while (lua_getstack(state, depth, &record))
        ++depth;
    return depth;
}

} // namespace KW50
