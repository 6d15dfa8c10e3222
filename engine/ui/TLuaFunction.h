#pragma once

#include "engine/ui/TLuaObjectWrapper.h"

namespace KW50
{

// A reference to a Lua function, kept beyond the Lua call that handed it over (a button's command, for
// example).
class TLuaFunction : public TLuaObjectWrapper
{
public:
    // Anchors the function on top of the stack and pops it.
    explicit TLuaFunction(lua_State* state);
    TLuaFunction(const TLuaFunction& other) = default;

    // Pushes the function onto the stack of the state (null: its own state); false, with nothing pushed,
    // when the state has been closed.
    bool PushFunction(lua_State* state = nullptr) const;

    // Calls the function without arguments through its script host's RunFunction, on the host's current
    // state (so a call made while a screen coroutine waits becomes a command for it), and answers 0 with
    // nresults results on that state or the Lua error code. Without a host it is called with _ALERT as
    // error handler and one result. A value that is not a function is not called (LUA_ERRRUN).
    int Call(int nresults);
};

} // namespace KW50
