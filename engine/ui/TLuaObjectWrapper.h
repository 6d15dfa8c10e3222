#pragma once

#include <memory>

struct lua_State;

namespace KW50
{

// Keeps one Lua value alive for as long as the object lives: the value is stored in the Lua registry
// under the object's own address. When the script that owns the state is destroyed first, the object
// no longer touches the state.
class TLuaObjectWrapper
{
public:
    // Anchors the value on top of the stack of the state (or of a thread of it) and pops it. A null state
    // anchors nothing.
    explicit TLuaObjectWrapper(lua_State* state);
    // Anchors the same value again, under this object's own key.
    TLuaObjectWrapper(const TLuaObjectWrapper& other);
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;
    // Releases the registry reference.
    virtual ~TLuaObjectWrapper();

    // The state of the value: the main state of its script, never a coroutine's thread, which may be
    // collected before the reference goes. Null once the state has been closed.
    lua_State* GetLuaState() const;
    // Pushes the value onto the stack of the state (a thread of the value's state; null: the value's own
    // state). False, with nothing pushed, once the state has been closed.
    bool PushValue(lua_State* state = nullptr) const;

protected:
    // Pushes the value onto the stack of the state (or a thread of it).
    void PushValueOn(lua_State* state) const;

private:
    void Anchor(lua_State* state);

    lua_State* m_state = nullptr;
    // Empty for a state that no script owns: its user keeps it open.
    std::shared_ptr<const bool> m_alive;
};

} // namespace KW50
