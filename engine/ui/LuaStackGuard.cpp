/*
 * Remembers the height of a Lua stack and drops on destruction whatever was pushed above it.
 */
#include "engine/ui/LuaStackGuard.h"

#include <lua.hpp>

namespace KW50
{

// A null state is allowed: the height is then 0 and the destructor does nothing.
LuaStackGuard::LuaStackGuard(lua_State* state) : m_state(state), m_height(state ? lua_gettop(state) : 0) {}

// Values popped below the saved height do not come back; lua_settop fills their places with nil.
LuaStackGuard::~LuaStackGuard()
{
    if (m_state)
        lua_settop(m_state, m_height);
}

} // namespace KW50
