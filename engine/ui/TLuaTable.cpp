/*
 * Reads fields of an anchored Lua table from C++. The typed getters build a TKey and go through
 * PushFieldOf, which does the lookup inside a protected call and leaves one value that is not nil
 * on the table's own state, or nothing. Each getter then converts that value and takes it off
 * again. Next walks the entries with the same kind of protected call, and DeferDelete passes
 * ownership of a reference to the script host.
 */
#include "engine/ui/TLuaTable.h"

#include "engine/foundation/Log.h"
#include "engine/ui/LuaProtectedCall.h"
#include "engine/ui/TScript.h"

#include <lua.hpp>

namespace KW50
{

namespace
{

constexpr int kColorEntries = 4;

} // namespace

TLuaTable::TLuaTable(lua_State* state) : TLuaObjectWrapper(state) {}

TLuaTable* TLuaTable::FromArgument(lua_State* state, int index)
{
    // Pushes a second copy, because the constructor pops the value it anchors and the argument has
    // to stay at its index.
    lua_pushvalue(state, index);
    auto* table = new TLuaTable(state);
    table->DeferDelete(state);
    return table;
}

bool TLuaTable::PushTable(lua_State* state) const
{
    return PushValue(state);
}

bool TLuaTable::PushFieldOf(const TKey& key) const
{
    lua_State* state = GetLuaState();
    // The index differs from itself only when it is NaN, which can be no table key, so the field
    // counts as absent.
    if (!state || (!key.name && key.index != key.index))
        return false;
    // The lookup may run an __index metamethod that raises an error, hence the protected call
    // around this body.
    auto body = [this, &key](lua_State* L)
    {
        PushValueOn(L);
        if (key.name)
            lua_getfield(L, -1, key.name);
        else
        {
            lua_pushnumber(L, key.index);
            lua_gettable(L, -2);
        }
        // Takes the table out from under the field, so that exactly the one promised result
        // remains.
        lua_remove(L, -2);
    };
    if (LuaProtectedCallResults(state, body, 1) != 0)
        return false;
    if (!lua_isnil(state, -1))
        return true;
    lua_pop(state, 1);
    return false;
}

bool TLuaTable::PushField(const char* name) const
{
    return name && PushFieldOf(TKey{name, 0});
}

bool TLuaTable::PushField(double index) const
{
    return PushFieldOf(TKey{nullptr, index});
}

str TLuaTable::GetStringOf(const TKey& key, const str& defaultValue) const
{
    if (!PushFieldOf(key))
        return defaultValue;
    lua_State* state = GetLuaState();
    // lua_tolstring turns a number into its text in place; the value is dropped right after.
    const char* text = lua_tostring(state, -1);
    // A table, boolean or function has no text and gives the empty string here; the default is
    // used only when PushFieldOf fails.
    str result = text ? str(text) : str();
    lua_pop(state, 1);
    return result;
}

double TLuaTable::GetNumberOf(const TKey& key, double defaultValue) const
{
    if (!PushFieldOf(key))
        return defaultValue;
    lua_State* state = GetLuaState();
    const double result = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : defaultValue;
    lua_pop(state, 1);
    return result;
}

TLuaTable* TLuaTable::GetTableOf(const TKey& key) const
{
    if (!PushFieldOf(key))
        return nullptr;
    lua_State* state = GetLuaState();
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        return nullptr;
    }
    // No pop is needed on this path: the constructor takes the field off the stack as it anchors
    // it.
    return new TLuaTable(state);
}

TColor TLuaTable::GetColorOf(const TKey& key, const TColor& defaultValue) const
{
    if (!PushFieldOf(key))
        return defaultValue;
    lua_State* state = GetLuaState();
    // Starting from the default lets short tables work: {1, 0.5} with the default (0, 0, 0, 1)
    // gives (1, 0.5, 0, 1).
    float channels[kColorEntries] = {defaultValue.r, defaultValue.g, defaultValue.b, defaultValue.a};
    if (lua_istable(state, -1))
    {
        for (int entry = 0; entry < kColorEntries; ++entry)
        {
            // A raw read runs no metamethod and so cannot raise a script's error outside the
            // protected call. Lua entries count from 1.
            lua_rawgeti(state, -1, entry + 1);
            if (lua_isnumber(state, -1))
                channels[entry] = static_cast<float>(lua_tonumber(state, -1));
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
    return TColor(channels[0], channels[1], channels[2], channels[3]);
}

str TLuaTable::GetString(const char* name, const str& defaultValue) const
{
    // A null name must be stopped here, because a TKey without a name means a lookup by index and
    // would read t[0].
    return name ? GetStringOf(TKey{name, 0}, defaultValue) : defaultValue;
}

str TLuaTable::GetString(double index, const str& defaultValue) const
{
    return GetStringOf(TKey{nullptr, index}, defaultValue);
}

double TLuaTable::GetNumber(const char* name, double defaultValue) const
{
    return name ? GetNumberOf(TKey{name, 0}, defaultValue) : defaultValue;
}

double TLuaTable::GetNumber(double index, double defaultValue) const
{
    return GetNumberOf(TKey{nullptr, index}, defaultValue);
}

TLuaTable* TLuaTable::GetTable(const char* name) const
{
    return name ? GetTableOf(TKey{name, 0}) : nullptr;
}

TLuaTable* TLuaTable::GetTable(double index) const
{
    return GetTableOf(TKey{nullptr, index});
}

TColor TLuaTable::GetColor(const char* name, const TColor& defaultValue) const
{
    return name ? GetColorOf(TKey{name, 0}, defaultValue) : defaultValue;
}

TColor TLuaTable::GetColorAt(double index, const TColor& defaultValue) const
{
    return GetColorOf(TKey{nullptr, index}, defaultValue);
}

// A failed step, for instance after the previous key was removed from the table, looks like the
// end of the walk to the caller: null value and null key.
TLuaObjectWrapper* TLuaTable::Next(TLuaObjectWrapper*& key) const
{
    TLuaObjectWrapper* previous = key;
    key = nullptr;
    TLuaObjectWrapper* value = nullptr;
    lua_State* state = GetLuaState();
    if (state)
    {
        auto body = [this, previous](lua_State* L)
        {
            PushValueOn(L);
            if (!previous || !previous->PushValue(L))
                lua_pushnil(L);
            // A key that is no longer in the table raises an error here.
            if (lua_next(L, -2) == 0)
            {
                lua_pushnil(L);
                lua_pushnil(L);
            }
        };
        // Leaves the key and the value, or nil and nil at the end.
        if (LuaProtectedCallResults(state, body, 2) == 0)
        {
            // A table entry never holds nil, so a nil value can only be the end marker pushed by
            // the body.
            if (lua_isnil(state, -1))
                lua_pop(state, 2);
            else
            {
                // The value is on top and must be anchored first; its constructor pops it and
                // uncovers the key for the next line.
                value = new TLuaObjectWrapper(state);
                key = new TLuaObjectWrapper(state);
            }
        }
    }
    // Deleted only now, since the body needed the previous key to find the next entry.
    delete previous;
    return value;
}

void TLuaTable::DeferDelete(lua_State* callState)
{
    TScript* script = TScript::FromLuaState(GetLuaState());
    if (!script)
    {
        LogWrite("TLuaTable::DeferDelete: the table's state has no script host; the reference is kept.");
        return;
    }
    script->DeferDelete(this, callState);
}

} // namespace KW50
