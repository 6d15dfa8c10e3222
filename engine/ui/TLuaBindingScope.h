#pragma once

#include <memory>

namespace KW50
{

// The life of an object's Lua bindings: an object that binds its member functions to Lua globals owns
// one, and when it goes (with the object) a call of those globals does nothing instead of reaching a
// dead object.
class TLuaBindingScope
{
public:
    TLuaBindingScope();
    // A copy is a scope of its own: bindings belong to the object that made them.
    TLuaBindingScope(const TLuaBindingScope&);
    TLuaBindingScope& operator=(const TLuaBindingScope&);
    ~TLuaBindingScope();

    // What a binding watches; it expires with the scope.
    std::weak_ptr<const void> Watch() const { return m_life; }

private:
    std::shared_ptr<const char> m_life;
};

} // namespace KW50
