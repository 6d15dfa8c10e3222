/*
 * Reads typed values out of a window description held in a Lua table. The typed getters go through
 * FindProperty, which searches the table and then the default styles under a protected call and
 * leaves a found value on the Lua stack. The getter converts that value, and its stack guard
 * covers the whole lookup. The default is chosen by whether the key was found, so a found value of
 * the wrong type can read as zero or empty instead.
 */
#include "engine/ui/TWindowStyle.h"

#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/LuaStackGuard.h"
#include "engine/ui/LuaStr.h"
#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TLuaTable.h"

#include <lua.hpp>

namespace KW50
{

namespace
{

const char kDefaultStyleGlobal[] = "gCurrentDefaultStyle";
const char kParentField[] = "parent";
constexpr int kStyleColorEntries = 4;

} // namespace

TWindowStyle::TWindowStyle(TLuaTable* table) : m_table(table) {}

TWindowStyle::~TWindowStyle() = default;

lua_State* TWindowStyle::GetLuaState() const
{
    return m_table ? m_table->GetLuaState() : nullptr;
}

bool TWindowStyle::FindProperty(const str& key) const
{
    lua_State* state = GetLuaState();
    if (!state)
        return false;
    const char* name = key.CStr();
    // Leaves a found flag and the value.
    auto body = [this, name](lua_State* L)
    {
        // When the reference yields no table, the key is read as a global. Either way one slot
        // lies beneath the value, which the pops in the loop rely on.
        m_table->PushTable(L);
        if (lua_istable(L, -1))
            lua_getfield(L, -1, name);
        else
            lua_getfield(L, LUA_GLOBALSINDEX, name);
        // Only nil continues the search, so a false in the description hides a true in a default
        // style. Round 0 swaps the description for the default style, and later rounds step to the
        // parent. With a limit of 64, rounds 0 to 63 each read one style and round 64 gives up
        // before reading.
        for (int style = 0; lua_isnil(L, -1); ++style)
        {
            lua_pop(L, 1);
            if (style == 0)
            {
                lua_pop(L, 1);
                lua_getfield(L, LUA_GLOBALSINDEX, kDefaultStyleGlobal);
            }
            else
            {
                lua_getfield(L, -1, kParentField);
                lua_remove(L, -2);
            }
            if (!lua_istable(L, -1) || style >= kMaxStyleChain)
            {
                lua_pushboolean(L, 0);
                lua_pushnil(L);
                return;
            }
            lua_getfield(L, -1, name);
        }
        lua_pushboolean(L, 1);
        lua_insert(L, -2);
    };
    if (LuaProtectedCallResults(state, body, 2) != 0)
        return false;
    // The flag lies below the value. Removing it leaves just the value, and on a miss the nil goes
    // too, so the stack is back at its old height.
    const bool found = lua_toboolean(state, -2) != 0;
    lua_remove(state, -2);
    if (!found)
        lua_pop(state, 1);
    return found;
}

double TWindowStyle::GetNumber(const str& key, double defaultValue) const
{
    LuaStackGuard guard(GetLuaState());
    if (!FindProperty(key))
        return defaultValue;
    lua_State* state = GetLuaState();
    return lua_isnumber(state, -1) ? lua_tonumber(state, -1) : 0;
}

int TWindowStyle::GetInt(const str& key, int defaultValue) const
{
    // The default passes through a double and back unchanged, since a double holds each 32-bit int
    // exactly.
    return LuaNumberToInt(GetNumber(key, static_cast<double>(defaultValue)));
}

str TWindowStyle::GetString(const str& key, const str& defaultValue) const
{
    LuaStackGuard guard(GetLuaState());
    if (!FindProperty(key))
        return defaultValue;
    lua_State* state = GetLuaState();
    return lua_isstring(state, -1) ? LuaGetString(state, -1) : str();
}

bool TWindowStyle::GetBool(const str& key, bool defaultValue) const
{
    LuaStackGuard guard(GetLuaState());
    if (!FindProperty(key))
        return defaultValue;
    return LuaPopBool(GetLuaState());
}

TColor TWindowStyle::GetColor(const str& key, const TColor& defaultValue) const
{
    LuaStackGuard guard(GetLuaState());
    if (!FindProperty(key))
        return defaultValue;
    lua_State* state = GetLuaState();
    if (!lua_istable(state, -1))
        return defaultValue;
    float channels[kStyleColorEntries] = {};
    for (int entry = 0; entry < kStyleColorEntries; ++entry)
    {
        // Each entry is popped again so that the table is back at -1 for the next read. A table
        // {0.5, 0.25, 1} gives 0.5, 0.25, 1 and 0, because lua_tonumber reads nil as 0.
        lua_rawgeti(state, -1, entry + 1);
        channels[entry] = static_cast<float>(lua_tonumber(state, -1));
        lua_pop(state, 1);
    }
    return TColor(channels[0], channels[1], channels[2], channels[3]);
}

TLuaTable* TWindowStyle::GetTable(const str& key) const
{
    LuaStackGuard guard(GetLuaState());
    if (!FindProperty(key) || !lua_istable(GetLuaState(), -1))
        return nullptr;
    return new TLuaTable(GetLuaState());
}

TLuaFunction* TWindowStyle::GetFunction(const str& key) const
{
    LuaStackGuard guard(GetLuaState());
    if (!FindProperty(key) || !lua_isfunction(GetLuaState(), -1))
        return nullptr;
    return new TLuaFunction(GetLuaState());
}

} // namespace KW50
