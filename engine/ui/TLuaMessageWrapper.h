#pragma once

#include "engine/ui/TLuaObjectWrapper.h"
#include "engine/ui/TMessage.h"

namespace KW50
{

// The copy of a message that a script posts: type, name and target of the Lua message, which it keeps
// alive (anchored in the registry) until it is destroyed. Listeners and a modal window's focus child are
// offered the held message; the window chain sees the wrapper.
class TLuaMessageWrapper : public TMessage
{
public:
    // A wrapper of nothing: type 0, no name, no target (the type tag's create function).
    TLuaMessageWrapper();
    // Copies the Lua message at the index of the state's stack and anchors it. A value that is not a
    // Lua message gives a wrapper of nothing.
    TLuaMessageWrapper(lua_State* state, int index);

    static TMessage* Create();

    const char* GetClassName() const override;
    bool IsKindOf(TCreateFn tag) const override;
    TCreateFn GetCreateFn() const override;

    // The message its Lua message holds (null once the script's message holds nothing).
    TMessage* GetHeldMessage() const;
    // Pushes the Lua message onto the state's stack (null: its own state); false when there is none.
    bool PushLuaMessage(lua_State* state = nullptr) const;

private:
    // The Lua message's content, with its value pushed for the anchor to take.
    struct TPrepared
    {
        const TMessage* held;
        lua_State* state;
    };
    static TPrepared Prepare(lua_State* state, int index);
    explicit TLuaMessageWrapper(const TPrepared& prepared);

    TLuaObjectWrapper m_luaMessage;
};

} // namespace KW50
