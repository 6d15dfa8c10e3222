#include "engine/ui/LuaMemberBinding.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/TScript.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

#include <cmath>
#include <limits>

namespace KW50
{

namespace
{

// The registry name of the metatable whose __gc deletes a binding's closure object.
const char kClosureMetatable[] = "KW50.LuaMemberClosure";

int CollectClosure(lua_State* state)
{
    auto** slot = static_cast<LuaMemberClosure**>(lua_touserdata(state, 1));
    if (slot)
    {
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

} // namespace

int LuaNumberToInt(double number)
{
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<double>(kLowest))
        return kLowest;
    if (number >= static_cast<double>(kHighest))
        return kHighest;
    return static_cast<int>(number);
}

lua_State* GetBindingLuaState()
{
    TWindowManager* manager = GetWindowManager();
    TScript* script = manager ? manager->GetScript() : nullptr;
    return script ? script->GetLuaState() : nullptr;
}

bool SetLuaMemberGlobal(lua_State* state, const char* name, std::unique_ptr<LuaMemberClosure> closure)
{
    if (!state)
    {
        LogWrite(str::Format("Lua function %s not bound: there is no Lua state.", name));
        return false;
    }
    auto body = [name, &closure](lua_State* L)
    {
        if (luaL_newmetatable(L, kClosureMetatable))
        {
            lua_pushcfunction(L, &CollectClosure);
            lua_setfield(L, -2, "__gc");
        }
        auto** slot = static_cast<LuaMemberClosure**>(lua_newuserdata(L, sizeof(LuaMemberClosure*)));
        *slot = nullptr;
        lua_pushvalue(L, -2);
        lua_setmetatable(L, -2);
        // From here the userdata owns the object, also when a later step fails.
        *slot = closure.release();
        lua_pushcclosure(L, &LuaMemberThunk, 1);
        // Through the globals table as scripts see it: a metamethod there may run (and fail).
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    };
    return LuaProtectedCall(state, body) == 0;
}

int LuaMemberThunk(lua_State* state)
{
    auto** slot = static_cast<LuaMemberClosure**>(lua_touserdata(state, lua_upvalueindex(1)));
    return slot && *slot ? (*slot)->Call(state) : 0;
}

} // namespace KW50
