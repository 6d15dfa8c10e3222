#pragma once

struct lua_State;

namespace KW50
{

// Restores the Lua stack height it found when it goes. Only for host code: a Lua error must never
// jump over it (host code makes only protected calls).
class LuaStackGuard
{
public:
    explicit LuaStackGuard(lua_State* state);
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;
    ~LuaStackGuard();

    int GetHeight() const { return m_height; }

private:
    lua_State* m_state;
    int m_height;
};

} // namespace KW50
