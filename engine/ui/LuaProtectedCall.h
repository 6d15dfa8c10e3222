#pragma once

#include <lua.hpp>

#include <type_traits>

namespace KW50
{

class str;

// The error value at the stack index as a log text: a string or a number as itself, any other value (an
// error raised with a table, say, or with nothing) by its type. The value on the stack stays as it is.
str DescribeLuaError(lua_State* state, int index);

// Logs "Lua error: %s", the line of the scripts' error handler.
void LogLuaError(const char* message);
// The same with the value at the stack index (not changed).
void LogLuaError(lua_State* state, int index);

// "_ALERT", the scripts' error handler and the handler of the host's protected calls: logs the message
// (argument 1) and hands it back, so that a protected call that uses it still sees the original error.
// The error of a coroutine that is being unwound is handed back without a log line.
int LuaAlert(lua_State* state);

// Raises the error with which a deleted coroutine unwinds: a value that no script can make, so that the
// host recognises it and does not log it as a script's error.
int RaiseLuaUnwindError(lua_State* state);
bool IsLuaUnwindError(lua_State* state, int index);

// Runs a plain C function as a protected Lua call with the pointer as its only argument. A Lua error
// comes back as its error code (0 = success) with the error logged, and the stack is left as it was.
int RunLuaProtected(lua_State* state, lua_CFunction function, void* argument);
// The same, but the top nresults values that the function leaves (it answers how many it left) stay on
// the stack, missing ones nil; after an error nothing is left.
int RunLuaProtectedResults(lua_State* state, lua_CFunction function, void* argument, int nresults);

// The number of calls active on the state (Lua and C functions), 0 outside any call. A call that was
// active at depth d has returned once the depth is below d.
int LuaCallDepth(lua_State* state);

// Runs body(state) as a protected Lua call, so that a Lua error raised inside it (by a metamethod, a
// called Lua function or an allocation) ends the call instead of jumping over C++ frames. The body must
// hold no object with a destructor across a Lua call that can fail; it gets a stack of its own and
// anything it leaves there is dropped.
template <class Body>
int LuaProtectedCall(lua_State* state, Body& body)
{
    lua_CFunction run = [](lua_State* L) -> int
    {
        Body* target = static_cast<Body*>(lua_touserdata(L, 1));
        lua_pop(L, 1);
        (*target)(L);
        return 0;
    };
    return RunLuaProtected(state, run, const_cast<std::remove_const_t<Body>*>(&body));
}

// The same, but the top nresults values that the body leaves on its stack come back on the caller's
// stack (missing ones nil). After an error nothing is left and the code is returned.
template <class Body>
int LuaProtectedCallResults(lua_State* state, Body& body, int nresults)
{
    lua_CFunction run = [](lua_State* L) -> int
    {
        Body* target = static_cast<Body*>(lua_touserdata(L, 1));
        lua_remove(L, 1);
        (*target)(L);
        return lua_gettop(L);
    };
    return RunLuaProtectedResults(state, run, const_cast<std::remove_const_t<Body>*>(&body), nresults);
}

} // namespace KW50
