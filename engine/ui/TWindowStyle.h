#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"

struct lua_State;

namespace KW50
{

class TLuaFunction;
class TLuaTable;

// The description of a window as its initialisation reads it: a thin reader over the Lua table of the
// description, with typed getters and defaults. A key missing from the table is looked up in the
// current default style (the global "gCurrentDefaultStyle") and then along that style's "parent"
// chain; the description's own "parent" field is never followed. The style exists only during the two
// initialisation calls of one window and does not own the table.
class TWindowStyle
{
public:
    // How many default styles a lookup walks at most: a chain that loops (a style appended twice) ends.
    static constexpr int kMaxStyleChain = 64;

    explicit TWindowStyle(TLuaTable* table);
    TWindowStyle(const TWindowStyle&) = delete;
    TWindowStyle& operator=(const TWindowStyle&) = delete;
    virtual ~TWindowStyle();

    // A number (a text holding a number converts; any other value reads 0), or the default when the key
    // is found nowhere.
    double GetNumber(const str& key, double defaultValue) const;
    // GetNumber truncated towards zero (beyond the int range: the nearest end of it).
    int GetInt(const str& key, int defaultValue) const;
    // A text (a number converts to its text; any other value reads empty), or the default.
    str GetString(const str& key, const str& defaultValue) const;
    // nil false, a boolean its value, a number true unless 0; a text or another type is logged and reads
    // false. The default applies only when the key is found nowhere.
    bool GetBool(const str& key, bool defaultValue) const;
    // Entries 1 to 4 of a table (read without metatables; a missing one reads 0); a value that is not a
    // table, or none, gives the default.
    TColor GetColor(const str& key, const TColor& defaultValue) const;
    // New references to a table or function value (the caller deletes them); null for none or another
    // type.
    TLuaTable* GetTable(const str& key) const;
    TLuaFunction* GetFunction(const str& key) const;

    // The lookup itself: true with the value pushed onto GetLuaState()'s stack, false with nothing pushed.
    bool FindProperty(const str& key) const;

    TLuaTable* GetLuaTable() const { return m_table; }
    // The state the lookups use: the table's; null without one.
    lua_State* GetLuaState() const;

private:
    TLuaTable* m_table;
};

} // namespace KW50
