#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaObjectWrapper.h"

namespace KW50
{

// A reference to a Lua table with typed field getters. Every getter leaves the Lua stack as it found
// it, and a Lua error raised while a field is read (by a metamethod) gives the default.
class TLuaTable : public TLuaObjectWrapper
{
public:
    // Anchors the table on top of the stack and pops it.
    explicit TLuaTable(lua_State* state);
    TLuaTable(const TLuaTable& other) = default;

    // A new reference to the argument at the index of a Lua function's stack, deleted by the script host
    // once that function has returned (the caller does not delete it).
    static TLuaTable* FromArgument(lua_State* state, int index);

    // Pushes the table onto the stack of the state (a thread of the table's state; null: the table's
    // own state). The caller pops it. False, with nothing pushed, when the state has been closed.
    bool PushTable(lua_State* state = nullptr) const;
    // Pushes t[name] or t[index] onto the table's state; false, with nothing pushed, when it is nil (or
    // cannot be read).
    bool PushField(const char* name) const;
    bool PushField(double index) const;

    // The field as text (a number as its Lua text, any other value that is not nil as the empty text),
    // or the default when the field is nil.
    str GetString(const char* name, const str& defaultValue) const;
    str GetString(double index, const str& defaultValue) const;
    // The field as a number (a text holding a number counts), or the default.
    double GetNumber(const char* name, double defaultValue) const;
    double GetNumber(double index, double defaultValue) const;
    // A new reference to the field when it is a table (the caller deletes it), else null.
    TLuaTable* GetTable(const char* name) const;
    TLuaTable* GetTable(double index) const;
    // The field's entries 1 to 4 as r, g, b and a; an entry that is not a number, and a field that is not
    // a table, take the default's.
    TColor GetColor(const char* name, const TColor& defaultValue) const;
    TColor GetColorAt(double index, const TColor& defaultValue) const;

    // One step of a walk over the table's entries. Start with key null; each step deletes the key
    // reference it is given and, while there is a next entry, answers a new reference to its value and
    // sets key to a new reference to its key (the caller deletes both). At the end it answers null and
    // sets key to null.
    TLuaObjectWrapper* Next(TLuaObjectWrapper*& key) const;

    // Hands the reference to the script host of its state, which deletes it at a later flush (once the
    // call running on callState now has returned, when one is given).
    void DeferDelete(lua_State* callState = nullptr);

private:
    // A field of the table, by name or by index.
    struct TKey
    {
        const char* name;
        double index;
    };

    bool PushFieldOf(const TKey& key) const;
    str GetStringOf(const TKey& key, const str& defaultValue) const;
    double GetNumberOf(const TKey& key, double defaultValue) const;
    TLuaTable* GetTableOf(const TKey& key) const;
    TColor GetColorOf(const TKey& key, const TColor& defaultValue) const;
};

} // namespace KW50
