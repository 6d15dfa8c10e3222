#pragma once

#include "engine/foundation/str.h"

struct lua_State;

namespace KW50
{

// What one Lua global made by the member bindings calls; the global's closure owns it through its
// upvalue, so it lives as long as Lua can reach the global. Each kind of binding says how it finds its
// object and converts the Lua arguments and the result.
class LuaMemberClosure
{
public:
    explicit LuaMemberClosure(const char* name);
    LuaMemberClosure(const LuaMemberClosure&) = delete;
    LuaMemberClosure& operator=(const LuaMemberClosure&) = delete;
    virtual ~LuaMemberClosure();

    // Reads the arguments from the stack, calls the function and pushes its result; answers the number
    // of results. Raises no Lua error.
    virtual int Call(lua_State* state) = 0;

protected:
    // The answer when the bound object is gone: nothing is called and nothing returned (Lua sees nil).
    // The first such call of the global is logged.
    int SkipCall();

private:
    str m_name;
    bool m_reported = false;
};

} // namespace KW50
