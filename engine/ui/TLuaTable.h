#pragma once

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

    // Pushes the table onto its state's stack (the caller pops it). False, with nothing pushed, when the
    // state has been closed.
    bool PushTable() const;

    // The field as text (a number as its Lua text, any other value that is not nil as the empty text),
    // or the default when the field is nil.
    str GetString(const char* name, const str& defaultValue) const;
    // The field as a number (a text holding a number counts), or the default.
    double GetNumber(const char* name, double defaultValue) const;
};

} // namespace KW50
