#pragma once

#include <lua.hpp>

#include <type_traits>

namespace KW50
{

// Logs "Lua error: %s", the line of the scripts' error handler.
void LogLuaError(const char* message);
// The same with the value at the stack index (not changed).
void LogLuaError(lua_State* state, int index);

// Runs a plain C function as a protected Lua call with the pointer as its only argument. A Lua error
// comes back as its error code (0 = success) with the error logged, and the stack is left as it was.
int RunLuaProtected(lua_State* state, lua_CFunction function, void* argument);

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

} // namespace KW50
